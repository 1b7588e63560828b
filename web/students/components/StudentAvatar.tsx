import { memo, useState } from 'react';

export const AVATAR_SIZES = {
  sm: { box: 'h-8 w-8', text: 'text-xs', px: 32 },
  md: { box: 'h-12 w-12', text: 'text-sm', px: 48 },
  lg: { box: 'h-16 w-16', text: 'text-xl', px: 64 },
  // The profile header's picture.
  xl: { box: 'h-20 w-20', text: 'text-2xl', px: 80 },
} as const;

export type AvatarSize = keyof typeof AVATAR_SIZES;

export interface StudentAvatarProps {
  photoUrl?: string | null;
  firstName: string;
  lastName: string;
  gender?: string | null;
  size?: AvatarSize;
  className?: string;
}

export function studentInitials(firstName: string, lastName: string): string {
  // Whole code points, so an accented or astral first letter is kept intact.
  return `${[...(firstName ?? '')][0] ?? ''}${[...(lastName ?? '')][0] ?? ''}`;
}

interface PhotoProps extends Required<Pick<StudentAvatarProps, 'firstName' | 'lastName'>> {
  photoUrl: string;
  box: string;
  initials: React.ReactNode;
}

/** Keyed by the address, so a new photo starts again from "not loaded". */
function AvatarPhoto({ photoUrl, firstName, lastName, box, initials }: PhotoProps) {
  const [loaded, setLoaded] = useState(false);
  const [failed, setFailed] = useState(false);
  if (failed) return initials;
  return (
    <span className={`relative inline-block shrink-0 ${box}`}>
      {!loaded && (
        <span
          data-testid="avatar-placeholder"
          className={`absolute inset-0 animate-pulse rounded-full bg-gray-200 dark:bg-gray-700`}
        />
      )}
      <img
        src={photoUrl}
        alt={`${firstName} ${lastName}`}
        loading="lazy"
        decoding="async"
        onLoad={() => setLoaded(true)}
        onError={() => setFailed(true)}
        className={`${box} rounded-full object-cover ${loaded ? '' : 'opacity-0'}`}
      />
    </span>
  );
}

function StudentAvatarImpl({
  photoUrl,
  firstName,
  lastName,
  gender,
  size = 'md',
  className = '',
}: StudentAvatarProps) {
  const look = AVATAR_SIZES[size] ?? AVATAR_SIZES.md;
  const gradient = gender === 'F' ? 'from-pink-400 to-rose-500' : 'from-blue-500 to-indigo-600';
  const initials = (
    <span
      data-testid="avatar-initials"
      data-gradient={gender === 'F' ? 'pink' : 'blue'}
      className={`inline-flex shrink-0 items-center justify-center rounded-full bg-gradient-to-br font-semibold text-white ${gradient} ${look.box} ${look.text} ${className}`}
    >
      {studentInitials(firstName, lastName)}
    </span>
  );
  if (!photoUrl) return initials;
  return (
    <span className={className}>
      <AvatarPhoto
        key={photoUrl}
        photoUrl={photoUrl}
        firstName={firstName}
        lastName={lastName}
        box={look.box}
        initials={initials}
      />
    </span>
  );
}

export const StudentAvatar = memo(StudentAvatarImpl);
