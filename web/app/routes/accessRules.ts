import { hasPageAccessFor } from '../session/pageAccess';
import { isPageKey, type SessionUser } from '../session/types';

/** Role rules of the pages that carry no key. */
export type RoleRule = 'not-staff' | 'admin-or-director';

export interface GuardInput {
  loading: boolean;
  isAuthenticated: boolean;
  user: SessionUser | null;
  pageKey?: string;
  roleRule?: RoleRule;
}

export type GuardDecision =
  { kind: 'loading' } | { kind: 'redirect'; to: string } | { kind: 'refused' } | { kind: 'show' };

export function passesRoleRule(user: SessionUser | null, rule: RoleRule | undefined): boolean {
  if (!rule || !user) return rule === undefined;
  if (rule === 'not-staff') return user.role !== 'SCHOOL_STAFF';
  return user.role === 'SCHOOL_ADMIN' || user.role === 'DIRECTOR';
}

/**
 * Where a refused user is sent: the first allowed entry that is a real page the
 * user may open, else the dashboard when open to the user; null when nothing
 * is, so the guard shows the refusal instead of redirecting in circles.
 */
export function fallbackPath(user: SessionUser | null): string | null {
  const first = user?.allowedPages?.find((key) => isPageKey(key) && hasPageAccessFor(user, key));
  if (first) return '/' + first;
  return hasPageAccessFor(user, 'dashboard') ? '/dashboard' : null;
}

export function decideAccess(input: GuardInput): GuardDecision {
  if (input.loading) return { kind: 'loading' };
  if (!input.isAuthenticated) return { kind: 'redirect', to: '/login' };
  const refusedByKey = input.pageKey !== undefined && !hasPageAccessFor(input.user, input.pageKey);
  const refusedByRole = input.roleRule !== undefined && !passesRoleRule(input.user, input.roleRule);
  if (!refusedByKey && !refusedByRole) return { kind: 'show' };
  const to = fallbackPath(input.user);
  return to ? { kind: 'redirect', to } : { kind: 'refused' };
}
