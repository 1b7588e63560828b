// One teacher's week as the timetable view draws it.

export type TeacherSlotType = 'COURS' | 'REUNION' | 'PERMANENCE' | 'EXAMEN' | 'EVENEMENT';

export interface TeacherScheduleSlot {
  id: string;
  /** 0 Monday ... 5 Saturday. */
  dayOfWeek: number;
  /** HH:mm. */
  startTime: string;
  endTime: string;
  type: TeacherSlotType | (string & {});
  subjectName?: string | null;
  title?: string | null;
  className?: string | null;
  description?: string | null;
  salleName?: string | null;
}

export interface TeacherScheduleConflict {
  id: string;
  severity: 'ERROR' | (string & {});
  description: string;
}

export interface TeacherSchedule {
  teacherId: string;
  academicYearId: string;
  weekStart: string | Date;
  weekEnd: string | Date;
  slots: TeacherScheduleSlot[];
  totalHoursPerWeek: number;
  maxHoursContractual: number;
  hoursRemaining: number;
  conflicts: TeacherScheduleConflict[];
}

export const TEACHER_SCHEDULE_DAYS = ['Lundi', 'Mardi', 'Mercredi', 'Jeudi', 'Vendredi', 'Samedi'] as const;

export interface TeacherSchedulePeriod {
  start: string;
  end: string;
  isBreak: boolean;
}

export const TEACHER_SCHEDULE_PERIODS: readonly TeacherSchedulePeriod[] = [
  { start: '07:30', end: '08:20', isBreak: false },
  { start: '08:30', end: '09:20', isBreak: false },
  { start: '09:30', end: '10:20', isBreak: false },
  { start: '10:30', end: '11:20', isBreak: false },
  { start: '11:30', end: '12:20', isBreak: false },
  { start: '12:30', end: '13:20', isBreak: true },
  { start: '14:00', end: '14:50', isBreak: false },
  { start: '15:00', end: '15:50', isBreak: false },
  { start: '16:00', end: '16:50', isBreak: false },
];

export interface SlotTypeStyle {
  bg: string;
  border: string;
  text: string;
  /** The legend's square. */
  swatch: string;
}

// Written out in full so that the style sheet build finds every class.
export const TEACHER_SLOT_TYPE_STYLES: Record<TeacherSlotType, SlotTypeStyle> = {
  COURS: {
    bg: 'bg-blue-50 dark:bg-blue-900/30',
    border: 'border-blue-300 dark:border-blue-700',
    text: 'text-blue-900 dark:text-blue-100',
    swatch: 'bg-blue-400',
  },
  REUNION: {
    bg: 'bg-orange-50 dark:bg-orange-900/30',
    border: 'border-orange-300 dark:border-orange-700',
    text: 'text-orange-900 dark:text-orange-100',
    swatch: 'bg-orange-400',
  },
  PERMANENCE: {
    bg: 'bg-gray-100 dark:bg-gray-800',
    border: 'border-gray-300 dark:border-gray-600',
    text: 'text-gray-900 dark:text-gray-100',
    swatch: 'bg-gray-400',
  },
  EXAMEN: {
    bg: 'bg-red-50 dark:bg-red-900/30',
    border: 'border-red-300 dark:border-red-700',
    text: 'text-red-900 dark:text-red-100',
    swatch: 'bg-red-400',
  },
  EVENEMENT: {
    bg: 'bg-purple-50 dark:bg-purple-900/30',
    border: 'border-purple-300 dark:border-purple-700',
    text: 'text-purple-900 dark:text-purple-100',
    swatch: 'bg-purple-400',
  },
};

export function slotTypeStyle(type: string): SlotTypeStyle {
  return TEACHER_SLOT_TYPE_STYLES[type as TeacherSlotType] ?? TEACHER_SLOT_TYPE_STYLES.COURS;
}

/** "EVENEMENT" → "Evenement"; the first "_" becomes a space. */
export function slotTypeLegendLabel(type: string): string {
  const text = type.toLowerCase().replace('_', ' ');
  return text.charAt(0).toUpperCase() + text.slice(1);
}

/**
 * Monday to Saturday of the shown week: today minus its weekday (Sunday 0)
 * plus one, so a Sunday shows the week that starts the next day.
 */
export function weekDates(today: Date, weekOffset: number): Date[] {
  const monday = new Date(
    today.getFullYear(),
    today.getMonth(),
    today.getDate() - today.getDay() + 1 + 7 * weekOffset,
  );
  return TEACHER_SCHEDULE_DAYS.map(
    (_, i) => new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + i),
  );
}

const DAY_DATE = new Intl.DateTimeFormat('fr-FR', { day: 'numeric', month: 'short' });

/** "5 janv." */
export function formatDayDate(date: Date): string {
  return DAY_DATE.format(date);
}

/** The first slot of the day starting exactly at the period's start. */
export function slotForCell(
  slots: readonly TeacherScheduleSlot[],
  dayOfWeek: number,
  start: string,
): TeacherScheduleSlot | undefined {
  return slots.find((slot) => slot.dayOfWeek === dayOfWeek && slot.startTime === start);
}

const hourOf = (time: string) => Number.parseInt(time.split(':')[0], 10) || 0;

/** Whole hours of the day's courses, minutes ignored (a 07:30-08:20 course counts 1). */
export function courseHours(slots: readonly TeacherScheduleSlot[], dayOfWeek: number): number {
  return slots
    .filter((slot) => slot.dayOfWeek === dayOfWeek && slot.type === 'COURS')
    .reduce((sum, slot) => sum + hourOf(slot.endTime) - hourOf(slot.startTime), 0);
}

export const slotHeading = (slot: TeacherScheduleSlot) => slot.subjectName || slot.title || '';
