import type { SessionUser } from './types';

/** Whether the user may open the page with this key. */
export function hasPageAccessFor(user: SessionUser | null | undefined, pageKey: string): boolean {
  if (!user) return false;
  if (user.role === 'SCHOOL_ADMIN') return true;
  if (user.role === 'SCHOOL_STAFF') {
    const pages = user.allowedPages;
    return Array.isArray(pages) && pages.length > 0 && pages.includes(pageKey);
  }
  return false;
}

/** Where a signed-in user goes after sign-in or first-password creation. */
export function landingPath(user: SessionUser): string {
  const first = user.allowedPages?.[0];
  if (user.role === 'SCHOOL_STAFF' && first) return '/' + first;
  return '/dashboard';
}
