// Parents and pupils: families whose children share their parents.
import { COMMUNES, FIRST_F, FIRST_M, LAST, PROFESSIONS, STREETS } from './names.mjs';
import { pad, pick } from './random.mjs';
import { LARGE_SIZES } from './sizes.mjs';
import { CLASS_SIZES, LEVELS } from './structure.mjs';

/**
 * Families: 700 with both parents, 500 with one; 2,400 pupils share them, so
 * siblings share their parents. The demo's two parents come first.
 */
export function addFamilies(data, rnd) {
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
  return families;
}

/** The demo's five pupils keep their classes; the others fill each class to its size. */
export function addPupils(data, families, rnd) {
  const [studentTemplate] = data.students;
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
}

/** What the students area leaves out of the parents made here. */
export function completeParents(data, rnd) {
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
}
