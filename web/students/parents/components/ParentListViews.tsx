import { Users } from 'lucide-react';
import type { Parent } from '../types/parents';
import { formatParentName, formatPhone, initialsOf } from '../utils/parentDisplay';

interface ViewProps {
  rows: Parent[];
  selected: Set<string>;
  onToggle: (id: string) => void;
  onView: (parent: Parent) => void;
}

function Avatar({ parent, size = 'h-10 w-10' }: { parent: Parent; size?: string }) {
  return (
    <span
      className={`flex ${size} shrink-0 items-center justify-center rounded-full bg-gradient-to-br from-blue-500 to-indigo-600 text-sm font-semibold text-white`}
    >
      {initialsOf(parent)}
    </span>
  );
}

export function ParentList({ rows, selected, onToggle, onView }: ViewProps) {
  return (
    <div className="space-y-2">
      {rows.map((parent) => {
        const isSelected = selected.has(parent.id);
        const name = formatParentName(parent);
        return (
          <div
            key={parent.id}
            data-testid={`parent-row-${parent.id}`}
            // The row's edge answers the mouse too; the button inside is what the keyboard reaches.
            onClick={(e) => {
              if (e.target === e.currentTarget) onView(parent);
            }}
            className={`flex cursor-pointer items-center gap-3 rounded-xl border p-3 transition-colors ${
              isSelected
                ? 'border-blue-500 bg-blue-50 dark:bg-blue-900/20'
                : 'border-gray-200 bg-white hover:bg-gray-50 dark:border-gray-700 dark:bg-gray-800 dark:hover:bg-gray-700/50'
            }`}
          >
            <input
              type="checkbox"
              aria-label={`Sélectionner ${name}`}
              checked={isSelected}
              onChange={() => onToggle(parent.id)}
              className="h-4 w-4 rounded border-gray-300"
            />
            <button
              type="button"
              onClick={() => onView(parent)}
              className="flex min-w-0 flex-1 items-center gap-3 rounded-lg text-left"
            >
              <Avatar parent={parent} />
              <span className="min-w-0 flex-1">
                <span className="block truncate font-medium text-gray-900 dark:text-white">{name}</span>
                <span className="block text-sm text-gray-500 dark:text-gray-400">
                  {formatPhone(parent.phone)}
                </span>
              </span>
              <span className="text-right">
                <span className="block font-semibold text-gray-900 dark:text-white">
                  {parent.childrenCount}
                </span>
                <span className="block text-xs text-gray-500">enfant(s)</span>
              </span>
            </button>
          </div>
        );
      })}
    </div>
  );
}

export function ParentTable({
  rows,
  selected,
  onToggle,
  onView,
  onToggleAll,
}: ViewProps & { onToggleAll: () => void }) {
  const allChecked = rows.length > 0 && selected.size === rows.length;
  return (
    <div className="overflow-x-auto rounded-xl border border-gray-200 bg-white dark:border-gray-700 dark:bg-gray-800">
      <table className="w-full text-left text-sm">
        <thead className="bg-gray-50 text-xs uppercase text-gray-500 dark:bg-gray-900/50 dark:text-gray-400">
          <tr>
            <th className="w-10 px-4 py-3">
              <input
                type="checkbox"
                aria-label="Tout sélectionner"
                checked={allChecked}
                onChange={onToggleAll}
                className="h-4 w-4 rounded border-gray-300"
              />
            </th>
            <th className="px-4 py-3">Parent</th>
            <th className="px-4 py-3">Contact</th>
            <th className="px-4 py-3">Enfants</th>
            <th className="px-4 py-3">Actions</th>
          </tr>
        </thead>
        <tbody className="divide-y divide-gray-100 dark:divide-gray-700">
          {rows.map((parent) => {
            const isSelected = selected.has(parent.id);
            const name = formatParentName(parent);
            return (
              <tr key={parent.id} className={isSelected ? 'bg-blue-50 dark:bg-blue-900/20' : ''}>
                <td className="px-4 py-3">
                  <input
                    type="checkbox"
                    aria-label={`Sélectionner ${name}`}
                    checked={isSelected}
                    onChange={() => onToggle(parent.id)}
                    className="h-4 w-4 rounded border-gray-300"
                  />
                </td>
                <td className="px-4 py-3">
                  <div className="flex items-center gap-3">
                    <Avatar parent={parent} size="h-9 w-9" />
                    <div>
                      <p className="font-medium text-gray-900 dark:text-white">{name}</p>
                      {parent.profession && <p className="text-xs text-gray-500">{parent.profession}</p>}
                    </div>
                  </div>
                </td>
                <td className="px-4 py-3 text-gray-700 dark:text-gray-300">
                  <p>{formatPhone(parent.phone)}</p>
                  {parent.email && <p className="text-xs text-gray-500">{parent.email}</p>}
                </td>
                <td className="px-4 py-3 text-gray-900 dark:text-white">{parent.childrenCount}</td>
                <td className="px-4 py-3">
                  <button
                    type="button"
                    title="Voir le profil"
                    aria-label="Voir le profil"
                    onClick={() => onView(parent)}
                    className="rounded-lg p-2 text-blue-600 hover:bg-blue-50 dark:hover:bg-blue-900/30"
                  >
                    <Users className="h-4 w-4" />
                  </button>
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
