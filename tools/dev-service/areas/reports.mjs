// Report cards and school documents: the school's report-card templates (one
// default at most; deleting only deactivates, and never the default), the
// library of generated documents with its paging, search and filters, the
// counters of generated, sent and printed documents, the generation of report
// cards for one class and one term, and certificates. A report card generated
// again for the same pupil and term archives the former one and points to it.
//
// The parts live in reports/: the records and their vocabulary, the rules by name, the
// resolvers and the demo seed.
export { sdl } from './reports/schema.mjs';
export { seed } from './reports/seed.mjs';
export { createResolvers } from './reports/resolvers.mjs';
