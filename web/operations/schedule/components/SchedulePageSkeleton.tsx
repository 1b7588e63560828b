import { Skeleton } from '../../../app/components/Skeleton';

/** The page's layout while its first data loads: header tiles, side bars, a 7-column grid. */
export function SchedulePageSkeleton() {
  return (
    <div className="flex flex-1 flex-col" data-testid="schedule-skeleton">
      <div className="bg-gradient-to-r from-indigo-700 to-violet-600 px-6 py-5">
        <Skeleton width={240} height={28} className="opacity-40" />
        <div className="mt-5 grid grid-cols-5 gap-3">
          {Array.from({ length: 5 }, (_, i) => (
            <Skeleton key={i} height={64} variant="rectangular" className="opacity-40" />
          ))}
        </div>
      </div>
      <div className="flex flex-1 gap-4 p-4">
        <div className="w-72 shrink-0 space-y-3">
          {Array.from({ length: 4 }, (_, i) => (
            <Skeleton key={i} height={40} variant="rectangular" />
          ))}
        </div>
        <div className="flex-1 space-y-1 rounded-xl bg-white p-4 dark:bg-gray-900">
          {Array.from({ length: 9 }, (_, row) => (
            <div key={row} className="grid grid-cols-7 gap-1">
              {Array.from({ length: 7 }, (_, col) => (
                <Skeleton key={col} height={row === 0 ? 32 : 72} variant="rectangular" />
              ))}
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}
