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

/** Who may open each guarded path, in the order of the route table. */
export interface RouteAccess {
  path: string;
  pageKey?: string;
  roleRule?: RoleRule;
}

export const ROUTE_ACCESS: readonly RouteAccess[] = [
  { path: '/home' },
  { path: '/dashboard', pageKey: 'dashboard' },
  { path: '/students', pageKey: 'students' },
  { path: '/classes', pageKey: 'classes' },
  { path: '/matieres', pageKey: 'matieres' },
  { path: '/teachers', pageKey: 'teachers' },
  { path: '/parents', pageKey: 'parents' },
  { path: '/schedule', pageKey: 'schedule' },
  { path: '/grades', pageKey: 'grades' },
  { path: '/attendance', pageKey: 'attendance' },
  { path: '/settings', roleRule: 'not-staff' },
  { path: '/staff', roleRule: 'admin-or-director' },
  { path: '/reports', pageKey: 'reports' },
  { path: '/messaging', pageKey: 'messaging' },
  { path: '/finances', pageKey: 'finances' },
  { path: '/analytics', pageKey: 'analytics' },
  { path: '/calendar', pageKey: 'calendar' },
  { path: '/coherence', pageKey: 'coherence' },
];

/** The page that every signed-in user may open. */
const OPEN_TO_ALL = '/home';

export function passesRoleRule(user: SessionUser | null, rule: RoleRule | undefined): boolean {
  if (!rule || !user) return rule === undefined;
  if (rule === 'not-staff') return user.role !== 'SCHOOL_STAFF';
  return user.role === 'SCHOOL_ADMIN' || user.role === 'DIRECTOR';
}

function admits(user: SessionUser, route: RouteAccess): boolean {
  if (route.pageKey !== undefined && !hasPageAccessFor(user, route.pageKey)) return false;
  return route.roleRule === undefined || passesRoleRule(user, route.roleRule);
}

/**
 * Where a refused user is sent: the first allowed entry that is a real page the
 * user may open, else the dashboard when open to the user, else the first page
 * of the table the user may open, with /home last since it is open to everyone.
 * Null only without a user, so the guard never redirects in circles.
 */
export function fallbackPath(user: SessionUser | null): string | null {
  if (!user) return null;
  const first = user.allowedPages?.find((key) => isPageKey(key) && hasPageAccessFor(user, key));
  if (first) return '/' + first;
  if (hasPageAccessFor(user, 'dashboard')) return '/dashboard';
  const other = ROUTE_ACCESS.find((route) => route.path !== OPEN_TO_ALL && admits(user, route));
  return other ? other.path : OPEN_TO_ALL;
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
