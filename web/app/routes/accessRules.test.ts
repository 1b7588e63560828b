import { describe, expect, it } from 'vitest';
import type { SessionUser } from '../session/types';
import { decideAccess, type GuardDecision, type RoleRule } from './accessRules';

const u = (role: string, allowedPages: string[] | null = null): SessionUser => ({
  id: 'u',
  email: 'u@ecole.cd',
  role,
  schoolId: 's',
  allowedPages,
});

const ADMIN = u('SCHOOL_ADMIN');
const DIRECTOR = u('DIRECTOR');
const TEACHER = u('TEACHER');
const STAFF = u('SCHOOL_STAFF', ['grades', 'students']);
const STAFF_NONE = u('SCHOOL_STAFF', []);
const STAFF_NULL = u('SCHOOL_STAFF', null);
const STAFF_UNKNOWN_FIRST = u('SCHOOL_STAFF', ['bulletins', 'grades']);
const STAFF_ONLY_UNKNOWN = u('SCHOOL_STAFF', ['bulletins']);
const STAFF_DASHBOARD = u('SCHOOL_STAFF', ['dashboard']);

const show: GuardDecision = { kind: 'show' };
const to = (path: string): GuardDecision => ({ kind: 'redirect', to: path });

type Row = [string, SessionUser | null, string | undefined, RoleRule | undefined, GuardDecision];

describe('page guard', () => {
  it.each<Row>([
    ['no session', null, 'students', undefined, to('/login')],
    ['no session on /home', null, undefined, undefined, to('/login')],
    ['admin, any key', ADMIN, 'analytics', undefined, show],
    ['admin, messaging', ADMIN, 'messaging', undefined, show],
    ['admin, /settings', ADMIN, undefined, 'not-staff', show],
    ['admin, /staff', ADMIN, undefined, 'admin-or-director', show],
    ['staff, allowed key', STAFF, 'students', undefined, show],
    ['staff, other key', STAFF, 'classes', undefined, to('/grades')],
    ['staff, dashboard not allowed', STAFF, 'dashboard', undefined, to('/grades')],
    ['staff, /settings', STAFF, undefined, 'not-staff', to('/grades')],
    ['staff, /staff', STAFF, undefined, 'admin-or-director', to('/grades')],
    ['staff, /home', STAFF, undefined, undefined, show],
    ['staff with dashboard only, /classes', STAFF_DASHBOARD, 'classes', undefined, to('/dashboard')],
    ['director, /staff', DIRECTOR, undefined, 'admin-or-director', show],
    ['director, /settings', DIRECTOR, undefined, 'not-staff', show],
    // accounts without a keyed page land on the first page the table opens to them
    ['director, keyed page', DIRECTOR, 'dashboard', undefined, to('/settings')],
    ['teacher, keyed page', TEACHER, 'classes', undefined, to('/settings')],
    ['teacher, /staff', TEACHER, undefined, 'admin-or-director', to('/settings')],
    ['teacher, /home', TEACHER, undefined, undefined, show],
    ['staff without pages', STAFF_NONE, 'dashboard', undefined, to('/home')],
    ['staff with null pages, /settings', STAFF_NULL, undefined, 'not-staff', to('/home')],
    ['staff whose first entry is no page', STAFF_UNKNOWN_FIRST, 'classes', undefined, to('/grades')],
    ['staff whose only entry is no page', STAFF_ONLY_UNKNOWN, 'dashboard', undefined, to('/home')],
  ])('%s', (_name, user, pageKey, roleRule, expected) => {
    expect(decideAccess({ loading: false, isAuthenticated: user !== null, user, pageKey, roleRule })).toEqual(
      expected,
    );
  });

  it('shows the loading screen first, even to a user already on the page', () => {
    expect(decideAccess({ loading: true, isAuthenticated: true, user: ADMIN, pageKey: 'students' })).toEqual({
      kind: 'loading',
    });
    expect(decideAccess({ loading: true, isAuthenticated: false, user: null })).toEqual({ kind: 'loading' });
  });
});
