// The complex's rooms and weekly timetable.
import { pad } from './random.mjs';

// One room a class; every class subject's weekly hours placed where neither the
// class nor its teacher is busy.
export function fillTimetable(data, classes) {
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
