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
