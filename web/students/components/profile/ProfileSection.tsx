import type { LucideIcon } from 'lucide-react';
import { memo, type ReactNode } from 'react';

export const SectionCard = memo(function SectionCard({
  title,
  icon: Icon,
  iconClass,
  wide = false,
  children,
}: {
  title: string;
  icon: LucideIcon;
  iconClass: string;
  wide?: boolean;
  children: ReactNode;
}) {
  return (
    <section
      aria-label={title}
      className={`rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-800 ${wide ? 'md:col-span-2' : ''}`}
    >
      <h3 className="mb-3 flex items-center gap-2 font-semibold text-gray-900 dark:text-white">
        <span className={`rounded-lg p-1.5 ${iconClass}`}>
          <Icon className="h-4 w-4" aria-hidden="true" />
        </span>
        {title}
      </h3>
      <div className="space-y-2">{children}</div>
    </section>
  );
});

export const InfoRow = memo(function InfoRow({
  label,
  value,
  dashWhenEmpty = true,
}: {
  label: string;
  value: ReactNode;
  dashWhenEmpty?: boolean;
}) {
  const empty = value === undefined || value === null || value === '';
  return (
    <div className="flex items-start justify-between gap-4 text-sm">
      <span className="text-gray-500 dark:text-gray-400">{label}</span>
      <span className="text-right font-medium text-gray-900 dark:text-gray-100">
        {empty && dashWhenEmpty ? '-' : value}
      </span>
    </div>
  );
});
