import { gql } from '@apollo/client';

// `TeacherBasicFields` is defined once with the shared types, so that a
// document spreading it never carries two differing definitions of the name.
export { TEACHER_BASIC_FIELDS } from '../../app/graphql/operations/fragments';

export const TEACHER_DOCUMENT_FIELDS = gql`
  fragment TeacherDocumentFields on TeacherDocument {
    id
    teacherId
    type
    name
    description
    url
    fileSize
    mimeType
    uploadedAt
    expiresAt
    uploadedBy
    isVerified
    verifiedAt
    verifiedBy
    isExpired
    isExpiringSoon
    createdAt
    updatedAt
  }
`;
