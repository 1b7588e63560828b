// Timetable area: the school's rooms and time configuration, its timetables with
// their slots, the conflicts found among those slots (a teacher, a room or a class
// booked twice at the same time, an overloaded teacher, a room too small for its
// class) and the generator that places the classes' weekly subject hours.
// Conflicts are recorded after every write and on demand; a conflict that no longer
// holds is closed by the service, one that the user settled stays settled while it
// still holds, so "ignore" lasts until the situation changes.
// Its parts: schedule/schema.mjs (types), records.mjs (days, slot types, time rows,
// readings of the records), conflicts.mjs and generation.mjs (the service's
// rules), seed.mjs (demo data), resolvers.mjs (the operations).
export { sdl } from './schedule/schema.mjs';
export { seed } from './schedule/seed.mjs';
export { createResolvers } from './schedule/resolvers.mjs';
export { SLOT_TYPES, timeRows, timeToMinutes, WEEK_DAYS } from './schedule/records.mjs';
export { findConflicts, recordConflicts } from './schedule/conflicts.mjs';
export { generate } from './schedule/generation.mjs';
