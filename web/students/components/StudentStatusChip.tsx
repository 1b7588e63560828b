import { statusColors, statusLabel } from './studentDisplay';

export function StudentStatusChip({ status, className = '' }: { status: string; className?: string }) {
  const colors = statusColors(status);
  return (
    <span
      className={`inline-flex items-center rounded-full px-2 py-0.5 text-xs font-medium ${colors.bg} ${colors.text} ${className}`}
    >
      {statusLabel(status)}
    </span>
  );
}
