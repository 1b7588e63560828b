import { EllipsisVertical } from 'lucide-react';
import { motion } from 'framer-motion';
import { forwardRef, type MouseEvent } from 'react';
import { useDropdownMenu } from '../../../app/hooks/useDropdownMenu';

export interface CardMenuEntry {
  label: string;
  onSelect: () => void;
  danger?: boolean;
  /** A separator line above the entry */
  separated?: boolean;
}

/**
 * The menu of a calendar card. While open, a transparent layer covers the
 * page so that the next click outside only closes the menu; clicks on the
 * button and the menu never reach the card.
 */
export function CardMenu({
  entries,
  label = "Menu d'actions",
}: {
  entries: CardMenuEntry[];
  label?: string;
}) {
  const { open, setOpen, ref } = useDropdownMenu();
  const stop = (event: MouseEvent) => event.stopPropagation();
  return (
    <div className="relative" ref={ref} onClick={stop}>
      <button
        type="button"
        aria-label={label}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
        className="rounded-lg p-1.5 text-gray-500 transition-colors hover:bg-gray-100 hover:text-gray-700 dark:text-gray-400 dark:hover:bg-gray-800"
      >
        <EllipsisVertical className="h-4 w-4" aria-hidden="true" />
      </button>
      {open && (
        <>
          <div className="fixed inset-0 z-10" aria-hidden="true" onClick={() => setOpen(false)} />
          <MenuList
            className="absolute top-full right-0 z-20 mt-1 w-48"
            entries={entries}
            onDone={() => setOpen(false)}
          />
        </>
      )}
    </div>
  );
}

export const MenuList = forwardRef<
  HTMLDivElement,
  {
    entries: CardMenuEntry[];
    onDone: () => void;
    className: string;
    style?: React.CSSProperties;
  }
>(function MenuList({ entries, onDone, className, style }, ref) {
  return (
    <motion.div
      ref={ref}
      role="menu"
      initial={{ opacity: 0, scale: 0.95 }}
      animate={{ opacity: 1, scale: 1 }}
      transition={{ duration: 0.1 }}
      style={style}
      className={`overflow-hidden rounded-lg border border-gray-200 bg-white py-1 shadow-lg dark:border-gray-700 dark:bg-gray-800 ${className}`}
    >
      {entries.map((entry) => (
        <div key={entry.label}>
          {entry.separated && (
            <div className="my-1 border-t border-gray-200 dark:border-gray-700" role="separator" />
          )}
          <button
            type="button"
            role="menuitem"
            onClick={() => {
              entry.onSelect();
              onDone();
            }}
            className={`block w-full px-4 py-2 text-left text-sm transition-colors hover:bg-gray-100 dark:hover:bg-gray-700 ${
              entry.danger ? 'text-red-600 dark:text-red-400' : 'text-gray-700 dark:text-gray-200'
            }`}
          >
            {entry.label}
          </button>
        </div>
      ))}
    </motion.div>
  );
});
