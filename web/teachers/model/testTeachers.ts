// A teacher record for tests: an active CDI teacher with the given fields.
import { toTeacherRecord, type TeacherRecord } from './teacher';

export function teacherRecord(fields: Partial<TeacherRecord> & { id: string }): TeacherRecord {
  return {
    ...toTeacherRecord({ id: fields.id, firstName: 'Jean', lastName: 'KABILA', gender: 'M' }),
    teacherCode: `ENS-${fields.id}`,
    category: 'ENSEIGNANT_TITULAIRE',
    status: 'ACTIF',
    contractType: 'CDI',
    ...fields,
  };
}
