import { JUSTIFICATION_STATUS_CONFIG, isJustificationStatus } from '../types/attendance';

const TEXT_TONE: Record<string, string> = {
  yellow: 'text-yellow-800 dark:text-yellow-300',
  green: 'text-green-800 dark:text-green-300',
  red: 'text-red-800 dark:text-red-300',
  gray: 'text-gray-700 dark:text-gray-300',
};

export function JustificationStatusBadge({ status }: { status: string }) {
  const config = isJustificationStatus(status) ? JUSTIFICATION_STATUS_CONFIG[status] : null;
  return (
    <span
      className={`inline-flex rounded-full px-2 py-0.5 text-xs font-medium ${
        config
          ? `${config.bg} ${TEXT_TONE[config.color]}`
          : 'bg-gray-100 text-gray-700 dark:bg-gray-700 dark:text-gray-300'
      }`}
    >
      {config?.label ?? status}
    </span>
  );
}
