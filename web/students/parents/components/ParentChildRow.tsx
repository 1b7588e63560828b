import { Check, ChevronRight, CircleOff } from 'lucide-react';
import { STUDENT_STATUS_LABELS, type StudentStatus } from '../../../app/domain/student.types';
import type { ParentChildLink } from '../types/parents';
import { initialsOf, relationshipLabel } from '../utils/parentDisplay';

export interface ParentChildRowProps {
  child: ParentChildLink;
  onView: () => void;
}

function Flag({ label, on }: { label: string; on: boolean }) {
  return (
    <span
      className="flex items-center gap-1 text-xs text-gray-600 dark:text-gray-300"
      data-state={on ? 'on' : 'off'}
    >
      {on ? (
        <Check className="h-3.5 w-3.5 text-green-600" aria-label="Oui" />
      ) : (
        <CircleOff className="h-3.5 w-3.5 text-gray-400" aria-label="Non" />
      )}
      {label}
    </span>
  );
}

export function ParentChildRow({ child, onView }: ParentChildRowProps) {
  const { student } = child;
  return (
    <div
      className="flex items-center gap-3 rounded-xl bg-gray-50 p-3 dark:bg-gray-800/60"
      data-testid={`parent-child-${child.studentId}`}
    >
      <div className="flex h-10 w-10 shrink-0 items-center justify-center rounded-full bg-gradient-to-br from-blue-500 to-indigo-600 text-sm font-semibold text-white">
        {initialsOf(student)}
      </div>
      <div className="min-w-0 flex-1">
        <p className="truncate font-medium text-gray-900 dark:text-white">
          {student.lastName} {student.firstName}
        </p>
        <p className="text-sm text-gray-500 dark:text-gray-400">
          {relationshipLabel(child.relationship)}
          {student.class && ` • ${student.class.name}`}
        </p>
        <div className="mt-1 flex gap-3">
          <Flag label="Récupération" on={child.canPickUp} />
          <Flag label="Notifications" on={child.receiveNotifications} />
        </div>
      </div>
      <div className="flex flex-col items-end gap-1">
        {student.matricule && (
          <span className="font-mono text-xs text-gray-600 dark:text-gray-300">{student.matricule}</span>
        )}
        <span
          className={`rounded-full px-2 py-0.5 text-xs font-medium ${
            student.status === 'ACTIF'
              ? 'bg-green-100 text-green-700 dark:bg-green-900/30 dark:text-green-300'
              : 'bg-gray-100 text-gray-600 dark:bg-gray-700 dark:text-gray-300'
          }`}
        >
          {STUDENT_STATUS_LABELS[student.status as StudentStatus] ?? student.status}
        </span>
      </div>
      <button
        type="button"
        aria-label={`Voir le profil de ${student.firstName} ${student.lastName}`}
        onClick={onView}
        className="rounded-lg p-2 text-gray-500 hover:bg-gray-200 dark:hover:bg-gray-700"
      >
        <ChevronRight className="h-5 w-5" />
      </button>
    </div>
  );
}
