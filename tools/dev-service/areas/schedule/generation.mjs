// The generator that places the classes' weekly subject hours, and its report.
import { badInput, teacherCompetences } from '../../resolvers.mjs';
import { recordConflicts } from './conflicts.mjs';
import {
  MAX_ITERATIONS_LIMIT,
  SLOT_TYPE_COLORS,
  area,
  configOf,
  counts,
  schoolDaysOf,
  slotsOf,
  studentCount,
  teacherNameOf,
  timeRows,
} from './records.mjs';

const round1 = (x) => Math.round(x * 10) / 10;
const plural = (n, word, many = `${word}s`) => `${n} ${n > 1 ? many : word}`;

/**
 * Places the weekly hours of the chosen classes' subjects in free cells: a class,
 * a teacher and a room hold at most one lesson per cell. Course slots of those
 * classes are replaced, except the slots listed as locked; every other slot stays
 * and keeps its people busy.
 */
export function generate(data, schedule, options, userId) {
  const started = performance.now();
  const now = new Date().toISOString();
  const schoolId = schedule.schoolId;
  const classIds = [...new Set(options.classIds ?? [])];
  if (classIds.length === 0) throw badInput('Sélectionnez au moins une classe');
  const mode = options.mode ?? 'AUTO';
  if (mode !== 'AUTO') throw badInput(`Mode de génération inconnu : ${mode}`);
  const maxIterations = options.maxIterations ?? 1000;
  if (!Number.isInteger(maxIterations) || maxIterations < 1 || maxIterations > MAX_ITERATIONS_LIMIT) {
    throw badInput(
      `maxIterations doit être compris entre 1 et ${MAX_ITERATIONS_LIMIT.toLocaleString('fr-FR')}`,
    );
  }
  const classes = classIds.map((id) => {
    const klass = data.classes.find((c) => c.id === id && c.schoolId === schoolId);
    if (!klass) throw badInput(`Classe introuvable : ${id}`);
    return klass;
  });
  const optimizeBalance = options.optimizeBalance !== false;
  const keep = new Set(options.lockedSlotIds ?? []);
  const config = configOf(data, schoolId);
  const rows = timeRows(config);
  const days = schoolDaysOf(config);
  const messages = [];
  const improvements = [];

  const active = classes.filter((c) => c.isActive !== false);
  const inactive = classes.length - active.length;
  const planned = new Set(active.map((c) => c.id));

  // Work out what is asked before touching anything.
  const current = slotsOf(data, schedule.id);
  const kept = current.filter((s) => !(s.type === 'COURS' && planned.has(s.classId)) || keep.has(s.id));
  const preservedLocked = current.filter(
    (s) => keep.has(s.id) && s.type === 'COURS' && planned.has(s.classId),
  ).length;
  const lessons = [];
  const noTeacher = [];
  // Competences are read once per run; the least loaded competent, active teacher is chosen.
  let competences = null;
  const fallbackLoad = new Map();
  let substituted = 0;
  const competentTeacher = (subjectId, hours) => {
    competences ??= data.teachers
      .filter((t) => t.schoolId === schoolId && (t.status ?? 'ACTIF') === 'ACTIF')
      .map((t) => ({ teacher: t, subjects: new Set(teacherCompetences(data, t)) }));
    let best = null;
    for (const { teacher, subjects } of competences) {
      if (!subjects.has(subjectId)) continue;
      const load = fallbackLoad.get(teacher.id) ?? 0;
      if (!best || load < best.load) best = { teacher, load };
    }
    if (!best) return null;
    fallbackLoad.set(best.teacher.id, best.load + hours);
    return best.teacher;
  };
  let demand = 0;
  let classesWithoutHours = 0;
  let anyHours = false;
  for (const klass of active) {
    const own = data.classSubjects.filter((cs) => cs.classId === klass.id && Number(cs.hoursPerWeek) > 0);
    if (own.length === 0) classesWithoutHours += 1;
    for (const cs of own) {
      anyHours = true;
      const subject = data.subjects.find((s) => s.id === cs.subjectId);
      if (!subject) continue;
      const hours = Math.max(1, Math.round(Number(cs.hoursPerWeek)));
      const already = kept.filter(
        (s) => s.type === 'COURS' && s.classId === klass.id && s.subjectId === cs.subjectId && counts(s),
      ).length;
      const needed = Math.max(0, hours - already);
      demand += needed;
      if (needed === 0) continue;
      // Without an assigned teacher, one whose competences cover the subject takes it.
      const teacher =
        data.teachers.find((t) => t.id === cs.teacherId && t.schoolId === schoolId) ??
        competentTeacher(subject.id, needed);
      if (teacher && teacher.id !== cs.teacherId) substituted += 1;
      if (!teacher) {
        noTeacher.push({ klass, subject, count: needed });
        continue;
      }
      lessons.push({ klass, subject, teacher, count: needed });
    }
  }
  if (!anyHours) {
    throw badInput("Aucune matière avec un volume horaire n'est assignée aux classes sélectionnées");
  }

  area(data).slots = area(data).slots.filter((s) => s.scheduleId !== schedule.id || kept.includes(s));

  // Occupancy of each cell: "<id>|<day>|<row>".
  const busy = new Set();
  const mark = (slot, on) => {
    for (const id of [slot.classId, slot.teacherId, slot.roomId]) {
      if (!id) continue;
      const key = `${id}|${slot.day}|${slot.slotNumber}`;
      if (on) busy.add(key);
      else busy.delete(key);
    }
  };
  for (const s of kept) if (counts(s)) mark(s, true);
  const isFree = (id, day, n) => !id || !busy.has(`${id}|${day}|${n}`);

  const rooms = area(data).rooms.filter((r) => r.schoolId === schoolId && r.isActive && r.isAvailable);
  // A class keeps to the room it already has where it can.
  const homeRoom = new Map();
  for (const s of kept) {
    if (s.type === 'COURS' && s.classId && s.roomId && !homeRoom.has(s.classId))
      homeRoom.set(s.classId, s.roomId);
  }
  const pickRoom = (klass, day, n) => {
    const pupils = studentCount(data, klass.id);
    const fits = rooms.filter((r) => (r.capacity ?? Infinity) >= pupils && isFree(r.id, day, n));
    const home = fits.find((r) => r.id === homeRoom.get(klass.id));
    const homes = new Set(homeRoom.values());
    const room =
      home ??
      fits.find((r) => r.type === 'SALLE_CLASSE' && !homes.has(r.id)) ??
      fits.find((r) => r.type === 'SALLE_CLASSE') ??
      fits[0] ??
      null;
    if (room && !homeRoom.has(klass.id)) homeRoom.set(klass.id, room.id);
    return room;
  };

  const made = [];
  const perDay = new Map(); // "<classId>|<day>" -> lessons; "<classId>|<subjectId>|<day>" -> lessons
  const bump = (key, by) => perDay.set(key, (perDay.get(key) ?? 0) + by);
  const count = (key) => perDay.get(key) ?? 0;
  const tally = (slot, by) => {
    bump(`${slot.classId}|${slot.day}`, by);
    bump(`${slot.classId}|${slot.subjectId}|${slot.day}`, by);
  };
  for (const s of kept) if (s.type === 'COURS' && planned.has(s.classId) && counts(s)) tally(s, 1);

  const rowOf = new Map(rows.map((r) => [r.slotNumber, r]));
  const place = (lesson, day, n) => {
    const row = rowOf.get(n);
    const room = pickRoom(lesson.klass, day, n);
    const slot = {
      id: `slot-${area(data).sequence.slot++}`,
      scheduleId: schedule.id,
      day,
      slotNumber: n,
      startTime: row.startTime,
      endTime: row.endTime,
      type: 'COURS',
      status: 'ACTIF',
      classId: lesson.klass.id,
      className: lesson.klass.name,
      subjectId: lesson.subject.id,
      subjectName: lesson.subject.name,
      subjectCode: lesson.subject.code ?? null,
      teacherId: lesson.teacher.id,
      teacherName: teacherNameOf(lesson.teacher),
      roomId: room?.id ?? null,
      roomName: room?.name ?? null,
      weekType: 'BOTH',
      isLocked: false,
      color: SLOT_TYPE_COLORS.COURS,
      notes: null,
      createdBy: userId,
      createdAt: now,
      updatedAt: now,
      lesson,
    };
    made.push(slot);
    mark(slot, true);
    tally(slot, 1);
    return slot;
  };
  const unplace = (slot) => {
    made.splice(made.indexOf(slot), 1);
    mark(slot, false);
    tally(slot, -1);
  };

  // Best free cell for a lesson: spread a subject over the days, then the lightest
  // day, then the earliest row; without balancing, the first free cell.
  const bestCell = (lesson, except = null) => {
    const perDayCap = Math.ceil(lesson.count / days.length);
    let best = null;
    for (const day of days) {
      for (const row of rows) {
        const n = row.slotNumber;
        if (except && except.day === day && except.slotNumber === n) continue;
        if (!isFree(lesson.klass.id, day, n) || !isFree(lesson.teacher.id, day, n)) continue;
        if (!optimizeBalance) return { day, n };
        const same = count(`${lesson.klass.id}|${lesson.subject.id}|${day}`);
        const score =
          (same >= perDayCap ? 10_000 : 0) + same * 100 + count(`${lesson.klass.id}|${day}`) * 10 + n;
        if (!best || score < best.score) best = { day, n, score };
      }
    }
    return best;
  };

  // Hardest first: the busiest teachers, then the longest subjects.
  const teacherDemand = new Map();
  for (const l of lessons) teacherDemand.set(l.teacher.id, (teacherDemand.get(l.teacher.id) ?? 0) + l.count);
  lessons.sort(
    (a, b) => teacherDemand.get(b.teacher.id) - teacherDemand.get(a.teacher.id) || b.count - a.count,
  );

  let iterations = 0;
  let outOfIterations = false;
  const unplaced = [];
  for (const lesson of lessons) {
    let missing = 0;
    for (let k = 0; k < lesson.count; k += 1) {
      if (iterations >= maxIterations) {
        outOfIterations = true;
        missing += 1;
        continue;
      }
      iterations += 1;
      const cell = bestCell(lesson);
      if (cell) {
        place(lesson, cell.day, cell.n);
        continue;
      }
      // Repair: free a cell by moving one lesson generated in this run that blocks it.
      let repaired = false;
      for (const day of days) {
        for (const row of rows) {
          if (repaired || iterations >= maxIterations) break;
          const n = row.slotNumber;
          const blockers = made.filter(
            (s) =>
              s.day === day &&
              s.slotNumber === n &&
              (s.classId === lesson.klass.id || s.teacherId === lesson.teacher.id),
          );
          if (blockers.length !== 1) continue;
          const [blocker] = blockers;
          const others = [lesson.klass.id, lesson.teacher.id].filter(
            (id) => id !== blocker.classId && id !== blocker.teacherId,
          );
          if (!others.every((id) => isFree(id, day, n))) continue;
          iterations += 1;
          unplace(blocker);
          const elsewhere = bestCell(blocker.lesson, { day, slotNumber: n });
          if (elsewhere) {
            place(blocker.lesson, elsewhere.day, elsewhere.n);
            if (isFree(lesson.klass.id, day, n) && isFree(lesson.teacher.id, day, n)) {
              place(lesson, day, n);
              repaired = true;
              continue;
            }
            unplace(made[made.length - 1]);
          }
          made.push(blocker);
          mark(blocker, true);
          tally(blocker, 1);
        }
      }
      if (!repaired) missing += 1;
    }
    if (missing > 0) unplaced.push({ lesson, missing });
  }

  for (const slot of made) delete slot.lesson;
  area(data).slots.push(...made);
  const skippedNoTeacher = noTeacher.reduce((n, x) => n + x.count, 0);
  const skippedUnplaced = unplaced.reduce((n, x) => n + x.missing, 0);
  const slotsSkipped = skippedNoTeacher + skippedUnplaced;

  schedule.version += 1;
  schedule.updatedAt = now;
  const { open } = recordConflicts(data, schedule, now);
  const critical = open.filter((c) => c.severity === 'CRITICAL').length;
  const warnings = open.length - critical;

  // Quality: placed share, spread of each subject over the days, compact days,
  // less for each remaining conflict.
  const placement = demand > 0 ? made.length / demand : 1;
  const lessonsPlaced = lessons.filter((l) =>
    made.some((s) => s.subjectId === l.subject.id && s.classId === l.klass.id),
  );
  const spreadOk = lessonsPlaced.filter((l) => {
    const cap = Math.ceil(l.count / days.length);
    return days.every((d) => count(`${l.klass.id}|${l.subject.id}|${d}`) <= cap);
  }).length;
  const spread = lessonsPlaced.length > 0 ? spreadOk / lessonsPlaced.length : 1;
  let holes = 0;
  for (const klass of active) {
    for (const day of days) {
      const taken = rows.map((r) => r.slotNumber).filter((n) => busy.has(`${klass.id}|${day}|${n}`));
      if (taken.length > 1) holes += taken[taken.length - 1] - taken[0] + 1 - taken.length;
    }
  }
  const compact = made.length > 0 ? Math.max(0, 1 - holes / made.length) : 1;
  const penalty = Math.min(1, 0.15 * critical + 0.05 * warnings);
  const qualityScore = round1(100 * (0.6 * placement + 0.25 * spread + 0.15 * compact) * (1 - penalty));
  schedule.qualityScore = qualityScore;

  const withClasses = new Set(made.map((s) => s.classId)).size;
  messages.push({
    type: 'info',
    message: `${plural(made.length, 'créneau placé', 'créneaux placés')} pour ${plural(withClasses, 'classe')}`,
  });
  if (preservedLocked > 0) {
    messages.push({
      type: 'info',
      message: `${plural(preservedLocked, 'créneau verrouillé conservé', 'créneaux verrouillés conservés')}`,
    });
  }
  if (inactive > 0) {
    messages.push({
      type: 'info',
      message: `${plural(inactive, 'classe inactive ignorée', 'classes inactives ignorées')}`,
    });
  }
  if (classesWithoutHours > 0) {
    messages.push({
      type: 'info',
      message: `${plural(classesWithoutHours, 'classe', 'classes')} sans matière à planifier`,
    });
  }
  if (substituted > 0) {
    messages.push({
      type: 'info',
      message: `${plural(substituted, 'matière confiée', 'matières confiées')} à un enseignant compétent, faute d'enseignant assigné`,
    });
  }
  if (noTeacher.length > 0) {
    const names = noTeacher.slice(0, 3).map((x) => `${x.subject.name} (${x.klass.name})`);
    messages.push({
      type: 'warning',
      message: `${plural(noTeacher.length, 'matière', 'matières')} sans enseignant assigné ni compétent (${skippedNoTeacher} h non placées) : ${names.join(', ')}${noTeacher.length > 3 ? '…' : ''}`,
    });
    improvements.push(
      "Assignez un enseignant aux matières des classes qui n'en ont pas pour placer leurs heures",
    );
  }
  for (const { lesson, missing } of unplaced) {
    messages.push({
      type: 'warning',
      message: `${missing} h de ${lesson.subject.name} (${lesson.klass.name}) sans place libre : la classe ou ${teacherNameOf(lesson.teacher)} est déjà occupé(e)`,
    });
  }
  if (outOfIterations) {
    messages.push({
      type: 'warning',
      message: `Limite de ${maxIterations.toLocaleString('fr-FR')} itérations atteinte avant la fin du placement`,
    });
    improvements.push("Augmentez le nombre d'itérations maximum dans les options avancées");
  } else if (skippedUnplaced > 0) {
    improvements.push(
      'Ajoutez des créneaux à la journée ou répartissez les matières chargées entre plusieurs enseignants',
    );
  }
  if (critical > 0) {
    messages.push({
      type: 'error',
      message: `${plural(critical, 'conflit critique subsiste', 'conflits critiques subsistent')} parmi les créneaux conservés`,
    });
    improvements.push('Résolvez les conflits restants depuis le bandeau des conflits critiques');
  }
  const withoutRoom = made.filter((s) => !s.roomId).length;
  if (withoutRoom > 0) {
    improvements.push(
      `${plural(withoutRoom, 'créneau placé', 'créneaux placés')} sans salle : ajoutez ou libérez des salles`,
    );
  }
  if (!optimizeBalance && made.length > 0) {
    improvements.push("Activez l'optimisation de l'équilibre pour mieux répartir les cours sur la semaine");
  }

  return {
    success: slotsSkipped === 0 && open.length === 0,
    scheduleId: schedule.id,
    slotsGenerated: made.length,
    slotsSkipped,
    qualityScore,
    conflicts: open,
    generationTime: Math.round(performance.now() - started),
    iterations,
    messages,
    improvements,
  };
}
