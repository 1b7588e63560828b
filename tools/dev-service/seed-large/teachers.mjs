// The complex's teachers and what each ends up teaching.
import { FIRST_F, FIRST_M, LAST, COMMUNES } from './names.mjs';
import { pad, pick } from './random.mjs';
import { LARGE_SIZES } from './sizes.mjs';
import { SUBJECTS } from './structure.mjs';

/** The demo's four teachers, then 91 more. */
export function addTeachers(data, rnd) {
  const [teacherTemplate] = data.teachers;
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
}

/** The teachers area starts everyone without subjects: each declares what they teach. */
export function declareTeachersSubjects(data) {
  for (const t of data.teachers) {
    const own = data.classSubjects.filter((cs) => cs.teacherId === t.id);
    t.subjectIds = [...new Set(own.map((cs) => cs.subjectId))];
    t.currentHoursPerWeek = own.reduce((sum, cs) => sum + cs.hoursPerWeek, 0);
    t.maxHoursPerWeek = Math.max(t.maxHoursPerWeek ?? 24, t.currentHoursPerWeek);
  }
}
