// The student fragments selected by the student and enrolment mutations.
// They are defined once with the shared types, so that a document spreading
// them never carries two differing definitions of the same fragment name.
export { STUDENT_BASIC_FIELDS, STUDENT_WITH_RELATIONS } from '../../app/graphql/operations/fragments';
