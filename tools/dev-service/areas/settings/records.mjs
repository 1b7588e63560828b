// The settings area's records and their vocabulary: cycles, tracks and sections, mentions,
// the default evaluation types, the limits kept to, and the composed postal address.
export const CYCLES = [
  ['MATERNELLE', 'Maternelle'],
  ['PRIMAIRE', 'Primaire'],
  ['CTEB', 'CTEB'],
  ['HUMANITES', 'Humanités'],
];
export const CYCLE_LABEL = new Map(CYCLES);
export const TRACKS = ['GENERAL', 'TECHNIQUE'];
export const GENERAL_SECTIONS = ['SCIENTIFIQUE', 'LITTERAIRE', 'COMMERCIAL', 'PEDAGOGIQUE'];
export const TECHNICAL_SECTIONS = [
  'ELECTRICITE',
  'MECANIQUE',
  'CONSTRUCTION',
  'COUPE_COUTURE',
  'HOTELLERIE',
  'INFORMATIQUE',
];
export const MENTIONS = ['excellence', 'grandeDistinction', 'distinction', 'satisfaction', 'echec'];
export const SETTINGS_EDITORS = new Set(['SCHOOL_ADMIN', 'DIRECTOR']);
export const MAX_TEXT = 300;
export const MAX_URL = 2048;
export const MAX_LIST = 50;
export const MAX_EVALUATION_TYPES = 30;

export const DEFAULT_EVALUATION_TYPES = [
  ['exam', 'Examen', 'EX', 'EXAMEN', 40, 100, true, true, 1],
  ['control', 'Contrôle', 'CT', 'CONTROLE', 30, 20, true, true, 2],
  ['interro', 'Interrogation', 'INT', 'INTERROGATION', 15, 10, false, true, 3],
  ['tp', 'Travail Pratique', 'TP', 'TP', 10, 20, false, true, 4],
  ['devoir', 'Devoir Maison', 'DM', 'DEVOIR_MAISON', 5, 20, false, true, 5],
].map(([id, name, shortName, category, defaultWeight, defaultScale, isRequired, countInAverage, order]) => ({
  id,
  name,
  shortName,
  category,
  defaultWeight,
  defaultScale,
  isRequired,
  countInAverage,
  order,
}));

/** Brings the seeded school record to the values the settings pages work with. */

export function composeAddress({ streetNumber, streetName, quartier, commune, city }) {
  const street = [streetNumber ? `N° ${streetNumber}` : null, streetName || null].filter(Boolean).join(', ');
  return [street || null, quartier ? `Quartier ${quartier}` : null, commune || null, city || null]
    .filter(Boolean)
    .join(', ');
}
