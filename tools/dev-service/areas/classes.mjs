// Classes area: the paged class list, one class, class creation (one, several
// divisions), edits, deletion and the subjects of a class.
import { GraphQLError } from 'graphql';
import { badInput, classSubjectAnswer, unauthenticated } from '../resolvers.mjs';

export const sdl = `
extend type Query {
  classesPaginated(schoolId: String!, skip: Int, take: Int, search: String, cycle: String): ClassPage!
  class(id: String!): Class
}

extend type Mutation {
  createClass(input: CreateClassInput!): Class!
  updateClass(id: String!, input: UpdateClassInput!): Class!
  deleteClass(id: String!): Class!
  createMultipleClasses(input: CreateMultipleClassesInput!): CreateMultipleClassesResult!
  assignSubjectToClass(input: AssignSubjectToClassInput!): ClassSubject!
  updateClassSubject(id: String!, input: UpdateClassSubjectInput!): ClassSubject!
  removeSubjectFromClass(id: String!): ClassSubject!
}

type ClassPage {
  classes: [Class!]!
  total: Int!
  skip: Int!
  take: Int!
  hasMore: Boolean!
  stats: ClassPageStats!
}

type ClassPageStats {
  total: Int!
  byCycle: ClassCycleCounts!
  totalStudents: Int!
  avgStudentsPerClass: Int!
}

type ClassCycleCounts {
  MATERNELLE: Int!
  PRIMAIRE: Int!
  CTEB: Int!
  HUMANITES: Int!
}

type CreateMultipleClassesResult {
  created: Int!
  classIds: [String!]!
  classNames: [String!]!
  classes: [Class!]!
}

extend type ClassSubject {
  classId: String
  subject: Subject
  teacher: Teacher
}

input CreateClassInput {
  schoolId: String!
  name: String!
  code: String
  cycle: String!
  niveau: String!
  division: String
  section: String
  effectifMax: Int
  titulaireId: String
}

input UpdateClassInput {
  name: String
  code: String
  cycle: String
  niveau: String
  division: String
  section: String
  effectifMax: Int
  titulaireId: String
}

input CreateMultipleClassesInput {
  schoolId: String!
  cycle: String!
  niveau: String!
  divisions: [String!]!
  section: String
  effectifMax: Int
  divisionTitulaires: JSONObject
}

input AssignSubjectToClassInput {
  classId: String!
  subjectId: String!
  maxima: Int
  hoursPerWeek: Float
  coefficient: Float
  teacherId: String
}

input UpdateClassSubjectInput {
  maxima: Int
  hoursPerWeek: Float
  coefficient: Float
  "null takes the teacher off the subject"
  teacherId: String
}
`;

// Levels of the school system: id, cycle, name, short name, teaching rank.
const LEVELS = [
  ['PETITE_SECTION', 'MATERNELLE', 'Petite Section', 'PS', 13],
  ['MOYENNE_SECTION', 'MATERNELLE', 'Moyenne Section', 'MS', 14],
  ['GRANDE_SECTION', 'MATERNELLE', 'Grande Section', 'GS', 15],
  ['1ERE_PRIMAIRE', 'PRIMAIRE', '1ère Primaire', '1P', 20],
  ['2EME_PRIMAIRE', 'PRIMAIRE', '2ème Primaire', '2P', 21],
  ['3EME_PRIMAIRE', 'PRIMAIRE', '3ème Primaire', '3P', 22],
  ['4EME_PRIMAIRE', 'PRIMAIRE', '4ème Primaire', '4P', 23],
  ['5EME_PRIMAIRE', 'PRIMAIRE', '5ème Primaire', '5P', 24],
  ['6EME_PRIMAIRE', 'PRIMAIRE', '6ème Primaire', '6P', 25],
  ['7EME', 'CTEB', '7ème année (ex 1ère sec.)', '7e', 30],
  ['8EME', 'CTEB', '8ème année (ex 2ème sec.)', '8e', 31],
  ['4EME_TERMINAL', 'HUMANITES', '1ère Humanités (ex 3ème sec.)', '1Hum', 40],
  ['3EME_TERMINAL', 'HUMANITES', '2ème Humanités (ex 4ème sec.)', '2Hum', 41],
  ['2EME_TERMINAL', 'HUMANITES', '3ème Humanités (ex 5ème sec.)', '3Hum', 42],
  ['1ERE_TERMINAL', 'HUMANITES', '4ème Humanités - Bac (ex 6ème sec.)', '4Hum', 43],
].map(([id, cycle, name, shortName, rank]) => ({ id, cycle, name, shortName, rank }));
const LEVEL_BY_ID = new Map(LEVELS.map((l) => [l.id, l]));
const STAT_CYCLES = ['MATERNELLE', 'PRIMAIRE', 'CTEB', 'HUMANITES'];
const MAX_TAKE = 100;
const MAX_CAPACITY = 200;
const created = '2024-08-20T08:00:00.000Z';

const letters = (text) => [...text];

/**
 * The school's structure for this year (active) and the two years before
 * (archived, inactive): a few hundred classes in all, enough to page through.
 * Some divisions are left open on purpose (6ème Primaire G and H, 8ème année
 * A, C, E, G, H) for creating classes.
 */
function structure() {
  const plan = [];
  for (const level of ['1ERE_PRIMAIRE', '2EME_PRIMAIRE', '3EME_PRIMAIRE', '4EME_PRIMAIRE', '5EME_PRIMAIRE'])
    plan.push([level, null, letters('ABCDEFGH')]);
  plan.push(['6EME_PRIMAIRE', null, letters('ABCDEF')]);
  plan.push(['7EME', null, letters('ABCDEFGH')]);
  plan.push(['8EME', null, letters('BDF')]);
  for (const level of ['4EME_TERMINAL', '3EME_TERMINAL', '2EME_TERMINAL', '1ERE_TERMINAL']) {
    plan.push([level, 'sec-sci', letters('ABCDE')]);
    plan.push([level, 'sec-lit', letters('ABCD')]);
  }
  return plan;
}

function findSection(data, sectionId) {
  return data.sections.find((s) => s.id === sectionId) ?? null;
}

function className(data, niveau, division, section) {
  const level = LEVEL_BY_ID.get(niveau);
  let name = `${level ? level.name : niveau}${division ? ` ${division}` : ''}`;
  const s = section ? findSection(data, section) : null;
  if (s) name += ` - ${s.shortName ?? s.name}`;
  return name;
}

function classCode(data, niveau, division, section) {
  const level = LEVEL_BY_ID.get(niveau);
  let code = `${level ? level.shortName : niveau.slice(0, 3)}${division ?? ''}`;
  const s = section ? findSection(data, section) : null;
  if (s) code += `-${s.code ?? s.id}`;
  return code.toUpperCase();
}

export function seed(data) {
  data.classSequence = 1;
  let n = 0;
  const add = (niveau, section, division, { active, year }) => {
    n += 1;
    const suffix = year ? ` (${year})` : '';
    const record = {
      id: `cls-${active ? 'g' : 'arch'}-${String(n).padStart(3, '0')}`,
      name: className(data, niveau, division, section) + suffix,
      code: classCode(data, niveau, division, section) + (year ? `-${year.slice(2, 4)}` : ''),
      cycle: LEVEL_BY_ID.get(niveau).cycle,
      niveau,
      division,
      section,
      effectifMax: niveau.endsWith('PRIMAIRE') ? 45 : 40,
      isActive: active,
      titulaireId: null,
      schoolId: data.school.id,
      createdAt: created,
      updatedAt: created,
    };
    data.classes.push(record);
    return record;
  };
  for (const year of ['2022-2023', '2023-2024']) {
    for (const [niveau, section, divisions] of structure())
      for (const division of divisions) add(niveau, section, division, { active: false, year });
  }
  let link = 0;
  for (const [niveau, section, divisions] of structure()) {
    for (const division of divisions) {
      // A class of the base demo data already holds this place this year.
      if (data.classes.some((c) => sameKey(c, niveau, section, division))) {
        n += 1;
        continue;
      }
      const record = add(niveau, section, division, { active: true });
      if (niveau === '7EME' && division === 'B') {
        // One class whose subjects already have their teachers.
        for (const [subjectId, teacherId] of [
          ['sub-math', 'tch-1'],
          ['sub-fr', 'tch-2'],
        ]) {
          link += 1;
          data.classSubjects.push({
            id: `cs-g-${link}`,
            classId: record.id,
            subjectId,
            maxima: 40,
            coefficient: 2,
            hoursPerWeek: 4,
            teacherId,
          });
        }
      }
      // The lower primary classes already follow the two core subjects, without a teacher yet.
      if (['1ERE_PRIMAIRE', '2EME_PRIMAIRE', '3EME_PRIMAIRE'].includes(niveau)) {
        for (const subjectId of ['sub-math', 'sub-fr']) {
          link += 1;
          data.classSubjects.push({
            id: `cs-g-${link}`,
            classId: record.id,
            subjectId,
            maxima: 20,
            coefficient: 1,
            hoursPerWeek: subjectId === 'sub-fr' ? 6 : 5,
            teacherId: null,
          });
        }
      }
    }
  }
}

const rankOf = (niveau) => LEVEL_BY_ID.get(niveau)?.rank ?? 99;

/** Active classes first, then in teaching order: level, section, division. */
function listOrder(a, b) {
  return (
    Number(b.isActive !== false) - Number(a.isActive !== false) ||
    rankOf(a.niveau) - rankOf(b.niveau) ||
    (a.section ?? '').localeCompare(b.section ?? '') ||
    (a.division ?? '').localeCompare(b.division ?? '') ||
    a.name.localeCompare(b.name)
  );
}

const sameKey = (c, niveau, section, division) =>
  c.isActive !== false &&
  c.niveau === niveau &&
  (c.section || null) === (section || null) &&
  (c.division || null) === (division || null);

const text = (value) => (typeof value === 'string' ? value.trim() : '');

export function createResolvers(service) {
  const db = () => service.state.data;
  const requireUser = (ctx) => {
    if (!ctx.user) throw unauthenticated();
    return ctx.user;
  };
  const forbidden = () =>
    new GraphQLError('Accès refusé à cette école', { extensions: { code: 'FORBIDDEN' } });
  const requireSchool = (user, schoolId) => {
    if (schoolId !== user.schoolId) throw forbidden();
  };
  const findClass = (user, id) => {
    const c = db().classes.find((k) => k.id === id && k.schoolId === user.schoolId);
    if (!c) throw new GraphQLError('Classe introuvable', { extensions: { code: 'NOT_FOUND' } });
    return c;
  };
  const checkCapacity = (value) => {
    if (value === undefined || value === null) return 40;
    if (!Number.isInteger(value) || value < 1 || value > MAX_CAPACITY)
      throw badInput(`L'effectif maximum doit être compris entre 1 et ${MAX_CAPACITY}`);
    return value;
  };
  const checkTeacher = (teacherId) => {
    if (teacherId && !db().teachers.some((t) => t.id === teacherId)) throw badInput('Enseignant introuvable');
    return teacherId || null;
  };
  const checkLevel = (niveau, cycle) => {
    if (!text(niveau)) throw badInput('Le niveau est requis');
    const level = LEVEL_BY_ID.get(niveau);
    if (level && cycle && level.cycle !== cycle)
      throw badInput(`Le niveau ${niveau} n'appartient pas au cycle ${cycle}`);
  };
  const checkSection = (section) => {
    if (section && !db().sections.some((s) => s.id === section))
      throw badInput(`Section inconnue : ${section}`);
    return section || null;
  };
  const refuseDuplicate = (niveau, section, division, exceptId) => {
    const clash = db().classes.find((c) => c.id !== exceptId && sameKey(c, niveau, section, division));
    if (clash) throw badInput(`La classe ${clash.name} existe déjà`);
  };
  const nextId = () => `cls-n-${db().classSequence++}`;
  const now = () => new Date().toISOString();

  const enriched = (cs) =>
    classSubjectAnswer(
      cs,
      db().subjects.find((s) => s.id === cs.subjectId),
      db().teachers.find((t) => t.id === cs.teacherId),
    );
  const studentsOf = (classId) => db().students.filter((s) => s.classId === classId).length;

  return {
    Query: {
      classesPaginated: (_s, { schoolId, skip, take, search, cycle }, ctx) => {
        const user = requireUser(ctx);
        const own = schoolId === user.schoolId ? db().classes.filter((c) => c.schoolId === schoolId) : [];
        const needle = text(search).toLowerCase();
        const matching = own
          .filter(
            (c) =>
              (!cycle || c.cycle === cycle) &&
              (!needle ||
                c.name.toLowerCase().includes(needle) ||
                (c.code ?? '').toLowerCase().includes(needle) ||
                (c.section ?? '').toLowerCase().includes(needle)),
          )
          .sort(listOrder);
        const from = Math.max(0, skip ?? 0);
        const size = Math.min(MAX_TAKE, Math.max(0, take ?? 20));
        const active = matching.filter((c) => c.isActive !== false);
        const byCycle = Object.fromEntries(
          STAT_CYCLES.map((k) => [k, active.filter((c) => c.cycle === k).length]),
        );
        const totalStudents = active.reduce((sum, c) => sum + studentsOf(c.id), 0);
        return {
          classes: matching.slice(from, from + size),
          total: matching.length,
          skip: from,
          take: size,
          hasMore: from + size < matching.length,
          stats: {
            total: active.length,
            byCycle,
            totalStudents,
            avgStudentsPerClass: active.length ? Math.floor(totalStudents / active.length + 0.5) : 0,
          },
        };
      },
      class: (_s, { id }, ctx) => {
        const user = requireUser(ctx);
        return db().classes.find((c) => c.id === id && c.schoolId === user.schoolId) ?? null;
      },
    },
    Mutation: {
      createClass: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        requireSchool(user, input.schoolId);
        const name = text(input.name);
        if (!name) throw badInput('Le nom de la classe est requis');
        checkLevel(input.niveau, input.cycle);
        const section = checkSection(input.section);
        const division = text(input.division) || null;
        refuseDuplicate(input.niveau, section, division);
        const record = {
          id: nextId(),
          name,
          code: text(input.code) || classCode(db(), input.niveau, division, section),
          cycle: input.cycle,
          niveau: input.niveau,
          division,
          section,
          effectifMax: checkCapacity(input.effectifMax),
          isActive: true,
          titulaireId: checkTeacher(input.titulaireId),
          schoolId: input.schoolId,
          createdAt: now(),
          updatedAt: now(),
        };
        db().classes.push(record);
        return record;
      },
      updateClass: (_s, { id, input }, ctx) => {
        const user = requireUser(ctx);
        const record = findClass(user, id);
        const next = { ...record };
        if (input.name !== undefined) {
          if (!text(input.name)) throw badInput('Le nom de la classe est requis');
          next.name = text(input.name);
        }
        if (input.code !== undefined) next.code = text(input.code) || record.code;
        if (input.cycle !== undefined && input.cycle !== null) next.cycle = input.cycle;
        if (input.niveau !== undefined && input.niveau !== null) next.niveau = input.niveau;
        checkLevel(next.niveau, next.cycle);
        if (input.division !== undefined) next.division = text(input.division) || null;
        if (input.section !== undefined) next.section = checkSection(input.section);
        if (input.effectifMax !== undefined) next.effectifMax = checkCapacity(input.effectifMax);
        if (input.titulaireId !== undefined) next.titulaireId = checkTeacher(input.titulaireId);
        if (next.isActive !== false) refuseDuplicate(next.niveau, next.section, next.division, id);
        next.updatedAt = now();
        Object.assign(record, next);
        return record;
      },
      deleteClass: (_s, { id }, ctx) => {
        const user = requireUser(ctx);
        const record = findClass(user, id);
        const d = db();
        d.classes = d.classes.filter((c) => c.id !== id);
        d.classSubjects = d.classSubjects.filter((cs) => cs.classId !== id);
        for (const s of d.students) if (s.classId === id) s.classId = null;
        return record;
      },
      createMultipleClasses: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        requireSchool(user, input.schoolId);
        checkLevel(input.niveau, input.cycle);
        const section = checkSection(input.section);
        const divisions = (input.divisions ?? []).map((l) => text(l).toUpperCase()).filter(Boolean);
        if (divisions.length === 0) throw badInput('Au moins une division est requise');
        if (new Set(divisions).size !== divisions.length)
          throw badInput('Une division est demandée deux fois');
        const capacity = checkCapacity(input.effectifMax);
        const titulaires = input.divisionTitulaires ?? {};
        if (typeof titulaires !== 'object' || Array.isArray(titulaires))
          throw badInput('divisionTitulaires invalide');
        // All or nothing: every check before the first class is made.
        for (const letter of divisions) {
          refuseDuplicate(input.niveau, section, letter);
          checkTeacher(titulaires[letter]);
        }
        const made = divisions.map((letter) => {
          const record = {
            id: nextId(),
            name: className(db(), input.niveau, letter, section),
            code: classCode(db(), input.niveau, letter, section),
            cycle: input.cycle,
            niveau: input.niveau,
            division: letter,
            section,
            effectifMax: capacity,
            isActive: true,
            titulaireId: titulaires[letter] || null,
            schoolId: input.schoolId,
            createdAt: now(),
            updatedAt: now(),
          };
          db().classes.push(record);
          return record;
        });
        return {
          created: made.length,
          classIds: made.map((c) => c.id),
          classNames: made.map((c) => c.name),
          classes: made,
        };
      },
      assignSubjectToClass: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        findClass(user, input.classId);
        if (!db().subjects.some((s) => s.id === input.subjectId)) throw badInput('Matière introuvable');
        if (db().classSubjects.some((cs) => cs.classId === input.classId && cs.subjectId === input.subjectId))
          throw badInput('Subject already assigned to this class');
        if (input.maxima !== undefined && input.maxima !== null && input.maxima <= 0)
          throw badInput('Le maxima doit être positif');
        const record = {
          id: `cs-n-${db().classSequence++}`,
          classId: input.classId,
          subjectId: input.subjectId,
          maxima: input.maxima ?? 20,
          coefficient: input.coefficient ?? 1,
          hoursPerWeek: input.hoursPerWeek ?? 2,
          teacherId: checkTeacher(input.teacherId),
        };
        db().classSubjects.push(record);
        return enriched(record);
      },
      updateClassSubject: (_s, { id, input }, ctx) => {
        const user = requireUser(ctx);
        const record = db().classSubjects.find((cs) => cs.id === id);
        if (!record)
          throw new GraphQLError('Matière de classe introuvable', { extensions: { code: 'NOT_FOUND' } });
        findClass(user, record.classId);
        if (input.maxima !== undefined && input.maxima !== null) {
          if (input.maxima <= 0) throw badInput('Le maxima doit être positif');
          record.maxima = input.maxima;
        }
        if (input.hoursPerWeek !== undefined && input.hoursPerWeek !== null)
          record.hoursPerWeek = input.hoursPerWeek;
        if (input.coefficient !== undefined && input.coefficient !== null)
          record.coefficient = input.coefficient;
        if (input.teacherId !== undefined) record.teacherId = checkTeacher(input.teacherId);
        return enriched(record);
      },
      removeSubjectFromClass: (_s, { id }, ctx) => {
        const user = requireUser(ctx);
        const record = db().classSubjects.find((cs) => cs.id === id);
        if (!record)
          throw new GraphQLError('Matière de classe introuvable', { extensions: { code: 'NOT_FOUND' } });
        findClass(user, record.classId);
        db().classSubjects = db().classSubjects.filter((cs) => cs.id !== id);
        return enriched(record);
      },
    },
    ClassSubject: {
      subject: (cs) => db().subjects.find((s) => s.id === cs.subjectId) ?? null,
      teacher: (cs) => db().teachers.find((t) => t.id === cs.teacherId) ?? null,
    },
  };
}
