import { gql } from '@apollo/client';

export const GET_STUDENT_ACCESS_INFO = gql`
  query GetStudentAccessInfo($studentId: String!) {
    studentAccessInfo(studentId: $studentId) {
      loginId
      hasCredentials
      passwordExpiresAt
      canRegenerate
      nextRegenerationAt
      parents {
        parentId
        parentId10
        fullName
        relationship
        hasCredentials
        passwordExpiresAt
        canRegenerate
        nextRegenerationAt
      }
    }
  }
`;

export const GET_PARENT_ACCESS_INFO = gql`
  query GetParentAccessInfo($parentId: String!) {
    parentAccessInfo(parentId: $parentId) {
      loginId
      hasCredentials
      passwordExpiresAt
      canRegenerate
      nextRegenerationAt
      children {
        studentId
        studentId10
        fullName
        relationship
        className
        hasCredentials
        passwordExpiresAt
        canRegenerate
        nextRegenerationAt
      }
    }
  }
`;

export const REGENERATE_CREDENTIALS = gql`
  mutation RegenerateCredentials($input: RegenerateCredentialsInput!) {
    regenerateCredentials(input: $input) {
      loginId10
      provisionalPassword
      passwordExpiresAt
      role
      fullName
    }
  }
`;
