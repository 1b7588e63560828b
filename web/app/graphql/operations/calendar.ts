import { gql } from '@apollo/client';
import type { DateTime } from './sharedTypes';

const SUB_PERIOD_SELECTION = `
  id
  name
  order
  startDate
  endDate
  termId
  semesterId
`;

const ACADEMIC_YEAR_SELECTION = `
  id
  name
  schoolId
  startDate
  endDate
  isCurrent
  createdAt
  updatedAt
  terms {
    id
    name
    startDate
    endDate
    createdAt
    subPeriods {
      ${SUB_PERIOD_SELECTION}
    }
  }
  semesters {
    id
    name
    startDate
    endDate
    createdAt
    subPeriods {
      ${SUB_PERIOD_SELECTION}
    }
  }
  holidays {
    id
    name
    startDate
    endDate
    type
    isRecurrent
    description
    createdAt
  }
  examPeriods {
    id
    name
    startDate
    endDate
    type
    termId
    semesterId
    nationalExamType
    description
    createdAt
  }
`;

export interface SubPeriodNode {
  id: string;
  name: string;
  order: number;
  startDate: DateTime;
  endDate: DateTime;
  termId: string | null;
  semesterId: string | null;
}

/** A term or a semester: the two have the same shape. */
export interface YearDivisionNode {
  id: string;
  name: string;
  startDate: DateTime;
  endDate: DateTime;
  createdAt: DateTime | null;
  subPeriods: SubPeriodNode[];
}

export interface HolidayNode {
  id: string;
  name: string;
  startDate: DateTime;
  endDate: DateTime;
  type: string | null;
  isRecurrent: boolean | null;
  description: string | null;
  createdAt: DateTime | null;
}

export interface ExamPeriodNode {
  id: string;
  name: string;
  startDate: DateTime;
  endDate: DateTime;
  type: string | null;
  termId: string | null;
  semesterId: string | null;
  nationalExamType: string | null;
  description: string | null;
  createdAt: DateTime | null;
}

export interface AcademicYearNode {
  id: string;
  name: string;
  schoolId: string;
  startDate: DateTime;
  endDate: DateTime;
  isCurrent: boolean;
  createdAt: DateTime | null;
  updatedAt: DateTime | null;
  terms: YearDivisionNode[];
  semesters: YearDivisionNode[];
  holidays: HolidayNode[];
  examPeriods: ExamPeriodNode[];
}

export const GET_ACADEMIC_YEARS = gql`
  query GetAcademicYears($schoolId: String) {
    academicYears(schoolId: $schoolId) {
      ${ACADEMIC_YEAR_SELECTION}
    }
  }
`;

export interface GetAcademicYearsData {
  academicYears: AcademicYearNode[];
}

export interface GetAcademicYearsVariables {
  schoolId?: string | null;
}

/** A null answer means that the school has no current year. */
export const GET_MY_CURRENT_ACADEMIC_YEAR = gql`
  query GetMyCurrentAcademicYear {
    myCurrentAcademicYear {
      ${ACADEMIC_YEAR_SELECTION}
    }
  }
`;

export interface GetMyCurrentAcademicYearData {
  myCurrentAcademicYear: AcademicYearNode | null;
}

export const GET_CURRENT_ACADEMIC_YEAR = gql`
  query GetCurrentAcademicYear($schoolId: String!) {
    currentAcademicYear(schoolId: $schoolId) {
      id
      name
      startDate
      endDate
      isCurrent
      schoolId
      createdAt
    }
  }
`;

export interface GetCurrentAcademicYearData {
  currentAcademicYear: Pick<
    AcademicYearNode,
    'id' | 'name' | 'startDate' | 'endDate' | 'isCurrent' | 'schoolId' | 'createdAt'
  > | null;
}

export interface GetCurrentAcademicYearVariables {
  schoolId: string;
}
