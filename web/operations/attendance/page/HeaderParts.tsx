import type { LucideIcon } from 'lucide-react';

export function HeroStatCard({
  icon: Icon,
  value,
  label,
  failure = null,
  pending = false,
}: {
  icon: LucideIcon;
  value: string | number;
  label: string;
  /** Why the figure could not be read: a dash then stands in for it, not a zero. */
  failure?: string | null;
  /** The figure's answer is on its way: an ellipsis until it comes, not a zero. */
  pending?: boolean;
}) {
  // No backdrop blur: over the hero's smooth gradient it shows nothing, and the web view paints
  // it again with every frame of the page.
  return (
    <div className="flex items-center gap-3 rounded-xl bg-white/15 p-4 text-white">
      <Icon className="h-6 w-6 shrink-0" aria-hidden="true" />
      <div>
        <p
          className="text-2xl leading-tight font-bold"
          title={failure ?? undefined}
          aria-busy={pending || undefined}
        >
          {failure ? '—' : pending ? '…' : value}
        </p>
        <p className="text-sm text-white/80">{label}</p>
      </div>
    </div>
  );
}

export function TabButton({
  icon: Icon,
  label,
  active,
  badge = 0,
  onClick,
}: {
  icon: LucideIcon;
  label: string;
  active: boolean;
  badge?: number;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      role="tab"
      aria-selected={active}
      onClick={onClick}
      className={`inline-flex items-center gap-2 rounded-lg px-4 py-2 text-sm font-medium whitespace-nowrap transition-colors ${
        active
          ? 'bg-orange-100 text-orange-700 dark:bg-orange-900/30 dark:text-orange-300'
          : 'text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800'
      }`}
    >
      <Icon className="h-4 w-4" aria-hidden="true" />
      {label}
      {badge > 0 && (
        <span
          className="rounded-full bg-red-500 px-2 py-0.5 text-xs font-semibold text-white"
          data-testid="tab-badge"
        >
          {badge}
        </span>
      )}
    </button>
  );
}
