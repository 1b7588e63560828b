import { Suspense, useEffect, useState, type ReactNode } from 'react';
import { Navigate, Route, Routes, useNavigate } from 'react-router';
import { PageLoadingFallback } from '../components/PageLoadingFallback';
import { InitializePasswordPage } from '../pages/InitializePasswordPage';
import { LoginPage } from '../pages/LoginPage';
import { NavigationService } from '../services/NavigationService';
import { useAuth } from '../session/AuthContext';
import { ProtectedRoute } from './ProtectedRoute';
import { ROUTE_ACCESS, decideAccess } from './accessRules';
import { lazyPage as page, prefetchPages, renewFailedPages } from './lazyPage';

const Home = page(() => import('../pages/Home'), 'Home');
const Dashboard = page(() => import('../pages/Dashboard'), 'Dashboard');
const NolkaComingSoon = page(() => import('../pages/NolkaComingSoon'), 'NolkaComingSoon');
const StudentsV2 = page(() => import('../../students/pages/StudentsV2'), 'StudentsV2');
const ParentsV2 = page(() => import('../../students/pages/ParentsV2'), 'ParentsV2');
const ClassesV2 = page(() => import('../../structure/pages/ClassesV2'), 'ClassesV2');
const MatieresV2 = page(() => import('../../structure/pages/MatieresV2'), 'MatieresV2');
const PeriodesCalendrierV2 = page(
  () => import('../../structure/pages/PeriodesCalendrierV2'),
  'PeriodesCalendrierV2',
);
const CoherenceDashboard = page(
  () => import('../../structure/pages/CoherenceDashboard'),
  'CoherenceDashboard',
);
const TeachersV2 = page(() => import('../../teachers/pages/TeachersV2'), 'TeachersV2');
const StaffManagement = page(() => import('../../teachers/pages/StaffManagement'), 'StaffManagement');
const ScheduleV2 = page(() => import('../../operations/pages/ScheduleV2'), 'ScheduleV2');
const AttendanceDisciplineV2 = page(
  () => import('../../operations/pages/AttendanceDisciplineV2'),
  'AttendanceDisciplineV2',
);
const GradesV2 = page(() => import('../../evaluation/pages/GradesV2'), 'GradesV2');
const ReportsV2 = page(() => import('../../evaluation/pages/ReportsV2'), 'ReportsV2');
const SettingsV2 = page(() => import('../../evaluation/pages/SettingsV2'), 'SettingsV2');
const FinancesV2 = page(() => import('../../evaluation/pages/FinancesV2'), 'FinancesV2');
const AnalyticsV2 = page(() => import('../../evaluation/pages/AnalyticsV2'), 'AnalyticsV2');

/** The page shown at each guarded path of the route table. */
const PAGES: Record<string, ReactNode> = {
  '/home': <Home />,
  '/dashboard': <Dashboard />,
  '/students': <StudentsV2 />,
  '/classes': <ClassesV2 />,
  '/matieres': <MatieresV2 />,
  '/teachers': <TeachersV2 />,
  '/parents': <ParentsV2 />,
  '/schedule': <ScheduleV2 />,
  '/grades': <GradesV2 />,
  '/attendance': <AttendanceDisciplineV2 />,
  '/settings': <SettingsV2 />,
  '/staff': <StaffManagement />,
  '/reports': <ReportsV2 />,
  '/messaging': <NolkaComingSoon />,
  '/finances': <FinancesV2 />,
  '/analytics': <AnalyticsV2 />,
  '/calendar': <PeriodesCalendrierV2 />,
  '/coherence': <CoherenceDashboard />,
};

function LoginRoute() {
  const { isAuthenticated } = useAuth();
  // A sign-in made here has already sent the browser to its landing page, and
  // the router follows as a transition; redirecting now would replace that
  // landing with /dashboard. Only a visitor still on /login is redirected.
  if (isAuthenticated && window.location.pathname === '/login') return <Navigate to="/dashboard" replace />;
  return <LoginPage />;
}

/**
 * "/" and unknown paths lead to the dashboard; a visitor its guard would send on
 * (to /login without a session) goes there at once, without the detour.
 */
function ToDashboard() {
  const { loading, isAuthenticated, user } = useAuth();
  const decision = decideAccess({ loading, isAuthenticated, user, pageKey: 'dashboard' });
  return <Navigate to={decision.kind === 'redirect' ? decision.to : '/dashboard'} replace />;
}

export function AppRoutes() {
  // Mounting anew (after the error screen) gives failed page modules another try.
  useState(renewFailedPages);
  const navigate = useNavigate();
  useEffect(() => {
    NavigationService.setNavigateCallback((path) => navigate(path));
    return () => NavigationService.setNavigateCallback(null);
  }, [navigate]);
  // Once signed in, the pages' code loads in the background.
  const { isAuthenticated } = useAuth();
  useEffect(() => {
    if (isAuthenticated) prefetchPages();
  }, [isAuthenticated]);

  return (
    <Suspense fallback={<PageLoadingFallback />}>
      <Routes>
        <Route path="/login" element={<LoginRoute />} />
        <Route path="/initialize-password" element={<InitializePasswordPage />} />
        {ROUTE_ACCESS.map(({ path, pageKey, roleRule }) => (
          <Route
            key={path}
            path={path}
            element={
              <ProtectedRoute pageKey={pageKey} roleRule={roleRule}>
                {PAGES[path]}
              </ProtectedRoute>
            }
          />
        ))}
        <Route path="/" element={<ToDashboard />} />
        <Route path="*" element={<ToDashboard />} />
      </Routes>
    </Suspense>
  );
}
