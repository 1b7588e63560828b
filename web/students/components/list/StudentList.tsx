import {
  ChevronLeft,
  ChevronRight,
  ChevronsLeft,
  ChevronsRight,
  LayoutGrid,
  List,
  Pencil,
  Table,
  Trash2,
  Users,
} from 'lucide-react';
import { useEffect, useRef, type MouseEvent } from 'react';
import { formatClassDisplay } from '../../../app/domain/formatClassDisplay';
import { computeAge, formatStudentFullName } from '../../../app/domain/student.types';
import { buildPageNumbers, PAGE_SIZE_OPTIONS, type HeaderCheckState } from '../../stores/studentStore';
import type { StudentListRecord, StudentViewMode } from '../../types/students';
import { StudentAvatar } from '../StudentAvatar';
import { StudentCard } from '../StudentCard';
import { RESTING_SHADOW } from '../restingShadow';
import { StudentStatusChip } from '../StudentStatusChip';

export interface StudentRowActions {
  /** `range` is true for a Shift-click of the list and table views. */
  onToggle: (id: string, range: boolean) => void;
  onView: (student: StudentListRecord) => void;
  onEdit: (student: StudentListRecord) => void;
  onDelete: (student: StudentListRecord) => void;
}

export function StudentEmptyState() {
  return (
    <div className="flex flex-col items-center justify-center rounded-xl border border-dashed border-gray-300 bg-white py-16 text-center dark:border-gray-700 dark:bg-gray-900">
      <Users className="h-12 w-12 text-gray-300 dark:text-gray-600" aria-hidden="true" />
      <h3 className="mt-3 text-lg font-semibold text-gray-900 dark:text-white">Aucun élève trouvé</h3>
      <p className="text-sm text-gray-500 dark:text-gray-400">
        Modifiez vos filtres ou ajoutez de nouveaux élèves.
      </p>
    </div>
  );
}

const ageText = (s: StudentListRecord) => (s.birthDate ? `${computeAge(s.birthDate)} ans` : '—');

/** Clicks on a row's own controls do not open the profile. */
function fromControl(event: MouseEvent): boolean {
  return Boolean((event.target as HTMLElement).closest('input, button, a, label'));
}

function RowButtons({
  student,
  onEdit,
  onDelete,
}: { student: StudentListRecord } & Pick<StudentRowActions, 'onEdit' | 'onDelete'>) {
  return (
    <div className="flex items-center gap-1">
      <button
        type="button"
        title="Modifier"
        aria-label="Modifier"
        onClick={() => onEdit(student)}
        className="rounded-lg p-1.5 text-gray-500 hover:bg-gray-100 hover:text-blue-600 dark:hover:bg-gray-700"
      >
        <Pencil className="h-4 w-4" aria-hidden="true" />
      </button>
      <button
        type="button"
        title="Supprimer"
        aria-label="Supprimer"
        onClick={() => onDelete(student)}
        className="rounded-lg p-1.5 text-gray-500 hover:bg-red-50 hover:text-red-600 dark:hover:bg-red-900/20"
      >
        <Trash2 className="h-4 w-4" aria-hidden="true" />
      </button>
    </div>
  );
}

function RowCheckbox({
  student,
  checked,
  onToggle,
}: {
  student: StudentListRecord;
  checked: boolean;
  onToggle: StudentRowActions['onToggle'];
}) {
  return (
    <input
      type="checkbox"
      checked={checked}
      aria-label={`Sélectionner ${formatStudentFullName(student)}`}
      // The click carries the Shift key; change events do not.
      onClick={(e) => onToggle(student.id, e.shiftKey)}
      onChange={() => undefined}
      className="h-4 w-4 rounded border-gray-300"
    />
  );
}

interface ViewProps extends StudentRowActions {
  students: StudentListRecord[];
  selected: ReadonlySet<string>;
}

export function StudentGridView({ students, selected, onToggle, onView, onEdit, onDelete }: ViewProps) {
  return (
    <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
      {students.map((s, slot) => (
        <StudentCard
          // Keyed by position: a keystroke or a page brings other students into the same cards,
          // which are updated in place; building twenty new cards (their elements, styles and
          // layout) was most of a keystroke's frame in the web view.
          key={slot}
          student={s}
          isSelected={selected.has(s.id)}
          onSelect={(id) => onToggle(id, false)}
          onView={onView}
          onEdit={onEdit}
          onDelete={onDelete}
        />
      ))}
    </div>
  );
}

export function StudentListView({ students, selected, onToggle, onView, onEdit, onDelete }: ViewProps) {
  return (
    <div className="space-y-2">
      {students.map((s) => {
        const isSelected = selected.has(s.id);
        return (
          <div
            key={s.id}
            data-testid="student-row"
            onClick={(e) => {
              if (!fromControl(e)) onView(s);
            }}
            className={`flex cursor-pointer items-center gap-4 rounded-xl border bg-white p-3 ${RESTING_SHADOW} hover:shadow dark:bg-gray-800 ${
              isSelected ? 'border-blue-500 ring-1 ring-blue-500' : 'border-gray-200 dark:border-gray-700'
            }`}
          >
            <RowCheckbox student={s} checked={isSelected} onToggle={onToggle} />
            <StudentAvatar
              photoUrl={s.photoUrl}
              firstName={s.firstName}
              lastName={s.lastName}
              gender={s.gender}
              size="md"
            />
            <div className="min-w-0 flex-1">
              <p className="truncate font-medium text-gray-900 dark:text-white">
                {formatStudentFullName(s)} <span className="text-sm text-gray-500">({s.studentCode})</span>
              </p>
              <p className="text-xs text-gray-500 dark:text-gray-400">
                {ageText(s)}
                {s.class && <> · {formatClassDisplay(s.class)}</>}
                {s.parentLinks.length > 0 && <> · {s.parentLinks.length} parent(s)</>}
              </p>
            </div>
            <StudentStatusChip status={s.status} />
            <RowButtons student={s} onEdit={onEdit} onDelete={onDelete} />
          </div>
        );
      })}
    </div>
  );
}

function HeaderCheckbox({ state, onToggleAll }: { state: HeaderCheckState; onToggleAll: () => void }) {
  const ref = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (ref.current) ref.current.indeterminate = state === 'some';
  }, [state]);
  return (
    <input
      ref={ref}
      type="checkbox"
      aria-label="Tout sélectionner"
      checked={state === 'all'}
      onChange={onToggleAll}
      className="h-4 w-4 rounded border-gray-300"
    />
  );
}

export function StudentTableView({
  students,
  selected,
  onToggle,
  onView,
  onEdit,
  onDelete,
  headerState,
  onToggleAll,
}: ViewProps & { headerState: HeaderCheckState; onToggleAll: () => void }) {
  return (
    <div
      className={`overflow-x-auto rounded-xl border border-gray-200 bg-white ${RESTING_SHADOW} dark:border-gray-700 dark:bg-gray-800`}
    >
      <table className="w-full text-sm">
        <thead className="bg-gray-50 text-left text-gray-600 dark:bg-gray-900/50 dark:text-gray-300">
          <tr>
            <th className="w-10 px-4 py-3">
              <HeaderCheckbox state={headerState} onToggleAll={onToggleAll} />
            </th>
            {['Élève', 'Code', 'Âge', 'Classe', 'Statut', 'Actions'].map((h) => (
              <th key={h} className="px-4 py-3 font-medium">
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {students.map((s) => {
            const isSelected = selected.has(s.id);
            return (
              <tr
                key={s.id}
                data-testid="student-row"
                onClick={(e) => {
                  if (!fromControl(e)) onView(s);
                }}
                className={`cursor-pointer border-t border-gray-100 dark:border-gray-700 ${
                  isSelected ? 'bg-blue-50 dark:bg-blue-900/20' : 'hover:bg-gray-50 dark:hover:bg-gray-700/40'
                }`}
              >
                <td className="px-4 py-2">
                  <RowCheckbox student={s} checked={isSelected} onToggle={onToggle} />
                </td>
                <td className="px-4 py-2">
                  <div className="flex items-center gap-2">
                    <StudentAvatar
                      photoUrl={s.photoUrl}
                      firstName={s.firstName}
                      lastName={s.lastName}
                      gender={s.gender}
                      size="sm"
                    />
                    <span className="font-medium text-gray-900 dark:text-white">
                      {formatStudentFullName(s)}
                    </span>
                  </div>
                </td>
                <td className="px-4 py-2">{s.studentCode}</td>
                <td className="px-4 py-2">{ageText(s)}</td>
                <td className="px-4 py-2">
                  {s.class ? (
                    <span className="rounded-full bg-blue-50 px-2 py-0.5 text-xs text-blue-700 dark:bg-blue-900/30 dark:text-blue-300">
                      {formatClassDisplay(s.class)}
                    </span>
                  ) : (
                    '-'
                  )}
                </td>
                <td className="px-4 py-2">
                  <StudentStatusChip status={s.status} />
                </td>
                <td className="px-4 py-2">
                  <RowButtons student={s} onEdit={onEdit} onDelete={onDelete} />
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

export function StudentPager({
  page,
  pages,
  total,
  first,
  last,
  onPage,
}: {
  page: number;
  pages: number;
  total: number;
  first: number;
  last: number;
  onPage: (page: number) => void;
}) {
  if (pages <= 1) return null;
  const nav =
    'rounded-lg p-2 text-gray-600 hover:bg-gray-100 disabled:cursor-not-allowed disabled:opacity-40 dark:text-gray-300 dark:hover:bg-gray-800';
  return (
    <nav aria-label="Pagination" className="flex flex-wrap items-center justify-between gap-3 pt-2">
      <p className="text-sm text-gray-600 dark:text-gray-400">
        Affichage de {first} à {last} sur {total} élèves
      </p>
      <div className="flex items-center gap-1">
        <button
          type="button"
          className={nav}
          aria-label="Première page"
          disabled={page === 1}
          onClick={() => onPage(1)}
        >
          <ChevronsLeft className="h-4 w-4" aria-hidden="true" />
        </button>
        <button
          type="button"
          className={nav}
          aria-label="Page précédente"
          disabled={page === 1}
          onClick={() => onPage(page - 1)}
        >
          <ChevronLeft className="h-4 w-4" aria-hidden="true" />
        </button>
        {buildPageNumbers(page, pages).map((item, i) =>
          item === '...' ? (
            <span key={`gap${i}`} className="px-2 text-gray-400">
              ...
            </span>
          ) : (
            <button
              key={item}
              type="button"
              aria-current={item === page ? 'page' : undefined}
              onClick={() => onPage(item)}
              className={`min-w-9 rounded-lg px-3 py-1.5 text-sm ${
                item === page
                  ? 'bg-blue-600 font-semibold text-white'
                  : 'text-gray-700 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800'
              }`}
            >
              {item}
            </button>
          ),
        )}
        <button
          type="button"
          className={nav}
          aria-label="Page suivante"
          disabled={page === pages}
          onClick={() => onPage(page + 1)}
        >
          <ChevronRight className="h-4 w-4" aria-hidden="true" />
        </button>
        <button
          type="button"
          className={nav}
          aria-label="Dernière page"
          disabled={page === pages}
          onClick={() => onPage(pages)}
        >
          <ChevronsRight className="h-4 w-4" aria-hidden="true" />
        </button>
      </div>
    </nav>
  );
}

const VIEW_BUTTONS: ReadonlyArray<{ mode: StudentViewMode; title: string; icon: typeof LayoutGrid }> = [
  { mode: 'grid', title: 'Vue grille', icon: LayoutGrid },
  { mode: 'list', title: 'Vue liste', icon: List },
  { mode: 'table', title: 'Vue tableau', icon: Table },
];

export interface StudentListProps extends StudentRowActions {
  viewMode: StudentViewMode;
  onViewMode: (mode: StudentViewMode) => void;
  pageSize: number;
  onPageSize: (size: number) => void;
  page: number;
  pages: number;
  total: number;
  first: number;
  last: number;
  onPage: (page: number) => void;
  students: StudentListRecord[];
  selected: ReadonlySet<string>;
  headerState: HeaderCheckState;
  onToggleAll: () => void;
}

export function StudentList(props: StudentListProps) {
  const { viewMode, onViewMode, pageSize, onPageSize, students, selected } = props;
  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <div className="flex items-center gap-3">
          <div className="flex rounded-lg border border-gray-200 bg-white p-1 dark:border-gray-700 dark:bg-gray-800">
            {VIEW_BUTTONS.map(({ mode, title, icon: Icon }) => (
              <button
                key={mode}
                type="button"
                title={title}
                aria-label={title}
                aria-pressed={viewMode === mode}
                onClick={() => onViewMode(mode)}
                className={`rounded-md p-1.5 ${
                  viewMode === mode
                    ? 'bg-blue-600 text-white'
                    : 'text-gray-500 hover:bg-gray-100 dark:text-gray-400 dark:hover:bg-gray-700'
                }`}
              >
                <Icon className="h-4 w-4" aria-hidden="true" />
              </button>
            ))}
          </div>
          {selected.size > 0 && (
            <span className="text-sm text-blue-700 dark:text-blue-300">{selected.size} sélectionné(s)</span>
          )}
        </div>
        <label className="flex items-center gap-2 text-sm text-gray-600 dark:text-gray-400">
          Par page:
          <select
            value={pageSize}
            onChange={(e) => onPageSize(Number(e.target.value))}
            className="rounded-lg border border-gray-300 bg-white px-2 py-1 text-sm dark:border-gray-600 dark:bg-gray-800 dark:text-white"
          >
            {PAGE_SIZE_OPTIONS.map((n) => (
              <option key={n} value={n}>
                {n}
              </option>
            ))}
          </select>
        </label>
      </div>
      {students.length === 0 ? (
        <StudentEmptyState />
      ) : viewMode === 'list' ? (
        <StudentListView {...props} />
      ) : viewMode === 'table' ? (
        <StudentTableView {...props} />
      ) : (
        <StudentGridView {...props} />
      )}
      <StudentPager {...props} />
    </div>
  );
}
