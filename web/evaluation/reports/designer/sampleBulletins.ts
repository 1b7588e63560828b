// The two built-in sample report cards that the designer's preview sends to
// the native renderer. No real pupil or mark ever leaves the page: the preview
// shows one of these, completed with the signature date and the colours.
// Every figure is stored as is; totals and averages are the templates' work.

/** Today's date as dd/MM/yyyy, fixed once when this module loads. */
export const SIGNATURE_DATE = formatSignatureDate(new Date());

export function formatSignatureDate(date: Date): string {
  const two = (n: number) => String(n).padStart(2, '0');
  return `${two(date.getDate())}/${two(date.getMonth() + 1)}/${date.getFullYear()}`;
}

export interface SemesterMarks {
  p1: number;
  p2: number;
  exam: number;
}

export interface SecondarySubject {
  name: string;
  maximaP: number;
  maximaExam: number;
  s1: SemesterMarks;
  s2: SemesterMarks;
}

export interface TermMarks {
  p1: number;
  p2: number;
  examObt: number;
  trimObt: number;
}

export interface PrimarySubject {
  name: string;
  footnote?: string;
  maxPP: number;
  maxExam: number;
  maxTrim: number;
  t1: TermMarks;
  t2: TermMarks;
  t3: TermMarks;
}

export interface PrimaryDomain {
  name: string;
  subGroups: { name: string; subjects: PrimarySubject[] }[];
  directSubjects?: PrimarySubject[];
}

export interface SampleSchool {
  province: string;
  ville: string;
  communeTerritoire: string;
  schoolName: string;
  schoolCode: string;
}

export interface SecondaryBulletinData {
  school: SampleSchool;
  student: {
    firstName: string;
    lastName: string;
    postName: string;
    sexe: string;
    neA: string;
    dateNaissance: string;
    classe: string;
    section: string;
    nationalId: string;
    numeroPermanent: string;
  };
  anneeScolaire: string;
  categories: { category: string; subjects: SecondarySubject[] }[];
  classement: { placeS1: number; placeS2: number; placeAnnuelle: number; totalEleves: number };
  conduite: {
    applicationP1: string;
    applicationP2: string;
    applicationP3: string;
    applicationP4: string;
    conduiteP1: string;
    conduiteP2: string;
    conduiteP3: string;
    conduiteP4: string;
  };
  signatureResponsable: Record<string, never>;
  decision: { type: string };
  lieuSignature: string;
  dateSignature: string;
  chefEtablissement: string;
}

export interface PrimaryBulletinData {
  school: SampleSchool;
  student: {
    firstName: string;
    lastName: string;
    sexe: string;
    neA: string;
    dateNaissance: string;
    classe: string;
    section: string;
    nationalId: string;
    numeroPermanent: string;
  };
  anneeScolaire: string;
  domains: PrimaryDomain[];
  classement: {
    placeT1: number;
    placeT2: number;
    placeT3: number;
    placeAnnuelle: number;
    totalEleves: number;
  };
  conduite: {
    applicationT1: string;
    applicationT2: string;
    applicationT3: string;
    conduiteT1: string;
    conduiteT2: string;
    conduiteT3: string;
  };
  decision: { type: string };
  lieuSignature: string;
  dateSignature: string;
  chefEtablissement: string;
}

function secondarySubject(
  name: string,
  maximaP: number,
  maximaExam: number,
  [p1a, p2a, examA]: [number, number, number],
  [p1b, p2b, examB]: [number, number, number],
): SecondarySubject {
  return {
    name,
    maximaP,
    maximaExam,
    s1: { p1: p1a, p2: p2a, exam: examA },
    s2: { p1: p1b, p2: p2b, exam: examB },
  };
}

type TermRow = [number, number, number, number];

function term([p1, p2, examObt, trimObt]: TermRow): TermMarks {
  return { p1, p2, examObt, trimObt };
}

// Every primary subject of the sample is marked out of 10 per period and 10 at the exam.
function primarySubject(
  name: string,
  t1: TermRow,
  t2: TermRow,
  t3: TermRow,
  footnote?: string,
): PrimarySubject {
  return {
    name,
    ...(footnote === undefined ? {} : { footnote }),
    maxPP: 10,
    maxExam: 10,
    maxTrim: 30,
    t1: term(t1),
    t2: term(t2),
    t3: term(t3),
  };
}

const SECONDARY_CATEGORIES: SecondaryBulletinData['categories'] = [
  {
    category: 'FORMATION COMMUNE',
    subjects: [
      secondarySubject('RELIGION', 10, 20, [8, 7, 16], [7, 8, 15]),
      secondarySubject('EDUC. CIV. & MORALE', 10, 20, [7, 8, 17], [8, 7, 16]),
      secondarySubject('EDUCATION A LA VIE', 10, 20, [6, 7, 14], [7, 6, 15]),
      secondarySubject('EDUCATION PHYSIQUE', 10, 20, [8, 9, 17], [9, 8, 18]),
      secondarySubject('INFORMATIQUE', 10, 20, [7, 8, 16], [8, 7, 17]),
      secondarySubject('SOCIO. ECO. & POLITIQUE', 10, 20, [7, 8, 16], [8, 7, 17]),
    ],
  },
  {
    category: 'SCIENCES & HUMANITÉS',
    subjects: [
      secondarySubject('CHIMIE', 20, 40, [12, 11, 24], [13, 12, 26]),
      secondarySubject('PHYSIQUE', 20, 40, [11, 13, 25], [12, 11, 24]),
      secondarySubject('MICROBIOLOGIE', 20, 40, [13, 12, 26], [14, 13, 28]),
      secondarySubject('HISTOIRE', 20, 40, [16, 15, 34], [17, 16, 35]),
      secondarySubject('GEOGRAPHIE', 20, 40, [15, 14, 32], [14, 15, 33]),
    ],
  },
  {
    category: 'LANGUES & SCIENCES EXACTES',
    subjects: [
      secondarySubject('ANGLAIS', 40, 80, [30, 32, 64], [31, 30, 66]),
      secondarySubject('MATHÉMATIQUES', 40, 80, [22, 24, 48], [23, 22, 50]),
    ],
  },
  {
    category: 'LANGUES PRINCIPALES',
    subjects: [
      secondarySubject('FRANÇAIS', 50, 100, [42, 40, 86], [43, 41, 88]),
      secondarySubject('LATIN', 50, 100, [38, 40, 82], [40, 39, 84]),
    ],
  },
];
const PRIMARY_DOMAINS: PrimaryDomain[] = [
  {
    name: 'DOMAINE DES LANGUES',
    subGroups: [
      {
        name: 'LANGUES CONGOLAISES',
        subjects: [
          primarySubject('EXPRESSION ORALE', [8, 7, 8, 23], [7, 8, 7, 22], [8, 8, 9, 25]),
          primarySubject('LECTURE', [7, 8, 7, 22], [8, 7, 8, 23], [7, 8, 8, 23]),
          primarySubject('ÉCRITURE', [6, 7, 7, 20], [7, 7, 6, 20], [7, 8, 7, 22]),
        ],
      },
      {
        name: 'FRANÇAIS',
        subjects: [
          primarySubject('EXPRESSION ORALE', [8, 8, 9, 25], [7, 8, 8, 23], [8, 9, 8, 25]),
          primarySubject('LECTURE', [7, 7, 8, 22], [8, 7, 7, 22], [8, 8, 8, 24]),
          primarySubject('ÉCRITURE / DICTÉE', [6, 7, 6, 19], [7, 6, 7, 20], [7, 7, 7, 21]),
          primarySubject('GRAMMAIRE / ORTHOGRAPHE', [7, 8, 7, 22], [8, 7, 8, 23], [8, 8, 8, 24]),
        ],
      },
    ],
    directSubjects: [
      primarySubject('LECT.-ÉCRITURE', [7, 7, 8, 22], [8, 7, 7, 22], [8, 8, 8, 24], '(1)'),
      primarySubject('RÉDACTION / NARRATION', [6, 7, 7, 20], [7, 7, 6, 20], [7, 8, 7, 22]),
    ],
  },
  {
    name: 'DOMAINE DES MATH., SCIENCES ET TECHNOLOGIE',
    subGroups: [
      {
        name: 'MATHÉMATIQUES',
        subjects: [
          primarySubject('NUMÉRATION', [8, 9, 8, 25], [9, 8, 9, 26], [8, 9, 9, 26]),
          primarySubject('OPÉRATIONS', [7, 8, 7, 22], [8, 7, 8, 23], [8, 8, 8, 24]),
          primarySubject('GRANDEURS ET MESURES', [6, 7, 6, 19], [7, 6, 7, 20], [7, 7, 7, 21]),
          primarySubject('GÉOMÉTRIE', [7, 7, 8, 22], [8, 7, 7, 22], [7, 8, 8, 23]),
          primarySubject('PROBLÈMES', [6, 7, 7, 20], [7, 7, 6, 20], [7, 7, 7, 21]),
        ],
      },
      {
        name: 'SCIENCES',
        subjects: [
          primarySubject('SCIENCES NATURELLES', [8, 7, 8, 23], [7, 8, 7, 22], [8, 8, 8, 24]),
          primarySubject('HYGIÈNE', [9, 8, 9, 26], [8, 9, 8, 25], [9, 9, 9, 27]),
        ],
      },
      {
        name: 'TECHNOLOGIE',
        subjects: [primarySubject('TECHNOLOGIE', [7, 7, 7, 21], [7, 8, 7, 22], [8, 7, 8, 23])],
      },
    ],
  },
  {
    name: "DOMAINE DE L'UNIVERS SOCIAL ET ENVIRONNEMENT",
    subGroups: [
      {
        name: 'SCIENCES SOCIALES',
        subjects: [
          primarySubject('EDUC. CIV. & MORALE', [8, 8, 8, 24], [8, 7, 8, 23], [8, 8, 9, 25]),
          primarySubject('ED. SANTÉ & ENVIRONNEMENT', [7, 7, 8, 22], [8, 7, 7, 22], [7, 8, 8, 23]),
          primarySubject('GÉOGRAPHIE', [6, 7, 7, 20], [7, 7, 6, 20], [7, 7, 7, 21]),
          primarySubject('HISTOIRE', [7, 8, 7, 22], [8, 7, 8, 23], [7, 8, 8, 23]),
        ],
      },
    ],
  },
  {
    name: 'DOMAINE DES ARTS',
    subGroups: [
      {
        name: 'ARTS',
        subjects: [
          primarySubject('DESSIN', [8, 9, 8, 25], [9, 8, 9, 26], [8, 9, 8, 25]),
          primarySubject('MUSIQUE / CHANT', [7, 8, 7, 22], [8, 7, 8, 23], [8, 8, 7, 23]),
        ],
      },
    ],
  },
  {
    name: 'DOMAINE DU DÉVELOPPEMENT PERSONNEL',
    subGroups: [
      {
        name: 'DÉVELOPPEMENT PERSONNEL',
        subjects: [
          primarySubject('INIT. TRAV. PRODUCTIF', [7, 8, 7, 22], [8, 7, 8, 23], [8, 8, 7, 23]),
          primarySubject('ED. PHYS. & SPORTS', [9, 8, 9, 26], [8, 9, 8, 25], [9, 9, 9, 27]),
          primarySubject('RELIGION', [9, 8, 9, 26], [8, 9, 8, 25], [9, 9, 9, 27], '(1)'),
        ],
      },
    ],
  },
];

export const SECONDARY_SAMPLE_BULLETIN: SecondaryBulletinData = deepFreeze({
  school: {
    province: 'HAUT-KATANGA',
    ville: 'LUBUMBASHI',
    communeTerritoire: 'KAMPEMBA',
    schoolName: 'INSTITUT UMOJA',
    schoolCode: '10234',
  },
  student: {
    firstName: 'Grâce',
    lastName: 'MUKENDI',
    postName: 'NGALULA',
    sexe: 'F',
    neA: 'LIKASI',
    dateNaissance: '14/05/2012',
    classe: '1ère HUMANITÉS',
    section: 'LITTÉRAIRE',
    nationalId: '2012051403456789',
    numeroPermanent: '20120514',
  },
  anneeScolaire: '2025-2026',
  categories: SECONDARY_CATEGORIES,
  classement: { placeS1: 3, placeS2: 2, placeAnnuelle: 3, totalEleves: 38 },
  conduite: {
    applicationP1: 'TB',
    applicationP2: 'B',
    applicationP3: 'TB',
    applicationP4: 'TB',
    conduiteP1: 'B',
    conduiteP2: 'B',
    conduiteP3: 'TB',
    conduiteP4: 'TB',
  },
  signatureResponsable: {},
  decision: { type: 'PASS' },
  lieuSignature: 'Lubumbashi',
  dateSignature: SIGNATURE_DATE,
  chefEtablissement: 'KASONGO MWAMBA Jean-Pierre',
});

export const PRIMARY_SAMPLE_BULLETIN: PrimaryBulletinData = deepFreeze({
  school: {
    province: 'KINSHASA',
    ville: 'KINSHASA',
    communeTerritoire: 'LINGWALA',
    schoolName: 'ÉCOLE PRIMAIRE BONSOMI',
    schoolCode: '204518',
  },
  student: {
    firstName: 'Esther',
    lastName: 'MBUYI KALONJI',
    sexe: 'F',
    neA: 'MBANDAKA',
    dateNaissance: '03/09/2014',
    classe: '5ème PRIMAIRE',
    section: 'DEGRÉ TERMINAL',
    nationalId: '2014090312345678',
    numeroPermanent: '20140903',
  },
  anneeScolaire: '2024-2025',
  domains: PRIMARY_DOMAINS,
  classement: { placeT1: 3, placeT2: 5, placeT3: 4, placeAnnuelle: 4, totalEleves: 38 },
  conduite: {
    applicationT1: 'B',
    applicationT2: 'TB',
    applicationT3: 'TB',
    conduiteT1: 'TB',
    conduiteT2: 'B',
    conduiteT3: 'TB',
  },
  decision: { type: 'PASS' },
  lieuSignature: 'Kinshasa',
  dateSignature: SIGNATURE_DATE,
  chefEtablissement: 'LUKUSA MBAYA Thérèse',
});

function deepFreeze<T>(value: T): T {
  if (value && typeof value === 'object') {
    for (const v of Object.values(value)) deepFreeze(v);
    Object.freeze(value);
  }
  return value;
}
