/** The service's reason for refusing a dialog's request, above the dialog's actions. */
export function RefusalNotice({ reason }: { reason: string | null }) {
  if (!reason) return null;
  return (
    <p
      role="alert"
      className="mx-6 mb-2 rounded-lg bg-red-50 px-4 py-2 text-sm text-red-700 dark:bg-red-900/30 dark:text-red-300"
    >
      {reason}
    </p>
  );
}
