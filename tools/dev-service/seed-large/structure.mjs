// The complex's subjects, its 48 classes and each class's 14 subjects with their teachers.
import { pad } from './random.mjs';

// Subjects of the complex: id, name, code, category. The first four are the demo's.
export const SUBJECTS = [
  ['sub-math', 'Mathématiques', 'MATH', 'SCIENCES'],
  ['sub-fr', 'Français', 'FR', 'LANGUES'],
  ['sub-phys', 'Physique', 'PHYS', 'SCIENCES'],
  ['sub-hist', 'Histoire', 'HIST', 'SCIENCES_HUMAINES'],
  ['sub-geo', 'Géographie', 'GEO', 'SCIENCES_HUMAINES'],
  ['sub-ang', 'Anglais', 'ANG', 'LANGUES'],
  ['sub-ling', 'Lingala', 'LING', 'LANGUES'],
  ['sub-bio', 'Biologie', 'BIO', 'SCIENCES'],
  ['sub-chim', 'Chimie', 'CHIM', 'SCIENCES'],
  ['sub-civ', 'Éducation civique et morale', 'ECM', 'SCIENCES_HUMAINES'],
  ['sub-rel', 'Religion', 'REL', 'SCIENCES_HUMAINES'],
  ['sub-eps', 'Éducation physique', 'EPS', 'EDUCATION'],
  ['sub-info', 'Informatique', 'INFO', 'SCIENCES'],
  ['sub-dessin', 'Dessin', 'DES', 'ARTS'],
  ['sub-musique', 'Musique', 'MUS', 'ARTS'],
  ['sub-ecr', 'Écriture', 'ECR', 'LANGUES'],
  ['sub-eveil', 'Sciences d’éveil', 'EVEIL', 'SCIENCES'],
  ['sub-techno', 'Technologie', 'TECH', 'SCIENCES'],
  ['sub-lat', 'Latin', 'LAT', 'LANGUES'],
  ['sub-phil', 'Philosophie', 'PHIL', 'SCIENCES_HUMAINES'],
  ['sub-eco', 'Économie', 'ECO', 'SCIENCES_HUMAINES'],
];
// The 14 subjects each cycle teaches, with weekly hours (32 a week in every class).
export const PROGRAMME = {
  PRIMAIRE: [
    ['sub-fr', 6],
    ['sub-math', 5],
    ['sub-ling', 3],
    ['sub-ecr', 2],
    ['sub-eveil', 3],
    ['sub-hist', 2],
    ['sub-geo', 2],
    ['sub-civ', 2],
    ['sub-rel', 1],
    ['sub-eps', 2],
    ['sub-dessin', 1],
    ['sub-musique', 1],
    ['sub-ang', 1],
    ['sub-info', 1],
  ],
  CTEB: [
    ['sub-fr', 5],
    ['sub-math', 5],
    ['sub-ang', 3],
    ['sub-phys', 2],
    ['sub-chim', 2],
    ['sub-bio', 2],
    ['sub-hist', 2],
    ['sub-geo', 2],
    ['sub-civ', 2],
    ['sub-rel', 1],
    ['sub-eps', 2],
    ['sub-info', 2],
    ['sub-techno', 1],
    ['sub-ling', 1],
  ],
  SCIENTIFIQUE: [
    ['sub-math', 7],
    ['sub-phys', 4],
    ['sub-chim', 4],
    ['sub-bio', 3],
    ['sub-fr', 4],
    ['sub-ang', 2],
    ['sub-hist', 1],
    ['sub-geo', 1],
    ['sub-civ', 1],
    ['sub-rel', 1],
    ['sub-eps', 1],
    ['sub-info', 1],
    ['sub-phil', 1],
    ['sub-techno', 1],
  ],
  LITTERAIRE: [
    ['sub-fr', 5],
    ['sub-lat', 4],
    ['sub-ang', 4],
    ['sub-hist', 3],
    ['sub-geo', 3],
    ['sub-phil', 2],
    ['sub-math', 3],
    ['sub-eco', 2],
    ['sub-civ', 1],
    ['sub-rel', 1],
    ['sub-eps', 1],
    ['sub-bio', 1],
    ['sub-info', 1],
    ['sub-ling', 1],
  ],
};

// Level ids, the cycle and the name stem of the class names the classes page uses.
export const LEVELS = [
  ['1ERE_PRIMAIRE', 'PRIMAIRE', '1ère Primaire', '1P'],
  ['2EME_PRIMAIRE', 'PRIMAIRE', '2ème Primaire', '2P'],
  ['3EME_PRIMAIRE', 'PRIMAIRE', '3ème Primaire', '3P'],
  ['4EME_PRIMAIRE', 'PRIMAIRE', '4ème Primaire', '4P'],
  ['5EME_PRIMAIRE', 'PRIMAIRE', '5ème Primaire', '5P'],
  ['6EME_PRIMAIRE', 'PRIMAIRE', '6ème Primaire', '6P'],
  ['7EME', 'CTEB', '7ème année (ex 1ère sec.)', '7E'],
  ['8EME', 'CTEB', '8ème année (ex 2ème sec.)', '8E'],
  ['4EME_TERMINAL', 'HUMANITES', '1ère Humanités (ex 3ème sec.)', '1HUM'],
  ['3EME_TERMINAL', 'HUMANITES', '2ème Humanités (ex 4ème sec.)', '2HUM'],
  ['2EME_TERMINAL', 'HUMANITES', '3ème Humanités (ex 5ème sec.)', '3HUM'],
  ['1ERE_TERMINAL', 'HUMANITES', '4ème Humanités - Bac (ex 6ème sec.)', '4HUM'],
];
export const SECTIONS = { 'sec-sci': ['Sc', 'SCI'], 'sec-lit': ['Lit', 'LIT'] };
// The demo's classes keep their places (and ids) in the complex.
export const DEMO_PLACES = {
  '6EME_PRIMAIRE|A|': 'cls-p6a',
  '7EME|A|': 'cls-7a',
  '4EME_TERMINAL|A|sec-sci': 'cls-h1s',
};
// Pupils per class: a fixed pattern that sums to 2,400; 7ème A holds 60.
export const CLASS_SIZES = [60, 40, 50, 50];

function classPlaces() {
  const places = [];
  for (const [niveau, cycle, stem, short] of LEVELS) {
    const sections = cycle === 'HUMANITES' ? ['sec-sci', 'sec-lit'] : [null];
    for (const section of sections) {
      const divisions = cycle === 'HUMANITES' ? ['A', 'B'] : ['A', 'B', 'C', 'D'];
      for (const division of divisions) places.push({ niveau, cycle, stem, short, section, division });
    }
  }
  return places;
}

/** The complex's subjects; the demo's keep their records. */
export function addSubjects(data) {
  const [subjectTemplate] = data.subjects;
  data.subjects = SUBJECTS.map(([id, name, code, category]) => ({
    ...(data.subjects.find((s) => s.id === id) ?? subjectTemplate),
    id,
    name,
    code,
    category,
  }));
}

/** The complex's classes in place of the demo's. */
export function addClasses(data) {
  const [classTemplate] = data.classes;
  // Classes: 24 primary, 8 CTEB, 16 Humanités; the demo's classes keep their titulars.
  const demoClasses = new Map(data.classes.map((c) => [c.id, c]));
  data.classes = classPlaces().map((place, i) => {
    const demoId = DEMO_PLACES[`${place.niveau}|${place.division}|${place.section ?? ''}`];
    const titulaireId = `tch-${i + 5}`;
    if (demoId) return { ...demoClasses.get(demoId), effectifMax: 60 };
    const [sectionShort, sectionCode] = place.section ? SECTIONS[place.section] : [null, null];
    return {
      ...classTemplate,
      id: `cls-l-${pad(i + 1, 3)}`,
      name: `${place.stem} ${place.division}${sectionShort ? ` - ${sectionShort}` : ''}`,
      code: `${place.short}${place.division}${sectionCode ? `-${sectionCode}` : ''}`,
      cycle: place.cycle,
      niveau: place.niveau,
      division: place.division,
      section: place.section,
      effectifMax: 60,
      titulaireId,
    };
  });
}

/** Every class's subjects, each with the least busy teacher who can take it. */
export function addClassSubjects(data) {
  // 14 subjects a class; the demo's four class subjects keep their ids.
  const demoLinks = new Map(data.classSubjects.map((cs) => [`${cs.classId}|${cs.subjectId}`, cs]));
  const teachersOf = subjectTeachers(data.teachers);
  // Each class subject goes to the least busy teacher who can take it.
  const load = new Map(data.teachers.map((t) => [t.id, 0]));
  const leastBusy = (pool, hours) => {
    const id = pool.reduce((best, t) => (load.get(t) < load.get(best) ? t : best), pool[0]);
    load.set(id, load.get(id) + hours);
    return id;
  };
  data.classSubjects = [];
  data.classes.forEach((klass, i) => {
    const programme =
      PROGRAMME[
        klass.section === 'sec-sci'
          ? 'SCIENTIFIQUE'
          : klass.section === 'sec-lit'
            ? 'LITTERAIRE'
            : klass.cycle
      ];
    programme.forEach(([subjectId, hours], j) => {
      const demo = demoLinks.get(`${klass.id}|${subjectId}`);
      data.classSubjects.push({
        id: demo?.id ?? `cs-l-${pad(i + 1, 3)}-${pad(j + 1, 2)}`,
        classId: klass.id,
        subjectId,
        maxima: klass.cycle === 'PRIMAIRE' ? 10 : hours >= 4 ? 40 : 20,
        coefficient: hours >= 4 ? 2 : 1,
        hoursPerWeek: hours,
        teacherId: demo?.teacherId ?? leastBusy(teachersOf.get(subjectId), hours),
      });
    });
  });
}

// Teachers by subject they can take: everyone's speciality, plus a second subject.
function subjectTeachers(teachers) {
  const bySubject = new Map(SUBJECTS.map(([id]) => [id, []]));
  teachers.forEach((t, i) => {
    const own =
      SUBJECTS.find(([, name]) => t.speciality?.startsWith(name))?.[0] ?? SUBJECTS[i % SUBJECTS.length][0];
    bySubject.get(own).push(t.id);
    bySubject.get(SUBJECTS[(i * 5 + 3) % SUBJECTS.length][0]).push(t.id);
  });
  return bySubject;
}

/** The classes area adds this year's classes for every place of its own plan: the
 * complex keeps only its 48 (last years' archived classes stay). */
export function dropForeignClasses(data) {
  const mine = new Set(largePlaceIds(data));
  const dropped = new Set(data.classes.filter((c) => c.isActive && !mine.has(c.id)).map((c) => c.id));
  data.classes = data.classes.filter((c) => !dropped.has(c.id));
  data.classSubjects = data.classSubjects.filter((cs) => !dropped.has(cs.classId));
}

function largePlaceIds(data) {
  return data.classes
    .filter((c) => c.id.startsWith('cls-l-') || Object.values(DEMO_PLACES).includes(c.id))
    .map((c) => c.id);
}
