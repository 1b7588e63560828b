// The demo school's parents, pupils' details, enrolment history and portal accounts.
import { randomBytes } from 'node:crypto';
import { hashPassword } from '../../passwords.mjs';
import { blankParent } from './records.mjs';
import { DAY, ENROLLMENT_TYPES, HOUR, iso, PROVISIONAL_PASSWORD_LIFETIME_MS } from './rules.mjs';

// Seeded accounts have long since chosen their own password, which nobody here knows.
let seededHash = null;
const unknownPasswordHash = () => (seededHash ??= hashPassword(randomBytes(24).toString('base64')));

export function seed(data) {
  const now = Date.now();
  const created = '2024-08-20T08:00:00.000Z';
  data.studentsArea = { sequence: 1 };

  const parentDetails = {
    'par-1': {
      parentId10: '2420000001',
      gender: 'M',
      email: 'albert.kabongo@gmail.com',
      streetNumber: '45',
      streetName: 'Avenue Kasa-Vubu',
      neighborhood: 'Matonge',
      commune: 'Kalamu',
      city: 'Kinshasa',
      address: '45, Avenue Kasa-Vubu, Q/Matonge, C/Kalamu, Kinshasa',
      birthDate: '1978-04-11T00:00:00.000Z',
      profession: 'Commerçant(e)',
      employer: 'Établissements Kabongo',
      nationalId: 'CE-104588213',
      nationalIdType: 'CARTE_ELECTEUR',
    },
    'par-2': {
      parentId10: '2420000002',
      gender: 'F',
      email: 'solange.mbala@yahoo.fr',
      address: 'Avenue des Écoles 8, Lemba, Kinshasa',
      profession: 'Infirmier(ère)',
      employer: 'Cliniques universitaires',
      nationalIdType: 'PASSEPORT',
      nationalId: 'OP1234567',
    },
  };
  for (const parent of data.parents) {
    Object.assign(parent, blankParent(), parentDetails[parent.id] ?? {}, {
      schoolId: data.school.id,
      createdAt: created,
      updatedAt: created,
    });
  }
  data.parents.push(
    {
      ...blankParent(),
      id: 'par-3',
      parentId10: '2420000003',
      firstName: 'Joseph',
      lastName: 'Nzuzi',
      postName: 'Makiese',
      gender: 'M',
      phone: '+243 815 555 666',
      streetNumber: '7',
      streetName: 'Rue Lukusa',
      commune: 'Gombe',
      city: 'Kinshasa',
      address: '7, Rue Lukusa, C/Gombe, Kinshasa',
      profession: 'Fonctionnaire',
      nationalIdType: 'CARTE_ELECTEUR',
      schoolId: data.school.id,
      createdAt: '2024-11-04T09:10:00.000Z',
      updatedAt: '2024-11-04T09:10:00.000Z',
    },
    {
      ...blankParent(),
      id: 'par-4',
      firstName: 'Thérèse',
      lastName: 'Lukusa',
      gender: 'F',
      phone: '0898765432',
      address: 'Quartier Yolo-Sud, Kalamu',
      profession: 'Enseignant(e)',
      schoolId: data.school.id,
      createdAt: created,
      updatedAt: created,
    },
  );

  const byId = new Map(data.students.map((s) => [s.id, s]));
  const studentDetails = {
    'stu-1': {
      address: '8, Avenue des Écoles, Lemba',
      bloodGroup: 'O+',
      allergies: 'Arachides',
      emergencyContact: 'Solange Mbala +243 990 333 444',
    },
    'stu-2': { address: '45, Avenue Kasa-Vubu, Q/Matonge, C/Kalamu', commune: 'Kalamu' },
    'stu-3': { address: 'Avenue des Écoles 8, Lemba, Kinshasa', notes: 'Déléguée de classe.\nTrès assidue.' },
    'stu-4': {
      entryMotif: 'TRANSFERT',
      previousSchool: 'Complexe scolaire Les Bambous',
      previousClass: '8ème année',
      previousResult: '68%',
      address: 'Quartier Yolo-Sud, Kalamu',
      commune: 'Kalamu',
    },
    'stu-5': { address: '7, Rue Lukusa, C/Gombe', commune: 'Gombe', entryDate: '2024-11-04T00:00:00.000Z' },
  };
  for (const [id, details] of Object.entries(studentDetails)) Object.assign(byId.get(id) ?? {}, details);
  byId.get('stu-5')?.links.push(['pl-5', 'PERE', 'par-3']);
  byId.get('stu-4')?.links.push(['pl-4', 'TUTRICE', 'par-4']);

  // Enrolment history, newest first; the pending one of Ruth Nzuzi waits for its payment.
  const className = (id) => data.classes.find((c) => c.id === id)?.name ?? null;
  data.enrollments = [];
  for (const s of data.students) {
    const pending = s.status === 'NOUVEAU';
    data.enrollments.push({
      id: `enr-${s.id}`,
      studentId: s.id,
      type:
        ENROLLMENT_TYPES[s.entryMotif] ??
        (s.id === 'stu-2' || s.id === 'stu-3' ? 'REINSCRIPTION' : 'INSCRIPTION'),
      status: pending ? 'EN_ATTENTE' : 'VALIDEE',
      academicYear: s.academicYear,
      fromClassName: s.previousClass ?? null,
      toClassName: className(s.classId),
      motif: s.entryMotif,
      previousResult: s.previousResult ?? null,
      decision: null,
      createdAt: pending ? '2024-11-04T09:12:00.000Z' : s.enrolledAt,
      validatedAt: pending ? null : s.enrolledAt,
      rejectionReason: null,
      enrollmentFee: pending ? null : 50,
      paymentMode: pending ? null : 'CASH',
      paymentReference: null,
    });
  }
  for (const [studentId, decision, toClassName] of [
    ['stu-2', 'ADMIS', '6ème Primaire A'],
    ['stu-3', 'ADMIS', '6ème Primaire B'],
  ]) {
    data.enrollments.push({
      id: `enr-${studentId}-2023`,
      studentId,
      type: 'INSCRIPTION',
      status: 'VALIDEE',
      academicYear: '2023-2024',
      fromClassName: null,
      toClassName,
      motif: 'NOUVEAU',
      previousResult: null,
      decision,
      createdAt: '2023-08-25T10:00:00.000Z',
      validatedAt: '2023-08-25T10:00:00.000Z',
      rejectionReason: null,
      enrollmentFee: 50,
      paymentMode: 'CASH',
      paymentReference: null,
    });
  }

  // Portal accounts: Josué Lukusa and his guardian have none yet; Solange Mbala
  // regenerated hers three hours ago, so hers waits for the next day.
  const account = (entityType, entityId, loginId10, extra = {}) => ({
    entityType,
    entityId,
    loginId10,
    passwordHash: unknownPasswordHash(),
    passwordExpiresAt: null,
    lastRegeneratedAt: null,
    ...extra,
  });
  data.portalAccounts = [
    account('STUDENT', 'stu-1', '2410000001'),
    account('STUDENT', 'stu-2', '2410000002'),
    account('STUDENT', 'stu-3', '2410000003'),
    account('STUDENT', 'stu-5', '2410000005', {
      passwordExpiresAt: iso(now + 5 * DAY),
      lastRegeneratedAt: iso(now - 2 * DAY),
    }),
    account('PARENT', 'par-1', '2420000001'),
    account('PARENT', 'par-2', '2420000002', {
      passwordExpiresAt: iso(now - 3 * HOUR + PROVISIONAL_PASSWORD_LIFETIME_MS),
      lastRegeneratedAt: iso(now - 3 * HOUR),
    }),
    account('PARENT', 'par-3', '2420000003', {
      passwordExpiresAt: iso(now + 5 * DAY),
      lastRegeneratedAt: iso(now - 2 * DAY),
    }),
  ];
}
