import type { AuthContextValue } from '../app/session/AuthContext';

/** A signed-in school administrator, of the given school or of none, for page tests. */
export function adminAuth(schoolId: string | null): AuthContextValue {
  return {
    user: { id: 'u-1', email: 'admin@lumiere.cd', role: 'SCHOOL_ADMIN', schoolId: schoolId ?? '' },
    school: schoolId ? { id: schoolId, schoolCode: 'LUM', name: 'Institut Lumière' } : null,
    token: 't',
    loading: false,
    error: null,
    login: async () => {},
    logout: () => {},
    isAuthenticated: true,
    hasPageAccess: () => true,
  };
}

/** A session without a user or school: signed in or not, with `logout` to watch. */
export function sessionWithoutUser(isAuthenticated: boolean, logout: () => void): AuthContextValue {
  return {
    user: null,
    school: null,
    token: null,
    loading: false,
    error: null,
    login: async () => undefined,
    logout,
    isAuthenticated,
    hasPageAccess: () => false,
  };
}

/** The school the service's GetCurrentSchool answers with, for tests of the session. */
export const CURRENT_SCHOOL = {
  __typename: 'School',
  id: 's1',
  schoolCode: 'EC-001',
  name: 'Complexe Scolaire Les Bâtisseurs',
  types: ['PRIMAIRE'],
  city: 'Kinshasa',
  province: 'Kinshasa',
  country: 'RDC',
  plan: 'PREMIUM',
  createdAt: '2024-09-01T00:00:00.000Z',
};
