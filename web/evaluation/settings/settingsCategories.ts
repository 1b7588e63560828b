export type SettingsCategoryId =
  'branding' | 'academic' | 'grading' | 'financial' | 'discipline' | 'communication' | 'permissions';

export interface SettingsCategoryDetails {
  description: string;
  /** Tailwind gradient stops, for `bg-gradient-to-br`. */
  gradient: string;
}

export const SETTINGS_CATEGORY_DETAILS: Record<SettingsCategoryId, SettingsCategoryDetails> = {
  branding: {
    description: "Logo, couleurs, sceau officiel et informations de l'établissement",
    gradient: 'from-purple-500 to-pink-500',
  },
  academic: {
    description: 'Système de notation, mentions, coefficients et règles de promotion',
    gradient: 'from-blue-500 to-cyan-500',
  },
  grading: {
    description: "Format des bulletins, types d'évaluations et options d'affichage",
    gradient: 'from-orange-500 to-yellow-500',
  },
  financial: {
    description: 'Échéances, pénalités de retard, modes de paiement et reçus',
    gradient: 'from-teal-500 to-cyan-500',
  },
  discipline: {
    description: "Types d'incidents, niveaux de gravité et workflow de sanctions",
    gradient: 'from-red-500 to-rose-500',
  },
  communication: {
    description: 'Notifications Nolka, heures silencieuses et modèles de messages',
    gradient: 'from-indigo-500 to-purple-500',
  },
  permissions: {
    description: 'Rôles utilisateurs, permissions et historique des modifications',
    gradient: 'from-gray-600 to-gray-800',
  },
};

/** The categories kept on the remote service, each with a save operation of its tab. */
export const STORED_CATEGORIES = ['branding', 'academic', 'grading'] as const;
export type StoredCategoryId = (typeof STORED_CATEGORIES)[number];

export function isStoredCategory(id: SettingsCategoryId): id is StoredCategoryId {
  return (STORED_CATEGORIES as readonly string[]).includes(id);
}
