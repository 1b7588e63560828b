// The academic calendar: years, terms or semesters with the sub-periods the
// service creates with them, holidays and exam periods, and the year's day
// statistics. The service keeps its own rules whatever the page checked:
// at most one current year, terms or semesters per year (never both), and
// sub-periods created and removed only with their term or semester.
// Its parts: calendar/schema.mjs (types), records.mjs (vocabulary, days, field checks),
// seed.mjs (demo data brought to the rules), rules.mjs (the service's rules, by name),
// resolvers.mjs (the operations).
export { sdl } from './calendar/schema.mjs';
export { dayOf } from './calendar/records.mjs';
export { seed } from './calendar/seed.mjs';
export { createResolvers } from './calendar/resolvers.mjs';
