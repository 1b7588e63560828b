// The students area's records over the service's state: who may see which pupil or parent,
// the portal accounts and their provisional passwords, and an enrolment checked and built
// before anything is stored.
import { randomInt } from 'node:crypto';
import { GraphQLError } from 'graphql';
import { hashPassword } from '../../passwords.mjs';
import { badInput, unauthenticated } from '../../resolvers.mjs';
import { createQueryMemo, firstBy } from '../queryMemo.mjs';
import {
  checkBirthDate,
  checkLength,
  checkPayment,
  dayKey,
  digits,
  EMAIL,
  ENROLLMENT_TYPES,
  ENTRY_MOTIVES,
  fold,
  GENDERS,
  generateProvisionalPassword,
  isValidPhone,
  iso,
  JPEG_DATA_URL,
  MAX_PHOTO_CHARS,
  NATIONAL_ID_TYPES,
  orNull,
  parseDay,
  personName,
  PROVISIONAL_PASSWORD_LIFETIME_MS,
  REGENERATION_COOLDOWN_MS,
  text,
} from './rules.mjs';

export function blankParent() {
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

export function createStudentRecords(service) {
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

  function checkClass(user, classId) {
    const klass = db().classes.find((c) => c.id === classId && c.schoolId === user.schoolId);
    if (!klass || klass.isActive === false) throw badInput('Classe introuvable');
    return klass;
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

  return {
    db,
    memo,
    requireUser,
    requireSchool,
    notFound,
    nowIso,
    studentOf,
    findStudent,
    findParent,
    classOf,
    byName,
    parentById,
    linksOf,
    childrenOf,
    accessOf,
    issueProvisional,
    checkClass,
    studentCount,
    namesakes,
    preparePupil,
    finishEnrolment,
    prepareNewParent,
  };
}

function throwError(error) {
  throw error;
}
