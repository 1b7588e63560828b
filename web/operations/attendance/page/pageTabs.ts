import { CalendarDays, ChartColumn, FileText, Shield, Users, type LucideIcon } from 'lucide-react';
import type { AttendanceAlert } from '../components/AttendanceDashboard';

export type PageTabKey = 'dashboard' | 'attendance' | 'justifications' | 'heatmap' | 'discipline';

export interface PageTab {
  key: PageTabKey;
  label: string;
  title: string;
  icon: LucideIcon;
}

export const PAGE_TABS: readonly PageTab[] = [
  { key: 'dashboard', label: "Vue d'ensemble", title: 'Présences & Discipline', icon: ChartColumn },
  { key: 'attendance', label: "Faire l'appel", title: 'Pointage — ', icon: Users },
  { key: 'justifications', label: 'Justificatifs', title: "Justificatifs d'absence", icon: FileText },
  { key: 'heatmap', label: 'Calendrier', title: 'Calendrier des présences', icon: CalendarDays },
  { key: 'discipline', label: 'Discipline', title: 'Registre disciplinaire', icon: Shield },
];

export const PAGE_TAB_HEADERS: Record<PageTabKey, { title: string; icon: LucideIcon }> = Object.fromEntries(
  PAGE_TABS.map((tab) => [tab.key, { title: tab.title, icon: tab.icon }]),
) as Record<PageTabKey, { title: string; icon: LucideIcon }>;

export function isPageTabKey(value: string): value is PageTabKey {
  return PAGE_TABS.some((tab) => tab.key === value);
}

/** The header title; on the roll-call tab it names the chosen class by its `name`. */
export function headerTitle(tab: PageTabKey, chosenClassName: string | null): string {
  if (tab === 'attendance') return `Pointage — ${chosenClassName ?? 'Sélectionner une classe'}`;
  return PAGE_TAB_HEADERS[tab].title;
}

// The service offers no attendance alerts yet; the overview and the bell show these samples.
export const SAMPLE_ALERTS: readonly AttendanceAlert[] = [
  {
    id: 'sample-repeated-absence',
    severity: 'WARNING',
    title: 'Absences répétées',
    description: 'Grâce Mwamba a été absente 3 jours consécutifs.',
  },
  {
    id: 'sample-uncovered-course',
    severity: 'CRITICAL',
    title: 'Cours non couvert',
    description: "Le cours de mathématiques de 8h00 en 7ème A n'a pas d'enseignant.",
  },
];

const ROLE_LABELS: Record<string, string> = {
  SCHOOL_ADMIN: 'Administrateur',
  SCHOOL_STAFF: 'Personnel',
  DIRECTOR: 'Directeur',
  STUDIES_DIRECTOR: 'Directeur des études',
  PEDAGOGICAL_MANAGER: 'Responsable pédagogique',
  TEACHER: 'Enseignant',
  SECRETARY: 'Secrétaire',
  DISCIPLINE_MANAGER: 'Resp. Discipline',
  FINANCE_MANAGER: 'Responsable financier',
};

/** The session has no display name: the reporter is written by e-mail and role label. */
export function reporterOf(user: { id: string; email?: string | null; role?: string | null } | null): {
  name: string;
  role: string;
} {
  if (!user) return { name: '', role: '' };
  const role = user.role ?? '';
  return {
    name: user.email || user.id,
    role: Object.prototype.hasOwnProperty.call(ROLE_LABELS, role) ? ROLE_LABELS[role] : role,
  };
}
