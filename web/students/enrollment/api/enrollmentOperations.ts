import { gql } from '@apollo/client';
import { STUDENT_WITH_RELATIONS } from '../../api/studentFragments';

export const CHECK_STUDENT_DUPLICATES = gql`
  query CheckStudentDuplicates(
    $schoolId: String!
    $firstName: String!
    $lastName: String!
    $birthDate: DateTime!
    $postName: String
  ) {
    checkStudentDuplicates(
      schoolId: $schoolId
      firstName: $firstName
      lastName: $lastName
      birthDate: $birthDate
      postName: $postName
    ) {
      hasDuplicate
      message
      potentialDuplicates {
        id
        studentCode
        firstName
        lastName
        postName
        birthDate
        status
        class {
          id
          name
        }
      }
    }
  }
`;

export const ENROLL_STUDENT = gql`
  mutation EnrollStudent($input: EnrollStudentInput!) {
    enrollStudent(input: $input) {
      success
      message
      warnings
      student {
        ...StudentWithRelations
      }
      enrollment {
        id
        type
        status
        academicYear
        toClassName
        createdAt
      }
      credentials {
        studentId10
        provisionalPassword
        passwordExpiresAt
      }
    }
  }
  ${STUDENT_WITH_RELATIONS}
`;

export const ENROLL_STUDENT_WITH_PARENT = gql`
  mutation EnrollStudentWithParent($input: EnrollStudentWithParentInput!) {
    enrollStudentWithParent(input: $input) {
      success
      message
      warnings
      student {
        ...StudentWithRelations
      }
      enrollment {
        id
        type
        status
        academicYear
        toClassName
        createdAt
      }
      credentials {
        studentId10
        provisionalPassword
        passwordExpiresAt
      }
      parentCredentials {
        parentId10
        provisionalPassword
        passwordExpiresAt
      }
    }
  }
  ${STUDENT_WITH_RELATIONS}
`;

export interface PotentialDuplicate {
  id: string;
  studentCode?: string | null;
  firstName: string;
  lastName: string;
  postName?: string | null;
  birthDate?: string | null;
  status?: string | null;
  class?: { id: string; name: string } | null;
}

export interface CheckStudentDuplicatesData {
  checkStudentDuplicates: {
    hasDuplicate: boolean;
    message?: string | null;
    potentialDuplicates?: PotentialDuplicate[] | null;
  } | null;
}

export interface CheckStudentDuplicatesVariables {
  schoolId: string;
  firstName: string;
  lastName: string;
  birthDate: string;
  postName?: string;
}

export interface EnrollStudentInput {
  schoolId: string;
  photo?: string;
  firstName: string;
  lastName: string;
  postName?: string;
  gender: string;
  birthDate: string;
  birthPlace: string;
  birthProvince?: string;
  nationality: string;
  address?: string;
  commune?: string;
  city?: string;
  classId: string;
  entryMotif: string;
  previousSchool?: string;
  previousResult?: string;
  previousClass?: string;
  academicYear: string;
  paymentReceived: boolean;
  enrollmentFee?: number;
  paymentMode?: string;
  paymentReference?: string;
  parentId?: string;
  relationship?: string;
}

export interface NewParentInput {
  firstName: string;
  lastName: string;
  phone: string;
  postName?: string;
  gender?: string;
  birthDate?: string;
  email?: string;
  profession?: string;
  nationalId?: string;
  nationalIdType?: string;
  address?: string;
  streetNumber?: string;
  streetName?: string;
  neighborhood?: string;
  commune?: string;
  city?: string;
  relationship?: string;
}

export type EnrollStudentWithParentInput = Omit<EnrollStudentInput, 'parentId'> & {
  newParent: NewParentInput;
};

export interface EnrollmentAnswer {
  success: boolean;
  message?: string | null;
  warnings?: string[] | null;
  student?: { id: string; studentCode?: string | null } | null;
  enrollment?: {
    id: string;
    type?: string | null;
    status?: string | null;
    academicYear?: string | null;
    toClassName?: string | null;
    createdAt?: string | null;
  } | null;
  credentials?: {
    studentId10: string;
    provisionalPassword: string;
    passwordExpiresAt: string;
  } | null;
  parentCredentials?: {
    parentId10: string;
    provisionalPassword: string;
    passwordExpiresAt: string;
  } | null;
}

export interface EnrollStudentData {
  enrollStudent: EnrollmentAnswer | null;
}

export interface EnrollStudentWithParentData {
  enrollStudentWithParent: EnrollmentAnswer | null;
}
