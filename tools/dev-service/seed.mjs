// French demo data for one school. Every start (and every reset) begins from here.

export const SCHOOL_ID = 'sch-lumiere';

/** Demo accounts; the README lists them. Passwords are hashed when the service starts. */
export const ACCOUNTS = [
  {
    id: 'usr-admin',
    adminId: 'adm0001',
    email: 'direction@institut-lumiere.cd',
    password: 'Lumiere2024!',
    role: 'SCHOOL_ADMIN',
    allowedPages: null,
  },
  {
    id: 'usr-secretariat',
    adminId: 'stf0002',
    email: 'secretariat@institut-lumiere.cd',
    password: 'Secretariat2024!',
    role: 'SCHOOL_STAFF',
    allowedPages: ['students', 'calendar'],
  },
  {
    id: 'usr-nouveau',
    adminId: 'new0003',
    email: 'censeur@institut-lumiere.cd',
    password: 'Provisoire2024',
    role: 'SCHOOL_STAFF',
    allowedPages: ['grades', 'students'],
    needsPasswordInitialization: true,
  },
  {
    id: 'usr-ancien',
    adminId: 'off0004',
    email: 'ancien@institut-lumiere.cd',
    password: 'Ancien2024!',
    role: 'SCHOOL_STAFF',
    allowedPages: ['students'],
    disabled: true,
  },
  {
    id: 'usr-prefet',
    adminId: 'dir0005',
    email: 'prefet@institut-lumiere.cd',
    password: 'Prefet2024!',
    role: 'DIRECTOR',
    allowedPages: null,
  },
];

const created = '2024-08-20T08:00:00.000Z';

export function seedData() {
  const school = {
    id: SCHOOL_ID,
    schoolCode: 'ILK-2024',
    name: 'Institut Lumière de Kinshasa',
    types: ['PRIMAIRE', 'SECONDAIRE'],
    city: 'Kinshasa',
    province: 'Kinshasa',
    country: 'RDC',
    plan: 'PREMIUM',
    createdAt: '2024-06-01T09:00:00.000Z',
    updatedAt: created,
    streetNumber: '12',
    streetName: 'Avenue de la Libération',
    quartier: 'Kingabwa',
    commune: 'Limete',
    address: '12, avenue de la Libération, Limete, Kinshasa',
    phone: '+243 810 000 001',
    email: 'contact@institut-lumiere.cd',
    logo: null,
    seal: null,
    primaryColor: '#1e3a8a',
    secondaryColor: '#7c3aed',
    accentColor: '#f59e0b',
    motto: 'Savoir, rigueur et service',
    epstCode: 'EPST-KIN-0457',
    watermarkEnabled: false,
    watermarkOpacity: 0.08,
    gradingSystem: 'SUR_20',
    showPercentageOnReport: true,
    roundingMode: 'NEAREST',
    decimalPlaces: 1,
    mentionsEnabled: true,
    mentionThresholds: { excellence: 95, grandeDistinction: 90, distinction: 80, satisfaction: 70, echec: 50 },
    defaultMaxima: 20,
    minMaxima: 10,
    maxMaxima: 100,
    coefficientsMode: 'MAXIMA',
    defaultCoefficient: 1,
    maxCoefficient: 5,
    promotionMode: 'AUTOMATIC',
    promotionThresholdMode: 'GLOBAL',
    globalPromotionThreshold: 50,
    classPromotionThresholds: {},
    failedSubjectsLimitEnabled: false,
    maxFailedSubjects: 2,
    repechageEnabled: true,
    maxStudentsPerClass: 45,
    minStudentsPerClass: 10,
    enabledCycles: ['PRIMAIRE', 'CTEB', 'HUMANITES'],
    secondaryTracks: ['GENERAL'],
    enabledSections: ['SCIENTIFIQUE', 'LITTERAIRE'],
    customFilieres: [],
    enabledTechnicalSections: [],
    customTechnicalFilieres: [],
    evaluationTypesConfig: {},
    minEvaluationsPerSubject: 2,
    bulletinShowClassAverage: true,
    bulletinShowRank: true,
    bulletinShowAppreciations: true,
    bulletinShowEvolution: false,
    bulletinShowAbsences: true,
    bulletinAutoSignatures: false,
    bulletinQrCodeEnabled: false,
    bulletinFormat: 'A4',
    bulletinOrientation: 'PORTRAIT',
    bulletinCustomHeader: null,
    bulletinGroupByCategory: true,
    bulletinShowCoefficients: true,
    bulletinShowMaxGrades: true,
    preValidationEnabled: true,
    gradeEntryDeadlineDays: 7,
    preValidationDeadlineDays: 3,
    finalValidationDeadlineDays: 3,
    autoLockAfterValidation: true,
    reminderNotificationDays: [3, 1],
    absenceNotJustifiedTreatment: 'ZERO',
    absenceJustifiedTreatment: 'EXCLUDED',
    dispenseTreatment: 'EXCLUDED',
    fraudTreatment: 'ZERO',
    retakeEnabled: true,
    retakeMaxDelayDays: 14,
    anomalyDetectionEnabled: true,
    anomalyHighGradeEnabled: true,
    anomalyLowGradeThreshold: 20,
    anomalyIdenticalGrades: true,
    anomalySuddenChangeThreshold: 30,
    anomalyHighFailRateThreshold: 50,
    anomalyMissingGradesHours: 72,
  };

  const sections = [
    {
      id: 'sec-sci',
      name: 'Scientifique',
      shortName: 'Sc',
      code: 'SCI',
      isOfficial: true,
      description: 'Mathématiques et sciences',
    },
    {
      id: 'sec-lit',
      name: 'Littéraire',
      shortName: 'Lit',
      code: 'LIT',
      isOfficial: true,
      description: 'Lettres et langues',
    },
  ];

  const teachers = [
    teacher(
      'tch-1',
      'Jean-Pierre',
      'Mukendi',
      'Kabasele',
      'M',
      'ENSEIGNANT_TITULAIRE',
      'ACTIF',
      'Mathématiques',
    ),
    teacher(
      'tch-2',
      'Marie-Claire',
      'Tshibanda',
      'Ngalula',
      'F',
      'ENSEIGNANT_TITULAIRE',
      'ACTIF',
      'Français',
    ),
    teacher('tch-3', 'Patrick', 'Ilunga', 'Mbuyi', 'M', 'ENSEIGNANT_VACATAIRE', 'ACTIF', 'Physique, Chimie'),
    teacher('tch-4', 'Béatrice', 'Kalala', 'Mwamba', 'F', 'ENSEIGNANT_STAGIAIRE', 'EN_CONGE', 'Histoire'),
  ];

  const subjects = [
    subject('sub-math', 'Mathématiques', 'MATH', 'SCIENCES'),
    subject('sub-fr', 'Français', 'FR', 'LANGUES'),
    subject('sub-phys', 'Physique', 'PHYS', 'SCIENCES'),
    subject('sub-hist', 'Histoire', 'HIST', 'SCIENCES_HUMAINES'),
  ];

  const classes = [
    klass('cls-p6a', '6ème Primaire A', 'P6A', 'PRIMAIRE', '6EME_PRIMAIRE', 'A', null, 'tch-2'),
    klass('cls-7a', '7ème EB A', '7EBA', 'CTEB', '7EME', 'A', null, 'tch-1'),
    klass(
      'cls-h1s',
      '1ère Humanités Scientifique',
      'H1S',
      'HUMANITES',
      '4EME_TERMINAL',
      'A',
      'sec-sci',
      'tch-3',
    ),
  ];

  const classSubjects = [
    {
      id: 'cs-1',
      classId: 'cls-7a',
      subjectId: 'sub-math',
      maxima: 40,
      coefficient: 2,
      hoursPerWeek: 5,
      teacherId: 'tch-1',
    },
    {
      id: 'cs-2',
      classId: 'cls-7a',
      subjectId: 'sub-fr',
      maxima: 40,
      coefficient: 2,
      hoursPerWeek: 5,
      teacherId: 'tch-2',
    },
    {
      id: 'cs-3',
      classId: 'cls-h1s',
      subjectId: 'sub-phys',
      maxima: 20,
      coefficient: 1,
      hoursPerWeek: 3,
      teacherId: 'tch-3',
    },
    {
      id: 'cs-4',
      classId: 'cls-p6a',
      subjectId: 'sub-fr',
      maxima: 20,
      coefficient: 1,
      hoursPerWeek: 6,
      teacherId: 'tch-2',
    },
  ];

  const parents = [
    { id: 'par-1', firstName: 'Albert', lastName: 'Kabongo', phone: '+243 820 111 222' },
    { id: 'par-2', firstName: 'Solange', lastName: 'Mbala', phone: '+243 990 333 444' },
  ];

  const students = [
    student('stu-1', 'ILK-0001', 'Grâce', 'Kabongo', 'Mujinga', 'F', '2012-03-14', 'cls-p6a', 'ACTIF', [
      ['pl-1', 'MERE', 'par-2'],
    ]),
    student('stu-2', 'ILK-0002', 'Daniel', 'Kabongo', 'Tshimanga', 'M', '2011-07-02', 'cls-7a', 'ACTIF', [
      ['pl-2', 'PERE', 'par-1'],
    ]),
    student('stu-3', 'ILK-0003', 'Esther', 'Mbala', 'Nsimba', 'F', '2010-11-23', 'cls-7a', 'ACTIF', [
      ['pl-3', 'MERE', 'par-2'],
    ]),
    student('stu-4', 'ILK-0004', 'Josué', 'Lukusa', 'Banza', 'M', '2009-01-30', 'cls-h1s', 'ACTIF', []),
    student('stu-5', 'ILK-0005', 'Ruth', 'Nzuzi', 'Makiese', 'F', '2012-09-09', 'cls-p6a', 'NOUVEAU', []),
  ];

  const academicYear = {
    id: 'ay-2024',
    name: '2024-2025',
    schoolId: SCHOOL_ID,
    startDate: '2024-09-02T00:00:00.000Z',
    endDate: '2025-07-02T00:00:00.000Z',
    isCurrent: true,
    createdAt: created,
    updatedAt: created,
    terms: [
      term('trm-1', '1er Trimestre', '2024-09-02', '2024-12-20', [
        ['sp-1', '1ère Période', 1, '2024-09-02', '2024-10-25'],
        ['sp-2', '2ème Période', 2, '2024-10-28', '2024-12-20'],
      ]),
      term('trm-2', '2ème Trimestre', '2025-01-06', '2025-03-28', [
        ['sp-3', '3ème Période', 1, '2025-01-06', '2025-02-14'],
        ['sp-4', '4ème Période', 2, '2025-02-17', '2025-03-28'],
      ]),
      term('trm-3', '3ème Trimestre', '2025-04-07', '2025-07-02', [
        ['sp-5', '5ème Période', 1, '2025-04-07', '2025-05-16'],
        ['sp-6', '6ème Période', 2, '2025-05-19', '2025-07-02'],
      ]),
    ],
    semesters: [],
    holidays: [
      {
        id: 'hol-1',
        name: 'Vacances de Noël',
        startDate: '2024-12-21T00:00:00.000Z',
        endDate: '2025-01-05T00:00:00.000Z',
        type: 'VACANCES',
        isRecurrent: false,
        description: 'Congé de fin d’année',
        createdAt: created,
      },
      {
        id: 'hol-2',
        name: 'Journée des Héros',
        startDate: '2025-01-17T00:00:00.000Z',
        endDate: '2025-01-17T00:00:00.000Z',
        type: 'FERIE',
        isRecurrent: true,
        description: null,
        createdAt: created,
      },
    ],
    examPeriods: [
      {
        id: 'exm-1',
        name: 'Examens du 1er trimestre',
        startDate: '2024-12-09T00:00:00.000Z',
        endDate: '2024-12-18T00:00:00.000Z',
        type: 'TRIMESTRIEL',
        termId: 'trm-1',
        semesterId: null,
        nationalExamType: null,
        description: null,
        createdAt: created,
      },
    ],
  };

  const activity = [
    {
      type: 'ENROLLMENT',
      description: 'Nouvelle inscription',
      entityName: 'Ruth Nzuzi',
      date: '2024-11-04T09:12:00.000Z',
    },
    {
      type: 'TEACHER',
      description: 'Enseignant ajouté',
      entityName: 'Béatrice Kalala',
      date: '2024-10-21T14:30:00.000Z',
    },
    {
      type: 'CLASS',
      description: 'Classe créée',
      entityName: '1ère Humanités Scientifique',
      date: '2024-09-02T08:05:00.000Z',
    },
  ];

  return {
    school,
    sections,
    teachers,
    subjects,
    classes,
    classSubjects,
    parents,
    students,
    academicYears: [academicYear],
    activity,
  };
}

function teacher(id, firstName, lastName, postName, gender, category, status, speciality) {
  const n = id.split('-')[1];
  return {
    id,
    userId: `usr-${id}`,
    schoolId: SCHOOL_ID,
    teacherCode: `ENS-${n.padStart(4, '0')}`,
    teacherId10: `20240000${n.padStart(2, '0')}`,
    firstName,
    lastName,
    postName,
    gender,
    birthDate: '1985-05-12T00:00:00.000Z',
    birthPlace: 'Kinshasa',
    provinceOrigine: 'Kasaï-Oriental',
    phone: `+243 81${n} 000 000`,
    email: `${firstName.toLowerCase().replace(/[^a-z]/g, '')}@institut-lumiere.cd`,
    streetNumber: null,
    streetName: null,
    neighborhood: null,
    commune: 'Limete',
    address: null,
    photoUrl: '',
    category,
    status,
    contractType: category === 'ENSEIGNANT_VACATAIRE' ? 'VACATAIRE' : 'CDI',
    contractStartDate: '2020-09-01T00:00:00.000Z',
    contractEndDate: null,
    salary: 450,
    paymentMode: 'BANK_TRANSFER',
    maxHoursPerWeek: 24,
    currentHoursPerWeek: 10,
    speciality,
    createdBy: 'usr-admin',
    lastLoginAt: null,
    createdAt: created,
    updatedAt: created,
  };
}

function subject(id, name, code, category) {
  return {
    id,
    name,
    code,
    schoolId: SCHOOL_ID,
    type: 'OBLIGATOIRE',
    category,
    cycles: ['PRIMAIRE', 'CTEB', 'HUMANITES'],
    niveaux: [],
    filieres: [],
    parentSubjectId: null,
    description: '',
    isActive: true,
    createdAt: created,
    updatedAt: created,
  };
}

function klass(id, name, code, cycle, niveau, division, section, titulaireId) {
  return {
    id,
    name,
    code,
    cycle,
    niveau,
    division,
    section,
    effectifMax: 45,
    isActive: true,
    titulaireId,
    schoolId: SCHOOL_ID,
    createdAt: created,
    updatedAt: created,
  };
}

function student(id, code, firstName, lastName, postName, gender, birth, classId, status, links) {
  return {
    id,
    studentCode: code,
    firstName,
    lastName,
    postName,
    gender,
    birthDate: `${birth}T00:00:00.000Z`,
    birthPlace: 'Kinshasa',
    birthProvince: 'Kinshasa',
    nationality: 'Congolaise',
    birthCertificateNumber: null,
    address: null,
    commune: 'Limete',
    city: 'Kinshasa',
    province: 'Kinshasa',
    status,
    entryMotif: 'NOUVEAU',
    entryDate: '2024-09-02T00:00:00.000Z',
    academicYear: '2024-2025',
    previousSchool: null,
    previousResult: null,
    previousClass: null,
    schoolId: SCHOOL_ID,
    classId,
    bloodGroup: null,
    allergies: null,
    medicalConditions: null,
    emergencyContact: null,
    photo: null,
    enrolledBy: 'usr-admin',
    enrolledAt: '2024-08-28T10:00:00.000Z',
    lastReenrollment: null,
    notes: null,
    createdAt: created,
    updatedAt: created,
    links,
  };
}

function term(id, name, start, end, subPeriods) {
  return {
    id,
    name,
    startDate: `${start}T00:00:00.000Z`,
    endDate: `${end}T00:00:00.000Z`,
    createdAt: created,
    subPeriods: subPeriods.map(([spId, spName, order, s, e]) => ({
      id: spId,
      name: spName,
      order,
      startDate: `${s}T00:00:00.000Z`,
      endDate: `${e}T00:00:00.000Z`,
      termId: id,
      semesterId: null,
    })),
  };
}
