// The last term's roll calls.
import { addDays, isoDay, isWeekday } from './random.mjs';
import { LARGE_SIZES } from './sizes.mjs';

// A roll call every school day of the last term for every class; the demo's own
// (its last 30 days of three classes) stay as the attendance area made them.
export function fillRollCalls(data, classes, pupilsOf, rnd) {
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
