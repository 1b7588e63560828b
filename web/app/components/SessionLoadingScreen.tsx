/** The guard's screen while a sign-in or the current-school query is in flight. */
export function SessionLoadingScreen() {
  return (
    <div className="flex min-h-screen flex-col items-center justify-center gap-4 bg-gradient-to-br from-gray-50 to-gray-200 dark:from-gray-900 dark:to-gray-800">
      <div
        className="h-12 w-12 animate-spin rounded-full border-4 border-blue-200 border-t-blue-600"
        aria-hidden="true"
      />
      <p className="text-gray-600 dark:text-gray-300">Chargement...</p>
    </div>
  );
}
