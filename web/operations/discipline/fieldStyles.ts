// The look of the discipline forms' fields (greyed while read-only), and of a field in error.
export const FIELD_CLASS =
  'w-full rounded-lg border border-gray-300 px-3 py-2 text-sm disabled:bg-gray-100 disabled:text-gray-500 dark:border-gray-600 dark:bg-gray-800 dark:text-white dark:disabled:bg-gray-700';
export const ERROR_RING = 'ring-2 ring-red-500 border-red-500';
