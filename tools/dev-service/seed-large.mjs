// A school complex at full size (DEV_SERVICE_SEED=large): the demo school grown to
// about 2,400 pupils in 48 classes, for measuring the pages at a real school's size.
// Every figure comes from a fixed pseudo-random sequence, so two starts give the
// same school; roll calls and incidents follow today's date, as in the demo.
//
// Records are copied from the demo's own ones and then changed, so their shapes
// follow the demo seed and the areas. `largeSeedData()` replaces the demo's base
// data; `completeLargeData(data)` runs after the areas' seeds and fills what they
// keep: timetable, roll calls, marks, validation, report cards, incidents.
import { seedData } from './seed.mjs';

export const LARGE_SIZES = {
  classes: 48,
  students: 2400,
  parents: 1900,
  teachers: 95,
  subjectsPerClass: 14,
  incidents: 300,
  rollCallWeeks: 13,
};

// mulberry32: small, fast and the same on every platform.
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
const pick = (rnd, list) => list[Math.floor(rnd() * list.length)];
const pad = (n, width) => String(n).padStart(width, '0');

const FIRST_F = [
  'Grâce',
  'Esther',
  'Ruth',
  'Marie',
  'Divine',
  'Prisca',
  'Sarah',
  'Rebecca',
  'Nadine',
  'Christelle',
  'Merveille',
  'Gloria',
  'Ornella',
  'Joëlle',
  'Bénédicte',
  'Chancelle',
  'Dorcas',
  'Élodie',
  'Fanny',
  'Laetitia',
  'Naomi',
  'Patience',
  'Rachel',
  'Sylvie',
  'Tresor',
  'Vanessa',
  'Yvette',
  'Béatrice',
  'Clarisse',
  'Deborah',
];
const FIRST_M = [
  'Daniel',
  'Josué',
  'David',
  'Emmanuel',
  'Jonathan',
  'Samuel',
  'Moïse',
  'Patrick',
  'Christian',
  'Junior',
  'Héritier',
  'Glody',
  'Exaucé',
  'Benjamin',
  'Caleb',
  'Élie',
  'Fiston',
  'Gédéon',
  'Israël',
  'Jérémie',
  'Kevin',
  'Landry',
  'Michée',
  'Nathan',
  'Olivier',
  'Pascal',
  'Rodrigue',
  'Serge',
  'Thierry',
  'Yannick',
];
const LAST = [
  'Kabongo',
  'Mbala',
  'Lukusa',
  'Nzuzi',
  'Mukendi',
  'Tshibanda',
  'Ilunga',
  'Kalala',
  'Kabasele',
  'Mwamba',
  'Tshimanga',
  'Mujinga',
  'Nsimba',
  'Banza',
  'Makiese',
  'Ngalula',
  'Mbuyi',
  'Kasongo',
  'Kabila',
  'Lumbala',
  'Mpiana',
  'Mavungu',
  'Bokele',
  'Lokwa',
  'Kabeya',
  'Lusamba',
  'Ngoy',
  'Kanku',
  'Mulumba',
  'Kayembe',
  'Tshisekedi',
  'Mutombo',
  'Nkulu',
  'Kitenge',
  'Mbayo',
  'Kazadi',
  'Mukuna',
  'Ngandu',
  'Odia',
  'Bolamba',
];
const COMMUNES = [
  'Limete',
  'Kalamu',
  'Lemba',
  'Gombe',
  'Ngaliema',
  'Matete',
  'Kintambo',
  'Bandalungwa',
  'Masina',
];
const STREETS = [
  'Avenue Kasa-Vubu',
  'Avenue des Écoles',
  'Rue Lukusa',
  'Boulevard Lumumba',
  'Avenue de la Paix',
];
const PROFESSIONS = [
  'Commerçant(e)',
  'Infirmier(ère)',
  'Fonctionnaire',
  'Enseignant(e)',
  'Chauffeur',
  'Médecin',
];

// Subjects of the complex: id, name, code, category. The first four are the demo's.
const SUBJECTS = [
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
const PROGRAMME = {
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
const LEVELS = [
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
const SECTIONS = { 'sec-sci': ['Sc', 'SCI'], 'sec-lit': ['Lit', 'LIT'] };
// The demo's classes keep their places (and ids) in the complex.
const DEMO_PLACES = {
  '6EME_PRIMAIRE|A|': 'cls-p6a',
  '7EME|A|': 'cls-7a',
  '4EME_TERMINAL|A|sec-sci': 'cls-h1s',
};
// Pupils per class: a fixed pattern that sums to 2,400; 7ème A holds 60.
const CLASS_SIZES = [60, 40, 50, 50];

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

/** The base data of the complex, in the demo seed's shape. */
export function largeSeedData() {
  const data = seedData();
  const rnd = random(2400);
  const [teacherTemplate] = data.teachers;
  const [subjectTemplate] = data.subjects;
  const [classTemplate] = data.classes;
  const [studentTemplate] = data.students;

  data.subjects = SUBJECTS.map(([id, name, code, category]) => ({
    ...(data.subjects.find((s) => s.id === id) ?? subjectTemplate),
    id,
    name,
    code,
    category,
  }));

  // Teachers: the demo's four, then 91 more; each declares the subjects they teach.
  const specialities = SUBJECTS.map(([, name]) => name);
  for (let n = data.teachers.length + 1; n <= LARGE_SIZES.teachers; n += 1) {
    const female = rnd() < 0.45;
    const firstName = pick(rnd, female ? FIRST_F : FIRST_M);
    const lastName = pick(rnd, LAST);
    const category =
      n % 9 === 0 ? 'ENSEIGNANT_VACATAIRE' : n % 17 === 0 ? 'ENSEIGNANT_STAGIAIRE' : 'ENSEIGNANT_TITULAIRE';
    data.teachers.push({
      ...teacherTemplate,
      id: `tch-${n}`,
      userId: `usr-tch-${n}`,
      teacherCode: `ENS-${pad(n, 4)}`,
      teacherId10: `2024${pad(n, 6)}`,
      firstName,
      lastName,
      postName: pick(rnd, LAST),
      gender: female ? 'F' : 'M',
      birthDate: `${1965 + (n % 30)}-${pad(1 + (n % 12), 2)}-${pad(1 + (n % 28), 2)}T00:00:00.000Z`,
      phone: `+243 8${1 + (n % 9)}${pad(n, 3)} ${pad((n * 37) % 1000, 3)} ${pad((n * 91) % 1000, 3)}`,
      email: `${firstName}.${lastName}.${n}`
        .toLowerCase()
        .normalize('NFD')
        .replace(/[^a-z.0-9]/g, '')
        .concat('@institut-lumiere.cd'),
      commune: pick(rnd, COMMUNES),
      category,
      status: n % 31 === 0 ? 'EN_CONGE' : 'ACTIF',
      contractType:
        category === 'ENSEIGNANT_VACATAIRE'
          ? 'VACATAIRE'
          : category === 'ENSEIGNANT_STAGIAIRE'
            ? 'STAGE'
            : 'CDI',
      speciality: specialities[n % specialities.length],
    });
  }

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

  // Families: 700 with both parents, 500 with one; 2,400 pupils share them, so
  // siblings share their parents. The demo's two parents come first.
  const parents = data.parents;
  const families = [
    { parents: ['par-1'], lastName: 'Kabongo' },
    { parents: ['par-2'], lastName: 'Mbala' },
  ];
  // The students area adds the demo's par-3 and par-4: 1,896 are made here.
  let parentNo = 4;
  const addParent = (gender, lastName) => {
    parentNo += 1;
    const id = `par-${parentNo}`;
    parents.push({
      id,
      firstName: pick(rnd, gender === 'F' ? FIRST_F : FIRST_M),
      lastName,
      phone: `+243 9${parentNo % 10}${pad(parentNo, 4)} ${pad((parentNo * 53) % 1000, 3)}`,
    });
    return id;
  };
  while (parentNo < LARGE_SIZES.parents) {
    const lastName = pick(rnd, LAST);
    if (families.length < 702 && parentNo + 2 <= LARGE_SIZES.parents) {
      families.push({ parents: [addParent('M', lastName), addParent('F', pick(rnd, LAST))], lastName });
    } else families.push({ parents: [addParent(rnd() < 0.7 ? 'F' : 'M', lastName)], lastName });
  }

  // Pupils: the demo's five keep their classes; the others fill each class to its size.
  const sizes = data.classes.map((_c, i) => CLASS_SIZES[i % CLASS_SIZES.length]);
  const seven = data.classes.findIndex((c) => c.id === 'cls-7a');
  const sixty = sizes.indexOf(60);
  [sizes[seven], sizes[sixty]] = [sizes[sixty], sizes[seven]];
  const filled = new Map(
    data.classes.map((c) => [c.id, data.students.filter((s) => s.classId === c.id).length]),
  );
  let studentNo = data.students.length;
  let link = data.students.length;
  data.classes.forEach((klass, i) => {
    const level = LEVELS.findIndex(([id]) => id === klass.niveau);
    for (let k = filled.get(klass.id); k < sizes[i]; k += 1) {
      studentNo += 1;
      const family = families[(studentNo * 7) % families.length];
      const female = rnd() < 0.5;
      const birthYear = 2018 - level;
      const links = family.parents.map((parentId, p) => {
        link += 1;
        return [
          `pl-${link}`,
          family.parents.length === 2 ? (p === 0 ? 'PERE' : 'MERE') : rnd() < 0.8 ? 'MERE' : 'TUTEUR',
          parentId,
        ];
      });
      data.students.push({
        ...studentTemplate,
        id: `stu-${studentNo}`,
        studentCode: `ILK-${pad(studentNo, 4)}`,
        firstName: pick(rnd, female ? FIRST_F : FIRST_M),
        lastName: family.lastName,
        postName: pick(rnd, LAST),
        gender: female ? 'F' : 'M',
        birthDate: `${birthYear}-${pad(1 + Math.floor(rnd() * 12), 2)}-${pad(1 + Math.floor(rnd() * 28), 2)}T00:00:00.000Z`,
        commune: pick(rnd, COMMUNES),
        classId: klass.id,
        status: studentNo % 61 === 0 ? 'NOUVEAU' : 'ACTIF',
        links,
      });
    }
  });
  return data;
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

const isoDay = (date) => date.toISOString().slice(0, 10);
const addDays = (day, n) => isoDay(new Date(Date.parse(`${day}T00:00:00.000Z`) + n * 86400000));
const isWeekday = (day) => {
  const d = new Date(`${day}T00:00:00.000Z`).getUTCDay();
  return d !== 0 && d !== 6;
};

/** Fills the areas' records for the whole complex; runs after the areas' seeds. */
export function completeLargeData(data) {
  const rnd = random(26);
  // The classes area adds this year's classes for every place of its own plan: the
  // complex has only its 48 (last years' archived classes stay).
  const mine = new Set(largePlaceIds(data));
  const dropped = new Set(data.classes.filter((c) => c.isActive && !mine.has(c.id)).map((c) => c.id));
  data.classes = data.classes.filter((c) => !dropped.has(c.id));
  data.classSubjects = data.classSubjects.filter((cs) => !dropped.has(cs.classId));

  // The teachers area starts everyone without subjects: each declares what they teach.
  for (const t of data.teachers) {
    const own = data.classSubjects.filter((cs) => cs.teacherId === t.id);
    t.subjectIds = [...new Set(own.map((cs) => cs.subjectId))];
    t.currentHoursPerWeek = own.reduce((sum, cs) => sum + cs.hoursPerWeek, 0);
    t.maxHoursPerWeek = Math.max(t.maxHoursPerWeek ?? 24, t.currentHoursPerWeek);
  }
  const fathers = new Set(
    data.students.flatMap((s) => s.links.filter(([, rel]) => rel === 'PERE').map(([, , id]) => id)),
  );
  for (const parent of data.parents) {
    if (parent.gender != null) continue;
    const n = Number(parent.id.slice(4));
    Object.assign(parent, {
      parentId10: `242${pad(n, 7)}`,
      gender: fathers.has(parent.id) ? 'M' : 'F',
      commune: pick(rnd, COMMUNES),
      city: 'Kinshasa',
      streetNumber: String(1 + (n % 120)),
      streetName: pick(rnd, STREETS),
      profession: pick(rnd, PROFESSIONS),
    });
    parent.address = `${parent.streetNumber}, ${parent.streetName}, C/${parent.commune}, Kinshasa`;
  }

  const activeClasses = data.classes.filter((c) => c.isActive);
  const pupilsOf = new Map(activeClasses.map((c) => [c.id, []]));
  for (const s of data.students) pupilsOf.get(s.classId)?.push(s);
  fillTimetable(data, activeClasses);
  fillRollCalls(data, activeClasses, pupilsOf, rnd);
  fillGrades(data, activeClasses, pupilsOf, rnd);
  fillIncidents(data, activeClasses, pupilsOf, rnd);
  return data;
}

function largePlaceIds(data) {
  return data.classes
    .filter((c) => c.id.startsWith('cls-l-') || Object.values(DEMO_PLACES).includes(c.id))
    .map((c) => c.id);
}

// One room a class; every class subject's weekly hours placed where neither the
// class nor its teacher is busy.
function fillTimetable(data, classes) {
  const tt = data.timetable;
  if (!tt) return;
  const [roomTemplate] = tt.rooms;
  const [slotTemplate] = tt.slots;
  const [schedule] = tt.schedules;
  if (!roomTemplate || !slotTemplate || !schedule) return;
  classes.forEach((klass, i) => {
    tt.rooms.push({
      ...roomTemplate,
      id: `room-l-${pad(i + 1, 3)}`,
      name: `Salle ${301 + i}`,
      code: `S${301 + i}`,
      building: `Bâtiment ${'ABCD'[i % 4]}`,
      floor: i % 3,
      capacity: 60,
    });
  });
  const days = tt.timeConfig.schoolDays;
  const perDay = tt.timeConfig.slotsPerDay;
  const rows = slotRows(tt.timeConfig);
  const byId = (list) => new Map(list.map((x) => [x.id, x]));
  const subjects = byId(data.subjects);
  const teachers = byId(data.teachers);
  const busy = new Set();
  tt.slots = [];
  tt.conflicts = [];
  let sequence = 1;
  classes.forEach((klass, i) => {
    const room = `room-l-${pad(i + 1, 3)}`;
    let cursor = i * 3;
    for (const cs of data.classSubjects.filter((x) => x.classId === klass.id)) {
      for (let h = 0; h < cs.hoursPerWeek; h += 1) {
        for (let tries = 0; tries < days.length * perDay; tries += 1, cursor += 1) {
          const cell = cursor % (days.length * perDay);
          // Spread a subject over the week: day first, then hour.
          const day = days[cell % days.length];
          const n = 1 + Math.floor(cell / days.length);
          const classKey = `c|${klass.id}|${day}|${n}`;
          const teacherKey = `t|${cs.teacherId}|${day}|${n}`;
          if (busy.has(classKey) || (cs.teacherId && busy.has(teacherKey))) continue;
          busy.add(classKey);
          if (cs.teacherId) busy.add(teacherKey);
          const subject = subjects.get(cs.subjectId);
          const teacher = teachers.get(cs.teacherId);
          tt.slots.push({
            ...slotTemplate,
            id: `slot-${sequence++}`,
            scheduleId: schedule.id,
            day,
            slotNumber: n,
            startTime: rows[n - 1].startTime,
            endTime: rows[n - 1].endTime,
            type: 'COURS',
            status: 'ACTIF',
            classId: klass.id,
            subjectId: cs.subjectId,
            teacherId: cs.teacherId,
            roomId: room,
            weekType: 'BOTH',
            isLocked: false,
            notes: null,
            className: klass.name,
            subjectName: subject?.name ?? null,
            subjectCode: subject?.code ?? null,
            teacherName: teacher ? `${teacher.lastName} ${teacher.firstName}` : null,
            roomName: `Salle ${301 + i}`,
          });
          cursor += 1;
          break;
        }
      }
    }
  });
  tt.sequence.slot = sequence;
}

// The hours of a school day from the time settings (lunch skipped).
function slotRows(config) {
  const minutes = (t) => Number(t.slice(0, 2)) * 60 + Number(t.slice(3, 5));
  const hhmm = (m) => `${pad(Math.floor(m / 60), 2)}:${pad(m % 60, 2)}`;
  const rows = [];
  let cursor = minutes(config.startTime);
  for (let n = 1; n <= config.slotsPerDay; n += 1) {
    const lunch = config.lunchBreak;
    if (lunch && minutes(lunch.start) <= cursor && cursor < minutes(lunch.end)) cursor = minutes(lunch.end);
    rows.push({ startTime: hhmm(cursor), endTime: hhmm(cursor + config.courseDuration) });
    cursor += config.courseDuration + config.breakBetweenCourses;
  }
  return rows;
}

// A roll call every school day of the last term for every class; the demo's own
// (its last 30 days of three classes) stay as the attendance area made them.
function fillRollCalls(data, classes, pupilsOf, rnd) {
  const area = data.attendanceArea;
  if (!area || area.sessions.length === 0 || area.marks.length === 0) return;
  const [sessionTemplate] = area.sessions;
  const [markTemplate] = area.marks;
  const taken = new Set(area.sessions.map((s) => s.id));
  const today = isoDay(new Date());
  const days = [];
  for (let back = LARGE_SIZES.rollCallWeeks * 7; back >= 1; back -= 1) {
    const day = addDays(today, -back);
    if (isWeekday(day)) days.push(day);
  }
  for (const day of days) {
    for (const klass of classes) {
      const id = `att-${klass.id.slice(4)}-${day}`;
      if (taken.has(id)) continue;
      const started = `${day}T07:45:00.000Z`;
      const locked = `${day}T08:05:00.000Z`;
      area.sessions.push({
        ...sessionTemplate,
        id,
        classId: klass.id,
        teacherId: klass.titulaireId ?? null,
        date: day,
        startedAt: started,
        completedAt: locked,
        lockedAt: locked,
        createdAt: started,
        updatedAt: locked,
      });
      for (const s of pupilsOf.get(klass.id)) {
        const r = rnd();
        const status = r < 0.9 ? 'PRESENT' : r < 0.95 ? 'ABSENT' : r < 0.985 ? 'LATE' : 'EXCUSED';
        area.marks.push({
          ...markTemplate,
          id: `mark-${s.id}-${day}`,
          classId: klass.id,
          studentId: s.id,
          sessionId: id,
          date: day,
          status,
          arrivalTime: status === 'LATE' ? '08:20' : null,
          justificationStatus:
            status === 'ABSENT' ? 'UNJUSTIFIED' : status === 'EXCUSED' ? 'JUSTIFIED' : null,
          recordedAt: started,
          notificationSent: status === 'ABSENT',
          notificationSentAt: status === 'ABSENT' ? locked : null,
        });
      }
    }
  }
  // Oldest first, as the area keeps them.
  const byDate = (a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0);
  area.sessions.sort(byDate);
  area.marks.sort(byDate);
}

// Marks of every pupil in every class subject for the six periods; the first five
// are validated, the sixth is under way (some marks missing, some classes pre-validated
// or sent back). Report cards are out for the first four periods and two terms.
function fillGrades(data, classes, pupilsOf, rnd) {
  const area = data.gradesArea;
  if (!area || area.records.length === 0) return;
  const [recordTemplate] = area.records;
  const periods = ['sp-1', 'sp-2', 'sp-3', 'sp-4', 'sp-5', 'sp-6'];
  const at = '2025-07-04T10:00:00.000Z';
  const recorded = new Set(area.records.map((r) => `${r.classSubjectId}|${r.periodId}`));
  const active = new Set(classes.map((c) => c.id));
  const level = new Map();
  for (const cs of data.classSubjects) {
    if (!active.has(cs.classId)) continue;
    const maxima = cs.maxima ?? 20;
    const titular = data.classes.find((c) => c.id === cs.classId)?.titulaireId ?? null;
    periods.forEach((periodId, p) => {
      for (const s of pupilsOf.get(cs.classId)) {
        const key = `${s.id}|${cs.id}|${periodId}`;
        if (area.scores.has(key)) continue;
        if (p === 5 && rnd() < 0.08) continue;
        if (!level.has(s.id)) level.set(s.id, 35 + rnd() * 55);
        const pct = Math.max(0, Math.min(100, level.get(s.id) + (rnd() - 0.5) * 30));
        area.scores.set(key, Math.round(((pct * maxima) / 100) * 2) / 2);
      }
      if (recorded.has(`${cs.id}|${periodId}`)) return;
      const r = rnd();
      const status =
        p < 5 ? 'VALIDE' : r < 0.25 ? 'PRE_VALIDE' : r < 0.32 ? 'RENVOYE' : r < 0.4 ? 'VALIDE' : null;
      const preValidated = status === 'PRE_VALIDE' || status === 'VALIDE';
      area.records.push({
        ...recordTemplate,
        id: `gvs-${area.sequence++}`,
        classSubjectId: cs.id,
        classId: cs.classId,
        periodId,
        status,
        comment: status === 'RENVOYE' ? 'Notes à vérifier avant validation.' : null,
        preValidatedBy: preValidated ? titular : null,
        preValidatedAt: preValidated ? at : null,
        validatedBy: status === 'VALIDE' ? 'usr-admin' : null,
        validatedAt: status === 'VALIDE' ? at : null,
        returnedBy: status === 'RENVOYE' ? 'usr-admin' : null,
        returnedAt: status === 'RENVOYE' ? at : null,
        updatedAt: at,
      });
    });
  }

  const [bulletinTemplate] = area.bulletins;
  const year = data.academicYears.find((y) => y.id === 'ay-2024');
  if (!bulletinTemplate || !year) return;
  const issued = new Set(area.bulletins.map((b) => b.studentId));
  const subPeriods = year.terms.flatMap((t) => t.subPeriods.map((sp) => ({ ...sp, termId: t.id })));
  for (const klass of classes) {
    for (const s of pupilsOf.get(klass.id)) {
      if (issued.has(s.id) || s.status === 'ARCHIVE') continue;
      const add = (level, ref) =>
        area.bulletins.push({
          ...bulletinTemplate,
          id: `bul-${area.sequence++}`,
          studentId: s.id,
          classId: klass.id,
          level,
          termId: null,
          semesterId: null,
          periodId: null,
          academicYearId: year.id,
          ...ref,
          status: 'PUBLIE',
          publishedAt: at,
          publishedBy: 'usr-admin',
          createdAt: at,
          updatedAt: at,
        });
      for (const sp of subPeriods.slice(0, 4)) add('PERIOD', { periodId: sp.id, termId: sp.termId });
      for (const term of year.terms.slice(0, 2)) add('TERM', { termId: term.id });
    }
  }
}

// 300 incidents spread over every step of the workflow, with sanctions where one was given.
function fillIncidents(data, classes, pupilsOf, rnd) {
  const area = data.disciplineArea;
  if (!area || area.incidents.length === 0) return;
  const [incidentTemplate] = area.incidents;
  const [sanctionTemplate] = area.sanctions;
  const steps = [
    'REPORTED',
    'UNDER_REVIEW',
    'PENDING_DIRECTOR',
    'VALIDATED',
    'APPROVED',
    'SANCTIONED',
    'NOTIFIED',
    'CLOSED',
  ];
  const types = [
    ['INDISCIPLINE', 1, 'Bavardages répétés malgré les avertissements.'],
    ['INSOLENCE', 2, 'A répondu de manière insolente au professeur.'],
    ['LATE_REPEATED', 1, 'Retards répétés non justifiés.'],
    ['PHONE_USE', 1, 'Téléphone utilisé pendant le cours.'],
    ['DRESS_CODE', 1, 'Uniforme incomplet.'],
    ['FRAUD', 2, 'Antisèche trouvée pendant l’interrogation.'],
    ['VANDALISM', 2, 'Table dégradée en salle de classe.'],
    ['PHYSICAL_VIOLENCE', 3, 'Bagarre pendant la récréation.'],
    ['HARASSMENT', 4, 'Moqueries et menaces répétées envers un camarade.'],
  ];
  const places = [
    'Salle de classe',
    'Cour de récréation',
    'Entrée principale',
    'Couloir du bâtiment B',
    'Laboratoire',
  ];
  const today = isoDay(new Date());
  const time = (day, hm) => `${day}T${hm}:00.000Z`;
  const todo = LARGE_SIZES.incidents - area.incidents.length;
  for (let i = 0; i < todo; i += 1) {
    const klass = classes[Math.floor(rnd() * classes.length)];
    const pupils = pupilsOf.get(klass.id);
    const student = pupils[Math.floor(rnd() * pupils.length)];
    const [incidentType, severity, description] = types[i % types.length];
    const workflowStatus = steps[i % steps.length];
    const back = 1 + Math.floor(rnd() * 80);
    const day = addDays(today, -back);
    const reviewed = workflowStatus !== 'REPORTED';
    const reviewDay = addDays(day, 1);
    const record = {
      ...incidentTemplate,
      id: `inc-l-${i + 1}`,
      studentId: student.id,
      classId: klass.id,
      date: day,
      time: `${pad(8 + (i % 7), 2)}:${pad((i * 7) % 60, 2)}`,
      location: places[i % places.length],
      reportedById: `usr-${klass.titulaireId ?? 'admin'}`,
      incidentType,
      severity,
      description,
      witnesses: [],
      workflowStatus,
      reviewedById: reviewed ? 'usr-admin' : null,
      reviewedAt: reviewed ? time(reviewDay, '14:00') : null,
      reviewNote: null,
      directorApproval: workflowStatus === 'APPROVED' ? true : null,
      directorId: workflowStatus === 'APPROVED' ? 'usr-prefet' : null,
      directorApprovalDate: workflowStatus === 'APPROVED' ? time(reviewDay, '16:00') : null,
      directorNote: null,
      parentNotified: ['SANCTIONED', 'NOTIFIED', 'CLOSED'].includes(workflowStatus),
      parentNotifiedAt: ['SANCTIONED', 'NOTIFIED', 'CLOSED'].includes(workflowStatus)
        ? time(reviewDay, '15:00')
        : null,
      parentNotifiedVia: ['SANCTIONED', 'NOTIFIED', 'CLOSED'].includes(workflowStatus)
        ? (incidentTemplate.parentNotifiedVia ?? 'NOLKA')
        : null,
      createdAt: time(day, '11:00'),
      updatedAt: time(reviewed ? reviewDay : day, '16:00'),
      closedAt: workflowStatus === 'CLOSED' ? time(addDays(day, 3), '16:00') : null,
      closedById: workflowStatus === 'CLOSED' ? 'usr-admin' : null,
      closureNote: workflowStatus === 'CLOSED' ? 'Comportement corrigé depuis la sanction.' : null,
    };
    area.incidents.push(record);
    if (sanctionTemplate && ['SANCTIONED', 'NOTIFIED', 'CLOSED'].includes(workflowStatus)) {
      area.sanctions.push({
        ...sanctionTemplate,
        id: `sanc-l-${i + 1}`,
        classId: klass.id,
        studentId: student.id,
        incidentId: record.id,
        sanctionType: severity >= 2 ? 'DETENTION' : 'VERBAL_WARNING',
        severity,
        description: severity >= 2 ? 'Retenue après les cours.' : 'Rappel au règlement.',
        startDate: time(day, '00:00'),
        detentionDate: severity >= 2 ? addDays(day, 2) : null,
        detentionTime: severity >= 2 ? '16:00' : null,
        detentionLocation: severity >= 2 ? 'Salle de retenue' : null,
        issuedAt: time(reviewDay, '16:00'),
        status: workflowStatus === 'CLOSED' ? 'COMPLETED' : 'ACTIVE',
        parentNotified: record.parentNotified,
        parentNotifiedAt: record.parentNotifiedAt,
      });
    }
  }
}
