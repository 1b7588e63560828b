import type { TeacherRecord } from '../model/teacher';

/** A teacher record for the dialog tests, with the fields a test cares about overridden. */
export function teacherRecord(fields: Partial<TeacherRecord> = {}): TeacherRecord {
  return {
    id: 't-1',
    userId: 'u-1',
    schoolId: 'sch-lumiere',
    teacherCode: 'ENS-001',
    firstName: 'Jean',
    lastName: 'Kabila',
    postName: 'Mutombo',
    gender: 'M',
    birthDate: '',
    birthPlace: '',
    phone: '0812345678',
    email: 'jean.kabila@lumiere.cd',
    streetNumber: '',
    streetName: '',
    neighborhood: '',
    commune: '',
    address: '',
    photoUrl: '',
    category: 'ENSEIGNANT_TITULAIRE',
    status: 'ACTIF',
    contractType: 'CDI',
    contractStartDate: '2024-09-02',
    contractEndDate: '',
    maxHoursPerWeek: 24,
    currentHoursPerWeek: 18,
    specializations: [],
    teachableCycles: [],
    teachableNiveaux: [],
    documents: [],
    createdAt: '2024-08-20T10:00:00.000Z',
    updatedAt: null,
    ...fields,
  };
}
