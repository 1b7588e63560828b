import { getTeacherFullName, TEACHER_STATUS_LABELS, type TeacherRecord } from '../model/teacher';
import { TeacherAvatar } from './TeacherAvatar';
import { nameInitials } from '../../app/lib/text';

const statusStyle = (teacher: TeacherRecord) =>
  teacher.status === 'ACTIF' ? 'bg-green-100 text-green-700' : 'bg-yellow-100 text-yellow-700';

/** The category without its first "ENSEIGNANT_" and with its first underscore as a space. */
export function shortCategory(category: string): string {
  return category.replace('ENSEIGNANT_', '').replace('_', ' ');
}

/** The first two subjects by name (else code), then "+n" for the others. */
export function subjectsSummary(teacher: TeacherRecord): string {
  const names = teacher.specializations.map((s) => s.subjectName || s.subjectCode);
  const first = names.slice(0, 2).join(', ');
  return names.length > 2 ? `${first} +${names.length - 2}` : first;
}

export interface TeacherViewProps {
  teachers: TeacherRecord[];
  selectedIds: readonly string[];
  onToggle: (id: string) => void;
  onView: (teacher: TeacherRecord) => void;
  onEdit: (teacher: TeacherRecord) => void;
  onSchedule: (teacher: TeacherRecord) => void;
  onDelete: (teacher: TeacherRecord) => void;
}

/** A text button of a list row; the first one stands out in blue. */
function RowAction({
  label,
  onClick,
  primary = false,
}: {
  label: string;
  onClick: () => void;
  primary?: boolean;
}) {
  return (
    <button
      type="button"
      onClick={onClick}
      className={`rounded-lg px-2 py-1 text-sm ${primary ? 'text-blue-600 hover:bg-blue-50' : 'text-gray-600 hover:bg-gray-100'}`}
    >
      {label}
    </button>
  );
}

export function TeacherListView({
  teachers,
  selectedIds,
  onToggle,
  onView,
  onEdit,
  onSchedule,
}: TeacherViewProps) {
  return (
    <div className="space-y-2" data-testid="teacher-list-view">
      {teachers.map((t) => {
        const selected = selectedIds.includes(t.id);
        const name = getTeacherFullName(t);
        return (
          <div
            key={t.id}
            data-testid="teacher-row"
            className={`flex items-center gap-4 rounded-xl border-2 bg-white p-3 dark:bg-gray-800 ${
              selected ? 'border-blue-500' : 'border-gray-100 dark:border-gray-700'
            }`}
          >
            <input
              type="checkbox"
              checked={selected}
              onChange={() => onToggle(t.id)}
              aria-label={`Sélectionner ${name}`}
            />
            <TeacherAvatar photoUrl={t.photoUrl} firstName={t.firstName} lastName={t.lastName} size="md" />
            <div className="min-w-0 flex-1">
              <p className="truncate font-medium text-gray-900 dark:text-white">
                {name} <span className="text-xs font-normal text-gray-500">{t.teacherCode}</span>
              </p>
              <p className="truncate text-sm text-gray-500">
                {t.email} {t.phone}
              </p>
            </div>
            <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${statusStyle(t)}`}>
              {TEACHER_STATUS_LABELS[t.status] ?? t.status}
            </span>
            <span className="w-20 text-sm text-gray-700 dark:text-gray-300">
              {t.currentHoursPerWeek}h/{t.maxHoursPerWeek}h
            </span>
            <div className="flex gap-1">
              <RowAction label="Voir le profil" primary onClick={() => onView(t)} />
              <RowAction label="Emploi du temps" onClick={() => onSchedule(t)} />
              <RowAction label="Modifier" onClick={() => onEdit(t)} />
            </div>
          </div>
        );
      })}
    </div>
  );
}

export interface TeacherTableViewProps extends TeacherViewProps {
  onSelectAll: () => void;
  onDeselectAll: () => void;
}

export function TeacherTableView({
  teachers,
  selectedIds,
  onToggle,
  onView,
  onEdit,
  onDelete,
  onSelectAll,
  onDeselectAll,
}: TeacherTableViewProps) {
  // Counts every selected id, hidden teachers included.
  const allTicked = teachers.length > 0 && selectedIds.length === teachers.length;
  return (
    <div className="overflow-x-auto rounded-xl border border-gray-200 bg-white dark:border-gray-700 dark:bg-gray-800">
      <table className="w-full text-sm" data-testid="teacher-table-view">
        <thead className="bg-gray-50 text-left text-xs text-gray-500 uppercase dark:bg-gray-700">
          <tr>
            <th className="px-3 py-2">
              <input
                type="checkbox"
                aria-label="Tout sélectionner"
                checked={allTicked}
                onChange={(e) => (e.target.checked ? onSelectAll() : onDeselectAll())}
              />
            </th>
            <th className="px-3 py-2">Enseignant</th>
            <th className="px-3 py-2">Contact</th>
            <th className="px-3 py-2">Catégorie</th>
            <th className="px-3 py-2">Statut</th>
            <th className="px-3 py-2">Charge</th>
            <th className="px-3 py-2">Matières</th>
            <th className="px-3 py-2">Actions</th>
          </tr>
        </thead>
        <tbody>
          {teachers.map((t) => {
            const selected = selectedIds.includes(t.id);
            const name = getTeacherFullName(t);
            return (
              <tr
                key={t.id}
                data-testid="teacher-table-row"
                className={`border-t border-gray-100 dark:border-gray-700 ${selected ? 'bg-blue-50 dark:bg-blue-900/20' : ''}`}
              >
                <td className="px-3 py-2">
                  <input
                    type="checkbox"
                    checked={selected}
                    onChange={() => onToggle(t.id)}
                    aria-label={`Sélectionner ${name}`}
                  />
                </td>
                <td className="px-3 py-2">
                  <div className="flex items-center gap-2">
                    <span className="flex h-8 w-8 items-center justify-center rounded-full bg-blue-100 text-xs font-bold text-blue-700">
                      {nameInitials(t.firstName, t.lastName)}
                    </span>
                    <div>
                      <p className="font-medium text-gray-900 dark:text-white">{name}</p>
                      <p className="text-xs text-gray-500">{t.teacherCode}</p>
                    </div>
                  </div>
                </td>
                <td className="px-3 py-2">
                  <p>{t.email}</p>
                  <p className="text-xs text-gray-500">{t.phone}</p>
                </td>
                <td className="px-3 py-2">{shortCategory(t.category ?? '')}</td>
                <td className="px-3 py-2">
                  <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${statusStyle(t)}`}>
                    {TEACHER_STATUS_LABELS[t.status] ?? t.status}
                  </span>
                </td>
                <td className="px-3 py-2">
                  <span className={t.currentHoursPerWeek > t.maxHoursPerWeek ? 'text-red-600' : ''}>
                    {t.currentHoursPerWeek}h
                  </span>{' '}
                  / {t.maxHoursPerWeek}h
                </td>
                <td className="px-3 py-2">{subjectsSummary(t)}</td>
                <td className="px-3 py-2">
                  <div className="flex gap-1">
                    <button type="button" onClick={() => onView(t)} className="text-blue-600 hover:underline">
                      Voir
                    </button>
                    <button type="button" onClick={() => onEdit(t)} className="text-gray-600 hover:underline">
                      Modifier
                    </button>
                    <button
                      type="button"
                      onClick={() => onDelete(t)}
                      className="text-red-600 hover:underline"
                    >
                      Supprimer
                    </button>
                  </div>
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
