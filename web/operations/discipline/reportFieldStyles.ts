// The look of the report form's fields, and of a field in error.
export const FIELD_CLASS =
  'w-full rounded-lg border border-gray-300 px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-800 dark:text-white';
export const ERROR_RING = 'ring-2 ring-red-500 border-red-500';
