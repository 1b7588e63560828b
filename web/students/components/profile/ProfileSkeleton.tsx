import { memo } from 'react';
import { Skeleton } from '../../../app/components/Skeleton';

export const ProfileSkeleton = memo(function ProfileSkeleton() {
  return (
    <div data-testid="profile-skeleton" className="grid grid-cols-1 gap-4 md:grid-cols-2">
      {Array.from({ length: 4 }, (_, box) => (
        <div key={box} className="space-y-3 rounded-xl border border-gray-200 p-4 dark:border-gray-700">
          <Skeleton width={140} height={20} />
          {Array.from({ length: 4 }, (_, row) => (
            <Skeleton key={row} height={14} className="w-full" />
          ))}
        </div>
      ))}
    </div>
  );
});
