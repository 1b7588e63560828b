// The conflict rules: a teacher, a room or a class booked twice at the same time, an
// overloaded teacher, a room too small for its class; with the moves that would
// settle each, and the record of conflicts kept after every write.
import {
  DAY_LABELS,
  area,
  configOf,
  counts,
  lessonName,
  sameTime,
  schoolDaysOf,
  slotsOf,
  studentCount,
  teacherNameOf,
  teaches,
  timeRows,
  timeToMinutes,
  when,
  withNames,
} from './records.mjs';

/** Would `slot`, placed at `cell`, meet another slot of `others` holding one of `keys`? */
function cellIsFree(slot, cell, others, keys) {
  const moved = { ...slot, ...cell };
  return !others.some(
    (o) =>
      o.id !== slot.id && counts(o) && sameTime(moved, o) && keys.some((k) => slot[k] && o[k] === slot[k]),
  );
}

function freeCells(slot, all, rows, days) {
  const cells = [];
  for (const day of days) {
    for (const row of rows) {
      if (day === slot.day && row.slotNumber === slot.slotNumber) continue;
      const cell = { day, slotNumber: row.slotNumber, startTime: row.startTime, endTime: row.endTime };
      if (cellIsFree(slot, cell, all, ['classId', 'teacherId', 'roomId'])) cells.push(cell);
    }
  }
  return cells;
}

function suggestionsFor(data, conflictKey, type, slotA, slotB, all, schoolId) {
  const config = configOf(data, schoolId);
  const rows = timeRows(config);
  const days = schoolDaysOf(config);
  const list = [];
  const add = (s) =>
    list.push({
      id: `sug-${conflictKey.replace(/[^A-Za-z0-9-]/g, '-')}-${list.length + 1}`,
      targetSlotId: null,
      newTeacherId: null,
      newRoomId: null,
      newDay: null,
      newSlotNumber: null,
      canAutoApply: true,
      ...s,
    });
  // The newer slot is the one to change; a locked slot is never moved.
  const target = slotB ?? slotA;
  const movable = [slotB, slotA].find((s) => s && !s.isLocked);
  if (movable && ['TEACHER_OVERLAP', 'ROOM_OVERLAP', 'CLASS_OVERLAP'].includes(type)) {
    const cells = freeCells(movable, all, rows, days);
    const sameDay = cells.filter((c) => c.day === movable.day);
    const otherDay = cells.filter((c) => c.day !== movable.day);
    for (const cell of [...sameDay.slice(0, 1), ...otherDay.slice(0, 1)]) {
      add({
        type: 'MOVE_SLOT',
        description: `Déplacer « ${lessonName(movable)} »${movable.className ? ` (${movable.className})` : ''} au ${DAY_LABELS[cell.day]}, créneau ${cell.slotNumber} (${cell.startTime}-${cell.endTime})`,
        targetSlotId: movable.id,
        impactScore: cell.day === movable.day ? 20 : 35,
        newDay: cell.day,
        newSlotNumber: cell.slotNumber,
      });
    }
  }
  if ((type === 'TEACHER_OVERLAP' || type === 'TEACHER_OVERLOAD') && target.subjectId) {
    const replacement = data.teachers.find(
      (t) =>
        t.id !== target.teacherId &&
        t.schoolId === schoolId &&
        t.status === 'ACTIF' &&
        teaches(data, t, target.subjectId) &&
        cellIsFree({ ...target, teacherId: t.id }, {}, all, ['teacherId']),
    );
    if (replacement) {
      add({
        type: 'CHANGE_TEACHER',
        description: `Confier « ${lessonName(target)} » à ${teacherNameOf(replacement)}`,
        targetSlotId: target.id,
        impactScore: 45,
        newTeacherId: replacement.id,
      });
    }
  }
  if (type === 'ROOM_OVERLAP' || type === 'ROOM_CAPACITY') {
    const needed = target.classId ? studentCount(data, target.classId) : 0;
    const room = area(data).rooms.find(
      (r) =>
        r.id !== target.roomId &&
        r.schoolId === schoolId &&
        r.isActive &&
        r.isAvailable &&
        (r.capacity ?? 0) >= needed &&
        cellIsFree({ ...target, roomId: r.id }, {}, all, ['roomId']),
    );
    if (room) {
      add({
        type: 'CHANGE_ROOM',
        description: `Utiliser la salle ${room.name}${room.capacity ? ` (${room.capacity} places)` : ''}`,
        targetSlotId: target.id,
        impactScore: 10,
        newRoomId: room.id,
      });
    }
  }
  return list;
}

/** Every conflict that the slots of one timetable hold now, each with a stable key. */
export function findConflicts(data, schedule) {
  const all = slotsOf(data, schedule.id).map((s) => withNames(data, s));
  const live = all.filter(counts);
  const found = [];
  const overlap = [
    ['teacherId', 'TEACHER_OVERLAP', (a) => `${a.teacherName} enseigne deux fois le ${when(a)}`],
    ['roomId', 'ROOM_OVERLAP', (a) => `La salle ${a.roomName} est occupée deux fois le ${when(a)}`],
    ['classId', 'CLASS_OVERLAP', (a) => `La classe ${a.className} a deux activités le ${when(a)}`],
  ];
  for (let i = 0; i < live.length; i += 1) {
    for (let j = i + 1; j < live.length; j += 1) {
      const [a, b] = [live[i], live[j]];
      if (!sameTime(a, b)) continue;
      for (const [field, type, message] of overlap) {
        if (!a[field] || a[field] !== b[field]) continue;
        const key = `${type}:${[a.id, b.id].sort().join(':')}`;
        found.push({
          key,
          type,
          severity: 'CRITICAL',
          slot1Id: a.id,
          slot2Id: b.id,
          message: message(a),
          details: `${lessonName(a)}${a.className ? ` (${a.className})` : ''} et ${lessonName(b)}${b.className ? ` (${b.className})` : ''}`,
          teacherId: field === 'teacherId' ? a.teacherId : null,
          teacherName: field === 'teacherId' ? a.teacherName : null,
          roomId: field === 'roomId' ? a.roomId : null,
          roomName: field === 'roomId' ? a.roomName : null,
          classId: field === 'classId' ? a.classId : null,
          className: field === 'classId' ? a.className : null,
          suggestions: suggestionsFor(data, key, type, a, b, all, schedule.schoolId),
        });
      }
    }
  }

  // Weekly load: with alternating weeks the heavier of week A and week B counts.
  const byTeacher = new Map();
  for (const s of live) {
    if (s.type !== 'COURS' || !s.teacherId) continue;
    const entry = byTeacher.get(s.teacherId) ?? { A: 0, B: 0, last: null };
    const minutes = timeToMinutes(s.endTime) - timeToMinutes(s.startTime);
    if (s.weekType !== 'B') entry.A += minutes;
    if (s.weekType !== 'A') entry.B += minutes;
    entry.last = s;
    byTeacher.set(s.teacherId, entry);
  }
  for (const [teacherId, entry] of byTeacher) {
    const teacher = data.teachers.find((t) => t.id === teacherId);
    const limit = Number(teacher?.maxHoursPerWeek) * 60;
    const load = Math.max(entry.A, entry.B);
    if (!(limit > 0) || load <= limit) continue;
    const key = `TEACHER_OVERLOAD:${teacherId}`;
    const hours = (m) => `${Math.round((m / 60) * 10) / 10} h`;
    found.push({
      key,
      type: 'TEACHER_OVERLOAD',
      severity: 'WARNING',
      slot1Id: entry.last.id,
      slot2Id: null,
      message: `${entry.last.teacherName} a ${hours(load)} de cours par semaine pour ${hours(limit)} au plus`,
      details: `Dépassement de ${hours(load - limit)}`,
      teacherId,
      teacherName: entry.last.teacherName,
      roomId: null,
      roomName: null,
      classId: null,
      className: null,
      suggestions: suggestionsFor(data, key, 'TEACHER_OVERLOAD', entry.last, null, all, schedule.schoolId),
    });
  }

  for (const s of live) {
    if (!s.roomId || !s.classId) continue;
    const room = area(data).rooms.find((r) => r.id === s.roomId);
    const pupils = studentCount(data, s.classId);
    if (!room || room.capacity == null || pupils <= room.capacity) continue;
    const key = `ROOM_CAPACITY:${s.id}:${s.roomId}`;
    found.push({
      key,
      type: 'ROOM_CAPACITY',
      severity: 'WARNING',
      slot1Id: s.id,
      slot2Id: null,
      message: `La salle ${s.roomName} (${room.capacity} places) est trop petite pour ${s.className} (${pupils} élèves)`,
      details: `${lessonName(s)}, ${when(s)}`,
      teacherId: null,
      teacherName: null,
      roomId: s.roomId,
      roomName: s.roomName,
      classId: s.classId,
      className: s.className,
      suggestions: suggestionsFor(data, key, 'ROOM_CAPACITY', s, null, all, schedule.schoolId),
    });
  }
  return found;
}

/**
 * Brings the recorded conflicts of a timetable up to date with its slots.
 * Returns the conflicts raised by this pass and every unresolved one.
 */
export function recordConflicts(data, schedule, now = new Date().toISOString()) {
  const found = new Map(findConflicts(data, schedule).map((c) => [c.key, c]));
  const recorded = area(data).conflicts.filter((c) => c.scheduleId === schedule.id && !c.closed);
  for (const conflict of recorded) {
    const current = found.get(conflict.key);
    if (current) {
      found.delete(conflict.key);
      if (!conflict.isResolved) {
        const { key: _key, ...fields } = current;
        Object.assign(conflict, fields);
      }
    } else {
      // Gone: it no longer stops a new one from being raised for the same slots.
      conflict.closed = true;
      if (!conflict.isResolved) {
        Object.assign(conflict, {
          isResolved: true,
          resolvedAt: now,
          resolvedBy: 'system',
          resolutionNote: 'Résolu automatiquement : le conflit ne se présente plus',
        });
      }
    }
  }
  const raised = [];
  for (const current of found.values()) {
    const conflict = {
      id: `cfl-${area(data).sequence.conflict++}`,
      scheduleId: schedule.id,
      ...current,
      isResolved: false,
      detectedAt: now,
      resolvedAt: null,
      resolvedBy: null,
      resolutionNote: null,
      closed: false,
    };
    area(data).conflicts.push(conflict);
    raised.push(conflict);
  }
  const open = area(data).conflicts.filter((c) => c.scheduleId === schedule.id && !c.isResolved);
  return { raised, open };
}
