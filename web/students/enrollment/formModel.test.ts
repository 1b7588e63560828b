import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  INITIAL_ENROLLMENT_FORM,
  applyEnrollmentDraft,
  computeAgeWarning,
  enrollmentFormReducer,
  firstMessagesByField,
  parseEnrollmentDraft,
  serializeEnrollmentDraft,
  studentEditSchema,
  validateEnrollmentStep,
  type EnrollmentFormData,
} from './formModel';

const form = (changes: Partial<EnrollmentFormData> = {}): EnrollmentFormData => ({
  ...INITIAL_ENROLLMENT_FORM,
  lastName: 'KABILA',
  firstName: 'Grâce',
  birthDate: '2015-04-12',
  ...changes,
});

afterEach(() => {
  vi.useRealTimers();
});

describe('identity step', () => {
  it.each([
    ['one-letter surname', { lastName: 'K' }, 'lastName', 'Le nom doit contenir au moins 2 caractères'],
    [
      'empty surname shows the length rule only',
      { lastName: '' },
      'lastName',
      'Le nom doit contenir au moins 2 caractères',
    ],
    ['surname with a digit', { lastName: 'KAB1LA' }, 'lastName', 'Le nom contient des caractères invalides'],
    [
      'too long surname',
      { lastName: 'A'.repeat(51) },
      'lastName',
      'Le nom ne peut pas dépasser 50 caractères',
    ],
    ['short first name', { firstName: 'G' }, 'firstName', 'Le prénom doit contenir au moins 2 caractères'],
    [
      'first name with a symbol',
      { firstName: 'Grâce!' },
      'firstName',
      'Le prénom contient des caractères invalides',
    ],
    [
      'post-name with a digit',
      { postName: 'M2' },
      'postName',
      'Le post-nom contient des caractères invalides',
    ],
    [
      'long post-name',
      { postName: 'B'.repeat(51) },
      'postName',
      'Le post-nom ne peut pas dépasser 50 caractères',
    ],
    ['missing birth date', { birthDate: '' }, 'birthDate', 'La date de naissance est requise'],
    ['unreadable birth date', { birthDate: '2015-13-45' }, 'birthDate', 'Date de naissance invalide'],
    [
      'long birth place',
      { birthPlace: 'x'.repeat(101) },
      'birthPlace',
      'Le lieu de naissance ne peut pas dépasser 100 caractères',
    ],
  ] as const)('%s', (_name, changes, key, message) => {
    const errors = validateEnrollmentStep(1, form(changes as Partial<EnrollmentFormData>));
    expect(errors).toEqual({ [key]: message });
  });

  it('accepts accents, apostrophes, hyphens, inner spaces, a one-letter or empty post-name and no birth place', () => {
    expect(
      validateEnrollmentStep(1, form({ lastName: "N'DIAYE-MÜLLER", firstName: 'Jean Ève', postName: 'M' })),
    ).toEqual({});
    expect(validateEnrollmentStep(1, form({ postName: '', birthPlace: '' }))).toEqual({});
  });

  it('accepts today as a birth date and refuses tomorrow', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2025-06-10T15:30:00Z'));
    expect(validateEnrollmentStep(1, form({ birthDate: '2025-06-10' }))).toEqual({});
    expect(validateEnrollmentStep(1, form({ birthDate: '2025-06-11' }))).toEqual({
      birthDate: 'Date de naissance invalide',
    });
  });

  it('refuses a gender other than M or F', () => {
    expect(validateEnrollmentStep(1, form({ gender: 'X' as 'M' }))).toEqual({
      gender: 'Le genre est requis',
    });
  });
});

describe('schooling step', () => {
  const placed = { cycle: 'PRIMAIRE', niveau: '3EME_PRIMAIRE', division: 'A', classId: 'cls-1' };

  it('lists class then cycle, level and division when nothing is chosen', () => {
    const errors = validateEnrollmentStep(2, form());
    expect(Object.keys(errors)).toEqual(['classId', 'cycle', 'niveau', 'division']);
    expect(Object.values(errors)[0]).toBe('La classe est requise');
  });

  it.each([
    ['a blank division', { division: '  ' }, { division: 'Division requise (ex: A, B, C)' }],
    [
      'HUMANITES without a section',
      { cycle: 'HUMANITES' },
      { filiere: 'Section/Orientation requise pour le cycle terminal' },
    ],
    ['HUMANITES with a section', { cycle: 'HUMANITES', filiere: 'SCIENTIFIQUE' }, {}],
    ['an unknown motive', { entryMotif: 'AUTRE' }, { entryMotif: "Le motif d'entrée est requis" }],
    [
      'a long former school',
      { previousSchool: 's'.repeat(201) },
      { previousSchool: "Le nom de l'école précédente ne peut pas dépasser 200 caractères" },
    ],
    [
      'a long former result',
      { previousResult: 'r'.repeat(51) },
      { previousResult: 'Le résultat ne peut pas dépasser 50 caractères' },
    ],
    [
      'a long former class',
      { previousClass: 'c'.repeat(101) },
      { previousClass: 'Le nom de la classe ne peut pas dépasser 100 caractères' },
    ],
    ['a complete placement', {}, {}],
  ] as const)('%s', (_name, changes, expected) => {
    expect(validateEnrollmentStep(2, form({ ...placed, ...changes }))).toEqual(expected);
  });
});

describe('parent step', () => {
  it.each([
    ['no parent chosen', {}, { parentId: 'Sélectionnez ou créez un parent' }],
    ['an existing parent', { parentId: 'par-1' }, {}],
    [
      'a blank new parent',
      {
        createNewParent: true,
        newParent: { ...INITIAL_ENROLLMENT_FORM.newParent, lastName: ' ', phone: '' },
      },
      { 'newParent.lastName': 'Nom du parent requis', 'newParent.phone': 'Téléphone du parent requis' },
    ],
    [
      'a new parent with name and phone only',
      {
        createNewParent: true,
        newParent: { ...INITIAL_ENROLLMENT_FORM.newParent, lastName: 'MBALA', phone: '+243810000000' },
      },
      {},
    ],
  ] as const)('%s', (_name, changes, expected) => {
    expect(validateEnrollmentStep(3, form(changes as Partial<EnrollmentFormData>))).toEqual(expected);
  });
});

describe('payment step', () => {
  it.each([
    ['amount 0 passes', { paymentAmount: 0, paymentReference: 'R-1' }, {}],
    [
      'negative amount',
      { paymentAmount: -5, paymentReference: 'R-1' },
      { enrollmentFee: 'Le montant doit être positif' },
    ],
    [
      'not a number',
      { paymentAmount: Number.NaN, paymentReference: 'R-1' },
      { enrollmentFee: 'Le montant est requis' },
    ],
    ['empty reference', { paymentAmount: 20 }, { paymentReference: 'La référence de paiement est requise' }],
    [
      'long reference',
      { paymentReference: 'x'.repeat(101) },
      { paymentReference: 'La référence ne peut pas dépasser 100 caractères' },
    ],
    [
      'unknown mode',
      { paymentMode: 'CHEQUE', paymentReference: 'R-1' },
      { paymentMode: 'Le mode de paiement est requis' },
    ],
    [
      'deferred ignores the rest',
      { paymentReceived: false, paymentAmount: -1, paymentMode: 'X', paymentReference: '' },
      {},
    ],
  ] as const)('%s', (_name, changes, expected) => {
    expect(validateEnrollmentStep(4, form(changes as Partial<EnrollmentFormData>))).toEqual(expected);
  });

  it('has no rule on the confirmation step', () => {
    expect(validateEnrollmentStep(5, form({ lastName: '' }))).toEqual({});
  });
});

describe('student edit rules', () => {
  const valid = { lastName: 'KABILA', firstName: 'Grâce', gender: 'F', birthDate: '2012-01-05' };

  it('checks every merged set and drops unknown keys', () => {
    const parsed = studentEditSchema.safeParse({
      ...valid,
      classId: '',
      entryMotif: 'ANY',
      bloodGroup: '',
      extra: 1,
    });
    expect(parsed.success).toBe(true);
    expect(parsed.data).not.toHaveProperty('extra');

    const failed = studentEditSchema.safeParse({
      ...valid,
      bloodGroup: 'C+',
      address: 'a'.repeat(201),
      province: 'p'.repeat(101),
      allergies: 'a'.repeat(501),
      notes: 'n'.repeat(1001),
      previousResult: 'r'.repeat(51),
    });
    expect(failed.success).toBe(false);
    expect(firstMessagesByField(failed.error!.issues)).toEqual({
      address: "L'adresse ne peut pas dépasser 200 caractères",
      province: 'La province ne peut pas dépasser 100 caractères',
      previousResult: 'Le résultat ne peut pas dépasser 50 caractères',
      bloodGroup: 'Groupe sanguin invalide (ex: A+, O-)',
      allergies: 'Les allergies ne peuvent pas dépasser 500 caractères',
      notes: 'Les notes ne peuvent pas dépasser 1000 caractères',
    });
  });

  it.each(['A+', 'B-', 'AB+', 'O-'])('accepts blood group %s', (bloodGroup) => {
    expect(studentEditSchema.safeParse({ ...valid, bloodGroup }).success).toBe(true);
  });
});

describe('computeAgeWarning', () => {
  const today = new Date(2025, 5, 10);

  it.each([
    ['seven in MATERNELLE', '2018-01-01', 'MATERNELLE', null],
    [
      'eleven in PRIMAIRE',
      '2014-01-01',
      'PRIMAIRE',
      "L'élève a 11 ans. L'âge maximum toléré pour ce cycle est 10 ans (tolérance redoublants incluse).",
    ],
    ['five in PRIMAIRE', '2020-01-01', 'PRIMAIRE', "L'élève a 5 ans. L'âge minimum pour ce cycle est 6 ans."],
    [
      'birthday tomorrow keeps the younger age',
      '2019-06-11',
      'PRIMAIRE',
      "L'élève a 5 ans. L'âge minimum pour ce cycle est 6 ans.",
    ],
    ['birthday today counts', '2019-06-10', 'PRIMAIRE', null],
    ['cycle without a window', '2000-01-01', 'SECONDAIRE', null],
    ['no cycle', '2000-01-01', '', null],
    ['no birth date', '', 'PRIMAIRE', null],
  ])('%s', (_name, birthDate, cycle, expected) => {
    expect(computeAgeWarning(birthDate, cycle, today)).toBe(expected);
  });
});

describe('enrollmentFormReducer', () => {
  it('sets fields, parent fields and the year, resets, and ignores unknown actions', () => {
    let state = enrollmentFormReducer(INITIAL_ENROLLMENT_FORM, {
      type: 'SET_FIELD',
      field: 'lastName',
      value: 'KABILA',
    });
    state = enrollmentFormReducer(state, {
      type: 'SET_NEW_PARENT_FIELD',
      field: 'phone',
      value: '0810000000',
    });
    state = enrollmentFormReducer(state, { type: 'SET_ACADEMIC_YEAR', value: '2025-2026' });
    expect(state).toMatchObject({
      lastName: 'KABILA',
      academicYear: '2025-2026',
      newParent: { phone: '0810000000', gender: 'M' },
    });
    expect(INITIAL_ENROLLMENT_FORM.newParent.phone).toBe('');
    expect(enrollmentFormReducer(state, { type: 'UNKNOWN' } as never)).toBe(state);
    expect(enrollmentFormReducer(state, { type: 'RESET' })).toEqual(INITIAL_ENROLLMENT_FORM);
  });
});

describe('draft', () => {
  it('round-trips the form and the step', () => {
    const saved = form({
      newParent: { ...INITIAL_ENROLLMENT_FORM.newParent, lastName: 'MBALA' },
      createNewParent: true,
    });
    const draft = parseEnrollmentDraft(serializeEnrollmentDraft(saved, 3));
    expect(draft?.step).toBe(3);
    expect(applyEnrollmentDraft(INITIAL_ENROLLMENT_FORM, draft!)).toEqual(saved);
  });

  it.each([7, 0, '3', 2.5, null])('restores the fields but not a step of %j', (step) => {
    const draft = parseEnrollmentDraft(JSON.stringify({ lastName: 'KABILA', _step: step }));
    expect(draft?.step).toBeNull();
    expect(applyEnrollmentDraft(INITIAL_ENROLLMENT_FORM, draft!).lastName).toBe('KABILA');
  });

  it('merges a partial parent over the current one and skips a parent that is not an object', () => {
    const partial = parseEnrollmentDraft(JSON.stringify({ newParent: { phone: '081' } }))!;
    expect(applyEnrollmentDraft(INITIAL_ENROLLMENT_FORM, partial).newParent).toEqual({
      ...INITIAL_ENROLLMENT_FORM.newParent,
      phone: '081',
    });
    const broken = parseEnrollmentDraft(JSON.stringify({ newParent: null, city: 'Kinshasa' }))!;
    expect(applyEnrollmentDraft(INITIAL_ENROLLMENT_FORM, broken)).toEqual({
      ...INITIAL_ENROLLMENT_FORM,
      city: 'Kinshasa',
    });
  });

  it.each(['{not json', '', '42', '[1,2]', 'null'])('ignores the text %j', (text) => {
    expect(parseEnrollmentDraft(text)).toBeNull();
  });
});
