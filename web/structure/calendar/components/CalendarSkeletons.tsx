import { Skeleton } from '../../../app/components/Skeleton';

/** Stands in for a calendar dialog while its code loads. */
export function DialogSkeleton() {
  return (
    <div
      data-testid="dialog-skeleton"
      aria-busy="true"
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 backdrop-blur-sm"
    >
      <div className="w-[calc(100%-2rem)] max-w-lg space-y-4 rounded-xl bg-white p-6 shadow-2xl dark:bg-gray-900">
        <Skeleton height={28} className="w-1/2" />
        <Skeleton height={40} className="w-full" variant="rectangular" />
        <Skeleton height={40} className="w-full" variant="rectangular" />
        <Skeleton height={40} className="w-full" variant="rectangular" />
        <div className="flex justify-end gap-3">
          <Skeleton width={96} height={38} variant="rectangular" />
          <Skeleton width={96} height={38} variant="rectangular" />
        </div>
      </div>
    </div>
  );
}

/** The page's shape while the year list loads and nothing is known yet. */
export function CalendarPageSkeleton() {
  return (
    <div data-testid="calendar-skeleton" aria-busy="true" className="mx-auto max-w-7xl space-y-6">
      <div className="flex items-center justify-between">
        <div className="space-y-2">
          <Skeleton width={260} height={30} />
          <Skeleton width={320} height={16} />
        </div>
        <div className="flex gap-2">
          <Skeleton width={40} height={40} variant="rectangular" />
          <Skeleton width={150} height={40} variant="rectangular" />
        </div>
      </div>
      <div className="space-y-4 rounded-xl border border-gray-200 p-5 dark:border-gray-700">
        <Skeleton height={32} className="w-full" variant="rectangular" />
        <div className="grid grid-cols-3 gap-3 lg:grid-cols-7">
          {Array.from({ length: 7 }, (_, i) => (
            <Skeleton key={i} height={90} variant="rectangular" />
          ))}
        </div>
      </div>
      <div className="grid grid-cols-1 gap-6 lg:grid-cols-3">
        <div className="space-y-3">
          {Array.from({ length: 3 }, (_, i) => (
            <Skeleton key={i} height={160} variant="rectangular" />
          ))}
        </div>
        <div className="space-y-6 lg:col-span-2">
          {Array.from({ length: 2 }, (_, panel) => (
            <div key={panel} className="grid grid-cols-1 gap-4 xl:grid-cols-2">
              <Skeleton height={140} variant="rectangular" />
              <Skeleton height={140} variant="rectangular" />
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}
