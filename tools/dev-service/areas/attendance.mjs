// Attendance and discipline area: the day's roll calls of a class with the
// students' marks, the justifications of absences and their review, the
// school's attendance figures and month calendar, and the discipline register:
// incidents with their workflow, sanctions and disciplinary councils.
// Parents are "notified" through the messaging channel NOLKA: the notification
// is recorded in the state and nothing is sent.
// Its parts: attendance/schema.mjs (types), vocabulary.mjs (what the service
// accepts), seed.mjs (demo data), attendanceRules.mjs and disciplineRules.mjs
// (the service's rules, by name), resolvers.mjs (the operations).
export { sdl } from './attendance/schema.mjs';
export { seed } from './attendance/seed.mjs';
export { createResolvers } from './attendance/resolvers.mjs';
export {
  ATTENDANCE_STATUSES,
  COUNCIL_DECISIONS,
  INCIDENT_TYPES,
  NOTIFICATION_CHANNEL,
  parseDay,
  SANCTION_TYPES,
} from './attendance/vocabulary.mjs';
