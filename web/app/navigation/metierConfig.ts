import type { Role } from '../session/types';

export type MetierKey = 'accueil' | 'pedagogie' | 'vie-scolaire' | 'finances' | 'administration';

export interface MetierPage {
  name: string;
  path: string;
  iconKey: string;
  /** Absent or empty: every role. */
  allowedRoles?: Role[];
}

export interface MetierArea {
  label: string;
  description: string;
  iconKey: string;
  pages: MetierPage[];
}

const TEACHING: Role[] = ['DIRECTOR', 'STUDIES_DIRECTOR', 'PEDAGOGICAL_MANAGER', 'TEACHER'];

export const METIER_KEYS: readonly MetierKey[] = [
  'accueil',
  'pedagogie',
  'vie-scolaire',
  'finances',
  'administration',
];

export const METIER_CONFIG: Record<MetierKey, MetierArea> = {
  accueil: {
    label: 'Navigation rapide',
    description: 'Accédez rapidement à toutes les fonctionnalités',
    iconKey: 'compass',
    pages: [
      {
        name: 'Analytics & IA',
        path: '/analytics',
        iconKey: 'analytics',
        allowedRoles: ['DIRECTOR', 'SCHOOL_ADMIN'],
      },
    ],
  },
  pedagogie: {
    label: 'Pédagogie',
    description: 'Gestion académique et pédagogique',
    iconKey: 'book',
    pages: [
      { name: 'Classes', path: '/classes', iconKey: 'classes', allowedRoles: TEACHING },
      { name: 'Matières', path: '/matieres', iconKey: 'subjects', allowedRoles: TEACHING },
      { name: 'Notes & Évaluations', path: '/grades', iconKey: 'grades', allowedRoles: TEACHING },
      { name: 'Bulletins', path: '/reports', iconKey: 'reports', allowedRoles: [...TEACHING, 'SECRETARY'] },
      {
        name: 'Emplois du temps',
        path: '/schedule',
        iconKey: 'schedule',
        allowedRoles: ['DIRECTOR', 'STUDIES_DIRECTOR', 'PEDAGOGICAL_MANAGER'],
      },
    ],
  },
  'vie-scolaire': {
    label: 'Vie Scolaire',
    description: 'Gestion des personnes et de la vie scolaire',
    iconKey: 'users',
    pages: [
      {
        name: 'Élèves',
        path: '/students',
        iconKey: 'students',
        allowedRoles: ['DIRECTOR', 'STUDIES_DIRECTOR', 'SECRETARY', 'PEDAGOGICAL_MANAGER', 'TEACHER'],
      },
      {
        name: 'Enseignants',
        path: '/teachers',
        iconKey: 'teachers',
        allowedRoles: ['DIRECTOR', 'STUDIES_DIRECTOR'],
      },
      {
        name: 'Parents',
        path: '/parents',
        iconKey: 'parents',
        allowedRoles: ['DIRECTOR', 'STUDIES_DIRECTOR', 'SECRETARY', 'DISCIPLINE_MANAGER'],
      },
      {
        name: 'Présences & Discipline',
        path: '/attendance',
        iconKey: 'attendance',
        allowedRoles: ['DIRECTOR', 'STUDIES_DIRECTOR', 'DISCIPLINE_MANAGER', 'TEACHER'],
      },
    ],
  },
  finances: {
    label: 'Finances',
    description: 'Gestion financière et suivi des paiements',
    iconKey: 'money',
    pages: [
      {
        name: 'Finances',
        path: '/finances',
        iconKey: 'finances',
        allowedRoles: ['DIRECTOR', 'FINANCE_MANAGER'],
      },
    ],
  },
  administration: {
    label: 'Administration',
    description: 'Paramètres et configuration',
    iconKey: 'settings',
    pages: [
      { name: 'Personnel', path: '/staff', iconKey: 'users', allowedRoles: ['DIRECTOR', 'SCHOOL_ADMIN'] },
      { name: 'Paramètres', path: '/settings', iconKey: 'settings' },
      {
        name: 'Périodes & Calendrier',
        path: '/calendar',
        iconKey: 'calendar',
        allowedRoles: ['DIRECTOR', 'SCHOOL_ADMIN', 'STUDIES_DIRECTOR'],
      },
    ],
  },
};

export function isMetierKey(value: unknown): value is MetierKey {
  return typeof value === 'string' && (METIER_KEYS as readonly string[]).includes(value);
}
