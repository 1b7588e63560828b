import { createContext, useContext } from 'react';
import type { SessionSchool, SessionUser } from './types';

export interface AuthContextValue {
  user: SessionUser | null;
  school: SessionSchool | null;
  token: string | null;
  loading: boolean;
  error: string | null;
  login: (adminId: string, password: string) => Promise<void>;
  logout: () => void;
  isAuthenticated: boolean;
  hasPageAccess: (pageKey: string) => boolean;
}

/** Operations beyond the session's view, for the first-password page. */
export interface SessionControl {
  openSession: (accessToken: string, refreshToken: string, user: SessionUser) => void;
}

export const AuthContext = createContext<AuthContextValue | null>(null);
export const SessionControlContext = createContext<SessionControl | null>(null);

export function useAuth(): AuthContextValue {
  const value = useContext(AuthContext);
  if (!value) throw new Error('useAuth must be used within an AuthProvider');
  return value;
}

export function useSessionControl(): SessionControl {
  const value = useContext(SessionControlContext);
  if (!value) throw new Error('useSessionControl must be used within an AuthProvider');
  return value;
}
