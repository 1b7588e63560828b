// Students area: one student's record, its edits and deletion, the enrolment of
// new pupils (with a known or a new parent), the validation of a pending
// enrolment, the parents of the school and the portal accounts of students and
// parents. Provisional passwords appear only in the answer that makes them; the
// state keeps their scrypt hash, as it does for staff accounts.
import { randomBytes, randomInt } from 'node:crypto';
import { GraphQLError } from 'graphql';
import { hashPassword } from '../passwords.mjs';
import { badInput, unauthenticated } from '../resolvers.mjs';
import { createQueryMemo, firstBy, groupedBy, withinQueries } from './queryMemo.mjs';

export const sdl = `
extend type Query {
  student(id: String!): Student
  checkStudentDuplicates(
    schoolId: String!
    firstName: String!
    lastName: String!
    birthDate: DateTime!
    postName: String
  ): StudentDuplicateCheck!
  parents(schoolId: String): [Parent!]!
  studentAccessInfo(studentId: String!): StudentAccessInfo
  parentAccessInfo(parentId: String!): ParentAccessInfo
}

extend type Mutation {
  updateStudent(id: String!, input: UpdateStudentInput!): Student!
  deleteStudent(id: String!): Student!
  validateEnrollment(input: ValidateEnrollmentInput!): ValidateEnrollmentResult!
  enrollStudent(input: EnrollStudentInput!): EnrollStudentResult!
  enrollStudentWithParent(input: EnrollStudentWithParentInput!): EnrollStudentResult!
  regenerateCredentials(input: RegenerateCredentialsInput!): RegeneratedCredentials!
  updateParent(id: String!, input: UpdateParentInput!): Parent!
}

extend type ParentLink {
  parentId: String
}

extend type Parent {
  parentId10: String
  postName: String
  gender: String
  email: String
  address: String
  streetNumber: String
  streetName: String
  neighborhood: String
  commune: String
  city: String
  birthDate: DateTime
  profession: String
  employer: String
  nationalId: String
  nationalIdType: String
  schoolId: String
  createdAt: DateTime
  updatedAt: DateTime
  studentLinks: [ParentStudentLink!]!
}

type ParentStudentLink {
  id: ID!
  relationship: String
  student: Student!
}

extend type Enrollment {
  type: String
  academicYear: String
  fromClassName: String
  toClassName: String
  motif: String
  previousResult: String
  decision: String
  createdAt: DateTime
  validatedAt: DateTime
  rejectionReason: String
}

type StudentDuplicateCheck {
  hasDuplicate: Boolean!
  message: String
  potentialDuplicates: [Student!]!
}

"A null or empty text clears an optional field; an absent one stays as stored."
input UpdateStudentInput {
  firstName: String
  lastName: String
  postName: String
  gender: String
  birthDate: String
  birthPlace: String
  birthProvince: String
  nationality: String
  address: String
  commune: String
  city: String
  province: String
  classId: String
  entryMotif: String
  previousSchool: String
  previousResult: String
  previousClass: String
  bloodGroup: String
  allergies: String
  medicalConditions: String
  emergencyContact: String
  notes: String
}

input ValidateEnrollmentInput {
  enrollmentId: String!
  approve: Boolean!
  enrollmentFee: Float
  paymentMode: String
  paymentReference: String
  rejectionReason: String
}

type ValidateEnrollmentResult {
  success: Boolean!
  message: String
  student: Student
  enrollment: Enrollment
}

input EnrollStudentInput {
  schoolId: String!
  photo: String
  firstName: String!
  lastName: String!
  postName: String
  gender: String!
  birthDate: DateTime!
  birthPlace: String
  birthProvince: String
  nationality: String
  address: String
  commune: String
  city: String
  classId: String!
  entryMotif: String!
  previousSchool: String
  previousResult: String
  previousClass: String
  academicYear: String
  paymentReceived: Boolean!
  enrollmentFee: Float
  paymentMode: String
  paymentReference: String
  parentId: String
  relationship: String
}

input EnrollStudentWithParentInput {
  schoolId: String!
  photo: String
  firstName: String!
  lastName: String!
  postName: String
  gender: String!
  birthDate: DateTime!
  birthPlace: String
  birthProvince: String
  nationality: String
  address: String
  commune: String
  city: String
  classId: String!
  entryMotif: String!
  previousSchool: String
  previousResult: String
  previousClass: String
  academicYear: String
  paymentReceived: Boolean!
  enrollmentFee: Float
  paymentMode: String
  paymentReference: String
  relationship: String
  newParent: NewParentInput!
}

input NewParentInput {
  firstName: String!
  lastName: String!
  phone: String!
  postName: String
  gender: String
  birthDate: DateTime
  email: String
  profession: String
  nationalId: String
  nationalIdType: String
  address: String
  streetNumber: String
  streetName: String
  neighborhood: String
  commune: String
  city: String
  relationship: String
}

type EnrollStudentResult {
  success: Boolean!
  message: String
  warnings: [String!]!
  student: Student
  enrollment: Enrollment
  credentials: StudentCredentials
  parentCredentials: ParentCredentials
}

type StudentCredentials {
  studentId10: String!
  provisionalPassword: String!
  passwordExpiresAt: DateTime!
}

type ParentCredentials {
  parentId10: String!
  provisionalPassword: String!
  passwordExpiresAt: DateTime!
}

type StudentAccessInfo {
  loginId: String
  hasCredentials: Boolean!
  passwordExpiresAt: DateTime
  canRegenerate: Boolean!
  nextRegenerationAt: DateTime
  parents: [StudentAccessParent!]!
}

type StudentAccessParent {
  parentId: String!
  parentId10: String
  fullName: String!
  relationship: String
  hasCredentials: Boolean!
  passwordExpiresAt: DateTime
  canRegenerate: Boolean!
  nextRegenerationAt: DateTime
}

type ParentAccessInfo {
  loginId: String
  hasCredentials: Boolean!
  passwordExpiresAt: DateTime
  canRegenerate: Boolean!
  nextRegenerationAt: DateTime
  children: [ParentAccessChild!]!
}

type ParentAccessChild {
  studentId: String!
  studentId10: String
  fullName: String!
  relationship: String
  className: String
  hasCredentials: Boolean!
  passwordExpiresAt: DateTime
  canRegenerate: Boolean!
  nextRegenerationAt: DateTime
}

input RegenerateCredentialsInput {
  entityId: String!
  entityType: String!
}

type RegeneratedCredentials {
  loginId10: String!
  provisionalPassword: String!
  passwordExpiresAt: DateTime!
  role: String!
  fullName: String!
}

input UpdateParentInput {
  firstName: String
  lastName: String
  postName: String
  gender: String
  phone: String
  email: String
  address: String
  profession: String
  employer: String
  nationalId: String
  nationalIdType: String
}
`;

const HOUR = 3600 * 1000;
const DAY = 24 * HOUR;
/** A provisional password works for a week. */
export const PROVISIONAL_PASSWORD_LIFETIME_MS = 7 * DAY;
/** One regeneration per person and per day. */
export const REGENERATION_COOLDOWN_MS = DAY;

const GENDERS = new Set(['M', 'F']);
const ENTRY_MOTIVES = new Set(['NOUVEAU', 'TRANSFERT', 'REDOUBLANT', 'REINTEGRATION']);
const PAYMENT_MODES = new Set(['CASH', 'MOBILE_MONEY', 'BANK_TRANSFER']);
const NATIONAL_ID_TYPES = new Set(['CARTE_ELECTEUR', 'PASSEPORT', 'AUTRE']);
const RELATIONSHIP_LABELS = {
  PERE: 'Père',
  MERE: 'Mère',
  TUTEUR: 'Tuteur légal',
  TUTRICE: 'Tutrice légale',
  GRAND_PERE: 'Grand-père',
  GRAND_MERE: 'Grand-mère',
  ONCLE: 'Oncle',
  TANTE: 'Tante',
  FRERE: 'Frère aîné',
  SOEUR: 'Sœur aînée',
  AUTRE: 'Autre',
};
const BLOOD_GROUP = /^(A|B|AB|O)[+-]$/;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const JPEG_DATA_URL = /^data:image\/jpeg;base64,[A-Za-z0-9+/]+={0,2}$/;
const MAX_PHOTO_CHARS = 700_000;
const ENROLLMENT_TYPES = { TRANSFERT: 'TRANSFERT_IN', REINTEGRATION: 'REINSCRIPTION' };

// Limits of the edit form, with its messages.
const LIMITS = {
  firstName: [50, 'Le prénom ne peut pas dépasser 50 caractères'],
  lastName: [50, 'Le nom ne peut pas dépasser 50 caractères'],
  postName: [50, 'Le post-nom ne peut pas dépasser 50 caractères'],
  birthPlace: [100, 'Le lieu de naissance ne peut pas dépasser 100 caractères'],
  birthProvince: [100, 'La province ne peut pas dépasser 100 caractères'],
  nationality: [100, 'La nationalité ne peut pas dépasser 100 caractères'],
  address: [200, "L'adresse ne peut pas dépasser 200 caractères"],
  commune: [100, 'La commune ne peut pas dépasser 100 caractères'],
  city: [100, 'La ville ne peut pas dépasser 100 caractères'],
  province: [100, 'La province ne peut pas dépasser 100 caractères'],
  previousSchool: [200, "Le nom de l'école précédente ne peut pas dépasser 200 caractères"],
  previousResult: [50, 'Le résultat ne peut pas dépasser 50 caractères'],
  previousClass: [100, 'Le nom de la classe ne peut pas dépasser 100 caractères'],
  allergies: [500, 'Les allergies ne peuvent pas dépasser 500 caractères'],
  medicalConditions: [500, 'Les conditions médicales ne peuvent pas dépasser 500 caractères'],
  emergencyContact: [200, "Le contact d'urgence ne peut pas dépasser 200 caractères"],
  notes: [1000, 'Les notes ne peuvent pas dépasser 1000 caractères'],
  paymentReference: [100, 'La référence ne peut pas dépasser 100 caractères'],
};

const text = (value) => (typeof value === 'string' ? value.trim() : '');
const orNull = (value) => text(value) || null;
const digits = (value) => (value ?? '').replace(/\D/g, '');
/** Accents, case and spacing do not tell two names apart. */
const fold = (value) =>
  text(value)
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/\s+/g, ' ');
const personName = (p) => [p.lastName, p.postName, p.firstName].filter((x) => text(x)).join(' ');

/** yyyy-MM-dd (or a full ISO date-time) to midnight UTC of that day; null when not a real date. */
export function parseDay(value) {
  const match = /^(\d{4})-(\d{2})-(\d{2})(?:T[\d:.]+(?:Z|[+-]\d{2}:?\d{2})?)?$/.exec(text(value));
  if (!match) return null;
  const [, y, m, d] = match.map(Number);
  const date = new Date(Date.UTC(y, m - 1, d));
  if (date.getUTCFullYear() !== y || date.getUTCMonth() !== m - 1 || date.getUTCDate() !== d) return null;
  return date;
}
const dayKey = (value) => (value ? String(value).slice(0, 10) : '');

/** The phone rule of the parent form: 243 and 9 digits, 0 and 9 digits, or 9 digits. */
export function isValidPhone(value) {
  const d = digits(value);
  if (d.startsWith('243')) return d.length === 12;
  if (d.startsWith('0')) return d.length === 10;
  return d.length === 9;
}

const PASSWORD_SETS = ['ABCDEFGHJKLMNPQRSTUVWXYZ', 'abcdefghijkmnpqrstuvwxyz', '23456789'];
const PASSWORD_ALPHABET = PASSWORD_SETS.join('');

/** Eight characters without look-alikes (0/O, 1/l/I), at least one of each set. */
export function generateProvisionalPassword() {
  for (;;) {
    const candidate = Array.from(
      { length: 8 },
      () => PASSWORD_ALPHABET[randomInt(PASSWORD_ALPHABET.length)],
    ).join('');
    if (PASSWORD_SETS.every((set) => [...candidate].some((c) => set.includes(c)))) return candidate;
  }
}

// Seeded accounts have long since chosen their own password, which nobody here knows.
let seededHash = null;
const unknownPasswordHash = () => (seededHash ??= hashPassword(randomBytes(24).toString('base64')));

const iso = (ms) => new Date(ms).toISOString();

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

function blankParent() {
  return {
    parentId10: null,
    postName: null,
    gender: null,
    email: null,
    address: null,
    streetNumber: null,
    streetName: null,
    neighborhood: null,
    commune: null,
    city: null,
    birthDate: null,
    profession: null,
    employer: null,
    nationalId: null,
    nationalIdType: null,
  };
}

export function createResolvers(service) {
  const db = () => service.state.data;
  const requireUser = (ctx) => {
    if (!ctx.user) throw unauthenticated();
    return ctx.user;
  };
  const forbidden = () =>
    new GraphQLError('Accès refusé à cette école', { extensions: { code: 'FORBIDDEN' } });
  const notFound = (message) => new GraphQLError(message, { extensions: { code: 'NOT_FOUND' } });
  const requireSchool = (user, schoolId) => {
    if (schoolId !== user.schoolId) throw forbidden();
  };
  const nowIso = () => new Date().toISOString();
  const nextId = (prefix) => `${prefix}-n-${db().studentsArea.sequence++}`;

  const studentOf = (user, id) => db().students.find((s) => s.id === id && s.schoolId === user.schoolId);
  const parentOf = (user, id) => db().parents.find((p) => p.id === id && p.schoolId === user.schoolId);
  const findStudent = (user, id) => studentOf(user, id) ?? throwError(notFound('Élève introuvable'));
  const findParent = (user, id) => parentOf(user, id) ?? throwError(notFound('Parent introuvable'));
  const classOf = (id) => db().classes.find((c) => c.id === id) ?? null;
  const accountOf = (entityType, entityId) =>
    db().portalAccounts.find((a) => a.entityType === entityType && a.entityId === entityId) ?? null;
  // What localeCompare(…, 'fr', base) does, without building a collator for every comparison.
  const byName = new Intl.Collator('fr', { sensitivity: 'base' }).compare;
  // The lists' students and parents each look up the others once per query, not once per row.
  const memo = createQueryMemo();
  const parentById = (id) =>
    memo.active
      ? memo.remembered('parentById', () => firstBy(db().parents, (p) => p.id)).get(id)
      : db().parents.find((p) => p.id === id);
  const linksOf = (student) => student.links.filter(([, , parentId]) => parentById(parentId) !== undefined);
  const childrenOf = (parent) => {
    if (!memo.active) {
      return db()
        .students.filter((s) => s.schoolId === parent.schoolId)
        .flatMap((s) =>
          s.links
            .filter(([, , pid]) => pid === parent.id)
            .map(([id, relationship]) => ({ id, relationship, student: s })),
        );
    }
    const byParent = memo.remembered('childrenByParent', () => {
      const children = new Map();
      for (const student of db().students) {
        for (const [id, relationship, pid] of student.links) {
          const own = children.get(pid) ?? children.set(pid, []).get(pid);
          own.push({ id, relationship, student });
        }
      }
      return children;
    });
    return (byParent.get(parent.id) ?? []).filter((c) => c.student.schoolId === parent.schoolId);
  };

  /** What the access panels show of one account. */
  function accessOf(entityType, entityId) {
    const acc = accountOf(entityType, entityId);
    if (!acc) {
      return {
        loginId: null,
        hasCredentials: false,
        passwordExpiresAt: null,
        canRegenerate: false,
        nextRegenerationAt: null,
      };
    }
    const next = acc.lastRegeneratedAt ? Date.parse(acc.lastRegeneratedAt) + REGENERATION_COOLDOWN_MS : 0;
    const waiting = next > Date.now();
    return {
      loginId: acc.loginId10,
      hasCredentials: true,
      passwordExpiresAt: acc.passwordExpiresAt,
      canRegenerate: !waiting,
      nextRegenerationAt: waiting ? iso(next) : null,
    };
  }

  function newLoginId() {
    const taken = new Set([
      ...db().portalAccounts.map((a) => a.loginId10),
      ...db()
        .teachers.map((t) => t.teacherId10)
        .filter(Boolean),
    ]);
    for (;;) {
      const candidate = String(randomInt(1_000_000_000, 10_000_000_000));
      if (!taken.has(candidate)) return candidate;
    }
  }

  /** Sets a new provisional password on the account (made when missing) and answers it once. */
  function issueProvisional(entityType, entityId, { createIfMissing = false } = {}) {
    let acc = accountOf(entityType, entityId);
    if (!acc && createIfMissing) {
      acc = {
        entityType,
        entityId,
        loginId10: newLoginId(),
        passwordHash: null,
        passwordExpiresAt: null,
        lastRegeneratedAt: null,
      };
      db().portalAccounts.push(acc);
    }
    const provisionalPassword = generateProvisionalPassword();
    const now = Date.now();
    acc.passwordHash = hashPassword(provisionalPassword);
    acc.passwordExpiresAt = iso(now + PROVISIONAL_PASSWORD_LIFETIME_MS);
    acc.lastRegeneratedAt = iso(now);
    return { loginId10: acc.loginId10, provisionalPassword, passwordExpiresAt: acc.passwordExpiresAt };
  }

  // ----- checks shared by enrolment and edits -----

  function checkLength(field, value) {
    const limit = LIMITS[field];
    if (limit && value.length > limit[0]) throw badInput(limit[1]);
  }
  function checkBirthDate(value) {
    const date = parseDay(value);
    if (!date || date.getTime() > Date.now()) throw badInput('Date de naissance invalide');
    return date.toISOString();
  }
  function checkClass(user, classId) {
    const klass = db().classes.find((c) => c.id === classId && c.schoolId === user.schoolId);
    if (!klass || klass.isActive === false) throw badInput('Classe introuvable');
    return klass;
  }
  function checkRelationship(value) {
    const r = text(value);
    if (r && !RELATIONSHIP_LABELS[r]) throw badInput(`Lien de parenté inconnu : ${r}`);
    return r || null;
  }
  const studentCount = (classId, exceptId) =>
    db().students.filter((s) => s.classId === classId && s.id !== exceptId).length;

  function nextStudentCode() {
    const prefix = (db().school.schoolCode ?? 'ELV').split('-')[0];
    const numbers = db()
      .students.map((s) => /-(\d+)$/.exec(s.studentCode ?? '')?.[1])
      .filter(Boolean)
      .map(Number);
    return `${prefix}-${String(Math.max(0, ...numbers) + 1).padStart(4, '0')}`;
  }

  /** Exact and close namesakes of a pupil in the school. */
  function namesakes(user, { firstName, lastName, postName, birthDate }) {
    const first = fold(firstName);
    const last = fold(lastName);
    const post = fold(postName);
    const day = dayKey(birthDate);
    const exact = [];
    const close = [];
    for (const s of db().students.filter((x) => x.schoolId === user.schoolId)) {
      const sFirst = fold(s.firstName);
      const sLast = fold(s.lastName);
      const sameDay = dayKey(s.birthDate) === day;
      const sameNames = sFirst === first && sLast === last;
      const postDiffers = post && fold(s.postName) && fold(s.postName) !== post;
      if (sameNames && sameDay && !postDiffers) exact.push(s);
      else if (
        sameNames ||
        (sameDay && (sFirst === first || sLast === last)) ||
        (sameDay && sFirst === last && sLast === first)
      )
        close.push(s);
    }
    return { exact, close };
  }

  function checkPayment(input) {
    if (
      input.enrollmentFee === null ||
      input.enrollmentFee === undefined ||
      !Number.isFinite(input.enrollmentFee)
    )
      throw badInput('Le montant est requis');
    if (input.enrollmentFee < 0) throw badInput('Le montant doit être positif');
    if (!PAYMENT_MODES.has(input.paymentMode)) throw badInput('Le mode de paiement est requis');
    const reference = text(input.paymentReference);
    checkLength('paymentReference', reference);
    return {
      enrollmentFee: input.enrollmentFee,
      paymentMode: input.paymentMode,
      paymentReference: reference || null,
    };
  }

  /** Checks the pupil's part of an enrolment and builds the records, storing nothing. */
  function preparePupil(user, input) {
    requireSchool(user, input.schoolId);
    const firstName = text(input.firstName);
    const lastName = text(input.lastName);
    if (!lastName) throw badInput('Le nom est requis');
    if (!firstName) throw badInput('Le prénom est requis');
    const optional = {};
    for (const field of [
      'firstName',
      'lastName',
      'postName',
      'birthPlace',
      'birthProvince',
      'nationality',
      'address',
      'commune',
      'city',
      'previousSchool',
      'previousResult',
      'previousClass',
    ]) {
      checkLength(field, text(input[field]));
      optional[field] = orNull(input[field]);
    }
    if (!GENDERS.has(input.gender)) throw badInput('Le genre est requis');
    const birthDate = checkBirthDate(input.birthDate);
    if (!ENTRY_MOTIVES.has(input.entryMotif)) throw badInput("Le motif d'entrée est requis");
    const klass = checkClass(user, input.classId);
    let photo = null;
    if (input.photo !== undefined && input.photo !== null && input.photo !== '') {
      if (input.photo.length > MAX_PHOTO_CHARS || !JPEG_DATA_URL.test(input.photo))
        throw badInput('La photo doit être une image JPEG');
      photo = input.photo;
    }
    const payment = input.paymentReceived ? checkPayment(input) : null;
    const academicYear =
      text(input.academicYear) || db().academicYears.find((y) => y.isCurrent)?.name || null;
    const now = nowIso();
    const student = {
      id: nextId('stu'),
      studentCode: nextStudentCode(),
      ...optional,
      firstName,
      lastName,
      gender: input.gender,
      birthDate,
      nationality: optional.nationality ?? 'Congolaise',
      birthCertificateNumber: null,
      province: null,
      status: payment ? 'ACTIF' : 'NOUVEAU',
      entryMotif: input.entryMotif,
      entryDate: `${now.slice(0, 10)}T00:00:00.000Z`,
      academicYear,
      schoolId: user.schoolId,
      classId: klass.id,
      bloodGroup: null,
      allergies: null,
      medicalConditions: null,
      emergencyContact: null,
      photo,
      enrolledBy: user.id,
      enrolledAt: now,
      lastReenrollment: null,
      notes: null,
      createdAt: now,
      updatedAt: now,
      links: [],
    };
    const enrollment = {
      id: nextId('enr'),
      studentId: student.id,
      type: ENROLLMENT_TYPES[input.entryMotif] ?? 'INSCRIPTION',
      status: payment ? 'VALIDEE' : 'EN_ATTENTE',
      academicYear,
      fromClassName: student.previousClass,
      toClassName: klass.name,
      motif: input.entryMotif,
      previousResult: student.previousResult,
      decision: null,
      createdAt: now,
      validatedAt: payment ? now : null,
      rejectionReason: null,
      enrollmentFee: payment?.enrollmentFee ?? null,
      paymentMode: payment?.paymentMode ?? null,
      paymentReference: payment?.paymentReference ?? null,
    };
    const warnings = [];
    const { exact } = namesakes(user, { firstName, lastName, postName: optional.postName, birthDate });
    for (const twin of exact)
      warnings.push(
        `Un élève portant le même nom et la même date de naissance existe déjà : ${personName(twin)} (${twin.studentCode}).`,
      );
    return { student, enrollment, klass, warnings };
  }

  /** Stores the pupil once every check has passed; refuses a full class without storing. */
  function finishEnrolment(prepared, parentId, relationship) {
    const { student, enrollment, klass } = prepared;
    const count = studentCount(klass.id);
    if (klass.effectifMax && count >= klass.effectifMax) {
      return {
        success: false,
        message: `La classe ${klass.name} est complète (${count}/${klass.effectifMax} élèves)`,
        warnings: [],
      };
    }
    return {
      commit() {
        if (parentId) student.links.push([nextId('pl'), relationship, parentId]);
        db().students.push(student);
        db().enrollments.push(enrollment);
        const credentials = issueProvisional('STUDENT', student.id, { createIfMissing: true });
        return {
          success: true,
          message:
            enrollment.status === 'VALIDEE'
              ? 'Élève inscrit avec succès'
              : 'Inscription enregistrée en attente de paiement',
          warnings: prepared.warnings,
          student,
          enrollment,
          credentials: {
            studentId10: credentials.loginId10,
            provisionalPassword: credentials.provisionalPassword,
            passwordExpiresAt: credentials.passwordExpiresAt,
          },
          parentCredentials: null,
        };
      },
    };
  }

  function prepareNewParent(user, input) {
    const p = input ?? {};
    const lastName = text(p.lastName);
    if (!lastName) throw badInput('Nom du parent requis');
    if (!text(p.phone)) throw badInput('Téléphone du parent requis');
    if (!isValidPhone(p.phone)) throw badInput('Numéro de téléphone du parent invalide');
    const email = text(p.email);
    if (email && !EMAIL.test(email)) throw badInput('Email du parent invalide');
    const gender = text(p.gender) || 'M';
    if (!GENDERS.has(gender)) throw badInput('Le genre du parent est invalide');
    const nationalIdType = orNull(p.nationalIdType);
    if (nationalIdType && !NATIONAL_ID_TYPES.has(nationalIdType))
      throw badInput("Type de pièce d'identité inconnu");
    let birthDate = null;
    if (text(p.birthDate)) {
      const date = parseDay(p.birthDate);
      if (!date || date.getTime() > Date.now()) throw badInput('Date de naissance du parent invalide');
      birthDate = date.toISOString();
    }
    for (const field of ['firstName', 'lastName', 'postName']) checkLength(field, text(p[field]));
    const now = nowIso();
    const warnings = db()
      .parents.filter(
        (x) => x.schoolId === user.schoolId && digits(x.phone).slice(-9) === digits(p.phone).slice(-9),
      )
      .map((x) => `Un parent avec le même numéro de téléphone existe déjà : ${personName(x)}.`);
    return {
      parent: {
        ...blankParent(),
        id: nextId('par'),
        firstName: text(p.firstName),
        lastName,
        postName: orNull(p.postName),
        gender,
        phone: text(p.phone),
        email: email || null,
        profession: orNull(p.profession),
        nationalId: orNull(p.nationalId)?.toUpperCase() ?? null,
        nationalIdType,
        birthDate,
        address: orNull(p.address),
        streetNumber: orNull(p.streetNumber),
        streetName: orNull(p.streetName),
        neighborhood: orNull(p.neighborhood),
        commune: orNull(p.commune),
        city: orNull(p.city),
        schoolId: user.schoolId,
        createdAt: now,
        updatedAt: now,
      },
      warnings,
    };
  }

  const resolvers = {
    Query: {
      student: (_s, { id }, ctx) => studentOf(requireUser(ctx), id) ?? null,
      checkStudentDuplicates: (_s, args, ctx) => {
        const user = requireUser(ctx);
        requireSchool(user, args.schoolId);
        if (!parseDay(args.birthDate)) throw badInput('Date de naissance invalide');
        const { exact, close } = namesakes(user, args);
        if (exact.length > 0) {
          return {
            hasDuplicate: true,
            message: `Un élève identique existe déjà : ${personName(exact[0])} (${exact[0].studentCode})`,
            potentialDuplicates: exact,
          };
        }
        return {
          hasDuplicate: false,
          message: close.length > 0 ? `${close.length} élève(s) au nom proche trouvé(s)` : null,
          potentialDuplicates: close,
        };
      },
      parents: (_s, { schoolId }, ctx) => {
        const user = requireUser(ctx);
        if (schoolId != null && schoolId !== user.schoolId) return [];
        return db()
          .parents.filter((p) => p.schoolId === user.schoolId)
          .sort((a, b) => byName(a.lastName, b.lastName) || byName(a.firstName, b.firstName));
      },
      studentAccessInfo: (_s, { studentId }, ctx) => {
        const student = findStudent(requireUser(ctx), studentId);
        return {
          ...accessOf('STUDENT', student.id),
          parents: linksOf(student).map(([, relationship, parentId]) => {
            const parent = db().parents.find((p) => p.id === parentId);
            const access = accessOf('PARENT', parentId);
            return {
              parentId,
              parentId10: access.loginId,
              fullName: personName(parent),
              relationship: RELATIONSHIP_LABELS[relationship] ?? relationship ?? '',
              hasCredentials: access.hasCredentials,
              passwordExpiresAt: access.passwordExpiresAt,
              canRegenerate: access.canRegenerate,
              nextRegenerationAt: access.nextRegenerationAt,
            };
          }),
        };
      },
      parentAccessInfo: (_s, { parentId }, ctx) => {
        const parent = findParent(requireUser(ctx), parentId);
        return {
          ...accessOf('PARENT', parent.id),
          children: childrenOf(parent).map(({ relationship, student }) => {
            const access = accessOf('STUDENT', student.id);
            return {
              studentId: student.id,
              studentId10: access.loginId,
              fullName: personName(student),
              relationship: RELATIONSHIP_LABELS[relationship] ?? relationship ?? '',
              className: classOf(student.classId)?.name ?? '',
              hasCredentials: access.hasCredentials,
              passwordExpiresAt: access.passwordExpiresAt,
              canRegenerate: access.canRegenerate,
              nextRegenerationAt: access.nextRegenerationAt,
            };
          }),
        };
      },
    },
    Mutation: {
      updateStudent: (_s, { id, input }, ctx) => {
        const user = requireUser(ctx);
        const student = findStudent(user, id);
        const next = {};
        for (const [field, raw] of Object.entries(input)) {
          const value = raw === null ? '' : text(raw);
          checkLength(field, value);
          switch (field) {
            case 'firstName':
            case 'lastName':
              if (!value) throw badInput(field === 'lastName' ? 'Le nom est requis' : 'Le prénom est requis');
              next[field] = value;
              break;
            case 'gender':
              if (!GENDERS.has(value)) throw badInput('Le genre est requis');
              next.gender = value;
              break;
            case 'birthDate':
              if (!value) throw badInput('La date de naissance est requise');
              next.birthDate = checkBirthDate(value);
              break;
            case 'classId':
              if (value && value !== student.classId) {
                const klass = checkClass(user, value);
                if (klass.effectifMax && studentCount(klass.id, student.id) >= klass.effectifMax)
                  throw badInput(`La classe ${klass.name} est complète`);
              }
              next.classId = value || null;
              break;
            case 'entryMotif':
              if (value && !ENTRY_MOTIVES.has(value)) throw badInput("Motif d'entrée inconnu");
              next.entryMotif = value || null;
              break;
            case 'bloodGroup':
              if (value && !BLOOD_GROUP.test(value)) throw badInput('Groupe sanguin invalide (ex: A+, O-)');
              next.bloodGroup = value || null;
              break;
            default:
              next[field] = value || null;
          }
        }
        Object.assign(student, next, { updatedAt: nowIso() });
        return student;
      },
      deleteStudent: (_s, { id }, ctx) => {
        const student = findStudent(requireUser(ctx), id);
        const d = db();
        d.students = d.students.filter((s) => s.id !== id);
        d.enrollments = d.enrollments.filter((e) => e.studentId !== id);
        d.portalAccounts = d.portalAccounts.filter((a) => !(a.entityType === 'STUDENT' && a.entityId === id));
        return student;
      },
      validateEnrollment: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const enrollment = db().enrollments.find((e) => e.id === input.enrollmentId);
        const student = enrollment && studentOf(user, enrollment.studentId);
        if (!student) throw notFound('Inscription introuvable');
        if (enrollment.status !== 'EN_ATTENTE') {
          return { success: false, message: 'Cette inscription a déjà été traitée', student, enrollment };
        }
        const now = nowIso();
        if (!input.approve) {
          Object.assign(enrollment, {
            status: 'REJETEE',
            rejectionReason: orNull(input.rejectionReason),
            validatedAt: now,
          });
          Object.assign(student, { status: 'ARCHIVE', updatedAt: now });
          return { success: true, message: 'Inscription rejetée', student, enrollment };
        }
        const payment = checkPayment(input);
        Object.assign(enrollment, payment, { status: 'VALIDEE', validatedAt: now, rejectionReason: null });
        Object.assign(student, { status: 'ACTIF', updatedAt: now });
        return { success: true, message: 'Inscription validée avec succès', student, enrollment };
      },
      enrollStudent: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const prepared = preparePupil(user, input);
        // Without a parent (an imported row) the pupil is enrolled unlinked.
        const parent = text(input.parentId) ? findParent(user, input.parentId) : null;
        const relationship = checkRelationship(input.relationship);
        const outcome = finishEnrolment(prepared, parent?.id ?? null, relationship);
        return outcome.commit ? outcome.commit() : outcome;
      },
      enrollStudentWithParent: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const prepared = preparePupil(user, input);
        const { parent, warnings } = prepareNewParent(user, input.newParent);
        const relationship = checkRelationship(input.relationship ?? input.newParent.relationship);
        const outcome = finishEnrolment(prepared, parent.id, relationship);
        if (!outcome.commit) return outcome;
        db().parents.push(parent);
        const answer = outcome.commit();
        const credentials = issueProvisional('PARENT', parent.id, { createIfMissing: true });
        parent.parentId10 = credentials.loginId10;
        return {
          ...answer,
          warnings: [...answer.warnings, ...warnings],
          parentCredentials: {
            parentId10: credentials.loginId10,
            provisionalPassword: credentials.provisionalPassword,
            passwordExpiresAt: credentials.passwordExpiresAt,
          },
        };
      },
      regenerateCredentials: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const { entityId, entityType } = input;
        let person;
        if (entityType === 'STUDENT') person = findStudent(user, entityId);
        else if (entityType === 'PARENT') person = findParent(user, entityId);
        else throw badInput(`Type de compte inconnu : ${entityType}`);
        const access = accessOf(entityType, entityId);
        if (!access.hasCredentials)
          throw badInput("Cette personne n'a pas encore d'identifiants de connexion");
        if (!access.canRegenerate) {
          const at = new Date(access.nextRegenerationAt);
          const when = at.toLocaleString('fr-FR', {
            dateStyle: 'short',
            timeStyle: 'short',
            timeZone: 'Africa/Kinshasa',
          });
          throw badInput(`Nouvelle régénération possible à partir du ${when}`);
        }
        const credentials = issueProvisional(entityType, entityId);
        return { ...credentials, role: entityType, fullName: personName(person) };
      },
      updateParent: (_s, { id, input }, ctx) => {
        const parent = findParent(requireUser(ctx), id);
        const next = {};
        for (const [field, raw] of Object.entries(input)) {
          const value = raw === null ? '' : text(raw);
          switch (field) {
            case 'lastName':
              if (!value) throw badInput('Le nom est requis');
              checkLength(field, value);
              next.lastName = value;
              break;
            case 'firstName':
              checkLength(field, value);
              next.firstName = value;
              break;
            case 'phone':
              if (!value) throw badInput('Le téléphone est requis');
              if (!isValidPhone(value)) throw badInput('Numéro de téléphone invalide');
              next.phone = value;
              break;
            case 'email':
              if (value && !EMAIL.test(value)) throw badInput('Email invalide');
              next.email = value || null;
              break;
            case 'gender':
              if (value && !GENDERS.has(value)) throw badInput('Genre invalide');
              next.gender = value || null;
              break;
            case 'nationalIdType':
              if (value && !NATIONAL_ID_TYPES.has(value)) throw badInput("Type de pièce d'identité inconnu");
              next.nationalIdType = value || null;
              break;
            case 'address':
              checkLength(field, value);
              next.address = value || null;
              break;
            default:
              if (value.length > 100) throw badInput('Valeur trop longue (100 caractères au plus)');
              next[field] = value || null;
          }
        }
        Object.assign(parent, next, { updatedAt: nowIso() });
        return parent;
      },
    },
    Student: {
      photoUrl: (s) => s.photo ?? null,
      parentLinks: (s) =>
        linksOf(s).map(([id, relationship, parentId]) => ({
          id,
          parentId,
          relationship,
          parent: parentById(parentId),
        })),
      enrollmentHistory: (s) =>
        (memo.active
          ? [
              ...(memo
                .remembered('enrollmentsByStudent', () => groupedBy(db().enrollments, (e) => e.studentId))
                .get(s.id) ?? []),
            ]
          : db().enrollments.filter((e) => e.studentId === s.id)
        ).sort((a, b) => String(b.createdAt).localeCompare(String(a.createdAt))),
    },
    Parent: {
      studentLinks: (p) => childrenOf(p),
    },
  };
  return withinQueries(memo, resolvers, ['Query', 'Student', 'Parent']);
}

function throwError(error) {
  throw error;
}
