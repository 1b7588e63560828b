import type { ReactNode } from 'react';
import { Navigate } from 'react-router';
import { SessionLoadingScreen } from '../components/SessionLoadingScreen';
import { useAuth } from '../session/AuthContext';
import { AccessRefused } from './AccessRefused';
import { decideAccess, type RoleRule } from './accessRules';

export interface ProtectedRouteProps {
  pageKey?: string;
  roleRule?: RoleRule;
  children: ReactNode;
}

export function ProtectedRoute({ pageKey, roleRule, children }: ProtectedRouteProps) {
  const { loading, isAuthenticated, user } = useAuth();
  const decision = decideAccess({ loading, isAuthenticated, user, pageKey, roleRule });
  switch (decision.kind) {
    case 'loading':
      return <SessionLoadingScreen />;
    case 'redirect':
      return <Navigate to={decision.to} replace />;
    case 'refused':
      return <AccessRefused />;
    case 'show':
      return <>{children}</>;
  }
}
