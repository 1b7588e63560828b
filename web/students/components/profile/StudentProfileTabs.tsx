import { memo } from 'react';
import { PROFILE_TABS, type ProfileTabId } from './profileVocabulary';

export const StudentProfileTabs = memo(function StudentProfileTabs({
  active,
  onChange,
}: {
  active: ProfileTabId;
  onChange: (tab: ProfileTabId) => void;
}) {
  return (
    <nav
      role="tablist"
      className="flex gap-1 overflow-x-auto border-b border-gray-200 px-4 dark:border-gray-700"
    >
      {PROFILE_TABS.map(({ id, label, icon: Icon }) => (
        <button
          key={id}
          type="button"
          role="tab"
          aria-selected={active === id}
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
});
