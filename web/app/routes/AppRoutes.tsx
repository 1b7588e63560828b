import { Suspense, useEffect, useState, type ReactNode } from 'react';
import { Navigate, Route, Routes, useNavigate } from 'react-router';
import { PageLoadingFallback } from '../components/PageLoadingFallback';
import { InitializePasswordPage } from '../pages/InitializePasswordPage';
import { LoginPage } from '../pages/LoginPage';
import { NavigationService } from '../services/NavigationService';
import { useAuth } from '../session/AuthContext';
import { ProtectedRoute } from './ProtectedRoute';
import type { RoleRule } from './accessRules';
import { lazyPage as page, renewFailedPages } from './lazyPage';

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

interface GuardedRoute {
  path: string;
  element: ReactNode;
  pageKey?: string;
  roleRule?: RoleRule;
}

/** The guarded part of the route table, in order. */
const GUARDED: GuardedRoute[] = [
  { path: '/home', element: <Home /> },
  { path: '/dashboard', element: <Dashboard />, pageKey: 'dashboard' },
  { path: '/students', element: <StudentsV2 />, pageKey: 'students' },
  { path: '/classes', element: <ClassesV2 />, pageKey: 'classes' },
  { path: '/matieres', element: <MatieresV2 />, pageKey: 'matieres' },
  { path: '/teachers', element: <TeachersV2 />, pageKey: 'teachers' },
  { path: '/parents', element: <ParentsV2 />, pageKey: 'parents' },
  { path: '/schedule', element: <ScheduleV2 />, pageKey: 'schedule' },
  { path: '/grades', element: <GradesV2 />, pageKey: 'grades' },
  { path: '/attendance', element: <AttendanceDisciplineV2 />, pageKey: 'attendance' },
  { path: '/settings', element: <SettingsV2 />, roleRule: 'not-staff' },
  { path: '/staff', element: <StaffManagement />, roleRule: 'admin-or-director' },
  { path: '/reports', element: <ReportsV2 />, pageKey: 'reports' },
  { path: '/messaging', element: <NolkaComingSoon />, pageKey: 'messaging' },
  { path: '/finances', element: <FinancesV2 />, pageKey: 'finances' },
  { path: '/analytics', element: <AnalyticsV2 />, pageKey: 'analytics' },
  { path: '/calendar', element: <PeriodesCalendrierV2 />, pageKey: 'calendar' },
  { path: '/coherence', element: <CoherenceDashboard />, pageKey: 'coherence' },
];

function LoginRoute() {
  const { isAuthenticated } = useAuth();
  // A sign-in made here has already sent the browser to its landing page, and
  // the router follows as a transition; redirecting now would replace that
  // landing with /dashboard. Only a visitor still on /login is redirected.
  if (isAuthenticated && window.location.pathname === '/login') return <Navigate to="/dashboard" replace />;
  return <LoginPage />;
}

export function AppRoutes() {
  // Mounting anew (after the error screen) gives failed page modules another try.
  useState(renewFailedPages);
  const navigate = useNavigate();
  useEffect(() => {
    NavigationService.setNavigateCallback((path) => navigate(path));
    return () => NavigationService.setNavigateCallback(null);
  }, [navigate]);

  return (
    <Suspense fallback={<PageLoadingFallback />}>
      <Routes>
        <Route path="/login" element={<LoginRoute />} />
        <Route path="/initialize-password" element={<InitializePasswordPage />} />
        {GUARDED.map(({ path, element, pageKey, roleRule }) => (
          <Route
            key={path}
            path={path}
            element={
              <ProtectedRoute pageKey={pageKey} roleRule={roleRule}>
                {element}
              </ProtectedRoute>
            }
          />
        ))}
        <Route path="/" element={<Navigate to="/dashboard" replace />} />
        <Route path="*" element={<Navigate to="/dashboard" replace />} />
      </Routes>
    </Suspense>
  );
}
