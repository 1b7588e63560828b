// The structure of the one education system the school works in: cycles, their
// levels, the sections of the last cycle and its two tracks. Fixed data.

export type PeriodType = 'TRIMESTRE' | 'SEMESTRE';
export type InstitutionType = 'MATERNELLE' | 'PRIMAIRE' | 'SECONDAIRE';

export interface EducationLevel {
  id: string;
  name: string;
  shortName: string;
  order: number;
  typicalAge: number;
  requiresSection: boolean;
  isFinalYear: boolean;
  diplomaName?: string;
  isActive: boolean;
  availableSections?: string[];
}

export interface EducationCycle {
  id: string;
  name: string;
  shortName: string;
  institutionType: InstitutionType;
  order: number;
  periodType: PeriodType;
  periodsPerYear: number;
  minEntryAge: number;
  maxEntryAge: number;
  description: string;
  levels: EducationLevel[];
}

export interface Specialization {
  id: string;
  name: string;
  shortName: string;
  code: string;
  availableFromLevel: string;
}

export interface EducationSection {
  id: string;
  name: string;
  shortName: string;
  code: string;
  availableInCycles: string[];
  availableFromLevel: string;
  description: string;
  specializations: Specialization[];
}

export interface EducationSystem {
  id: string;
  name: string;
  countryCode: string;
  countryName: string;
  language: string;
  version: string;
  effectiveDate: string;
  isActive: boolean;
  cycles: EducationCycle[];
  sections: EducationSection[];
  gradingSystem: 'PERCENTAGE';
  passingGrade: number;
  hasUniversitySupport: boolean;
  description: string;
  notes: string;
}

export interface EducationTrack {
  id: 'GENERAL' | 'TECHNIQUE';
  name: string;
  shortName: string;
  description: string;
  color: string;
  icon: string;
}

export interface SelectOption {
  value: string;
  label: string;
}

export interface LevelWithCycle extends EducationLevel {
  cycleId: string;
  cycleName: string;
}

const FIRST_HUMANITES_LEVEL = '4EME_TERMINAL';

function specialization(id: string, name: string, shortName: string, code: string): Specialization {
  return { id, name, shortName, code, availableFromLevel: FIRST_HUMANITES_LEVEL };
}

function section(
  id: string,
  name: string,
  shortName: string,
  code: string,
  description: string,
  specializations: Specialization[] = [],
): EducationSection {
  return {
    id,
    name,
    shortName,
    code,
    availableInCycles: ['HUMANITES'],
    availableFromLevel: FIRST_HUMANITES_LEVEL,
    description,
    specializations,
  };
}

const GENERAL_SECTIONS: EducationSection[] = [
  section('SCIENTIFIQUE', 'SCIENTIFIQUE', 'SC.', 'SC', 'Mathématiques, Physique, Chimie, Biologie', [
    specialization('MATH_PHYSIQUE', 'Math-Physique', 'Math-Phy', 'MP'),
    specialization('BIO_CHIMIE', 'Biologie-Chimie', 'Bio-Chi', 'BC'),
  ]),
  section('LITTERAIRE', 'LITTÉRAIRE', 'LIT.', 'LT', 'Français, Philosophie, Histoire, Géographie', [
    specialization('LATIN_PHILO', 'Latin-Philosophie', 'Lat-Philo', 'LP'),
    specialization('SCIENCES_SOCIALES', 'Sciences Sociales', 'Sc. Soc.', 'SS'),
  ]),
  section('COMMERCIAL', 'COMMERCIAL', 'COM.', 'CM', 'Économie, Comptabilité, Gestion, Droit', [
    specialization('COMPTABILITE', 'Comptabilité', 'Compta', 'CP'),
    specialization('SECRETARIAT', 'Secrétariat', 'Secret.', 'SE'),
  ]),
  section('PEDAGOGIQUE', 'PÉDAGOGIQUE', 'PÉD.', 'PD', 'Formation des futurs enseignants', [
    specialization('NORMALE_PRIMAIRE', 'Normale Primaire', 'Nor. Prim.', 'NP'),
    specialization('NORMALE_MATERNELLE', 'Normale Maternelle', 'Nor. Mat.', 'NM'),
  ]),
];

const TECHNICAL_SECTIONS: EducationSection[] = [
  section(
    'ELECTRICITE',
    'ÉLECTRICITÉ',
    'ÉLEC.',
    'EL',
    'Électricité, Électrotechnique, Installation électrique',
  ),
  section('MECANIQUE', 'MÉCANIQUE', 'MÉCA.', 'MC', 'Mécanique générale, Automobile, Machines'),
  section('CONSTRUCTION', 'CONSTRUCTION', 'CONST.', 'CN', 'Bâtiment, Génie civil, Maçonnerie'),
  section('COUPE_COUTURE', 'COUPE & COUTURE', 'C&C', 'CC', 'Confection, Stylisme, Mode'),
  section('HOTELLERIE', 'HÔTELLERIE & RESTAURATION', 'H&R', 'HR', 'Cuisine, Service, Hébergement'),
  section('INFORMATIQUE', 'INFORMATIQUE', 'INFO.', 'IF', 'Programmation, Réseaux, Maintenance'),
];

const HUMANITES_SECTION_IDS = [...GENERAL_SECTIONS, ...TECHNICAL_SECTIONS].map((s) => s.id);

function level(
  id: string,
  name: string,
  shortName: string,
  order: number,
  typicalAge: number,
  extra: Partial<EducationLevel> = {},
): EducationLevel {
  return {
    id,
    name,
    shortName,
    order,
    typicalAge,
    requiresSection: false,
    isFinalYear: false,
    isActive: true,
    ...extra,
  };
}

const humanites = (diplomaName?: string): Partial<EducationLevel> => ({
  requiresSection: true,
  availableSections: [...HUMANITES_SECTION_IDS],
  ...(diplomaName ? { isFinalYear: true, diplomaName } : {}),
});

export const RDC_2024: EducationSystem = {
  id: 'RDC_2024',
  name: 'Système Éducatif RDC - Réforme 2024',
  countryCode: 'CD',
  countryName: 'République Démocratique du Congo',
  language: 'fr',
  version: '2024.1',
  effectiveDate: '2024-09-01',
  isActive: true,
  cycles: [
    {
      id: 'MATERNELLE',
      name: 'Enseignement Maternel',
      shortName: 'Maternelle',
      institutionType: 'MATERNELLE',
      order: 1,
      periodType: 'TRIMESTRE',
      periodsPerYear: 3,
      minEntryAge: 3,
      maxEntryAge: 5,
      description: 'Cycle préparatoire pour les enfants de 3 à 5 ans',
      levels: [
        level('PETITE_SECTION', 'Petite Section', 'PS', 1, 3),
        level('MOYENNE_SECTION', 'Moyenne Section', 'MS', 2, 4),
        level('GRANDE_SECTION', 'Grande Section', 'GS', 3, 5, {
          isFinalYear: true,
          diplomaName: 'Certificat de fin de maternelle',
        }),
      ],
    },
    {
      id: 'PRIMAIRE',
      name: 'Enseignement Primaire',
      shortName: 'Primaire',
      institutionType: 'PRIMAIRE',
      order: 2,
      periodType: 'TRIMESTRE',
      periodsPerYear: 3,
      minEntryAge: 6,
      maxEntryAge: 7,
      description: 'Cycle fondamental de 6 ans',
      levels: [
        level('1ERE_PRIMAIRE', '1ère Primaire', '1P', 1, 6),
        level('2EME_PRIMAIRE', '2ème Primaire', '2P', 2, 7),
        level('3EME_PRIMAIRE', '3ème Primaire', '3P', 3, 8),
        level('4EME_PRIMAIRE', '4ème Primaire', '4P', 4, 9),
        level('5EME_PRIMAIRE', '5ème Primaire', '5P', 5, 10),
        level('6EME_PRIMAIRE', '6ème Primaire', '6P', 6, 11, {
          isFinalYear: true,
          diplomaName: "Certificat d'Études Primaires (CEP)",
        }),
      ],
    },
    {
      id: 'CTEB',
      name: "CTEB (Cycle Terminal de l'Éducation de Base)",
      shortName: 'CTEB',
      institutionType: 'SECONDAIRE',
      order: 3,
      periodType: 'TRIMESTRE',
      periodsPerYear: 3,
      minEntryAge: 12,
      maxEntryAge: 14,
      description: "Cycle Terminal de l'Éducation de Base - 2 ans (7ème et 8ème année)",
      levels: [
        level('7EME', '7ème année (ex 1ère sec.)', '7e', 1, 12),
        level('8EME', '8ème année (ex 2ème sec.)', '8e', 2, 13, {
          isFinalYear: true,
          diplomaName: 'Certificat du CTEB',
        }),
      ],
    },
    {
      id: 'HUMANITES',
      name: 'Humanités',
      shortName: 'Humanités',
      institutionType: 'SECONDAIRE',
      order: 4,
      periodType: 'TRIMESTRE',
      periodsPerYear: 3,
      minEntryAge: 14,
      maxEntryAge: 18,
      description: 'Cycle Humanités de 4 ans menant au baccalauréat (comptage ascendant: 1ère → 4ème)',
      levels: [
        level('4EME_TERMINAL', '1ère Humanités (ex 3ème sec.)', '1Hum', 1, 14, humanites()),
        level('3EME_TERMINAL', '2ème Humanités (ex 4ème sec.)', '2Hum', 2, 15, humanites()),
        level('2EME_TERMINAL', '3ème Humanités (ex 5ème sec.)', '3Hum', 3, 16, humanites()),
        level(
          '1ERE_TERMINAL',
          '4ème Humanités - Bac (ex 6ème sec.)',
          '4Hum',
          4,
          17,
          humanites("Diplôme d'État (Baccalauréat)"),
        ),
      ],
    },
  ],
  sections: GENERAL_SECTIONS,
  gradingSystem: 'PERCENTAGE',
  passingGrade: 50,
  hasUniversitySupport: false,
  description:
    "Système éducatif de la République Démocratique du Congo issu de la réforme de 2024 : maternelle (3 ans), primaire (6 ans), CTEB (7ème et 8ème année) et humanités (4 ans) menant au Diplôme d'État.",
  notes:
    'Les humanités comptent de la 1ère à la 4ème année ; la section (scientifique, littéraire, commerciale, pédagogique ou technique) se choisit en 1ère humanités. Les anciennes appellations du secondaire sont rappelées entre parenthèses.',
};

export const EDUCATION_TRACKS: EducationTrack[] = [
  {
    id: 'GENERAL',
    name: 'Enseignement Général',
    shortName: 'Général',
    description: 'Parcours académique classique menant aux études supérieures',
    color: 'blue',
    icon: '🎓',
  },
  {
    id: 'TECHNIQUE',
    name: 'Enseignement Technique & Professionnel',
    shortName: 'Technique',
    description: 'Parcours professionnel préparant aux métiers techniques',
    color: 'orange',
    icon: '🔧',
  },
];

/** Answers about one education system, read from its definition in order. */
export class EducationSystemRegistry {
  readonly system: EducationSystem;

  constructor(system: EducationSystem) {
    this.system = system;
  }

  getCycleById(cycleId: string): EducationCycle | undefined {
    return this.system.cycles.find((c) => c.id === cycleId);
  }

  getLevelById(levelId: string): EducationLevel | undefined {
    for (const cycle of this.system.cycles) {
      const found = cycle.levels.find((l) => l.id === levelId);
      if (found) return found;
    }
    return undefined;
  }

  getCycleByLevel(levelId: string): EducationCycle | undefined {
    return this.system.cycles.find((c) => c.levels.some((l) => l.id === levelId));
  }

  getSectionById(sectionId: string): EducationSection | undefined {
    return this.system.sections.find((s) => s.id === sectionId);
  }

  getAllLevels(): LevelWithCycle[] {
    return this.system.cycles.flatMap((cycle) =>
      cycle.levels.map((l) => ({ ...l, cycleId: cycle.id, cycleName: cycle.shortName })),
    );
  }

  getSectionsForLevel(levelId: string): EducationSection[] {
    const target = this.getLevelById(levelId);
    if (!target || !target.requiresSection) return [];
    const cycle = this.getCycleByLevel(levelId);
    if (!cycle) return [];
    const position = cycle.levels.findIndex((l) => l.id === levelId);
    return this.system.sections.filter((s) => {
      if (!s.availableInCycles.includes(cycle.id)) return false;
      const from = cycle.levels.findIndex((l) => l.id === s.availableFromLevel);
      return from !== -1 && from <= position;
    });
  }

  getCycleOptions(): SelectOption[] {
    return this.system.cycles.map((c) => ({ value: c.id, label: c.name }));
  }

  getLevelOptions(cycleId?: string): SelectOption[] {
    if (cycleId) {
      return this.getCycleById(cycleId)?.levels.map((l) => ({ value: l.id, label: l.name })) ?? [];
    }
    return this.system.cycles.flatMap((c) =>
      c.levels.map((l) => ({ value: l.id, label: `${l.name} (${c.shortName})` })),
    );
  }

  levelRequiresSection(levelId: string): boolean {
    return this.getLevelById(levelId)?.requiresSection ?? false;
  }

  getSectionOptions(levelId?: string): SelectOption[] {
    const sections = levelId ? this.getSectionsForLevel(levelId) : this.system.sections;
    return sections.map((s) => ({ value: s.id, label: s.name }));
  }

  generateClassCode(levelId: string, division: string, sectionId?: string | null): string {
    const found = this.getLevelById(levelId);
    if (!found) return '';
    let code = `${found.shortName}${division}`;
    const chosen = sectionId ? this.getSectionById(sectionId) : undefined;
    if (chosen) code += `-${chosen.code}`;
    return code.toUpperCase();
  }

  generateClassName(levelId: string, division: string, sectionId?: string | null): string {
    const found = this.getLevelById(levelId);
    if (!found) return '';
    let name = `${found.name} ${division}`;
    const chosen = sectionId ? this.getSectionById(sectionId) : undefined;
    if (chosen) name += ` - ${chosen.shortName}`;
    return name;
  }
}

export const educationSystemRegistry = new EducationSystemRegistry(RDC_2024);

export function getGeneralSections(): EducationSection[] {
  return RDC_2024.sections;
}

export function getTechnicalSections(): EducationSection[] {
  return TECHNICAL_SECTIONS;
}
