import { Eye, Mail, MoreVertical, Pencil, Phone, Users } from 'lucide-react';
import { useDropdownMenu } from '../../../app/hooks/useDropdownMenu';
import { formatClassDisplay } from '../../../app/domain/formatClassDisplay';
import type { Parent } from '../types/parents';
import { formatParentName, formatPhone, initialsOf } from '../utils/parentDisplay';
import { RESTING_SHADOW } from '../../components/restingShadow';

export interface ParentCardProps {
  parent: Parent;
  onView: (parent: Parent) => void;
  onEdit: (parent: Parent) => void;
}

export function ParentCard({ parent, onView, onEdit }: ParentCardProps) {
  const { open: menuOpen, setOpen: setMenuOpen, ref: menuRef } = useDropdownMenu();

  const shown = parent.children.slice(0, 2);
  const others = parent.childrenCount - shown.length;

  // The card opens the profile as one button; its menu stands beside it, not inside.
  return (
    <div
      data-testid={`parent-card-${parent.id}`}
      className={`group relative rounded-xl border border-gray-200 bg-white ${RESTING_SHADOW} transition-shadow hover:shadow-md dark:border-gray-700 dark:bg-gray-800`}
    >
      <button
        type="button"
        onClick={() => onView(parent)}
        className="block w-full cursor-pointer rounded-xl p-4 text-left"
      >
        <span className="mb-3 flex items-center gap-3 pr-8">
          <span className="flex h-12 w-12 shrink-0 items-center justify-center rounded-full bg-gradient-to-br from-blue-500 to-indigo-600 font-semibold text-white">
            {initialsOf(parent)}
          </span>
          <span className="block font-semibold break-words text-gray-900 dark:text-white">
            {formatParentName(parent)}
          </span>
        </span>

        <span className="mb-3 block space-y-1 text-sm text-gray-600 dark:text-gray-300">
          <span className="flex items-center gap-2">
            <Phone aria-hidden="true" className="h-4 w-4 text-gray-400" />
            {formatPhone(parent.phone)}
          </span>
          {parent.email && (
            <span className="flex items-center gap-2 truncate">
              <Mail aria-hidden="true" className="h-4 w-4 text-gray-400" />
              {parent.email}
            </span>
          )}
        </span>

        <span className="block rounded-lg bg-gray-50 p-3 text-sm dark:bg-gray-900/50">
          <span className="mb-2 flex items-center gap-2 font-medium text-gray-700 dark:text-gray-200">
            <Users aria-hidden="true" className="h-4 w-4" />
            {parent.childrenCount} enfant{parent.childrenCount > 1 ? 's' : ''}
          </span>
          {shown.map((child) => (
            <span
              key={child.id}
              className="flex items-center gap-2 truncate text-gray-600 dark:text-gray-300"
            >
              <span className="flex h-5 w-5 shrink-0 items-center justify-center rounded-full bg-blue-100 text-[10px] font-semibold text-blue-700 dark:bg-blue-900/50 dark:text-blue-300">
                {child.student.firstName.charAt(0)}
              </span>
              <span className="truncate">
                {child.student.firstName} {child.student.lastName}
                {child.student.class && ` (${formatClassDisplay(child.student.class)})`}
              </span>
            </span>
          ))}
          {others > 0 && (
            <span className="mt-1 block text-xs text-gray-500 dark:text-gray-400">+{others} autre(s)</span>
          )}
        </span>
      </button>

      <div ref={menuRef} className="absolute right-2 top-2">
        <button
          type="button"
          aria-label="Actions"
          aria-haspopup="menu"
          aria-expanded={menuOpen}
          onClick={() => setMenuOpen((open) => !open)}
          className={`rounded-lg p-1.5 text-gray-500 hover:bg-gray-100 group-hover:opacity-100 dark:hover:bg-gray-700 ${
            menuOpen ? 'opacity-100' : 'opacity-0 focus:opacity-100'
          }`}
        >
          <MoreVertical className="h-4 w-4" />
        </button>
        {menuOpen && (
          <div
            role="menu"
            className="absolute right-0 z-20 mt-1 w-44 overflow-hidden rounded-lg border border-gray-200 bg-white py-1 shadow-lg dark:border-gray-700 dark:bg-gray-800"
          >
            <button
              type="button"
              role="menuitem"
              onClick={() => {
                setMenuOpen(false);
                onView(parent);
              }}
              className="flex w-full items-center gap-2 px-3 py-2 text-left text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-700"
            >
              <Eye className="h-4 w-4" /> Voir le profil
            </button>
            <button
              type="button"
              role="menuitem"
              onClick={() => {
                setMenuOpen(false);
                onEdit(parent);
              }}
              className="flex w-full items-center gap-2 px-3 py-2 text-left text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-700"
            >
              <Pencil className="h-4 w-4" /> Modifier
            </button>
          </div>
        )}
      </div>
    </div>
  );
}
