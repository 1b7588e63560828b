// Grades area: the grades dashboard of a grading period (figures computed from
// the stored marks), the validation workflow of each class subject in a
// period, and report cards by class (generation and publication).
//
// A grading period is a sub-period of a term or semester of the school's
// academic years. Marks are kept per pupil, class subject and period; a
// validation record exists for a class subject in a period once one mark has
// been entered. "INCOMPLET" and "EN_ATTENTE" follow from the marks; the
// titular's pre-validation and the management's validation or return are
// stored, and the service checks every transition whatever the page offered.
//
// The parts live in grades/: the records and their vocabulary, the rules by name, the
// resolvers and the demo seed.
export { sdl } from './grades/schema.mjs';
export { seed } from './grades/seed.mjs';
export { createResolvers } from './grades/resolvers.mjs';
export { BULLETIN_STATUS, MENTIONS, STATUS } from './grades/records.mjs';
