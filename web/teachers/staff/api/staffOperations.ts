import { gql } from '@apollo/client';
import type { DateTime } from '../../../app/graphql/operations/sharedTypes';

export const SCHOOL_STAFF_USERS = gql`
  query SchoolStaffUsers($schoolId: String!) {
    schoolStaffUsers(schoolId: $schoolId) {
      id
      firstName
      lastName
      email
      phone
      jobTitle
      allowedPages
      isActive
      createdAt
    }
  }
`;

export const UPDATE_STAFF_PERMISSIONS = gql`
  mutation UpdateStaffPermissions($input: UpdateStaffPermissionsInput!) {
    updateStaffPermissions(input: $input) {
      id
      allowedPages
    }
  }
`;

/** A staff account of the school, as the staff page reads it. */
export interface StaffUser {
  id: string;
  firstName: string;
  lastName: string;
  email: string | null;
  phone: string | null;
  jobTitle: string | null;
  allowedPages: string[] | null;
  isActive: boolean;
  createdAt: DateTime | null;
}

export interface SchoolStaffUsersData {
  schoolStaffUsers: StaffUser[];
}

export interface SchoolStaffUsersVariables {
  schoolId: string;
}

export interface UpdateStaffPermissionsInput {
  userId: string;
  allowedPages: string[];
}

export interface UpdateStaffPermissionsData {
  updateStaffPermissions: { id: string; allowedPages: string[] | null } | null;
}

export interface UpdateStaffPermissionsVariables {
  input: UpdateStaffPermissionsInput;
}
