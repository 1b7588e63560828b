import { gql } from '@apollo/client';

export const GET_PARENTS = gql`
  query GetParents($schoolId: String) {
    parents(schoolId: $schoolId) {
      id
      parentId10
      firstName
      lastName
      postName
      gender
      phone
      email
      address
      streetNumber
      streetName
      neighborhood
      commune
      city
      birthDate
      profession
      employer
      nationalId
      nationalIdType
      schoolId
      createdAt
      updatedAt
      studentLinks {
        id
        relationship
        student {
          id
          firstName
          lastName
          studentCode
          class {
            id
            name
            niveau
            section
            division
          }
        }
      }
    }
  }
`;

export const UPDATE_PARENT = gql`
  mutation UpdateParent($id: String!, $input: UpdateParentInput!) {
    updateParent(id: $id, input: $input) {
      id
      parentId10
      firstName
      lastName
      postName
      gender
      phone
      email
      address
      birthDate
      profession
      employer
      nationalId
      nationalIdType
      schoolId
      createdAt
    }
  }
`;

export interface ParentRowStudent {
  id: string;
  firstName: string;
  lastName: string;
  studentCode?: string | null;
  class?: {
    id: string;
    name: string;
    niveau?: string | null;
    section?: string | null;
    division?: string | null;
  } | null;
}

export interface ParentRowLink {
  id: string;
  relationship?: string | null;
  student: ParentRowStudent;
}

/** One row of the `GetParents` answer. */
export interface ParentRow {
  id: string;
  parentId10?: string | null;
  firstName: string;
  lastName: string;
  postName?: string | null;
  gender?: string | null;
  phone?: string | null;
  email?: string | null;
  address?: string | null;
  streetNumber?: string | null;
  streetName?: string | null;
  neighborhood?: string | null;
  commune?: string | null;
  city?: string | null;
  birthDate?: string | null;
  profession?: string | null;
  employer?: string | null;
  nationalId?: string | null;
  nationalIdType?: string | null;
  schoolId?: string | null;
  createdAt?: string | null;
  updatedAt?: string | null;
  studentLinks?: ParentRowLink[] | null;
}

export interface GetParentsData {
  parents: ParentRow[] | null;
}

export interface UpdateParentInput {
  firstName: string;
  lastName: string;
  postName: string;
  gender: string;
  phone: string;
  email: string;
  address: string;
  profession: string;
  employer: string;
  nationalId: string;
  nationalIdType: string;
}
