import type {
  DayKey,
  ScheduleFilters,
  ScheduleSlot,
  SlotColors,
  SlotType,
  TimeConfig,
  TimeSlotRow,
  ViewType,
} from './types/schedule';

export const WEEK_DAYS: readonly DayKey[] = ['LUNDI', 'MARDI', 'MERCREDI', 'JEUDI', 'VENDREDI', 'SAMEDI'];

export const DAY_LABELS: Record<DayKey, string> = {
  LUNDI: 'Lundi',
  MARDI: 'Mardi',
  MERCREDI: 'Mercredi',
  JEUDI: 'Jeudi',
  VENDREDI: 'Vendredi',
  SAMEDI: 'Samedi',
};

export const DAY_SHORT_LABELS: Record<DayKey, string> = {
  LUNDI: 'Lun',
  MARDI: 'Mar',
  MERCREDI: 'Mer',
  JEUDI: 'Jeu',
  VENDREDI: 'Ven',
  SAMEDI: 'Sam',
};

/** The full label of a day value, the value itself when it is no known day. */
export function dayLabel(day: string): string {
  return (DAY_LABELS as Record<string, string>)[day] ?? day;
}

export const SLOT_TYPES: readonly SlotType[] = [
  'COURS',
  'EXAMEN',
  'REUNION',
  'PERMANENCE',
  'EVENEMENT',
  'PAUSE',
  'DEJEUNER',
];

export const SLOT_TYPE_LABELS: Record<SlotType, string> = {
  COURS: 'Cours',
  EXAMEN: 'Examen',
  REUNION: 'Réunion',
  PERMANENCE: 'Permanence',
  EVENEMENT: 'Événement',
  PAUSE: 'Pause',
  DEJEUNER: 'Déjeuner',
};

export function slotTypeLabel(type: string): string {
  return (SLOT_TYPE_LABELS as Record<string, string>)[type] ?? type;
}

// Class names are spelt out in full so that the style sheet's scanner finds them.
export const SLOT_TYPE_COLORS: Record<SlotType, SlotColors> = {
  COURS: {
    bg: 'bg-blue-100 dark:bg-blue-900/30',
    text: 'text-blue-800 dark:text-blue-200',
    border: 'border-blue-300 dark:border-blue-700',
    accent: 'bg-blue-100 dark:bg-blue-900/30',
    dot: 'bg-blue-100 dark:bg-blue-900/30',
  },
  EXAMEN: {
    bg: 'bg-red-100 dark:bg-red-900/30',
    text: 'text-red-800 dark:text-red-200',
    border: 'border-red-300 dark:border-red-700',
    accent: 'bg-red-100 dark:bg-red-900/30',
    dot: 'bg-red-100 dark:bg-red-900/30',
  },
  REUNION: {
    bg: 'bg-orange-100 dark:bg-orange-900/30',
    text: 'text-orange-800 dark:text-orange-200',
    border: 'border-orange-300 dark:border-orange-700',
    accent: 'bg-orange-100 dark:bg-orange-900/30',
    dot: 'bg-orange-100 dark:bg-orange-900/30',
  },
  PERMANENCE: {
    bg: 'bg-gray-100 dark:bg-gray-800/50',
    text: 'text-gray-800 dark:text-gray-200',
    border: 'border-gray-300 dark:border-gray-600',
    accent: 'bg-gray-100 dark:bg-gray-800/50',
    dot: 'bg-gray-100 dark:bg-gray-800/50',
  },
  EVENEMENT: {
    bg: 'bg-purple-100 dark:bg-purple-900/30',
    text: 'text-purple-800 dark:text-purple-200',
    border: 'border-purple-300 dark:border-purple-700',
    accent: 'bg-purple-100 dark:bg-purple-900/30',
    dot: 'bg-purple-100 dark:bg-purple-900/30',
  },
  PAUSE: {
    bg: 'bg-green-100 dark:bg-green-900/30',
    text: 'text-green-800 dark:text-green-200',
    border: 'border-green-300 dark:border-green-700',
    accent: 'bg-green-100 dark:bg-green-900/30',
    dot: 'bg-green-100 dark:bg-green-900/30',
  },
  DEJEUNER: {
    bg: 'bg-amber-100 dark:bg-amber-900/30',
    text: 'text-amber-800 dark:text-amber-200',
    border: 'border-amber-300 dark:border-amber-700',
    accent: 'bg-amber-100 dark:bg-amber-900/30',
    dot: 'bg-amber-100 dark:bg-amber-900/30',
  },
};

// A type the service may add later draws like a study period.
const UNKNOWN_TYPE_COLORS = SLOT_TYPE_COLORS.PERMANENCE;

export const SUBJECT_COLORS: Record<string, SlotColors> = {
  MATH: {
    bg: 'bg-blue-50 dark:bg-blue-950/40',
    text: 'text-blue-900 dark:text-blue-100',
    border: 'border-blue-200 dark:border-blue-800',
    accent: 'bg-blue-500',
    dot: 'bg-blue-500',
  },
  FR: {
    bg: 'bg-amber-50 dark:bg-amber-950/40',
    text: 'text-amber-900 dark:text-amber-100',
    border: 'border-amber-200 dark:border-amber-800',
    accent: 'bg-amber-500',
    dot: 'bg-amber-500',
  },
  PHY: {
    bg: 'bg-cyan-50 dark:bg-cyan-950/40',
    text: 'text-cyan-900 dark:text-cyan-100',
    border: 'border-cyan-200 dark:border-cyan-800',
    accent: 'bg-cyan-500',
    dot: 'bg-cyan-500',
  },
  CHI: {
    bg: 'bg-emerald-50 dark:bg-emerald-950/40',
    text: 'text-emerald-900 dark:text-emerald-100',
    border: 'border-emerald-200 dark:border-emerald-800',
    accent: 'bg-emerald-500',
    dot: 'bg-emerald-500',
  },
  BIO: {
    bg: 'bg-green-50 dark:bg-green-950/40',
    text: 'text-green-900 dark:text-green-100',
    border: 'border-green-200 dark:border-green-800',
    accent: 'bg-green-500',
    dot: 'bg-green-500',
  },
  HG: {
    bg: 'bg-orange-50 dark:bg-orange-950/40',
    text: 'text-orange-900 dark:text-orange-100',
    border: 'border-orange-200 dark:border-orange-800',
    accent: 'bg-orange-500',
    dot: 'bg-orange-500',
  },
  ENG: {
    bg: 'bg-violet-50 dark:bg-violet-950/40',
    text: 'text-violet-900 dark:text-violet-100',
    border: 'border-violet-200 dark:border-violet-800',
    accent: 'bg-violet-500',
    dot: 'bg-violet-500',
  },
  EPS: {
    bg: 'bg-rose-50 dark:bg-rose-950/40',
    text: 'text-rose-900 dark:text-rose-100',
    border: 'border-rose-200 dark:border-rose-800',
    accent: 'bg-rose-500',
    dot: 'bg-rose-500',
  },
};

export const SUBJECT_COLOR_ROTATION: readonly SlotColors[] = [
  'MATH',
  'FR',
  'PHY',
  'CHI',
  'BIO',
  'HG',
  'ENG',
  'EPS',
].map((code) => SUBJECT_COLORS[code]);

// Codes outside the eight keep the set they were first given while the UI runs.
const rotatedSubjectColors = new Map<string, SlotColors>();

/** The colour set of a slot: its subject's for a course with a code, else its type's. */
export function getSlotColors(slot: Pick<ScheduleSlot, 'type' | 'subjectCode'>): SlotColors {
  const code = slot.subjectCode;
  if (slot.type === 'COURS' && code) {
    const known = Object.prototype.hasOwnProperty.call(SUBJECT_COLORS, code)
      ? SUBJECT_COLORS[code]
      : undefined;
    if (known) return known;
    let given = rotatedSubjectColors.get(code);
    if (!given) {
      given = SUBJECT_COLOR_ROTATION[rotatedSubjectColors.size % SUBJECT_COLOR_ROTATION.length];
      rotatedSubjectColors.set(code, given);
    }
    return given;
  }
  return (SLOT_TYPE_COLORS as Record<string, SlotColors>)[slot.type] ?? UNKNOWN_TYPE_COLORS;
}

export const WEEK_TYPE_LABELS: Record<'BOTH' | 'A' | 'B', string> = {
  BOTH: 'Toutes',
  A: 'Semaine A',
  B: 'Semaine B',
};

export const VIEW_TYPE_LABELS: Record<ViewType, string> = {
  CLASS: 'Classe',
  TEACHER: 'Enseignant',
  ROOM: 'Salle',
  MASTER: 'Master',
};

export const DEFAULT_SCHEDULE_FILTERS: ScheduleFilters = {
  viewType: 'CLASS',
  showEmptySlots: true,
  showConflicts: true,
  showBreaks: true,
  compactView: false,
};

export const DEFAULT_TIME_SLOTS: readonly TimeSlotRow[] = [
  { slotNumber: 1, startTime: '07:30', endTime: '08:20', label: '1ère heure' },
  { slotNumber: 2, startTime: '08:30', endTime: '09:20', label: '2ème heure' },
  { slotNumber: 3, startTime: '09:30', endTime: '10:20', label: '3ème heure' },
  { slotNumber: 4, startTime: '10:30', endTime: '11:20', label: '4ème heure' },
  { slotNumber: 5, startTime: '11:30', endTime: '12:20', label: '5ème heure' },
  { slotNumber: 6, startTime: '14:00', endTime: '14:50', label: '6ème heure' },
  { slotNumber: 7, startTime: '15:00', endTime: '15:50', label: '7ème heure' },
  { slotNumber: 8, startTime: '16:00', endTime: '16:50', label: '8ème heure' },
];

/** Minutes since midnight of an HH:MM text. */
export function timeToMinutes(text: string): number {
  const [hours, minutes] = text.split(':').map(Number);
  return hours * 60 + minutes;
}

function minutesToTime(total: number): string {
  const hours = Math.floor(total / 60);
  const minutes = total % 60;
  return `${String(hours).padStart(2, '0')}:${String(minutes).padStart(2, '0')}`;
}

function rowLabel(n: number): string {
  return n === 1 ? '1ère heure' : `${n}ème heure`;
}

function lunchOf(config: TimeConfig): { start: number; end: number } | null {
  const lunch = config.lunchBreak as { start?: unknown; end?: unknown } | null | undefined;
  if (!lunch || typeof lunch.start !== 'string' || typeof lunch.end !== 'string') return null;
  return { start: timeToMinutes(lunch.start), end: timeToMinutes(lunch.end) };
}

type RowConfig = Pick<
  TimeConfig,
  'startTime' | 'courseDuration' | 'breakBetweenCourses' | 'slotsPerDay' | 'lunchBreak'
>;

/** The lesson rows of the week grid; only the lunch break moves a row. */
export function buildTimeSlotRows(config: RowConfig | null | undefined): TimeSlotRow[] {
  if (!config) return DEFAULT_TIME_SLOTS.map((row) => ({ ...row }));
  const lunch = lunchOf(config as TimeConfig);
  const rows: TimeSlotRow[] = [];
  let cursor = timeToMinutes(config.startTime);
  for (let n = 1; n <= config.slotsPerDay; n++) {
    if (lunch && lunch.start <= cursor && cursor < lunch.end) cursor = lunch.end;
    const end = cursor + config.courseDuration;
    rows.push({
      slotNumber: n,
      startTime: minutesToTime(cursor),
      endTime: minutesToTime(end),
      label: rowLabel(n),
    });
    cursor = end + config.breakBetweenCourses;
  }
  return rows;
}

/** Today's day key, none on a Sunday. */
export function getTodayDay(now: Date = new Date()): DayKey | undefined {
  const weekday = now.getDay();
  return weekday === 0 ? undefined : WEEK_DAYS[weekday - 1];
}
