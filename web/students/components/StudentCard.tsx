import {
  ArrowRightLeft,
  Eye,
  MessageSquare,
  MoreVertical,
  Pencil,
  RotateCcw,
  Trash2,
  Undo2,
} from 'lucide-react';
import { memo } from 'react';
import { useDropdownMenu } from '../../app/hooks/useDropdownMenu';
import { formatClassDisplay } from '../../app/domain/formatClassDisplay';
import {
  computeAge,
  ENTRY_MOTIF_LABELS,
  formatStudentFullName,
  type EntryMotif,
} from '../../app/domain/student.types';
import type { StudentListRecord } from '../types/students';
import { StudentAvatar } from './StudentAvatar';
import { StudentStatusChip } from './StudentStatusChip';
import { RESTING_SHADOW } from './restingShadow';
import { formatFrenchShortDate, genderWord } from './studentDisplay';

export interface StudentCardProps {
  student: StudentListRecord;
  isSelected?: boolean;
  onSelect?: (id: string) => void;
  onView?: (student: StudentListRecord) => void;
  onEdit?: (student: StudentListRecord) => void;
  onDelete?: (student: StudentListRecord) => void;
  onMessage?: (student: StudentListRecord) => void;
}

const MOTIF_ICONS = { TRANSFERT: ArrowRightLeft, REDOUBLANT: RotateCcw, REINTEGRATION: Undo2 } as const;

function motifLabel(motif: string): string {
  return Object.prototype.hasOwnProperty.call(ENTRY_MOTIF_LABELS, motif)
    ? ENTRY_MOTIF_LABELS[motif as EntryMotif]
    : motif;
}

function parentName(link: StudentListRecord['parentLinks'][number]): string {
  return `${link.parent.lastName} ${link.parent.firstName}`.trim();
}

function CardMenu({ student, onEdit, onDelete }: Pick<StudentCardProps, 'student' | 'onEdit' | 'onDelete'>) {
  const { open: menuOpen, setOpen: setMenuOpen, ref: menuRef } = useDropdownMenu();
  return (
    <div className="relative" ref={menuRef}>
      <button
        type="button"
        onClick={() => setMenuOpen((open) => !open)}
        aria-label="Plus d'actions"
        title="Plus d'actions"
        aria-expanded={menuOpen}
        className="rounded-lg p-2 text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-700"
      >
        <MoreVertical className="h-4 w-4" aria-hidden="true" />
      </button>
      {menuOpen && (
        <div
          role="menu"
          className="absolute right-0 bottom-full z-10 mb-1 w-40 rounded-lg border border-gray-200 bg-white py-1 shadow-lg dark:border-gray-700 dark:bg-gray-800"
        >
          {onEdit && (
            <button
              type="button"
              role="menuitem"
              onClick={() => {
                setMenuOpen(false);
                onEdit(student);
              }}
              className="flex w-full items-center gap-2 px-3 py-2 text-left text-sm text-gray-700 hover:bg-gray-50 dark:text-gray-200 dark:hover:bg-gray-700"
            >
              <Pencil className="h-4 w-4" aria-hidden="true" />
              Modifier
            </button>
          )}
          {onDelete && (
            <button
              type="button"
              role="menuitem"
              onClick={() => {
                setMenuOpen(false);
                onDelete(student);
              }}
              className="flex w-full items-center gap-2 px-3 py-2 text-left text-sm text-red-600 hover:bg-red-50 dark:hover:bg-red-900/20"
            >
              <Trash2 className="h-4 w-4" aria-hidden="true" />
              Supprimer
            </button>
          )}
        </div>
      )}
    </div>
  );
}

function StudentCardImpl({
  student,
  isSelected = false,
  onSelect,
  onView,
  onEdit,
  onDelete,
  onMessage,
}: StudentCardProps) {
  const fullName = formatStudentFullName(student);

  const motif = student.entryMotif && student.entryMotif !== 'NOUVEAU' ? student.entryMotif : undefined;
  const MotifIcon =
    motif && motif in MOTIF_ICONS ? MOTIF_ICONS[motif as keyof typeof MOTIF_ICONS] : ArrowRightLeft;
  const age = student.birthDate ? computeAge(student.birthDate) : undefined;
  const shownLinks = student.parentLinks.slice(0, 2);
  const otherLinks = student.parentLinks.slice(2);

  return (
    <article
      data-testid="student-card"
      // Cards out of sight are not laid out or painted until they come near the screen (most of
      // a page of twenty lies below the filters); the height held for them is a card's usual one.
      className={`relative flex flex-col rounded-xl border bg-white p-4 [contain-intrinsic-size:auto_420px] [content-visibility:auto] ${RESTING_SHADOW} transition-shadow hover:shadow-md dark:bg-gray-800 ${
        isSelected ? 'border-blue-500 ring-2 ring-blue-500/40' : 'border-gray-200 dark:border-gray-700'
      }`}
    >
      <div className="flex items-start justify-between">
        {onSelect ? (
          <input
            type="checkbox"
            checked={isSelected}
            onChange={() => onSelect(student.id)}
            aria-label={`Sélectionner ${fullName}`}
            className="h-4 w-4 rounded border-gray-300 text-blue-600"
          />
        ) : (
          <span />
        )}
        <div className="flex items-center gap-1.5">
          {motif && (
            <span title={motifLabel(motif)} data-testid="entry-motif-icon" className="text-amber-600">
              <MotifIcon className="h-4 w-4" aria-label={motifLabel(motif)} />
            </span>
          )}
          <StudentStatusChip status={student.status} />
        </div>
      </div>

      <div className="mt-2 flex flex-col items-center text-center">
        <StudentAvatar
          photoUrl={student.photoUrl}
          firstName={student.firstName}
          lastName={student.lastName}
          gender={student.gender}
          size="lg"
        />
        <h3 className="mt-2 w-full truncate font-semibold text-gray-900 dark:text-white" title={fullName}>
          {fullName}
        </h3>
        <p className="text-xs text-gray-500 dark:text-gray-400">{student.studentCode}</p>
        <p className="text-xs text-gray-500 dark:text-gray-400">
          {genderWord(student.gender)} · {age ?? '—'} ans
        </p>
      </div>

      <div className="mt-3 space-y-2 text-sm">
        <div className="rounded-lg bg-gray-50 px-3 py-2 dark:bg-gray-900/40">
          <p className="text-xs text-gray-500 dark:text-gray-400">Classe</p>
          <p className="font-medium text-gray-800 dark:text-gray-200">
            {student.class ? formatClassDisplay(student.class) : 'Non assigné'}
          </p>
        </div>
        <div className="flex justify-between text-xs">
          <span className="text-gray-500 dark:text-gray-400">Date de naissance</span>
          <span className="text-gray-800 dark:text-gray-200">{formatFrenchShortDate(student.birthDate)}</span>
        </div>
        <div>
          <p className="text-xs text-gray-500 dark:text-gray-400">Parents</p>
          {student.parentLinks.length === 0 ? (
            <p className="text-xs text-gray-400 italic">Aucun parent lié</p>
          ) : (
            <div className="mt-1 flex flex-wrap gap-1">
              {shownLinks.map((link) => (
                <span
                  key={link.id}
                  title={`${parentName(link)} (${link.relationship})`}
                  className="rounded-full bg-blue-50 px-2 py-0.5 text-xs text-blue-700 dark:bg-blue-900/30 dark:text-blue-300"
                >
                  {parentName(link)}
                </span>
              ))}
              {otherLinks.length > 0 && (
                <span
                  title={otherLinks.map(parentName).join(', ')}
                  className="rounded-full bg-gray-100 px-2 py-0.5 text-xs text-gray-700 dark:bg-gray-700 dark:text-gray-300"
                >
                  +{otherLinks.length}
                </span>
              )}
            </div>
          )}
        </div>
      </div>

      <div className="mt-4 flex items-center gap-2 border-t border-gray-100 pt-3 dark:border-gray-700">
        {onView && (
          <button
            type="button"
            onClick={() => onView(student)}
            className="flex flex-1 items-center justify-center gap-1.5 rounded-lg bg-blue-50 px-3 py-1.5 text-sm font-medium text-blue-700 hover:bg-blue-100 dark:bg-blue-900/30 dark:text-blue-300"
          >
            <Eye className="h-4 w-4" aria-hidden="true" />
            Voir le profil
          </button>
        )}
        {onMessage && (
          <button
            type="button"
            onClick={() => onMessage(student)}
            title="Envoyer un message"
            aria-label="Envoyer un message"
            className="rounded-lg p-2 text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-700"
          >
            <MessageSquare className="h-4 w-4" aria-hidden="true" />
          </button>
        )}
        {(onEdit || onDelete) && (
          // Keyed by the student: a card drawn again for another student starts with its menu closed.
          <CardMenu key={student.id} student={student} onEdit={onEdit} onDelete={onDelete} />
        )}
      </div>
    </article>
  );
}

/** Drawn again only when what the card shows of the student may have changed. */
export function sameCard(prev: StudentCardProps, next: StudentCardProps): boolean {
  return (
    prev.student.id === next.student.id &&
    // The list answer carries no update time: a record rebuilt from a new answer counts as changed.
    (prev.student === next.student ||
      (prev.student.updatedAt !== undefined && prev.student.updatedAt === next.student.updatedAt)) &&
    prev.student.status === next.student.status &&
    prev.student.classId === next.student.classId &&
    (prev.isSelected ?? false) === (next.isSelected ?? false)
  );
}

export const StudentCard = memo(StudentCardImpl, sameCard);
