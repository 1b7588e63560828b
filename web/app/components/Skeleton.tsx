import type { CSSProperties } from 'react';

export type SkeletonVariant = 'text' | 'circular' | 'rectangular';

export interface SkeletonProps {
  width?: number | string;
  height?: number | string;
  className?: string;
  variant?: SkeletonVariant;
}

const SHAPES: Record<SkeletonVariant, string> = {
  text: 'rounded',
  circular: 'rounded-full',
  rectangular: 'rounded-lg',
};

const length = (value: number | string | undefined) => (typeof value === 'number' ? `${value}px` : value);

/** The pulsing block every placeholder is made of. */
export function Skeleton({ width, height, className = '', variant = 'text' }: SkeletonProps) {
  const style: CSSProperties = {
    width: length(width),
    height: length(height) ?? (variant === 'text' ? '1em' : undefined),
  };
  return (
    <div
      data-testid="skeleton"
      aria-hidden="true"
      style={style}
      className={`animate-pulse bg-gray-200 dark:bg-gray-700 ${SHAPES[variant] ?? SHAPES.text} ${className}`}
    />
  );
}

export function ModalSkeleton() {
  return (
    <div
      data-testid="modal-skeleton"
      aria-busy="true"
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 backdrop-blur-sm"
    >
      <div className="w-[calc(100%-2rem)] max-w-2xl rounded-xl bg-white p-6 shadow-2xl dark:bg-gray-900">
        <div className="mb-6 flex items-center justify-between">
          <Skeleton width={200} height={28} />
          <Skeleton width={32} height={32} variant="circular" />
        </div>
        <div className="space-y-4">
          <Skeleton height={40} className="w-full" variant="rectangular" />
          <Skeleton height={40} className="w-full" variant="rectangular" />
          <Skeleton height={80} className="w-full" variant="rectangular" />
          <div className="flex gap-4">
            <Skeleton height={40} className="flex-1" variant="rectangular" />
            <Skeleton height={40} className="flex-1" variant="rectangular" />
          </div>
        </div>
      </div>
    </div>
  );
}

export function StatsBarSkeleton() {
  return (
    <div data-testid="stats-bar-skeleton" className="grid grid-cols-2 gap-4 md:grid-cols-5">
      {Array.from({ length: 5 }, (_, i) => (
        <div key={i} className="flex items-center gap-3 rounded-xl bg-white/60 p-4 dark:bg-white/5">
          <Skeleton width={20} height={20} variant="rectangular" />
          <div className="space-y-2">
            <Skeleton width={48} height={28} />
            <Skeleton width={80} height={16} />
          </div>
        </div>
      ))}
    </div>
  );
}

export interface ListPageSkeletonProps {
  viewMode?: 'grid' | 'list' | 'table' | (string & {});
}

export function ListPageSkeleton({ viewMode = 'grid' }: ListPageSkeletonProps) {
  return (
    <div data-testid="list-page-skeleton" className="space-y-6">
      <div className="flex flex-wrap items-center gap-3">
        <Skeleton height={40} className="min-w-[200px] flex-1" variant="rectangular" />
        <Skeleton width={112} height={40} variant="rectangular" />
        <Skeleton width={96} height={40} variant="rectangular" />
        <Skeleton width={80} height={40} variant="rectangular" />
      </div>
      <div className="flex items-center justify-between">
        <Skeleton width={128} height={32} variant="rectangular" />
        <div className="flex gap-1">
          {Array.from({ length: 3 }, (_, i) => (
            <Skeleton key={i} width={36} height={36} variant="rectangular" />
          ))}
        </div>
      </div>
      {viewMode === 'grid' ? (
        <div
          data-testid="skeleton-grid"
          className="grid grid-cols-1 gap-4 md:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4"
        >
          {Array.from({ length: 8 }, (_, i) => (
            <div key={i} className="space-y-3 rounded-xl bg-white p-5 shadow-sm dark:bg-gray-800">
              <div className="flex items-center gap-3">
                <Skeleton width={48} height={48} variant="circular" />
                <div className="flex-1 space-y-2">
                  <Skeleton height={16} className="w-3/4" />
                  <Skeleton height={12} className="w-1/2" />
                </div>
              </div>
              <Skeleton height={12} className="w-full" />
              <Skeleton height={12} className="w-2/3" />
            </div>
          ))}
        </div>
      ) : viewMode === 'list' ? (
        <div data-testid="skeleton-list" className="space-y-3">
          {Array.from({ length: 6 }, (_, i) => (
            <div
              key={i}
              className="flex items-center gap-4 rounded-xl bg-white p-4 shadow-sm dark:bg-gray-800"
            >
              <Skeleton width={40} height={40} variant="circular" />
              <div className="flex-1 space-y-2">
                <Skeleton height={16} className="w-1/3" />
                <Skeleton height={12} className="w-1/4" />
              </div>
              <Skeleton width={80} height={28} variant="rectangular" />
            </div>
          ))}
        </div>
      ) : (
        <div
          data-testid="skeleton-table"
          className="overflow-hidden rounded-xl bg-white shadow-sm dark:bg-gray-800"
        >
          <div className="grid grid-cols-8 gap-4 border-b border-gray-200 p-4 dark:border-gray-700">
            {Array.from({ length: 8 }, (_, i) => (
              <Skeleton key={i} height={16} />
            ))}
          </div>
          {Array.from({ length: 8 }, (_, row) => (
            <div
              key={row}
              className="grid grid-cols-8 gap-4 border-b border-gray-100 p-4 dark:border-gray-700/50"
            >
              {Array.from({ length: 8 }, (_, i) => (
                <Skeleton key={i} height={14} />
              ))}
            </div>
          ))}
        </div>
      )}
    </div>
  );
}

export interface HomeSkeletonProps {
  sectionCount?: number;
}

export function HomeSkeleton({ sectionCount = 4 }: HomeSkeletonProps) {
  return (
    <div data-testid="home-skeleton" className="space-y-8">
      <div className="flex items-start justify-between gap-4">
        <div className="space-y-3">
          <Skeleton width={280} height={32} />
          <Skeleton width={400} height={16} className="max-w-full" />
        </div>
        <Skeleton width={120} height={36} className="rounded-full" variant="rectangular" />
      </div>
      {Array.from({ length: sectionCount }, (_, section) => {
        const tiles = section === 0 || section === 3 ? 2 : 5;
        return (
          <div key={section} data-testid="home-skeleton-section" className="space-y-4">
            <Skeleton width={180} height={20} />
            <div className="grid grid-cols-2 gap-4 sm:grid-cols-3 md:grid-cols-4 lg:grid-cols-5 xl:grid-cols-6">
              {Array.from({ length: tiles }, (_, i) => (
                <Skeleton key={i} height={112} variant="rectangular" />
              ))}
            </div>
          </div>
        );
      })}
      <div className="rounded-xl bg-blue-50 p-5 dark:bg-blue-900/20">
        <Skeleton height={16} className="w-2/3" />
      </div>
    </div>
  );
}

export function DashboardSkeleton() {
  return (
    <div data-testid="dashboard-skeleton" className="space-y-8">
      <div className="flex items-start justify-between gap-4">
        <div className="space-y-3">
          <Skeleton width={320} height={36} className="max-w-full" />
          <Skeleton width={280} height={16} className="max-w-full" />
        </div>
        <Skeleton width={100} height={32} className="rounded-full" variant="rectangular" />
      </div>
      <div className="grid grid-cols-1 gap-6 md:grid-cols-2 lg:grid-cols-4">
        {Array.from({ length: 4 }, (_, i) => (
          <div key={i} className="space-y-4 rounded-xl bg-white p-6 shadow-sm dark:bg-gray-800">
            <Skeleton width={48} height={48} variant="rectangular" />
            <Skeleton width={96} height={14} />
            <Skeleton width={64} height={28} />
          </div>
        ))}
      </div>
      <div className="grid grid-cols-1 gap-6 lg:grid-cols-3">
        <div className="space-y-4 rounded-xl bg-white p-6 shadow-sm lg:col-span-2 dark:bg-gray-800">
          <Skeleton width={160} height={20} />
          <div className="grid grid-cols-3 gap-4">
            {Array.from({ length: 3 }, (_, i) => (
              <Skeleton key={i} height={96} variant="rectangular" />
            ))}
          </div>
        </div>
        <div className="space-y-3 rounded-xl bg-white p-6 shadow-sm dark:bg-gray-800">
          {Array.from({ length: 4 }, (_, i) => (
            <Skeleton key={i} height={16} className="w-full" />
          ))}
        </div>
      </div>
      <div className="space-y-3 rounded-xl bg-white p-6 shadow-sm dark:bg-gray-800">
        {Array.from({ length: 3 }, (_, i) => (
          <Skeleton key={i} height={16} className="w-full" />
        ))}
      </div>
    </div>
  );
}
