import { gql } from '@apollo/client';
import type { SessionSchool, SessionUser } from '../../session/types';

export const LOGIN_SCHOOL = gql`
  mutation LoginSchool($adminId: String!, $password: String!) {
    loginSchool(input: { adminId: $adminId, password: $password }) {
      accessToken
      refreshToken
      needsPasswordInitialization
      user {
        id
        email
        role
        schoolId
        allowedPages
      }
    }
  }
`;

export interface LoginSchoolData {
  loginSchool: {
    accessToken: string;
    refreshToken: string;
    needsPasswordInitialization?: boolean | null;
    user: SessionUser;
  } | null;
}

export const GET_CURRENT_SCHOOL = gql`
  query GetCurrentSchool {
    currentSchool {
      id
      schoolCode
      name
      types
      city
      province
      country
      plan
      createdAt
    }
  }
`;

export interface GetCurrentSchoolData {
  currentSchool: SessionSchool | null;
}

export const INITIALIZE_PASSWORD = gql`
  mutation InitializePassword($userId: String!, $provisionalPassword: String!, $newPassword: String!) {
    initializePassword(
      input: { userId: $userId, provisionalPassword: $provisionalPassword, newPassword: $newPassword }
    ) {
      accessToken
      refreshToken
      user {
        id
        email
        role
        schoolId
        allowedPages
      }
    }
  }
`;

export interface InitializePasswordData {
  initializePassword: {
    accessToken: string;
    refreshToken: string;
    user: SessionUser;
  } | null;
}

export const REFRESH_TOKEN = gql`
  mutation RefreshToken($refreshToken: String!) {
    refreshToken(refreshToken: $refreshToken) {
      accessToken
      refreshToken
      user {
        id
        email
        role
        schoolId
        allowedPages
      }
    }
  }
`;
