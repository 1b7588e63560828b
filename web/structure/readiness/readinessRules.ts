import { gql } from '@apollo/client';

export const GET_SYSTEM_READINESS = gql`
  query GetSystemReadiness($schoolId: String!) {
    getSystemReadiness(schoolId: $schoolId) {
      subjectsCount
      subjectsReady
      subjectsMessage
      teachersCount
      teachersWithSubjects
      teachersReady
      teachersMessage
      classesCount
      classesWithProgram
      classesFullyConfigured
      classesReady
      classesMessage
      scheduleExists
      scheduleSlotCount
      unresolvedConflicts
      scheduleReady
      scheduleMessage
      overallProgress
      nextStep
      nextStepMessage
      alerts {
        id
        severity
        category
        title
        message
        actionLabel
        actionRoute
        entityId
        entityName
      }
    }
  }
`;

export interface ReadinessAlertData {
  id: string;
  severity: string;
  category?: string | null;
  title: string;
  message?: string | null;
  actionLabel?: string | null;
  actionRoute?: string | null;
  entityId?: string | null;
  entityName?: string | null;
}

export interface SystemReadiness {
  subjectsCount: number;
  subjectsReady: boolean;
  subjectsMessage?: string | null;
  teachersCount: number;
  teachersWithSubjects: number;
  teachersReady: boolean;
  teachersMessage?: string | null;
  classesCount: number;
  classesWithProgram: number;
  classesFullyConfigured: number;
  classesReady: boolean;
  classesMessage?: string | null;
  scheduleExists: boolean;
  scheduleSlotCount: number;
  unresolvedConflicts: number;
  scheduleReady: boolean;
  scheduleMessage?: string | null;
  overallProgress: number;
  nextStep?: string | null;
  nextStepMessage?: string | null;
  alerts: ReadinessAlertData[];
}

export interface ReadinessStep {
  key: string;
  label: string;
  ready: boolean;
  count?: number;
  countLabel?: string;
}

export const PILLAR_ROUTES: Record<string, string> = {
  subjects: '/matieres',
  teachers: '/teachers',
  classes: '/classes',
  schedule: '/schedule',
};

export function readinessSteps(r: SystemReadiness): ReadinessStep[] {
  return [
    {
      key: 'subjects',
      label: 'Matières',
      ready: r.subjectsReady,
      count: r.subjectsCount,
      countLabel: 'actives',
    },
    {
      key: 'teachers',
      label: 'Enseignants',
      ready: r.teachersReady,
      count: r.teachersWithSubjects,
      countLabel: 'prêts',
    },
    {
      key: 'classes',
      label: 'Classes',
      ready: r.classesReady,
      count: r.classesFullyConfigured,
      countLabel: 'complètes',
    },
    {
      key: 'schedule',
      label: 'Emploi du temps',
      ready: r.scheduleReady,
      count: r.scheduleSlotCount,
      countLabel: 'créneaux',
    },
  ];
}

export function readinessPercent(steps: ReadinessStep[]): number {
  if (steps.length === 0) return 0;
  return Math.round((steps.filter((s) => s.ready).length / steps.length) * 100);
}

export type BarColour = 'emerald' | 'blue' | 'amber';

export function barColour(percent: number): BarColour {
  if (percent >= 100) return 'emerald';
  if (percent >= 50) return 'blue';
  return 'amber';
}

/** Locked: not ready while an earlier step is not ready either (the first never is). */
export function isLocked(steps: ReadinessStep[], index: number): boolean {
  return !steps[index].ready && steps.slice(0, index).some((s) => !s.ready);
}

export const ALERT_GROUPS = [
  { severity: 'CRITICAL', label: 'Critique' },
  { severity: 'WARNING', label: 'Avertissement' },
  { severity: 'INFO', label: 'Information' },
] as const;

export function groupAlerts(alerts: ReadinessAlertData[]) {
  return ALERT_GROUPS.map((g) => ({ ...g, alerts: alerts.filter((a) => a.severity === g.severity) })).filter(
    (g) => g.alerts.length > 0,
  );
}
