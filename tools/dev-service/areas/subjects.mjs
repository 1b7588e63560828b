// Subjects area: the paged subject list with its statistics, subject creation
// (one or several), edits, deletion, and the school's readiness summary.
import { GraphQLError } from 'graphql';
import { badInput, unauthenticated } from '../resolvers.mjs';

export const sdl = `
extend type Query {
  subjectsPaginated(skip: Int, take: Int, search: String, type: String, category: String): SubjectPage!
  getSystemReadiness(schoolId: String!): SystemReadiness!
}

extend type Mutation {
  createSubject(input: CreateSubjectInput!): Subject!
  createMultipleSubjects(input: CreateMultipleSubjectsInput!): CreateMultipleSubjectsResult!
  updateSubject(id: String!, input: UpdateSubjectInput!): Subject!
  deleteSubject(id: String!): Subject!
}

type SubjectPage {
  subjects: [Subject!]!
  total: Int!
  skip: Int!
  take: Int!
  hasMore: Boolean!
  stats: SubjectPageStats!
}

type SubjectPageStats {
  total: Int!
  byType: SubjectTypeCounts!
  epstCompliant: Int!
  customSubjects: Int!
}

type SubjectTypeCounts {
  OBLIGATOIRE: Int!
  OPTIONNELLE: Int!
  FACULTATIVE: Int!
}

type CreateMultipleSubjectsResult {
  created: Int!
  subjectIds: [String!]!
  subjectNames: [String!]!
  subjects: [Subject!]!
}

input CreateSubjectInput {
  name: String!
  code: String
  schoolId: String!
  type: String
  category: String
  cycles: [String!]
  niveaux: [String!]
  filieres: [String!]
  parentSubjectId: String
  isActive: Boolean
}

input SubjectNameCode {
  name: String!
  code: String!
}

input CreateMultipleSubjectsInput {
  schoolId: String!
  type: String
  category: String
  cycles: [String!]
  niveaux: [String!]
  filieres: [String!]
  parentSubjectId: String
  subjects: [SubjectNameCode!]!
}

input UpdateSubjectInput {
  name: String
  code: String
  type: String
  category: String
  cycles: [String!]
  niveaux: [String!]
  filieres: [String!]
  parentSubjectId: String
  isActive: Boolean
}

type ReadinessAlert {
  id: ID!
  severity: String!
  category: String
  title: String!
  message: String
  actionLabel: String
  actionRoute: String
  entityId: String
  entityName: String
}

type SystemReadiness {
  subjectsCount: Int!
  subjectsReady: Boolean!
  subjectsMessage: String
  teachersCount: Int!
  teachersWithSubjects: Int!
  teachersReady: Boolean!
  teachersMessage: String
  classesCount: Int!
  classesWithProgram: Int!
  classesFullyConfigured: Int!
  classesReady: Boolean!
  classesMessage: String
  scheduleExists: Boolean!
  scheduleSlotCount: Int!
  unresolvedConflicts: Int!
  scheduleReady: Boolean!
  scheduleMessage: String
  overallProgress: Int!
  nextStep: String
  nextStepMessage: String
  alerts: [ReadinessAlert!]!
}
`;

const SUBJECT_TYPES = ['OBLIGATOIRE', 'OPTIONNELLE', 'FACULTATIVE'];
const MAX_PAGE = 100;

// The base demo data already holds the school's subjects; only the id sequence is ours.
export function seed(data) {
  data.subjectSequence = 1;
}

const text = (value) => (typeof value === 'string' ? value.trim() : '');
const list = (value) => (Array.isArray(value) ? value.filter((v) => typeof v === 'string') : []);

export function createResolvers(service) {
  const db = () => service.state.data;
  const requireUser = (ctx) => {
    if (!ctx.user) throw unauthenticated();
    return ctx.user;
  };
  const requireSchool = (user, schoolId) => {
    if (schoolId !== user.schoolId)
      throw new GraphQLError('Accès refusé à cette école', { extensions: { code: 'FORBIDDEN' } });
  };
  const findSubject = (user, id) => {
    const s = db().subjects.find((k) => k.id === id && k.schoolId === user.schoolId);
    if (!s) throw new GraphQLError('Matière introuvable', { extensions: { code: 'NOT_FOUND' } });
    return s;
  };
  const checkType = (type) => {
    if (type === undefined || type === null) return 'OBLIGATOIRE';
    if (!SUBJECT_TYPES.includes(type)) throw badInput(`Type de matière inconnu : ${type}`);
    return type;
  };
  const checkParent = (user, parentSubjectId, selfId) => {
    if (!parentSubjectId) return null;
    if (parentSubjectId === selfId) throw badInput('Une matière ne peut pas être sa propre parente');
    findSubject(user, parentSubjectId);
    return parentSubjectId;
  };
  const refuseDuplicateCode = (schoolId, code, exceptId) => {
    const clash = db().subjects.find(
      (s) =>
        s.schoolId === schoolId && s.id !== exceptId && (s.code ?? '').toUpperCase() === code.toUpperCase(),
    );
    if (clash) throw badInput(`Le code ${code} est déjà utilisé par ${clash.name}`);
  };
  const nextId = () => `sub-n-${db().subjectSequence++}`;
  const now = () => new Date().toISOString();
  const build = (user, fields) => {
    const name = text(fields.name);
    const code = text(fields.code).toUpperCase();
    if (!name) throw badInput('Le nom est requis');
    if (!code) throw badInput('Le code est requis');
    return {
      id: nextId(),
      name,
      code,
      schoolId: user.schoolId,
      type: checkType(fields.type),
      category: text(fields.category) || null,
      cycles: list(fields.cycles),
      niveaux: list(fields.niveaux),
      filieres: list(fields.filieres),
      parentSubjectId: checkParent(user, fields.parentSubjectId),
      description: '',
      isActive: fields.isActive !== false,
      createdAt: now(),
      updatedAt: now(),
    };
  };

  const readiness = (schoolId) => {
    const d = db();
    const subjects = d.subjects.filter((s) => s.schoolId === schoolId && s.isActive !== false);
    const classes = d.classes.filter((c) => c.schoolId === schoolId && c.isActive !== false);
    const teachers = d.teachers.filter((t) => !t.schoolId || t.schoolId === schoolId);
    const links = d.classSubjects.filter((cs) => classes.some((c) => c.id === cs.classId));
    const teacherIds = new Set(links.map((cs) => cs.teacherId).filter(Boolean));
    const teachersWithSubjects = teachers.filter((t) => teacherIds.has(t.id)).length;
    const withProgram = classes.filter((c) => links.some((cs) => cs.classId === c.id));
    const fully = withProgram.filter((c) =>
      links.filter((cs) => cs.classId === c.id).every((cs) => cs.teacherId),
    );
    const slots = Array.isArray(d.scheduleSlots) ? d.scheduleSlots.length : 0;
    const subjectsReady = subjects.length > 0;
    const teachersReady = teachersWithSubjects > 0;
    const classesReady = classes.length > 0 && fully.length === classes.length;
    const scheduleReady = slots > 0;
    const flags = [subjectsReady, teachersReady, classesReady, scheduleReady];
    const keys = ['subjects', 'teachers', 'classes', 'schedule'];
    const nextIndex = flags.indexOf(false);
    const alerts = [];
    for (const c of classes) {
      if (!links.some((cs) => cs.classId === c.id))
        alerts.push({
          id: `alert-program-${c.id}`,
          severity: 'CRITICAL',
          category: 'CLASSES',
          title: `${c.name} n'a aucune matière`,
          message: 'Assignez un programme à cette classe.',
          actionLabel: 'Configurer',
          actionRoute: '/classes',
          entityId: c.id,
          entityName: c.name,
        });
      else if (!fully.includes(c))
        alerts.push({
          id: `alert-teacher-${c.id}`,
          severity: 'WARNING',
          category: 'CLASSES',
          title: `${c.name} : matières sans enseignant`,
          message: 'Certaines matières de cette classe n’ont pas encore d’enseignant.',
          actionLabel: 'Assigner',
          actionRoute: '/matieres',
          entityId: c.id,
          entityName: c.name,
        });
    }
    if (!scheduleReady)
      alerts.push({
        id: 'alert-schedule',
        severity: 'INFO',
        category: 'SCHEDULE',
        title: 'Aucun emploi du temps',
        message: 'L’emploi du temps pourra être créé une fois les classes configurées.',
        actionLabel: null,
        actionRoute: null,
        entityId: null,
        entityName: null,
      });
    const messages = {
      subjects: 'Créez les matières enseignées dans votre école.',
      teachers: 'Assignez des matières à vos enseignants.',
      classes: 'Complétez le programme de chaque classe.',
      schedule: 'Créez l’emploi du temps.',
    };
    return {
      subjectsCount: subjects.length,
      subjectsReady,
      subjectsMessage: subjectsReady ? '' : messages.subjects,
      teachersCount: teachers.length,
      teachersWithSubjects,
      teachersReady,
      teachersMessage: teachersReady ? '' : messages.teachers,
      classesCount: classes.length,
      classesWithProgram: withProgram.length,
      classesFullyConfigured: fully.length,
      classesReady,
      classesMessage: classesReady ? '' : `${classes.length - fully.length} classe(s) à compléter`,
      scheduleExists: slots > 0,
      scheduleSlotCount: slots,
      unresolvedConflicts: 0,
      scheduleReady,
      scheduleMessage: scheduleReady ? '' : messages.schedule,
      overallProgress: Math.round((flags.filter(Boolean).length / 4) * 100),
      nextStep: nextIndex === -1 ? null : keys[nextIndex],
      nextStepMessage: nextIndex === -1 ? 'Configuration terminée' : messages[keys[nextIndex]],
      alerts,
    };
  };

  return {
    Query: {
      subjectsPaginated: (_s, { skip, take, search, type, category }, ctx) => {
        const user = requireUser(ctx);
        const own = db().subjects.filter((s) => s.schoolId === user.schoolId);
        const needle = text(search).toLowerCase();
        const matching = own.filter(
          (s) =>
            (!needle ||
              s.name.toLowerCase().includes(needle) ||
              (s.code ?? '').toLowerCase().includes(needle) ||
              (s.category ?? '').toLowerCase().includes(needle)) &&
            (!type || s.type === type) &&
            (!category || s.category === category),
        );
        const from = Math.max(0, skip ?? 0);
        const size = Math.min(MAX_PAGE, Math.max(1, take ?? 20));
        const byType = { OBLIGATOIRE: 0, OPTIONNELLE: 0, FACULTATIVE: 0 };
        for (const s of own) if (s.type in byType) byType[s.type] += 1;
        return {
          subjects: matching.slice(from, from + size),
          total: matching.length,
          skip: from,
          take: size,
          hasMore: from + size < matching.length,
          stats: {
            total: own.length,
            byType,
            epstCompliant: own.filter((s) => s.isEPSTStandard).length,
            customSubjects: own.filter((s) => !s.isEPSTStandard).length,
          },
        };
      },
      getSystemReadiness: (_s, { schoolId }, ctx) => {
        const user = requireUser(ctx);
        requireSchool(user, schoolId);
        return readiness(schoolId);
      },
    },
    Mutation: {
      createSubject: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        requireSchool(user, input.schoolId);
        const record = build(user, input);
        refuseDuplicateCode(user.schoolId, record.code);
        db().subjects.push(record);
        return record;
      },
      createMultipleSubjects: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        requireSchool(user, input.schoolId);
        const rows = input.subjects ?? [];
        if (rows.length === 0) throw badInput('Au moins une matière est requise');
        if (rows.length > 20) throw badInput('Au plus 20 matières à la fois');
        // All or nothing: every row is checked before the first is stored.
        const made = rows.map((row) => build(user, { ...input, name: row.name, code: row.code }));
        const seen = new Set();
        for (const s of made) {
          if (seen.has(s.code)) throw badInput(`Le code ${s.code} est demandé deux fois`);
          seen.add(s.code);
          refuseDuplicateCode(user.schoolId, s.code);
        }
        db().subjects.push(...made);
        return {
          created: made.length,
          subjectIds: made.map((s) => s.id),
          subjectNames: made.map((s) => s.name),
          subjects: made,
        };
      },
      updateSubject: (_s, { id, input }, ctx) => {
        const user = requireUser(ctx);
        const record = findSubject(user, id);
        const next = {};
        if (input.name !== undefined && input.name !== null) {
          next.name = text(input.name);
          if (!next.name) throw badInput('Le nom est requis');
        }
        if (input.code !== undefined && input.code !== null) {
          next.code = text(input.code).toUpperCase();
          if (!next.code) throw badInput('Le code est requis');
          refuseDuplicateCode(user.schoolId, next.code, id);
        }
        if (input.type !== undefined && input.type !== null) next.type = checkType(input.type);
        if (input.category !== undefined) next.category = text(input.category) || null;
        for (const key of ['cycles', 'niveaux', 'filieres'])
          if (input[key] !== undefined && input[key] !== null) next[key] = list(input[key]);
        if (input.parentSubjectId !== undefined)
          next.parentSubjectId = checkParent(user, input.parentSubjectId, id);
        if (input.isActive !== undefined && input.isActive !== null) next.isActive = input.isActive;
        next.updatedAt = now();
        Object.assign(record, next);
        return record;
      },
      deleteSubject: (_s, { id }, ctx) => {
        const user = requireUser(ctx);
        const record = findSubject(user, id);
        const d = db();
        d.subjects = d.subjects.filter((s) => s.id !== id);
        d.classSubjects = d.classSubjects.filter((cs) => cs.subjectId !== id);
        for (const s of d.subjects) if (s.parentSubjectId === id) s.parentSubjectId = null;
        return record;
      },
    },
  };
}
