// A school complex at full size (DEV_SERVICE_SEED=large): the demo school grown to
// about 2,400 pupils in 48 classes, for measuring the pages at a real school's size.
// Every figure comes from a fixed pseudo-random sequence, so two starts give the
// same school; roll calls and incidents follow today's date, as in the demo.
//
// Records are copied from the demo's own ones and then changed, so their shapes
// follow the demo seed and the areas. `largeSeedData()` replaces the demo's base
// data; `completeLargeData(data)` runs after the areas' seeds and fills what they
// keep: timetable, roll calls, marks, validation, report cards, incidents.
// Each kind of record is built in its own file under seed-large/.
import { seedData } from './seed.mjs';
import { fillRollCalls } from './seed-large/attendance.mjs';
import { addFamilies, addPupils, completeParents } from './seed-large/families.mjs';
import { fillGrades } from './seed-large/grades.mjs';
import { fillIncidents } from './seed-large/incidents.mjs';
import { random } from './seed-large/random.mjs';
import { addClasses, addClassSubjects, addSubjects, dropForeignClasses } from './seed-large/structure.mjs';
import { addTeachers, declareTeachersSubjects } from './seed-large/teachers.mjs';
import { fillTimetable } from './seed-large/timetable.mjs';

export { LARGE_SIZES } from './seed-large/sizes.mjs';

/** The base data of the complex, in the demo seed's shape. */
export function largeSeedData() {
  const data = seedData();
  // One sequence for the whole base: the order of the steps below is part of the data.
  const rnd = random(2400);
  addSubjects(data);
  addTeachers(data, rnd);
  addClasses(data);
  addClassSubjects(data);
  addPupils(data, addFamilies(data, rnd), rnd);
  return data;
}

/** Fills the areas' records for the whole complex; runs after the areas' seeds. */
export function completeLargeData(data) {
  const rnd = random(26);
  dropForeignClasses(data);
  declareTeachersSubjects(data);
  completeParents(data, rnd);

  const activeClasses = data.classes.filter((c) => c.isActive);
  const pupilsOf = new Map(activeClasses.map((c) => [c.id, []]));
  for (const s of data.students) pupilsOf.get(s.classId)?.push(s);
  fillTimetable(data, activeClasses);
  fillRollCalls(data, activeClasses, pupilsOf, rnd);
  fillGrades(data, activeClasses, pupilsOf, rnd);
  fillIncidents(data, activeClasses, pupilsOf, rnd);
  return data;
}
