import type { LucideIcon } from 'lucide-react';
import { moveAmongTabs } from '../../../app/components/tabList';

export interface ProfileTab<T extends string> {
  id: T;
  label: string;
  icon: LucideIcon;
}

/** The tab bar of a pupil's or a parent's profile. */
export function ProfileTabBar<T extends string>({
  tabs,
  active,
  onChange,
  disabled = false,
}: {
  tabs: ReadonlyArray<ProfileTab<T>>;
  active: T;
  onChange: (tab: T) => void;
  /** A request of the shown tab is running: leaving it would drop its answer. */
  disabled?: boolean;
}) {
  return (
    <nav
      role="tablist"
      onKeyDown={moveAmongTabs}
      className="flex shrink-0 gap-1 overflow-x-auto border-b border-gray-200 px-4 dark:border-gray-700"
    >
      {tabs.map(({ id, label, icon: Icon }) => (
        <button
          key={id}
          type="button"
          role="tab"
          aria-selected={active === id}
          disabled={disabled && active !== id}
          onClick={() => onChange(id)}
          className={`flex items-center gap-1.5 border-b-2 px-3 py-3 text-sm font-medium whitespace-nowrap ${
            active === id
              ? 'border-blue-600 text-blue-600 dark:text-blue-400'
              : 'border-transparent text-gray-600 hover:text-gray-900 dark:text-gray-400 dark:hover:text-white'
          }`}
        >
          <Icon className="h-4 w-4" aria-hidden="true" />
          {label}
        </button>
      ))}
    </nav>
  );
}
