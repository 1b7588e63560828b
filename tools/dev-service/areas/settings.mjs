// School settings: identity and branding, academic rules with the usage checks
// that guard switching a cycle or a section off, the per-cycle promotion
// thresholds, and the grading and report-card rules. All of them are fields of
// the school's record; only the school's administrator and its director may
// change them, and every write is checked field by field before anything is
// stored, so a refused save leaves the record as it was.
//
// The parts live in settings/: the records and their vocabulary, the rules by name, the
// resolvers and the demo seed.
export { sdl } from './settings/schema.mjs';
export { seed } from './settings/seed.mjs';
export { createResolvers } from './settings/resolvers.mjs';
export { CYCLES, DEFAULT_EVALUATION_TYPES, composeAddress } from './settings/records.mjs';
export { promotionThresholds } from './settings/rules.mjs';
