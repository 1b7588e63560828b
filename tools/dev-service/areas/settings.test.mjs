import { parse, print, validate } from 'graphql';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS } from '../../../web/app/graphql/operations/school.ts';
import {
  bearerFor,
  dataOf,
  errorOf,
  postDocument,
  SCHOOL_ID,
  startDevService,
  takeWebDocuments,
} from '../testSupport.mjs';

const SECRET = 'settings-area-test-secret-long-enough-0000000';

const BRANDING = `id schoolCode name streetNumber streetName quartier commune city address phone email logo seal
  primaryColor secondaryColor accentColor motto epstCode watermarkEnabled watermarkOpacity`;
const ACADEMIC = `id gradingSystem showPercentageOnReport roundingMode decimalPlaces mentionsEnabled mentionThresholds
  defaultMaxima minMaxima maxMaxima coefficientsMode defaultCoefficient maxCoefficient promotionMode
  promotionThresholdMode globalPromotionThreshold classPromotionThresholds failedSubjectsLimitEnabled
  maxFailedSubjects repechageEnabled maxStudentsPerClass minStudentsPerClass enabledCycles secondaryTracks
  enabledSections customFilieres enabledTechnicalSections customTechnicalFilieres updatedAt`;
const GRADING_KEYS = [
  'evaluationTypesConfig',
  'minEvaluationsPerSubject',
  'bulletinShowClassAverage',
  'bulletinShowRank',
  'bulletinShowAppreciations',
  'bulletinShowEvolution',
  'bulletinShowAbsences',
  'bulletinAutoSignatures',
  'bulletinQrCodeEnabled',
  'bulletinFormat',
  'bulletinOrientation',
  'bulletinCustomHeader',
  'bulletinGroupByCategory',
  'bulletinShowCoefficients',
  'bulletinShowMaxGrades',
  'preValidationEnabled',
  'gradeEntryDeadlineDays',
  'preValidationDeadlineDays',
  'finalValidationDeadlineDays',
  'autoLockAfterValidation',
  'reminderNotificationDays',
  'absenceNotJustifiedTreatment',
  'absenceJustifiedTreatment',
  'dispenseTreatment',
  'fraudTreatment',
  'retakeEnabled',
  'retakeMaxDelayDays',
  'anomalyDetectionEnabled',
  'anomalyHighGradeEnabled',
  'anomalyLowGradeThreshold',
  'anomalyIdenticalGrades',
  'anomalySuddenChangeThreshold',
  'anomalyHighFailRateThreshold',
  'anomalyMissingGradesHours',
];
const USAGE = 'canDisable classesCount subjectsCount classNames errorMessage';

// The operations as the settings tabs send them.
const DOCS = {
  GetCurrentSchoolBranding: `query GetCurrentSchoolBranding { currentSchool { ${BRANDING} createdAt updatedAt } }`,
  UpdateSchoolBranding: `mutation UpdateSchoolBranding($schoolId: String!, $input: UpdateSchoolBrandingInput!) {
    updateSchoolBranding(schoolId: $schoolId, input: $input) { ...SchoolBrandingFields } }
    fragment SchoolBrandingFields on School { ${BRANDING} updatedAt }`,
  GetCurrentSchoolAcademicSettings: print(GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS),
  UpdateSchoolAcademicSettings: `mutation UpdateSchoolAcademicSettings($schoolId: String!, $input: UpdateSchoolAcademicSettingsInput!) {
    updateSchoolAcademicSettings(schoolId: $schoolId, input: $input) { ...SchoolAcademicFields } }
    fragment SchoolAcademicFields on School { ${ACADEMIC} }`,
  CheckCycleUsage: `query CheckCycleUsage($schoolId: String!, $cycleId: String!) {
    checkCycleUsage(schoolId: $schoolId, cycleId: $cycleId) { cycleId ${USAGE} } }`,
  CheckSectionUsage: `query CheckSectionUsage($schoolId: String!, $sectionId: String!) {
    checkSectionUsage(schoolId: $schoolId, sectionId: $sectionId) { sectionId ${USAGE} } }`,
  UpdateCyclePromotionThresholds: `mutation UpdateCyclePromotionThresholds($schoolId: String!, $thresholds: JSONObject!) {
    updateCyclePromotionThresholds(schoolId: $schoolId, thresholds: $thresholds) }`,
  GetCyclePromotionThresholds: `query GetCyclePromotionThresholds($schoolId: String!) {
    cyclePromotionThresholds(schoolId: $schoolId) { globalThreshold mode cycleThresholds enabledSections } }`,
  GetSchoolCyclePromotionThresholds: `query GetSchoolCyclePromotionThresholds { currentSchool { id cyclePromotionThresholds } }`,
  GetCurrentSchoolGradingSettings: `query GetCurrentSchoolGradingSettings { currentSchool { id ${GRADING_KEYS.join(' ')} createdAt updatedAt } }`,
  UpdateSchoolGradingSettings: `mutation UpdateSchoolGradingSettings($schoolId: String!, $input: UpdateSchoolGradingSettingsInput!) {
    updateSchoolGradingSettings(schoolId: $schoolId, input: $input) { ...SchoolGradingFields } }
    fragment SchoolGradingFields on School { id ${GRADING_KEYS.join(' ')} updatedAt }`,
};

// The tests send the pages' own documents where their engineers have written them,
// and the documents above, written from the same contract, until then.
const WEB_MODULES = [
  '../../../web/evaluation/settings/api/brandingOperations.ts',
  '../../../web/evaluation/settings/academic/api/academicOperations.ts',
];
const WEB_DOCUMENTS = await takeWebDocuments(WEB_MODULES, import.meta.url, DOCS);

let dev;
let base = '';
let close;

const tokenFor = (sub, role = 'SCHOOL_ADMIN', schoolId = SCHOOL_ID) =>
  bearerFor(SECRET, { sub, schoolId, role });
const ADMIN = () => tokenFor('usr-admin');
const DIRECTOR = () => tokenFor('usr-prefet', 'DIRECTOR');
const STAFF = () => tokenFor('usr-secretariat', 'SCHOOL_STAFF');

const send = (operationName, variables = {}, authorization = ADMIN()) =>
  postDocument(base, { operationName, query: DOCS[operationName], variables, authorization });
const ok = async (operationName, variables, authorization) =>
  dataOf(await send(operationName, variables, authorization), operationName);
const refused = async (operationName, variables, authorization) =>
  errorOf(await send(operationName, variables, authorization), operationName);
const school = () => dev.service.state.data.school;

// The academic tab's 24-field input, as it sends it.
const academicInput = (extra = {}) => ({
  enabledCycles: ['PRIMAIRE', 'CTEB', 'HUMANITES', 'MATERNELLE'],
  gradingSystem: 'scale20',
  showPercentageOnReport: false,
  roundingMode: 'up',
  decimalPlaces: 0,
  mentionsEnabled: true,
  mentionThresholds: { excellence: 90, grandeDistinction: 80, distinction: 70, satisfaction: 60, echec: 50 },
  defaultMaxima: 20,
  minMaxima: 60,
  maxMaxima: 50,
  promotionMode: 'deliberation',
  promotionThresholdMode: 'per_cycle_section',
  globalPromotionThreshold: 0,
  classPromotionThresholds: { 'cls-7a': 55 },
  failedSubjectsLimitEnabled: true,
  maxFailedSubjects: 0,
  repechageEnabled: false,
  maxStudentsPerClass: 40,
  minStudentsPerClass: 12,
  secondaryTracks: ['TECHNIQUE', 'GENERAL'],
  enabledSections: ['LITTERAIRE'],
  customFilieres: ['BIOLOGIE MÉDICALE'],
  enabledTechnicalSections: ['ELECTRICITE', 'MECANIQUE'],
  customTechnicalFilieres: ['SOUDURE'],
  ...extra,
});

// The grading tab's 34-field input.
const gradingInput = (extra = {}) => ({
  evaluationTypesConfig: [
    {
      id: 'exam',
      name: 'Examen',
      shortName: 'EX',
      category: 'EXAMEN',
      defaultWeight: 60,
      defaultScale: 100,
      isRequired: true,
      countInAverage: true,
      order: 1,
    },
    {
      id: 'eval_1730000000000',
      name: 'Projet',
      shortName: 'PRJ',
      category: 'PROJET',
      defaultWeight: 50,
      defaultScale: 20,
      isRequired: false,
      countInAverage: false,
      order: 2,
    },
  ],
  minEvaluationsPerSubject: 4,
  bulletinShowClassAverage: false,
  bulletinShowRank: false,
  bulletinShowAppreciations: false,
  bulletinShowEvolution: true,
  bulletinShowAbsences: false,
  bulletinAutoSignatures: true,
  bulletinQrCodeEnabled: true,
  bulletinFormat: 'competency',
  bulletinOrientation: 'landscape',
  bulletinCustomHeader: 'Année scolaire 2024-2025',
  bulletinGroupByCategory: false,
  bulletinShowCoefficients: true,
  bulletinShowMaxGrades: true,
  preValidationEnabled: false,
  gradeEntryDeadlineDays: 10,
  preValidationDeadlineDays: 4,
  finalValidationDeadlineDays: 5,
  autoLockAfterValidation: false,
  reminderNotificationDays: [3, 1],
  absenceNotJustifiedTreatment: 'exclude',
  absenceJustifiedTreatment: 'retake_required',
  dispenseTreatment: 'exclude',
  fraudTreatment: 'zero_incident',
  retakeEnabled: false,
  retakeMaxDelayDays: 21,
  anomalyDetectionEnabled: false,
  anomalyHighGradeEnabled: false,
  anomalyLowGradeThreshold: 0,
  anomalyIdenticalGrades: false,
  anomalySuddenChangeThreshold: 40,
  anomalyHighFailRateThreshold: 60,
  anomalyMissingGradesHours: 48,
  ...extra,
});

beforeAll(async () => {
  ({ dev, base, close } = await startDevService({ secret: SECRET }));
});
afterAll(() => close());
beforeEach(() => dev.service.reset());

describe('the settings operations', () => {
  it('fit the schema', () => {
    for (const [name, text] of Object.entries(DOCS))
      expect(validate(dev.schema, parse(text)), name).toEqual([]);
  });

  it('seed the school with values of the settings vocabulary', async () => {
    const academic = await ok('GetCurrentSchoolAcademicSettings');
    expect(academic).toMatchObject({
      gradingSystem: 'percentage',
      roundingMode: 'half',
      promotionMode: 'automatic',
    });
    const grading = await ok('GetCurrentSchoolGradingSettings');
    expect(grading).toMatchObject({ bulletinFormat: 'classic', bulletinOrientation: 'portrait' });
    expect(grading.evaluationTypesConfig.map((t) => t.defaultWeight).reduce((a, b) => a + b)).toBe(100);
    const branding = await ok('GetCurrentSchoolBranding');
    expect(branding.watermarkOpacity).toBeGreaterThanOrEqual(5);
    expect(branding.watermarkOpacity).toBeLessThanOrEqual(30);
  });

  const WRITES = [
    ['UpdateSchoolBranding', { schoolId: SCHOOL_ID, input: { motto: 'Autre devise' } }],
    ['UpdateSchoolAcademicSettings', { schoolId: SCHOOL_ID, input: academicInput() }],
    ['UpdateCyclePromotionThresholds', { schoolId: SCHOOL_ID, thresholds: { PRIMAIRE: 60 } }],
    ['UpdateSchoolGradingSettings', { schoolId: SCHOOL_ID, input: gradingInput() }],
  ];
  it.each(WRITES)(
    '%s: only the school’s administrator and director may write',
    async (operationName, variables) => {
      const before = JSON.stringify(school());
      expect((await refused(operationName, variables, null)).code).toBe('UNAUTHENTICATED');
      expect((await refused(operationName, variables, STAFF())).code).toBe('FORBIDDEN');
      expect(
        (await refused(operationName, variables, tokenFor('usr-admin', 'SCHOOL_ADMIN', 'sch-autre'))).code,
      ).toBe('FORBIDDEN');
      expect((await refused(operationName, { ...variables, schoolId: 'sch-autre' })).code).toBe('FORBIDDEN');
      expect(JSON.stringify(school())).toBe(before);
      await ok(operationName, variables, DIRECTOR());
    },
  );
});

describe('school identity and branding', () => {
  const update = (input) => send('UpdateSchoolBranding', { schoolId: SCHOOL_ID, input });

  it('stores the trimmed texts and colours, rebuilds the address and leaves absent fields as stored', async () => {
    const before = { ...school() };
    const answer = await ok('UpdateSchoolBranding', {
      schoolId: SCHOOL_ID,
      input: {
        primaryColor: '#0A7E3D',
        secondaryColor: '#3b82f6',
        accentColor: '#f59e0b',
        watermarkEnabled: true,
        watermarkOpacity: 30,
        name: '  Institut Lumière  ',
        streetNumber: '45',
        streetName: 'Avenue Kasa-Vubu',
        quartier: 'Matonge',
        commune: 'Kalamu',
      },
    });
    expect(answer).toMatchObject({
      name: 'Institut Lumière',
      primaryColor: '#0a7e3d',
      watermarkOpacity: 30,
      address: 'N° 45, Avenue Kasa-Vubu, Quartier Matonge, Kalamu, Kinshasa',
      city: before.city,
      phone: before.phone,
      motto: before.motto,
      epstCode: before.epstCode,
    });
    expect(Date.parse(answer.updatedAt)).toBeGreaterThan(Date.parse(before.updatedAt));
    expect(await ok('GetCurrentSchoolBranding')).toMatchObject({
      name: 'Institut Lumière',
      quartier: 'Matonge',
    });
  });

  it('sets and clears the logo and the seal', async () => {
    const url = 'http://127.0.0.1:3000/files/schools/0123456789abcdef01234567/school-logo-1.png';
    expect((await ok('UpdateSchoolBranding', { schoolId: SCHOOL_ID, input: { logo: url } })).logo).toBe(url);
    expect((await ok('UpdateSchoolBranding', { schoolId: SCHOOL_ID, input: { seal: url } })).seal).toBe(url);
    const cleared = await ok('UpdateSchoolBranding', { schoolId: SCHOOL_ID, input: { logo: null } });
    expect([cleared.logo, cleared.seal]).toEqual([null, url]);
  });

  it.each([
    ['an empty name', { name: '  ' }, "Le nom de l'école est requis"],
    ['a colour that is not #RRGGBB', { secondaryColor: 'blue' }, 'Couleur secondaire invalide'],
    [
      'an opacity under 5',
      { watermarkOpacity: 4 },
      "L'opacité du filigrane doit être comprise entre 5 et 30 %",
    ],
    [
      'an opacity over 30',
      { watermarkOpacity: 31 },
      "L'opacité du filigrane doit être comprise entre 5 et 30 %",
    ],
    ['a malformed e-mail', { email: 'direction@' }, 'Adresse e-mail invalide'],
    ['a logo given inline', { logo: 'data:image/png;base64,AAAA' }, "Logo : adresse d'image invalide"],
    ['a seal of another scheme', { seal: 'javascript:alert(1)' }, "Sceau : adresse d'image invalide"],
  ])('refuses %s and stores none of the input', async (_case, bad, message) => {
    const before = JSON.stringify(school());
    const { errors } = await update({ primaryColor: '#111111', motto: 'Changée', ...bad });
    expect(errors[0].message).toContain(message);
    expect(errors[0].extensions.code).toBe('BAD_USER_INPUT');
    expect(JSON.stringify(school())).toBe(before);
  });
});

describe('academic settings', () => {
  it('stores the 24 fields as sent, the smallest maxima above the largest included', async () => {
    const input = academicInput();
    await ok('UpdateSchoolAcademicSettings', { schoolId: SCHOOL_ID, input });
    const loaded = await ok('GetCurrentSchoolAcademicSettings');
    for (const [key, value] of Object.entries(input)) expect(loaded[key], key).toEqual(value);
    // Fields outside the input keep their values.
    expect(loaded.coefficientsMode).toBe('MAXIMA');
  });

  it('keeps the fields left out or null', async () => {
    await ok('UpdateSchoolAcademicSettings', {
      schoolId: SCHOOL_ID,
      input: { gradingSystem: 'scale20', roundingMode: null },
    });
    expect(school()).toMatchObject({ gradingSystem: 'scale20', roundingMode: 'half', maxMaxima: 100 });
  });

  it.each([
    ['an unknown grading system', { gradingSystem: 'SUR_20' }, 'Système de notation inconnu : SUR_20'],
    ['an unknown rounding', { roundingMode: 'NEAREST' }, "Mode d'arrondi inconnu : NEAREST"],
    ['three decimals', { decimalPlaces: 3 }, 'Nombre de décimales : entre 0 et 2'],
    ['an unknown cycle', { enabledCycles: ['PRIMAIRE', 'LYCEE'] }, 'Cycle inconnu : LYCEE'],
    ['an unknown track', { secondaryTracks: ['PRO'] }, 'Parcours inconnu : PRO'],
    [
      'a technical id among the general sections',
      { enabledSections: ['MECANIQUE'] },
      'Section inconnu : MECANIQUE',
    ],
    ['an empty custom track', { customFilieres: ['  '] }, 'Filières personnalisées : nom vide ou trop long'],
    [
      'a mention missing',
      { mentionThresholds: { excellence: 90 } },
      'Seuil de mention manquant : grandeDistinction',
    ],
    [
      'a mention over 100',
      {
        mentionThresholds: {
          excellence: 120,
          grandeDistinction: 80,
          distinction: 70,
          satisfaction: 60,
          echec: 50,
        },
      },
      'Seuil de mention excellence : entre 0 et 100',
    ],
    [
      'mention thresholds out of order',
      {
        mentionThresholds: {
          excellence: 90,
          grandeDistinction: 70,
          distinction: 80,
          satisfaction: 60,
          echec: 50,
        },
      },
      'Les seuils des mentions doivent décroître : Excellence > Grande Distinction > Distinction > Satisfaction > Échec',
    ],
    ['a threshold over 100', { globalPromotionThreshold: 150 }, 'Seuil global de réussite : entre 0 et 100'],
    [
      'a negative subject limit',
      { maxFailedSubjects: -1 },
      'Nombre max de matières échouées : entre 0 et 100',
    ],
    [
      'class thresholds that are not an object',
      { classPromotionThresholds: [50] },
      'Seuils par classe invalides',
    ],
  ])('refuses %s and stores none of the input', async (_case, extra, message) => {
    const before = JSON.stringify(school());
    const { message: got, code } = await refused('UpdateSchoolAcademicSettings', {
      schoolId: SCHOOL_ID,
      input: academicInput(extra),
    });
    expect([got, code]).toEqual([message, 'BAD_USER_INPUT']);
    expect(JSON.stringify(school())).toBe(before);
  });
});

describe('usage of cycles and sections', () => {
  const cycle = (cycleId) => ok('CheckCycleUsage', { schoolId: SCHOOL_ID, cycleId });
  const section = (sectionId) => ok('CheckSectionUsage', { schoolId: SCHOOL_ID, sectionId });
  const activeClasses = () => dev.service.state.data.classes.filter((c) => c.isActive !== false);

  it('refuses to free a cycle that active classes or subjects use', async () => {
    const humanites = await cycle('HUMANITES');
    const classes = activeClasses().filter((c) => c.cycle === 'HUMANITES');
    expect(humanites).toMatchObject({
      cycleId: 'HUMANITES',
      canDisable: false,
      classesCount: classes.length,
    });
    expect(humanites.classNames).toEqual(classes.map((c) => c.name));
    expect(humanites.errorMessage).toMatch(/^Le cycle "Humanités" est utilisé par \d+ classe\(s\)/);

    expect(await cycle('MATERNELLE')).toEqual({
      cycleId: 'MATERNELLE',
      canDisable: true,
      classesCount: 0,
      subjectsCount: 0,
      classNames: [],
      errorMessage: null,
    });
    expect((await refused('CheckCycleUsage', { schoolId: SCHOOL_ID, cycleId: 'LYCEE' })).message).toBe(
      'Cycle inconnu : LYCEE',
    );
  });

  it("counts the classes of a registry section through the school's section records", async () => {
    const sci = await section('SCIENTIFIQUE');
    expect(sci.classesCount).toBe(activeClasses().filter((c) => c.section === 'sec-sci').length);
    expect(sci.classesCount).toBeGreaterThan(0);
    expect(sci.canDisable).toBe(false);
    // Archived classes of earlier years do not hold a section.
    for (const c of dev.service.state.data.classes) if (c.section === 'sec-lit') c.isActive = false;
    expect(await section('LITTERAIRE')).toMatchObject({ canDisable: true, classesCount: 0 });
    expect(await section('COMMERCIAL')).toMatchObject({ sectionId: 'COMMERCIAL', canDisable: true });
  });

  it('refuses a section that only subjects use, with no class counted', async () => {
    const data = dev.service.state.data;
    data.subjects.push({ ...data.subjects[0], id: 'sub-bio', filieres: ['BIOLOGIE MÉDICALE'] });
    expect(await section('BIOLOGIE MÉDICALE')).toMatchObject({
      canDisable: false,
      classesCount: 0,
      subjectsCount: 1,
      errorMessage:
        'La section "BIOLOGIE MÉDICALE" est utilisée par 1 matière(s) et ne peut pas être désactivée.',
    });
  });
});

describe('promotion thresholds', () => {
  const store = (thresholds, authorization) =>
    send('UpdateCyclePromotionThresholds', { schoolId: SCHOOL_ID, thresholds }, authorization);

  it('stores the whole object and answers it from the school and from the thresholds query', async () => {
    const thresholds = {
      PRIMAIRE: 65,
      CTEB: 50,
      MATERNELLE: 40,
      HUMANITES: { SCIENTIFIQUE: 60, 'BIOLOGIE MÉDICALE': 55.5 },
    };
    expect((await store(thresholds)).data.updateCyclePromotionThresholds).toEqual(thresholds);
    expect((await ok('GetSchoolCyclePromotionThresholds')).cyclePromotionThresholds).toEqual(thresholds);
    expect(await ok('GetCyclePromotionThresholds', { schoolId: SCHOOL_ID })).toMatchObject({
      globalThreshold: 50,
      mode: 'global',
      cycleThresholds: thresholds,
    });
  });

  it.each([
    ['an unknown cycle', { LYCEE: 50 }, 'Cycle inconnu : LYCEE'],
    ['a threshold over 100', { PRIMAIRE: 101 }, 'Seuil de PRIMAIRE : entre 0 et 100'],
    ['a negative threshold', { HUMANITES: { SCIENTIFIQUE: -1 } }, 'Seuil de SCIENTIFIQUE : entre 0 et 100'],
    ['a text threshold', { CTEB: '50' }, 'Seuil invalide pour CTEB'],
    ['Humanités as one number', { HUMANITES: 50 }, 'Seuils des Humanités invalides'],
    ['a list', [50], 'Seuils de promotion invalides'],
  ])('refuses %s and keeps the stored object', async (_case, thresholds, message) => {
    const before = JSON.stringify(school().cyclePromotionThresholds);
    const { errors } = await store(thresholds);
    expect(errors[0].message).toContain(message);
    expect(JSON.stringify(school().cyclePromotionThresholds)).toBe(before);
  });
});

describe('grading and report-card settings', () => {
  it('stores the 34 fields as sent', async () => {
    const input = gradingInput();
    await ok('UpdateSchoolGradingSettings', { schoolId: SCHOOL_ID, input });
    const loaded = await ok('GetCurrentSchoolGradingSettings');
    for (const [key, value] of Object.entries(input)) expect(loaded[key], key).toEqual(value);
  });

  it('keeps an emptied list of evaluation types empty, and an emptied header cleared', async () => {
    await ok('UpdateSchoolGradingSettings', {
      schoolId: SCHOOL_ID,
      input: gradingInput({ evaluationTypesConfig: [], bulletinCustomHeader: '' }),
    });
    const loaded = await ok('GetCurrentSchoolGradingSettings');
    expect(loaded.evaluationTypesConfig).toEqual([]);
    expect(loaded.bulletinCustomHeader).toBeNull();
  });

  const type = (extra) => [{ ...gradingInput().evaluationTypesConfig[0], ...extra }];
  it.each([
    [
      'evaluation types that are not a list',
      { evaluationTypesConfig: { exam: 40 } },
      'une liste est attendue',
    ],
    ['a type without a name', { evaluationTypesConfig: type({ name: ' ' }) }, 'name manquant ou invalide'],
    [
      'a weight of 150',
      { evaluationTypesConfig: type({ defaultWeight: 150 }) },
      'pondération : entre 0 et 100',
    ],
    ['a scale of 0', { evaluationTypesConfig: type({ defaultScale: 0 }) }, 'barème : entre 1 et 100'],
    ['an order of 0', { evaluationTypesConfig: type({ order: 0 }) }, 'ordre invalide'],
    ['an unknown format', { bulletinFormat: 'A4' }, 'Type de bulletin inconnu : A4'],
    ['an unknown orientation', { bulletinOrientation: 'PORTRAIT' }, 'Orientation inconnu : PORTRAIT'],
    [
      'an unknown absence rule',
      { absenceJustifiedTreatment: 'zero' },
      'Traitement des absences justifiées inconnu',
    ],
    ['a negative deadline', { gradeEntryDeadlineDays: -2 }, 'Délai saisie des notes : entre 0 et 365'],
    ['a low-mark alert over 100', { anomalyLowGradeThreshold: 120 }, 'Note très basse : entre 0 et 100'],
    ['reminder days that are not whole', { reminderNotificationDays: [1.5] }, 'Jours de rappel'],
    ['an empty fraud rule', { fraudTreatment: ' ' }, 'Traitement des fraudes manquant'],
  ])('refuses %s and stores none of the input', async (_case, extra, message) => {
    const before = JSON.stringify(school());
    const { message: got, code } = await refused('UpdateSchoolGradingSettings', {
      schoolId: SCHOOL_ID,
      input: gradingInput(extra),
    });
    expect(got).toContain(message);
    expect(code).toBe('BAD_USER_INPUT');
    expect(JSON.stringify(school())).toBe(before);
  });
});

describe.skipIf(WEB_DOCUMENTS.length === 0)("the settings pages' documents", () => {
  it('fit the schema', () => {
    for (const [path, doc] of WEB_DOCUMENTS) {
      const errors = validate(dev.schema, doc).filter((e) => !/is never used/.test(e.message));
      expect(errors, `${path}: ${print(doc).slice(0, 80)}`).toEqual([]);
    }
  });

  it('are each among the operations the tests send', () => {
    const names = WEB_DOCUMENTS.flatMap(([, doc]) =>
      doc.definitions.filter((d) => d.kind === 'OperationDefinition').map((d) => d.name.value),
    );
    for (const name of names) expect(Object.keys(DOCS), name).toContain(name);
    expect(names.length).toBeGreaterThan(0);
  });
});
