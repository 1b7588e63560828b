// Students area: one student's record, its edits and deletion, the enrolment of
// new pupils (with a known or a new parent), the validation of a pending
// enrolment, the parents of the school and the portal accounts of students and
// parents. Provisional passwords appear only in the answer that makes them; the
// state keeps their scrypt hash, as it does for staff accounts.
//
// students/schema.mjs holds the types and operations, students/rules.mjs what the
// remote service accepts (each check by its name), students/records.mjs the
// records over the state, students/resolvers.mjs the operations and
// students/seed.mjs the demo school's data.
export { sdl } from './students/schema.mjs';
export { seed } from './students/seed.mjs';
export { createResolvers } from './students/resolvers.mjs';
export {
  generateProvisionalPassword,
  isValidPhone,
  parseDay,
  PROVISIONAL_PASSWORD_LIFETIME_MS,
  REGENERATION_COOLDOWN_MS,
} from './students/rules.mjs';
