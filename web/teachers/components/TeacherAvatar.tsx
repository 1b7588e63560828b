import { useState } from 'react';
import { nameInitials } from '../../app/lib/text';

export type TeacherAvatarSize = 'sm' | 'md' | 'lg';

export const TEACHER_AVATAR_SIZES: Record<TeacherAvatarSize, { box: string; dot: string }> = {
  sm: { box: 'w-8 h-8 text-xs', dot: 'w-2.5 h-2.5' },
  md: { box: 'w-12 h-12 text-sm', dot: 'w-3 h-3' },
  lg: { box: 'w-16 h-16 text-xl', dot: 'w-4 h-4' },
};

export interface TeacherAvatarProps {
  photoUrl?: string | null;
  firstName: string;
  lastName: string;
  size?: TeacherAvatarSize;
  showOnlineIndicator?: boolean;
  isActive?: boolean;
  className?: string;
}

type LoadState = { url: string | null | undefined; loaded: boolean; failed: boolean };

export function TeacherAvatar({
  photoUrl,
  firstName,
  lastName,
  size = 'md',
  showOnlineIndicator = false,
  isActive = false,
  className = '',
}: TeacherAvatarProps) {
  const [load, setLoad] = useState<LoadState>({ url: photoUrl, loaded: false, failed: false });
  // A new address forgets the previous load or failure.
  const current = load.url === photoUrl ? load : { url: photoUrl, loaded: false, failed: false };
  if (current !== load) setLoad(current);
  const sizes = TEACHER_AVATAR_SIZES[size] ?? TEACHER_AVATAR_SIZES.md;
  const initials = nameInitials(firstName, lastName);
  const showPhoto = !!photoUrl && !current.failed;

  return (
    <div className={`relative inline-flex shrink-0 ${sizes.box} ${className}`} data-testid="teacher-avatar">
      {showPhoto ? (
        <>
          {!current.loaded && (
            <div
              className="absolute inset-0 animate-pulse rounded-full bg-gray-200"
              data-testid="avatar-placeholder"
            />
          )}
          <img
            src={photoUrl}
            alt={`${firstName} ${lastName}`}
            loading="lazy"
            decoding="async"
            className={`h-full w-full rounded-full border-2 border-gray-200 object-cover transition-opacity duration-200 ${
              current.loaded ? 'opacity-100' : 'opacity-0'
            }`}
            onLoad={() => setLoad({ url: photoUrl, loaded: true, failed: false })}
            onError={() => setLoad({ url: photoUrl, loaded: false, failed: true })}
          />
        </>
      ) : (
        <div className="flex h-full w-full items-center justify-center rounded-full bg-gradient-to-br from-blue-500 to-indigo-600 font-bold text-white">
          {initials}
        </div>
      )}
      {showOnlineIndicator && isActive && (
        <span
          className={`absolute right-0 bottom-0 rounded-full border-2 border-white bg-green-500 ${sizes.dot}`}
          data-testid="online-indicator"
        />
      )}
    </div>
  );
}
