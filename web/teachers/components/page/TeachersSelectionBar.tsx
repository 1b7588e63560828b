import { ChevronDown, Download, Grid3X3, List, Table, Users } from 'lucide-react';
import { useDropdownMenu } from '../../../app/hooks/useDropdownMenu';
import { useTeacherStore, type TeacherViewMode } from '../../stores/teacherStore';

const { deselectAllTeachers, setViewMode } = useTeacherStore.getState();

const VIEW_MODES = [
  ['grid', 'Vue grille', Grid3X3],
  ['list', 'Vue liste', List],
  ['table', 'Vue tableau', Table],
] as const;

/** The selection's commands and the bulk menu, and the choice of view. */
export function TeachersSelectionBar({
  onSelectAll,
  selectingAll = false,
  selectedCount,
  viewMode,
  onBulkDelete,
}: {
  /** Selects every teacher found, those on pages not read yet too. */
  onSelectAll: () => void;
  /** The pages not read yet are being read for it. */
  selectingAll?: boolean;
  selectedCount: number;
  viewMode: TeacherViewMode;
  onBulkDelete: () => void;
}) {
  const { open: menuOpen, setOpen: setMenuOpen, ref: menuRef } = useDropdownMenu();
  return (
    <div className="mb-4 flex items-center justify-between">
      <div className="flex items-center gap-2">
        {selectedCount === 0 ? (
          <button
            type="button"
            onClick={onSelectAll}
            disabled={selectingAll}
            aria-busy={selectingAll}
            className="text-sm text-blue-600 hover:underline"
          >
            Sélectionner tout
          </button>
        ) : (
          <>
            <span className="text-sm font-medium text-gray-700 dark:text-gray-200">
              {selectedCount} sélectionné(s)
            </span>
            <div className="relative" ref={menuRef}>
              <button
                type="button"
                onClick={() => setMenuOpen((o) => !o)}
                aria-haspopup="menu"
                aria-expanded={menuOpen}
                className="inline-flex items-center gap-1 rounded-lg border border-gray-300 px-3 py-1 text-sm"
              >
                Actions
                <ChevronDown className="h-4 w-4" aria-hidden="true" />
              </button>
              {menuOpen && (
                <div
                  role="menu"
                  className="absolute left-0 z-10 mt-1 w-48 rounded-lg border border-gray-200 bg-white py-1 shadow-lg dark:border-gray-700 dark:bg-gray-800"
                >
                  <button
                    type="button"
                    role="menuitem"
                    onClick={() => setMenuOpen(false)}
                    className="flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm hover:bg-gray-50"
                  >
                    <Users className="h-4 w-4" aria-hidden="true" />
                    Envoyer un message
                  </button>
                  <button
                    type="button"
                    role="menuitem"
                    onClick={() => setMenuOpen(false)}
                    className="flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm hover:bg-gray-50"
                  >
                    <Download className="h-4 w-4" aria-hidden="true" />
                    Exporter
                  </button>
                  <hr className="my-1 border-gray-100" />
                  <button
                    type="button"
                    role="menuitem"
                    onClick={() => {
                      setMenuOpen(false);
                      onBulkDelete();
                    }}
                    className="block w-full px-3 py-1.5 text-left text-sm text-red-600 hover:bg-red-50"
                  >
                    Supprimer
                  </button>
                </div>
              )}
            </div>
            <button
              type="button"
              onClick={deselectAllTeachers}
              className="text-sm text-gray-600 hover:underline"
            >
              Désélectionner tout
            </button>
          </>
        )}
      </div>
      <div className="flex gap-1 rounded-lg border border-gray-200 bg-white p-1 dark:border-gray-700 dark:bg-gray-800">
        {VIEW_MODES.map(([mode, label, Icon]) => (
          <button
            key={mode}
            type="button"
            title={label}
            aria-label={label}
            aria-pressed={viewMode === mode}
            onClick={() => setViewMode(mode)}
            className={`rounded p-1.5 ${viewMode === mode ? 'bg-blue-100 text-blue-700' : 'text-gray-500 hover:bg-gray-100'}`}
          >
            <Icon className="h-4 w-4" aria-hidden="true" />
          </button>
        ))}
      </div>
    </div>
  );
}
