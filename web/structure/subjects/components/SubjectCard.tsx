import { Check, MoreVertical } from 'lucide-react';
import { memo } from 'react';
import { Badge } from '../../../app/components/Badge';
import { CardPress } from '../../../app/components/CardPress';
import { useDropdownMenu } from '../../../app/hooks/useDropdownMenu';
import { CYCLE_LABELS, SUBJECT_TYPE_LABELS } from '../../../app/domain/formatClassDisplay';
import type { Subject } from '../../types/classes';

const BANDS: Record<string, string> = {
  OBLIGATOIRE: 'from-emerald-500 to-teal-500',
  OPTIONNELLE: 'from-amber-500 to-orange-500',
  FACULTATIVE: 'from-purple-500 to-pink-500',
};
const BADGES: Record<string, 'success' | 'warning' | 'primary'> = {
  OBLIGATOIRE: 'success',
  OPTIONNELLE: 'warning',
  FACULTATIVE: 'primary',
};

/** "Toutes les filières", two names and " +n", or the names. */
export function sectionsLine(
  ids: string[],
  schoolSectionCount: number,
  label: (id: string) => string,
): string {
  if (schoolSectionCount > 0 && ids.length >= schoolSectionCount) return 'Toutes les filières';
  const names = ids.map(label);
  if (names.length > 2) return `${names.slice(0, 2).join(', ')} +${names.length - 2}`;
  return names.join(', ');
}

export function typeBadge(type: unknown) {
  const t = typeof type === 'string' ? type : '';
  return <Badge variant={BADGES[t] ?? 'info'}>{SUBJECT_TYPE_LABELS[t] ?? t}</Badge>;
}

interface SubjectCardProps {
  subject: Subject;
  selected: boolean;
  sectionCount: number;
  sectionLabel: (id: string) => string;
  onToggle: (id: string) => void;
  onEdit: (s: Subject) => void;
  onAssign: (s: Subject) => void;
  onDelete: (s: Subject) => void;
}

export const SubjectCard = memo(function SubjectCard({
  subject,
  selected,
  sectionCount,
  sectionLabel,
  onToggle,
  onEdit,
  onAssign,
  onDelete,
}: SubjectCardProps) {
  const { open: menu, setOpen: setMenu, ref: menuRef } = useDropdownMenu();
  const type = typeof subject.type === 'string' ? subject.type : '';
  const filieres = subject.filieres ?? [];
  const act = (fn: (s: Subject) => void) => (e: React.MouseEvent) => {
    e.stopPropagation();
    setMenu(false);
    fn(subject);
  };
  return (
    <div
      data-testid="subject-card"
      onClick={() => onToggle(subject.id)}
      className={`relative h-full cursor-pointer overflow-hidden rounded-xl border bg-white shadow-sm dark:bg-gray-800 ${
        selected ? 'border-purple-500 ring-2 ring-purple-300' : 'border-gray-200 dark:border-gray-700'
      }`}
    >
      <div className={`h-2 bg-gradient-to-r ${BANDS[type] ?? 'from-blue-500 to-cyan-500'}`} />
      {selected && (
        <span className="absolute left-2 top-3 rounded-full bg-purple-600 p-0.5 text-white">
          <Check className="h-3 w-3" aria-hidden="true" />
        </span>
      )}
      <div className="space-y-2 p-4">
        <div className="flex items-start justify-between gap-2">
          <div className="min-w-0">
            <h3 className="truncate font-semibold text-gray-900 dark:text-white">
              <CardPress
                pressed={selected}
                onPress={() => onToggle(subject.id)}
                className="max-w-full truncate"
              >
                {subject.name}
              </CardPress>
            </h3>
            <p className="font-mono text-xs text-gray-500">{subject.code}</p>
          </div>
          <div className="relative" ref={menuRef} onClick={(e) => e.stopPropagation()}>
            <button
              type="button"
              aria-label="Actions"
              aria-haspopup="menu"
              aria-expanded={menu}
              className="rounded p-1 hover:bg-gray-100 dark:hover:bg-gray-700"
              onClick={() => setMenu((m) => !m)}
            >
              <MoreVertical className="h-4 w-4" aria-hidden="true" />
            </button>
            {menu && (
              <div
                role="menu"
                className="absolute right-0 z-10 mt-1 w-48 rounded-lg border bg-white py-1 text-sm shadow-lg dark:bg-gray-800"
              >
                <button
                  type="button"
                  role="menuitem"
                  className="block w-full px-3 py-1.5 text-left hover:bg-gray-50"
                  onClick={act(onEdit)}
                >
                  Modifier
                </button>
                <button
                  type="button"
                  role="menuitem"
                  className="block w-full px-3 py-1.5 text-left hover:bg-gray-50"
                  onClick={act(onAssign)}
                >
                  Attribuer enseignants
                </button>
                <hr className="my-1" />
                <button
                  type="button"
                  role="menuitem"
                  className="block w-full px-3 py-1.5 text-left text-red-600 hover:bg-red-50"
                  onClick={act(onDelete)}
                >
                  Supprimer
                </button>
              </div>
            )}
          </div>
        </div>
        <div className="flex flex-wrap gap-1">
          {typeBadge(type)}
          {subject.category && <Badge>{subject.category}</Badge>}
          {subject.isEPSTStandard && <Badge variant="info">EPST</Badge>}
        </div>
        {subject.description && <p className="line-clamp-2 text-sm text-gray-600">{subject.description}</p>}
        <p className="text-xs text-gray-500">{subject.cycles.map((c) => CYCLE_LABELS[c] ?? c).join(', ')}</p>
        {filieres.length > 0 && (
          <p className="text-xs text-gray-500">{sectionsLine(filieres, sectionCount, sectionLabel)}</p>
        )}
      </div>
    </div>
  );
});
