import { AnimatePresence, motion } from 'framer-motion';
import { ChevronDown, Plus } from 'lucide-react';
import type { ReactNode } from 'react';

/** A titled block of the calendar that folds, with its add buttons and what it says while empty. */
export function CalendarSection({
  title,
  count,
  open,
  onToggle,
  toggleLabel,
  actions,
  empty,
  children,
}: {
  title: string;
  /** Left out while the list is unknown (refused). */
  count?: number;
  open: boolean;
  onToggle: () => void;
  toggleLabel: string;
  actions?: ReactNode;
  /** Shown instead of the children while the section holds nothing. */
  empty: ReactNode;
  children: ReactNode;
}) {
  return (
    <section className="space-y-3">
      <SectionHeader
        title={title}
        count={count}
        open={open}
        onToggle={onToggle}
        toggleLabel={toggleLabel}
        actions={actions}
      />
      <Collapsible open={open}>{count === 0 ? empty : children}</Collapsible>
    </section>
  );
}

export function SectionHeader({
  title,
  count,
  open,
  onToggle,
  toggleLabel,
  actions,
}: {
  title: string;
  /** Left out while the list is unknown (refused). */
  count?: number;
  open: boolean;
  onToggle: () => void;
  toggleLabel: string;
  actions?: ReactNode;
}) {
  return (
    <div className="flex items-center justify-between gap-2">
      <button
        type="button"
        onClick={onToggle}
        aria-label={toggleLabel}
        aria-expanded={open}
        className="flex items-center gap-2 text-left"
      >
        <ChevronDown
          className={`h-4 w-4 text-gray-500 transition-transform ${open ? '' : '-rotate-90'}`}
          aria-hidden="true"
        />
        <h2 className="text-lg font-semibold text-gray-900 dark:text-white">
          {title} {count !== undefined && <span className="text-gray-400">({count})</span>}
        </h2>
      </button>
      {actions && <div className="flex items-center gap-2">{actions}</div>}
    </div>
  );
}

export function AddButton({
  label,
  onClick,
  children,
}: {
  label: string;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      aria-label={label}
      onClick={onClick}
      className="rounded-lg bg-blue-50 px-3 py-1.5 text-sm font-medium text-blue-700 transition-colors hover:bg-blue-100 dark:bg-blue-900/30 dark:text-blue-300 dark:hover:bg-blue-900/50"
    >
      {children}
    </button>
  );
}

export function Collapsible({ open, children }: { open: boolean; children: ReactNode }) {
  return (
    <AnimatePresence initial={false}>
      {open && (
        <motion.div
          initial={{ height: 0, opacity: 0 }}
          animate={{ height: 'auto', opacity: 1 }}
          exit={{ height: 0, opacity: 0 }}
          transition={{ duration: 0.2 }}
          className="overflow-hidden"
        >
          {children}
        </motion.div>
      )}
    </AnimatePresence>
  );
}

export function CalendarEmptyState({
  icon,
  title,
  text,
  action,
  onAction,
}: {
  icon: ReactNode;
  title: string;
  text: string;
  action?: string;
  onAction?: () => void;
}) {
  return (
    <div className="flex flex-col items-center rounded-xl border-2 border-dashed border-gray-200 px-6 py-10 text-center dark:border-gray-700">
      <div className="empty-bob mb-3 text-gray-300 dark:text-gray-600" aria-hidden="true">
        {icon}
      </div>
      <p className="font-medium text-gray-700 dark:text-gray-200">{title}</p>
      <p className="mt-1 text-sm text-gray-500 dark:text-gray-400">{text}</p>
      {action && onAction && (
        <button
          type="button"
          onClick={onAction}
          className="mt-4 inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white transition-colors hover:bg-blue-700"
        >
          <Plus className="h-4 w-4" aria-hidden="true" />
          {action}
        </button>
      )}
    </div>
  );
}
