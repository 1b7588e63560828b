import { motion } from 'framer-motion';
import { Eye, GraduationCap, Pencil, Trash2, User, Users, BookOpen } from 'lucide-react';
import { memo, type MouseEvent } from 'react';
import { Badge } from '../../app/components/Badge';
import { CYCLE_LABELS, LEVEL_LABELS } from '../../app/domain/formatClassDisplay';
import { studentCount } from '../stores/useClassStore';
import type { SchoolClass } from '../types/classes';
import { capacityColor, cycleGradient, fillRate } from './classVisuals';

/** What the cards need of the school's sections. */
export interface SectionLookup {
  shortCode: (sectionId: string) => string;
  label: (sectionId: string) => string;
}

export interface ClassActions {
  onView: (c: SchoolClass) => void;
  onEdit: (c: SchoolClass) => void;
  onDelete: (c: SchoolClass) => void;
}

interface ClassCardProps extends ClassActions {
  classData: SchoolClass;
  index: number;
  sections: SectionLookup;
  /** Plain grids animate their first cards; virtualised cells do not. */
  animate?: boolean;
}

const ANIMATED_CARDS = 12;

export function classCardTitle(c: SchoolClass, sections: SectionLookup): string {
  let title = LEVEL_LABELS[c.niveau] ?? c.niveau;
  if (c.division) title += ` ${c.division}`;
  if (c.section) title += ` - ${sections.shortCode(c.section)}`;
  return title;
}

function ClassCardView({
  classData: c,
  index,
  sections,
  onView,
  onEdit,
  onDelete,
  animate = true,
}: ClassCardProps) {
  const n = studentCount(c);
  const rate = Math.min(100, fillRate(n, c.effectifMax));
  const subjects = c._count?.classSubjects ?? 0;
  const gradient = cycleGradient(c.cycle);
  const stop = (action: (c: SchoolClass) => void) => (event: MouseEvent) => {
    event.stopPropagation();
    action(c);
  };
  const animated = animate && index < ANIMATED_CARDS;

  return (
    <motion.div
      initial={animated ? { opacity: 0, scale: 0.95 } : false}
      animate={{ opacity: 1, scale: 1 }}
      transition={{ duration: 0.15, delay: animated ? index * 0.03 : 0 }}
      onClick={() => onView(c)}
      data-testid="class-card"
      className="group flex h-full cursor-pointer flex-col rounded-xl border border-gray-200 bg-white p-4 shadow-sm transition-shadow hover:shadow-md dark:border-gray-700 dark:bg-gray-800"
    >
      <div className="mb-3 flex items-start gap-3">
        <div
          className={`flex h-10 w-10 shrink-0 items-center justify-center rounded-lg bg-gradient-to-br ${gradient}`}
        >
          <GraduationCap className="h-5 w-5 text-white" aria-hidden="true" />
        </div>
        <div className="min-w-0 flex-1">
          <h3 className="truncate font-semibold text-gray-900 dark:text-white">
            {classCardTitle(c, sections)}
          </h3>
          <div className="mt-1 flex flex-wrap gap-1">
            <span
              className={`rounded-full bg-gradient-to-r px-2 py-0.5 text-xs font-medium text-white ${gradient}`}
            >
              {CYCLE_LABELS[c.cycle] ?? c.cycle}
            </span>
            <Badge size="sm">{LEVEL_LABELS[c.niveau] ?? c.niveau}</Badge>
            {c.section && (
              <Badge size="sm" variant="info">
                {sections.label(c.section)}
              </Badge>
            )}
            {!c.isActive && (
              <Badge size="sm" variant="danger">
                Inactive
              </Badge>
            )}
          </div>
        </div>
      </div>

      <div className="mb-3">
        <div className="mb-1 flex justify-between text-xs text-gray-600 dark:text-gray-400">
          <span>Effectif</span>
          <span>
            {n} / {c.effectifMax}
          </span>
        </div>
        <div className="h-2 overflow-hidden rounded-full bg-gray-200 dark:bg-gray-700">
          <div
            data-testid="capacity-bar"
            className={`h-full rounded-full ${capacityColor(rate)}`}
            style={{ width: `${rate}%` }}
          />
        </div>
      </div>

      <div className="mb-3 space-y-1 text-sm text-gray-600 dark:text-gray-300">
        <div className="flex gap-4">
          <span className="flex items-center gap-1">
            <Users className="h-4 w-4" aria-hidden="true" />
            {n} élèves
          </span>
          <span className="flex items-center gap-1">
            <BookOpen className="h-4 w-4" aria-hidden="true" />
            {subjects} matières
          </span>
        </div>
        {c.titulaire && (
          <div className="flex items-center gap-1 truncate">
            <User className="h-4 w-4" aria-hidden="true" />
            {c.titulaire.firstName} {c.titulaire.lastName}
          </div>
        )}
      </div>

      <div className="mt-auto flex gap-2 border-t border-gray-100 pt-3 dark:border-gray-700">
        <button
          type="button"
          onClick={stop(onView)}
          className="flex flex-1 items-center justify-center gap-1 rounded-lg px-2 py-1.5 text-sm text-blue-600 hover:bg-blue-50 dark:text-blue-400 dark:hover:bg-blue-900/30"
        >
          <Eye className="h-4 w-4" aria-hidden="true" />
          Voir
        </button>
        <button
          type="button"
          onClick={stop(onEdit)}
          className="flex flex-1 items-center justify-center gap-1 rounded-lg px-2 py-1.5 text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-700"
        >
          <Pencil className="h-4 w-4" aria-hidden="true" />
          Modifier
        </button>
        <button
          type="button"
          onClick={stop(onDelete)}
          aria-label="Supprimer la classe"
          className="rounded-lg px-2 py-1.5 text-red-600 hover:bg-red-50 dark:text-red-400 dark:hover:bg-red-900/30"
        >
          <Trash2 className="h-4 w-4" aria-hidden="true" />
        </button>
      </div>
    </motion.div>
  );
}

/** Re-renders only when what the card shows of the class changes (or its place, or the sections). */
export const ClassCard = memo(
  ClassCardView,
  (a, b) =>
    a.classData.id === b.classData.id &&
    a.classData.updatedAt === b.classData.updatedAt &&
    a.classData.effectifActuel === b.classData.effectifActuel &&
    a.classData._count?.students === b.classData._count?.students &&
    a.classData._count?.classSubjects === b.classData._count?.classSubjects &&
    a.index === b.index &&
    a.sections === b.sections,
);
