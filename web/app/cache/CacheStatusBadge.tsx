export interface CacheStatusBadgeProps {
  fromCache: boolean;
  cacheAge: number | null;
  isOffline: boolean;
  revalidating: boolean;
}

const SECOND = 1000;
const MINUTE = 60 * SECOND;
const HOUR = 60 * MINUTE;

/** How long ago cached data was taken; each step truncates. */
export function formatCacheAge(cacheAge: number | null): string {
  if (cacheAge === null || cacheAge < 0 || Number.isNaN(cacheAge)) return '';
  if (Math.floor(cacheAge / SECOND) < 60) return 'il y a quelques secondes';
  const minutes = Math.floor(cacheAge / MINUTE);
  if (minutes < 60) return `il y a ${minutes} min`;
  const hours = Math.floor(cacheAge / HOUR);
  if (hours < 24) return `il y a ${hours} h`;
  return 'il y a plus de 24 h';
}

function Dot({ className }: { className: string }) {
  return (
    <span aria-hidden="true" className={`inline-block h-1.5 w-1.5 shrink-0 rounded-full ${className}`} />
  );
}

const BADGE = 'inline-flex items-center gap-1.5 text-xs';

/** Tells the user that the page shows cached data, and since when. */
export function CacheStatusBadge({ fromCache, cacheAge, isOffline, revalidating }: CacheStatusBadgeProps) {
  if (revalidating) {
    return (
      <span className={`${BADGE} text-gray-500 dark:text-gray-400`}>
        <Dot className="animate-pulse bg-green-500" />
        {'Mise à jour...'}
      </span>
    );
  }
  if (!fromCache) return null;
  const age = formatCacheAge(cacheAge);
  if (isOffline) {
    return (
      <span className={`${BADGE} text-orange-600 dark:text-orange-400`}>
        <Dot className="bg-orange-500" />
        {`Hors ligne · ${age}`}
      </span>
    );
  }
  return (
    <span className={`${BADGE} text-gray-500 dark:text-gray-400`}>
      <Dot className="bg-gray-400" />
      {age}
    </span>
  );
}
