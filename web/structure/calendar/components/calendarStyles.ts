import { Award, BookOpen, Flag, GraduationCap, TreePalm, Users, type LucideIcon } from 'lucide-react';
import type { ExamType, HolidayType } from '../types/calendar';

/** The holiday dialog's types, in their fixed order. */
export const HOLIDAY_TYPES: readonly {
  value: HolidayType;
  label: string;
  icon: LucideIcon;
  color: string;
}[] = [
  { value: 'VACANCES', label: 'Vacances scolaires', icon: TreePalm, color: 'text-amber-500' },
  { value: 'FERIE', label: 'Jour férié', icon: Flag, color: 'text-red-500' },
  { value: 'EXAMEN', label: "Période d'examens", icon: BookOpen, color: 'text-purple-500' },
  { value: 'PEDAGOGIQUE', label: 'Journée pédagogique', icon: Users, color: 'text-blue-500' },
];

export const EXAM_TYPES: readonly { value: ExamType; label: string; icon: LucideIcon }[] = [
  { value: 'TRIMESTER', label: 'Examen de Trimestre', icon: Award },
  { value: 'SEMESTER', label: 'Examen de Semestre', icon: Award },
  { value: 'NATIONAL', label: 'Examen National', icon: GraduationCap },
];

/** Label, icon and colours of the holiday rows. */
export const HOLIDAY_TYPE_STYLES: Record<
  HolidayType,
  { label: string; icon: LucideIcon; iconBox: string; text: string }
> = {
  VACANCES: {
    label: 'Vacances',
    icon: TreePalm,
    iconBox: 'bg-amber-100 text-amber-600 dark:bg-amber-900/30 dark:text-amber-400',
    text: 'text-amber-700 dark:text-amber-300',
  },
  FERIE: {
    label: 'Jour férié',
    icon: Flag,
    iconBox: 'bg-red-100 text-red-600 dark:bg-red-900/30 dark:text-red-400',
    text: 'text-red-700 dark:text-red-300',
  },
  EXAMEN: {
    label: 'Examens',
    icon: BookOpen,
    iconBox: 'bg-purple-100 text-purple-600 dark:bg-purple-900/30 dark:text-purple-400',
    text: 'text-purple-700 dark:text-purple-300',
  },
  PEDAGOGIQUE: {
    label: 'Pédagogique',
    icon: Users,
    iconBox: 'bg-blue-100 text-blue-600 dark:bg-blue-900/30 dark:text-blue-400',
    text: 'text-blue-700 dark:text-blue-300',
  },
};

/** Timeline blocks by holiday type; other types are drawn gray. */
export const HOLIDAY_BAR_COLORS: Record<string, string> = {
  VACANCES: 'bg-amber-400 hover:bg-amber-500',
  FERIE: 'bg-red-400 hover:bg-red-500',
  EXAMEN: 'bg-purple-400 hover:bg-purple-500',
  PEDAGOGIQUE: 'bg-blue-400 hover:bg-blue-500',
};
export const OTHER_HOLIDAY_BAR = 'bg-gray-400 hover:bg-gray-500';

export const NATIONAL_EXAM_DESCRIPTIONS: Record<string, string> = {
  ENAFEP: 'Fin du cycle primaire (6ème année)',
  TENASOSP: 'Fin du cycle intermédiaire (8ème année)',
  EXETAT: 'Fin du cycle terminal (1ère année terminale)',
};
