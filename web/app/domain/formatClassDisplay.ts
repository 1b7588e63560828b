// French labels of the ids that describe classes and subjects, and the helpers
// that turn a class into text or put classes in teaching order. Legacy level
// ids that stored data may still carry are labelled and ranked, never offered.

export const CYCLE_LABELS: Record<string, string> = {
  MATERNELLE: 'Maternelle',
  PRIMAIRE: 'Primaire',
  SECONDAIRE: 'Secondaire',
  CTEB: 'CTEB',
  HUMANITES: 'Humanités',
};

export const SUBJECT_TYPE_LABELS: Record<string, string> = {
  OBLIGATOIRE: 'Obligatoire',
  OPTIONNELLE: 'Optionnelle',
  FACULTATIVE: 'Facultative',
};

export const LEVEL_LABELS: Record<string, string> = {
  '1ERE_MATERNELLE': '1ère Maternelle (Petite section)',
  '2EME_MATERNELLE': '2ème Maternelle (Moyenne section)',
  '3EME_MATERNELLE': '3ème Maternelle (Grande section)',
  PETITE_SECTION: 'Petite Section',
  MOYENNE_SECTION: 'Moyenne Section',
  GRANDE_SECTION: 'Grande Section',
  '1ERE_PRIMAIRE': '1ère Primaire',
  '2EME_PRIMAIRE': '2ème Primaire',
  '3EME_PRIMAIRE': '3ème Primaire',
  '4EME_PRIMAIRE': '4ème Primaire',
  '5EME_PRIMAIRE': '5ème Primaire',
  '6EME_PRIMAIRE': '6ème Primaire',
  '7EME': '7ème année (ex 1ère sec.)',
  '8EME': '8ème année (ex 2ème sec.)',
  '4EME_TERMINAL': '1ère Humanités (ex 3ème sec.)',
  '3EME_TERMINAL': '2ème Humanités (ex 4ème sec.)',
  '2EME_TERMINAL': '3ème Humanités (ex 5ème sec.)',
  '1ERE_TERMINAL': '4ème Humanités - Bac (ex 6ème sec.)',
  '1ERE_SECONDAIRE': '1ère Secondaire',
  '2EME_SECONDAIRE': '2ème Secondaire',
  '3EME_SECONDAIRE': '3ème Secondaire',
  '4EME_SECONDAIRE': '4ème Secondaire',
  '5EME_SECONDAIRE': '5ème Secondaire',
  '6EME_SECONDAIRE': '6ème Secondaire',
};

// The table's insertion order matters to replaceLevelIds; integer-like keys
// would be reordered by the engine, and none of these ids is one.
const LEVEL_IDS_IN_TABLE_ORDER = Object.keys(LEVEL_LABELS);

export const LEVEL_SORT_ORDER: Record<string, number> = {
  '1ERE_MATERNELLE': 10,
  '2EME_MATERNELLE': 11,
  '3EME_MATERNELLE': 12,
  PETITE_SECTION: 13,
  MOYENNE_SECTION: 14,
  GRANDE_SECTION: 15,
  '1ERE_PRIMAIRE': 20,
  '2EME_PRIMAIRE': 21,
  '3EME_PRIMAIRE': 22,
  '4EME_PRIMAIRE': 23,
  '5EME_PRIMAIRE': 24,
  '6EME_PRIMAIRE': 25,
  '7EME': 30,
  '8EME': 31,
  '4EME_TERMINAL': 40,
  '3EME_TERMINAL': 41,
  '2EME_TERMINAL': 42,
  '1ERE_TERMINAL': 43,
  '1ERE_SECONDAIRE': 90,
  '2EME_SECONDAIRE': 91,
  '3EME_SECONDAIRE': 92,
  '4EME_SECONDAIRE': 93,
  '5EME_SECONDAIRE': 94,
  '6EME_SECONDAIRE': 95,
};

const UNRANKED = 99;

const SECTION_ABBREVIATIONS: Record<string, string> = {
  SCIENTIFIQUE: 'Sc',
  LITTERAIRE: 'Lit',
  COMMERCIAL: 'Com',
  PEDAGOGIQUE: 'Péd',
  PROFESSIONNEL: 'Pro',
};

export const OPTION_LABELS: Record<string, string> = {
  MATH_PHYSIQUE: 'Math-Physique',
  BIO_CHIMIE: 'Biologie-Chimie',
  LATIN_PHILO: 'Latin-Philosophie',
  SCIENCES_SOCIALES: 'Sciences Sociales',
  COMPTABILITE: 'Comptabilité',
  SECRETARIAT: 'Secrétariat',
  ECONOMIE_GESTION: 'Économie-Gestion',
  ELECTRICITE: 'Électricité',
  MECANIQUE: 'Mécanique',
  ELECTRONIQUE: 'Électronique',
  INFORMATIQUE: 'Informatique',
  NORMALE_PRIMAIRE: 'Normale Primaire',
  NORMALE_MATERNELLE: 'Normale Maternelle',
};

export const ROOM_TYPE_LABELS: Record<string, string> = {
  STANDARD: 'Salle Standard',
  LABORATOIRE: 'Laboratoire',
  INFORMATIQUE: 'Salle Informatique',
  SPORT: 'Salle de Sport',
  ARTS: "Salle d'Arts",
  BIBLIOTHEQUE: 'Bibliothèque',
};

const LEVELS_BY_CYCLE: Record<string, readonly string[]> = {
  MATERNELLE: ['PETITE_SECTION', 'MOYENNE_SECTION', 'GRANDE_SECTION'],
  PRIMAIRE: [
    '1ERE_PRIMAIRE',
    '2EME_PRIMAIRE',
    '3EME_PRIMAIRE',
    '4EME_PRIMAIRE',
    '5EME_PRIMAIRE',
    '6EME_PRIMAIRE',
  ],
  CTEB: ['7EME', '8EME'],
  HUMANITES: ['4EME_TERMINAL', '3EME_TERMINAL', '2EME_TERMINAL', '1ERE_TERMINAL'],
  SECONDAIRE: ['7EME', '8EME', '4EME_TERMINAL', '3EME_TERMINAL', '2EME_TERMINAL', '1ERE_TERMINAL'],
};

const TERMINAL_LEVELS = new Set(['1ERE_TERMINAL', '2EME_TERMINAL', '3EME_TERMINAL', '4EME_TERMINAL']);

/** A class as these helpers read it. */
export interface ClassLabelFields {
  niveau: string;
  division?: string | null;
  section?: string | null;
}

const has = (table: Record<string, unknown>, key: string) => Object.prototype.hasOwnProperty.call(table, key);

export function levelLabel(levelId: string): string {
  return has(LEVEL_LABELS, levelId) ? LEVEL_LABELS[levelId] : levelId;
}

export function formatClassDisplay(klass: ClassLabelFields): string {
  let text = levelLabel(klass.niveau);
  if (klass.section) text += ` ${klass.section}`;
  if (klass.division) text += ` ${klass.division}`;
  return text;
}

export function getLevelsForCycle(cycleId: string): string[] {
  return has(LEVELS_BY_CYCLE, cycleId) ? [...LEVELS_BY_CYCLE[cycleId]] : [];
}

export function isTerminalLevel(levelId: string): boolean {
  return TERMINAL_LEVELS.has(levelId);
}

export function buildClassCode(levelId: string, division: string, sectionId?: string | null): string {
  const start = levelLabel(levelId).replace(/[èéê]/g, 'e').replace(/\s/g, '').slice(0, 2);
  let code = `${start}${division}`;
  if (sectionId) {
    const abbreviation = has(SECTION_ABBREVIATIONS, sectionId) ? SECTION_ABBREVIATIONS[sectionId] : sectionId;
    code += `-${abbreviation.slice(0, 3)}`;
  }
  return code.toUpperCase();
}

const IDS_LONGEST_FIRST = [...LEVEL_IDS_IN_TABLE_ORDER].sort((a, b) => b.length - a.length);

/** Replaces the first occurrence of the longest level id found in the text by its label. */
export function replaceLevelIds(text: string): string {
  for (const id of IDS_LONGEST_FIRST) {
    const at = text.indexOf(id);
    if (at !== -1) return text.slice(0, at) + LEVEL_LABELS[id] + text.slice(at + id.length);
  }
  return text;
}

const rank = (levelId: string) => (has(LEVEL_SORT_ORDER, levelId) ? LEVEL_SORT_ORDER[levelId] : UNRANKED);

/** Classes in teaching order: level rank, then section, then division; a new list. */
export function sortClasses<T extends ClassLabelFields>(classes: readonly T[]): T[] {
  return [...classes].sort(
    (a, b) =>
      rank(a.niveau) - rank(b.niveau) ||
      (a.section ?? '').localeCompare(b.section ?? '') ||
      (a.division ?? '').localeCompare(b.division ?? ''),
  );
}
