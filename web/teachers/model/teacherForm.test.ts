import { describe, expect, it } from 'vitest';
import {
  buildTeacherFormData,
  checkPhotoFile,
  documentIcon,
  formatFileSize,
  initialTeacherFormValues,
  initialTickedSubjectIds,
  pendingDocumentId,
  photoUploadErrorText,
  toWordCapitals,
  validateTeacherForm,
  type TeacherFormValues,
} from './teacherForm';
import { specializationsFromSpeciality } from './teacher';
import { teacherRecord } from './testTeachers';

const NOW = Date.UTC(2025, 5, 15, 10);
const subjects = [
  { id: 's-math', name: 'Mathématiques', code: 'MATH' },
  { id: 's-phys', name: 'Physique', code: 'PHYS' },
];

function filled(fields: Partial<TeacherFormValues> = {}): TeacherFormValues {
  return {
    ...initialTeacherFormValues(undefined, NOW),
    lastName: 'KABILA',
    firstName: 'Jean',
    phone: '+243 810 000 111',
    streetNumber: '12',
    streetName: 'Avenue de la Paix',
    commune: 'Gombe',
    ...fields,
  };
}

describe('teacher form values', () => {
  it('starts a new teacher with the creation defaults', () => {
    expect(initialTeacherFormValues(undefined, NOW)).toMatchObject({
      gender: 'M',
      category: 'ENSEIGNANT_TITULAIRE',
      contractType: 'CDI',
      contractStartDate: '2025-06-15',
      maxHoursPerWeek: 20,
      paymentMode: 'BANK_TRANSFER',
      salary: undefined,
    });
  });

  it('takes an edited teacher, dates cut at the time part and names joined', () => {
    const teacher = teacherRecord({
      id: 't',
      birthDate: '1985-03-02T00:00:00.000Z',
      contractEndDate: '2026-01-31T00:00:00Z',
      specializations: specializationsFromSpeciality('t', 'Physique, Chimie'),
    });
    const values = initialTeacherFormValues(teacher);
    expect(values.birthDate).toBe('1985-03-02');
    expect(values.contractEndDate).toBe('2026-01-31');
    expect(values.speciality).toBe('Physique, Chimie');
    expect(initialTickedSubjectIds(teacher, subjects)).toEqual(['s-phys']);
  });

  it('capitalises each word of the commune and keeps double spaces', () => {
    expect(toWordCapitals('MONT  NGAFULA')).toBe('Mont  Ngafula');
  });
});

describe('validateTeacherForm', () => {
  const year = new Date(NOW).getFullYear();
  it.each([
    [
      'empty names',
      { firstName: ' ', lastName: '' },
      { firstName: 'Le prénom est requis', lastName: 'Le nom est requis' },
    ],
    ['18 years back in December', { birthDate: `${year - 18}-12-31` }, {}],
    [
      '17 years back',
      { birthDate: `${year - 17}-01-01` },
      { birthDate: "L'enseignant doit avoir au moins 18 ans" },
    ],
    ['71 years back', { birthDate: `${year - 71}-01-15` }, { birthDate: "L'âge maximum est de 70 ans" }],
    ['a +243 number in groups', { phone: '+243 812 345 678' }, {}],
    ['ten digits joined by -', { phone: '081-234-5678' }, {}],
    ['eight digits', { phone: '12345678' }, { phone: 'Format de téléphone invalide' }],
    ['no phone', { phone: '  ' }, { phone: 'Le téléphone est requis' }],
    ['a bad e-mail', { email: 'jean@ecole' }, { email: "Format d'email invalide" }],
    [
      'a missing address',
      { streetNumber: '', streetName: ' ', commune: '' },
      {
        streetNumber: 'Le numéro de la voie est requis',
        streetName: 'Le nom de la voie est requis',
        commune: 'La commune est requise',
      },
    ],
  ])('step 1 with %s', (_label, fields, expected) => {
    expect(validateTeacherForm(filled(fields), 'personal', NOW)).toEqual(expected);
  });

  it.each([
    [
      'a CDD without end',
      { contractType: 'CDD' as const, contractEndDate: '' },
      { contractEndDate: 'La date de fin est requise pour un CDD' },
    ],
    [
      'an end before the start',
      { contractType: 'STAGE' as const, contractStartDate: '2025-06-01', contractEndDate: '2025-06-01' },
      { contractEndDate: 'La date de fin doit être après la date de début' },
    ],
    [
      'a CDI with an old end date',
      { contractType: 'CDI' as const, contractStartDate: '2025-06-01', contractEndDate: '2020-01-01' },
      {},
    ],
    ['0 hours', { maxHoursPerWeek: 0 }, { maxHoursPerWeek: 'La charge horaire doit être positive' }],
    ['41 hours', { maxHoursPerWeek: 41 }, { maxHoursPerWeek: 'La charge horaire maximale est de 40h' }],
    ['40 hours', { maxHoursPerWeek: 40 }, {}],
  ])('step 2 with %s', (_label, fields, expected) => {
    expect(validateTeacherForm(filled(fields), 'all', NOW)).toEqual(expected);
  });

  it('checks only step 1 for "Suivant"', () => {
    expect(validateTeacherForm(filled({ maxHoursPerWeek: 0, firstName: '' }), 'personal', NOW)).toEqual({
      firstName: 'Le prénom est requis',
    });
  });
});

describe('buildTeacherFormData', () => {
  const base = { subjects, schoolId: 'sch-1', uploadedDocuments: [] };

  it('leaves out empty texts, a zero salary and the end date of a CDI', () => {
    const data = buildTeacherFormData(filled({ salary: 0, contractEndDate: '2026-01-01', paymentMode: '' }), {
      ...base,
      tickedIds: [],
    });
    expect(data).toEqual({
      firstName: 'Jean',
      lastName: 'KABILA',
      gender: 'M',
      phone: '+243 810 000 111',
      category: 'ENSEIGNANT_TITULAIRE',
      contractType: 'CDI',
      maxHoursPerWeek: 20,
      schoolId: 'sch-1',
      streetNumber: '12',
      streetName: 'Avenue de la Paix',
      commune: 'Gombe',
      contractStartDate: '2025-06-15',
    });
  });

  it('sends ticked subjects in ticking order, else the former names without ids', () => {
    const ticked = buildTeacherFormData(filled(), { ...base, tickedIds: ['s-phys', 's-math', 'gone'] });
    expect(ticked.speciality).toBe('Physique, Mathématiques');
    expect(ticked.subjectIds).toEqual(['s-phys', 's-math', 'gone']);
    const kept = buildTeacherFormData(filled({ speciality: 'Latin, Grec' }), { ...base, tickedIds: [] });
    expect(kept.speciality).toBe('Latin, Grec');
    expect(kept).not.toHaveProperty('subjectIds');
  });

  it('keeps the end date of a CDD and the uploaded documents', () => {
    const doc = {
      url: 'http://x/d.pdf',
      type: 'CV' as const,
      name: 'd.pdf',
      fileSize: 10,
      mimeType: 'application/pdf',
    };
    const data = buildTeacherFormData(
      filled({ contractType: 'CDD', contractEndDate: '2026-01-01', salary: 300 }),
      {
        ...base,
        tickedIds: [],
        uploadedDocuments: [doc],
      },
    );
    expect(data).toMatchObject({ contractEndDate: '2026-01-01', salary: 300, uploadedDocuments: [doc] });
  });
});

describe('form helpers', () => {
  it.each([
    [{ name: 'p.png', type: 'image/png', size: 5_242_880 }, null],
    [{ name: 'p.png', type: 'image/png', size: 5_242_881 }, "L'image ne doit pas dépasser 5MB"],
    [{ name: 'P.JPG', type: 'image/jpeg', size: 100 }, null],
    [{ name: 'p.webp', type: 'image/webp', size: 100 }, 'Format accepté : PNG, JPEG ou JPG uniquement'],
    [{ name: 'p.gif', type: 'image/png', size: 100 }, 'Format accepté : PNG, JPEG ou JPG uniquement'],
  ])('photo %j', (file, expected) => {
    expect(checkPhotoFile(file)).toBe(expected);
  });

  it.each([
    [new Error('Authentication required'), 'Session expirée. Veuillez vous reconnecter.'],
    [new TypeError('Failed to fetch'), 'Serveur non disponible. La photo sera ajoutée manuellement.'],
    [
      new Error('NetworkError when attempting'),
      'Serveur non disponible. La photo sera ajoutée manuellement.',
    ],
    [new Error('Fichier trop grand'), 'Fichier trop grand'],
    [new Error(''), "Erreur lors de l'upload de la photo"],
  ])('photo failure %s', (error, text) => {
    expect(photoUploadErrorText(error)).toBe(text);
  });

  it.each([
    [1023, '1023 B'],
    [1024, '1.0 KB'],
    [1536, '1.5 KB'],
    [1024 * 1024, '1.0 MB'],
  ])('size %i is %s', (bytes, text) => {
    expect(formatFileSize(bytes)).toBe(text);
  });

  it.each([
    ['a.PDF', '📄'],
    ['a.webp', '🖼️'],
    ['a.docx', '📝'],
    ['a.txt', '📎'],
  ])('icon of %s', (name, icon) => {
    expect(documentIcon(name)).toBe(icon);
  });

  it('makes document ids of the time and nine base-36 characters', () => {
    expect(pendingDocumentId(1700000000000, () => 0.5)).toBe('doc-1700000000000-iiiiiiiii');
    expect(pendingDocumentId()).toMatch(/^doc-\d+-[0-9a-z]{9}$/);
  });
});
