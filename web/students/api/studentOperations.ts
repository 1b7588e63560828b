import { gql } from '@apollo/client';
import type { Student } from '../../app/graphql/operations/sharedTypes';
import { STUDENT_WITH_RELATIONS } from './studentFragments';

export const GET_STUDENT = gql`
  query GetStudent($id: String!) {
    student(id: $id) {
      id
      studentCode
      firstName
      lastName
      postName
      gender
      birthDate
      birthPlace
      birthProvince
      nationality
      birthCertificateNumber
      address
      commune
      city
      province
      status
      entryMotif
      entryDate
      academicYear
      previousSchool
      previousResult
      previousClass
      schoolId
      bloodGroup
      allergies
      medicalConditions
      emergencyContact
      photo
      enrolledBy
      enrolledAt
      lastReenrollment
      notes
      fullName
      age
      createdAt
      updatedAt
      class {
        id
        name
        niveau
        section
        division
      }
      parentLinks {
        id
        parentId
        relationship
        parent {
          id
          firstName
          lastName
          postName
          phone
          email
          address
          profession
        }
      }
      enrollmentHistory {
        id
        type
        status
        academicYear
        fromClassName
        toClassName
        motif
        previousResult
        decision
        createdAt
      }
    }
  }
`;

type Maybe<T> = T | null | undefined;

/** One student as `GetStudent` answers it; any field may be null. */
export interface GetStudentNode {
  id: string;
  [field: string]: unknown;
  class?: Maybe<{
    id: string;
    name: string;
    niveau?: Maybe<string>;
    section?: Maybe<string>;
    division?: Maybe<string>;
  }>;
  parentLinks?: Maybe<
    Array<{
      id: string;
      parentId?: Maybe<string>;
      relationship?: Maybe<string>;
      parent?: Maybe<{
        id: string;
        firstName: string;
        lastName: string;
        postName?: Maybe<string>;
        phone?: Maybe<string>;
        email?: Maybe<string>;
        address?: Maybe<string>;
        profession?: Maybe<string>;
      }>;
    }>
  >;
  enrollmentHistory?: Maybe<Array<{ id: string; [field: string]: unknown }>>;
}

export interface GetStudentData {
  student: GetStudentNode | null;
}

export interface GetStudentVariables {
  id: string;
}

export const UPDATE_STUDENT = gql`
  mutation UpdateStudent($id: String!, $input: UpdateStudentInput!) {
    updateStudent(id: $id, input: $input) {
      ...StudentWithRelations
    }
  }
  ${STUDENT_WITH_RELATIONS}
`;

/** The fields the edit dialog may change, each a text; null clears an optional one. */
export const UPDATE_STUDENT_FIELDS = [
  'firstName',
  'lastName',
  'postName',
  'gender',
  'birthDate',
  'birthPlace',
  'birthProvince',
  'nationality',
  'address',
  'commune',
  'city',
  'province',
  'classId',
  'entryMotif',
  'previousSchool',
  'previousResult',
  'previousClass',
  'bloodGroup',
  'allergies',
  'medicalConditions',
  'emergencyContact',
  'notes',
] as const;

export type UpdateStudentField = (typeof UPDATE_STUDENT_FIELDS)[number];
export type UpdateStudentInput = Partial<Record<UpdateStudentField, string | null>>;

export interface UpdateStudentData {
  updateStudent: Student | null;
}

export interface UpdateStudentVariables {
  id: string;
  input: UpdateStudentInput;
}

export const DELETE_STUDENT = gql`
  mutation DeleteStudent($id: String!) {
    deleteStudent(id: $id) {
      id
    }
  }
`;

export interface DeleteStudentData {
  deleteStudent: { id: string } | null;
}

export interface DeleteStudentVariables {
  id: string;
}

export const VALIDATE_ENROLLMENT = gql`
  mutation ValidateEnrollment($input: ValidateEnrollmentInput!) {
    validateEnrollment(input: $input) {
      success
      message
      student {
        ...StudentWithRelations
      }
      enrollment {
        id
        status
        validatedAt
        rejectionReason
      }
    }
  }
  ${STUDENT_WITH_RELATIONS}
`;

export interface ValidateEnrollmentInput {
  enrollmentId: string;
  approve: boolean;
  enrollmentFee: number;
  paymentMode: string;
  paymentReference?: string;
}

export interface ValidateEnrollmentData {
  validateEnrollment: {
    success: boolean;
    message: string | null;
    student: Student | null;
    enrollment: {
      id: string;
      status: string;
      validatedAt: string | null;
      rejectionReason: string | null;
    } | null;
  } | null;
}

export interface ValidateEnrollmentVariables {
  input: ValidateEnrollmentInput;
}
