// Teachers area: the teacher list with its server-side filters, creation with
// portal credentials, edits, archiving and deletion, the teachers' stored
// documents, their sign-in access, and the page permissions of staff accounts.
// A provisional password appears only in the answer that issues it; the state
// keeps its scrypt hash. The parts live in teachers/: the records and their
// vocabulary, the rules by name, the resolvers, the demo seed and its files.
export { sdl } from './teachers/schema.mjs';
export { seed } from './teachers/seed.mjs';
export { createResolvers } from './teachers/resolvers.mjs';
export { makePdf, makePng } from './teachers/demoFiles.mjs';
export {
  documentExpiry,
  PAGE_KEYS,
  TEACHER_CATEGORIES,
  TEACHER_PASSWORD_LIFETIME_MS,
  TEACHER_REGENERATION_COOLDOWN_MS,
  TEACHER_STATUSES,
} from './teachers/records.mjs';
