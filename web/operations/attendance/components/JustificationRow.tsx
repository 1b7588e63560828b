import { Calendar, Check, Eye, FileText, Paperclip, Trash2, User, X } from 'lucide-react';
import type { ReactNode } from 'react';
import { formatShortDay } from '../dates';
import { absenceReasonLabel, type JustificationItem, type ReviewDecision } from '../types/attendance';
import { JustificationStatusBadge } from './JustificationStatusBadge';

export interface JustificationRowProps {
  item: JustificationItem;
  onView: (item: JustificationItem) => void;
  onViewDocument: (item: JustificationItem) => void;
  onDecide: (item: JustificationItem, decision: ReviewDecision) => void;
}

export function JustificationRow({ item, onView, onViewDocument, onDecide }: JustificationRowProps) {
  const pending = item.status === 'PENDING';
  return (
    <li
      className="flex items-start gap-3 rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-800"
      aria-label={item.studentName}
    >
      <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-full bg-gray-200 text-gray-500 dark:bg-gray-700 dark:text-gray-300">
        <User className="h-5 w-5" aria-hidden="true" />
      </span>
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-center gap-2">
          <span className="font-semibold text-gray-900 dark:text-white">{item.studentName}</span>
          <span className="text-sm text-gray-500 dark:text-gray-400">{item.className}</span>
          <JustificationStatusBadge status={item.status} />
        </div>
        <div className="mt-1 flex flex-wrap items-center gap-3 text-sm text-gray-600 dark:text-gray-300">
          <span className="inline-flex items-center gap-1">
            <Calendar className="h-3.5 w-3.5" aria-hidden="true" />
            {formatShortDay(item.absenceDate)}
          </span>
          <span className="inline-flex items-center gap-1">
            <FileText className="h-3.5 w-3.5" aria-hidden="true" />
            {absenceReasonLabel(item.reason)}
          </span>
          {item.documentUrl && (
            <button
              type="button"
              onClick={() => onViewDocument(item)}
              className="inline-flex items-center gap-1 text-blue-600 hover:underline dark:text-blue-400"
            >
              <Paperclip className="h-3.5 w-3.5" aria-hidden="true" />
              Document joint
            </button>
          )}
        </div>
        {item.description && (
          <p className="mt-1 line-clamp-2 text-sm text-gray-500 dark:text-gray-400">{item.description}</p>
        )}
      </div>
      <div className="flex shrink-0 items-center gap-1">
        <IconButton
          label="Voir les détails"
          onClick={() => onView(item)}
          className="text-gray-500 hover:bg-gray-100"
        >
          <Eye className="h-4 w-4" aria-hidden="true" />
        </IconButton>
        {pending && (
          <>
            <IconButton
              label="Approuver"
              onClick={() => onDecide(item, 'JUSTIFIED')}
              className="text-green-600 hover:bg-green-50 dark:hover:bg-green-900/30"
            >
              <Check className="h-4 w-4" aria-hidden="true" />
            </IconButton>
            <IconButton
              label="Rejeter"
              onClick={() => onDecide(item, 'REJECTED')}
              className="text-red-600 hover:bg-red-50 dark:hover:bg-red-900/30"
            >
              <X className="h-4 w-4" aria-hidden="true" />
            </IconButton>
          </>
        )}
        <IconButton label="Supprimer" className="text-gray-400 hover:bg-gray-100 dark:hover:bg-gray-700">
          <Trash2 className="h-4 w-4" aria-hidden="true" />
        </IconButton>
      </div>
    </li>
  );
}

function IconButton({
  label,
  onClick,
  className,
  children,
}: {
  label: string;
  onClick?: () => void;
  className: string;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      onClick={onClick}
      className={`rounded-lg p-2 ${className}`}
    >
      {children}
    </button>
  );
}
