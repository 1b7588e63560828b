// The students area's operations: each reads or changes the records through the rules.
import { badInput } from '../../resolvers.mjs';
import { groupedBy, withinQueries } from '../queryMemo.mjs';
import { createStudentRecords } from './records.mjs';
import {
  BLOOD_GROUP,
  checkBirthDate,
  checkLength,
  checkPayment,
  checkRelationship,
  EMAIL,
  ENTRY_MOTIVES,
  GENDERS,
  isValidPhone,
  NATIONAL_ID_TYPES,
  orNull,
  parseDay,
  personName,
  RELATIONSHIP_LABELS,
  text,
} from './rules.mjs';

export function createResolvers(service) {
  const {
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
  } = createStudentRecords(service);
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
