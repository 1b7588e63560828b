import { documentStatusLook } from '../lib/documentKinds';

export function DocumentStatusBadge({ status }: { status: string }) {
  const look = documentStatusLook(status);
  const Icon = look.icon;
  return (
    <span
      className={`inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-xs font-medium ${look.badgeClass}`}
    >
      <Icon className="h-3 w-3" aria-hidden="true" />
      {look.label}
    </span>
  );
}
