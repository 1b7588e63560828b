import { gql } from '@apollo/client';
import type { AcademicYear, AcademicYearStats } from '../types/calendar';

// The year list and the current year are the shared documents of
// web/app/graphql/operations/calendar.ts; the page reads them with the types below.
const SUB_PERIOD = 'id name order startDate endDate termId semesterId';

export interface GetAcademicYearsData {
  academicYears: AcademicYear[] | null;
}

export interface GetMyCurrentAcademicYearData {
  myCurrentAcademicYear: AcademicYear | null;
}

export const GET_ACADEMIC_YEAR_STATS = gql`
  query GetAcademicYearStats($academicYearId: String!) {
    academicYearStats(academicYearId: $academicYearId) {
      totalDays
      daysPassed
      daysRemaining
      holidayDays
      workingDays
      progressPercent
      currentTerm
      currentSemester
      termsCount
      semestersCount
      holidaysCount
      examPeriodsCount
      examDays
      nextExamPeriod
      nextExamDate
      subPeriodsCount
      subPeriodsWithDates
      currentSubPeriod
    }
  }
`;

export interface GetAcademicYearStatsData {
  academicYearStats: AcademicYearStats | null;
}

const DELETE_RESULT = 'success message';
const PERIOD_CREATED = `id name startDate endDate academicYearId createdAt subPeriods { ${SUB_PERIOD} }`;
const PERIOD_UPDATED = 'id name startDate endDate updatedAt';

export const CREATE_ACADEMIC_YEAR = gql`
  mutation CreateAcademicYear($input: CreateAcademicYearInput!) {
    createAcademicYear(input: $input) {
      id
      name
      schoolId
      startDate
      endDate
      isCurrent
      createdAt
      terms {
        id
        name
      }
      semesters {
        id
        name
      }
      holidays {
        id
        name
      }
    }
  }
`;

export const UPDATE_ACADEMIC_YEAR = gql`
  mutation UpdateAcademicYear($id: String!, $input: UpdateAcademicYearInput!) {
    updateAcademicYear(id: $id, input: $input) {
      id
      name
      schoolId
      startDate
      endDate
      isCurrent
      updatedAt
    }
  }
`;

export const DELETE_ACADEMIC_YEAR = gql`
  mutation DeleteAcademicYear($id: String!) {
    deleteAcademicYear(id: $id) { ${DELETE_RESULT} }
  }
`;

export const SET_CURRENT_ACADEMIC_YEAR = gql`
  mutation SetCurrentAcademicYear($id: String!) {
    setCurrentAcademicYear(id: $id) {
      id
      name
      isCurrent
    }
  }
`;

export const CREATE_TERM = gql`
  mutation CreateTerm($input: CreateTermInput!) {
    createTerm(input: $input) { ${PERIOD_CREATED} }
  }
`;

export const UPDATE_TERM = gql`
  mutation UpdateTerm($id: String!, $input: UpdateTermInput!) {
    updateTerm(id: $id, input: $input) { ${PERIOD_UPDATED} }
  }
`;

export const DELETE_TERM = gql`
  mutation DeleteTerm($id: String!) {
    deleteTerm(id: $id) { ${DELETE_RESULT} }
  }
`;

export const CREATE_SEMESTER = gql`
  mutation CreateSemester($input: CreateSemesterInput!) {
    createSemester(input: $input) { ${PERIOD_CREATED} }
  }
`;

export const UPDATE_SEMESTER = gql`
  mutation UpdateSemester($id: String!, $input: UpdateSemesterInput!) {
    updateSemester(id: $id, input: $input) { ${PERIOD_UPDATED} }
  }
`;

export const DELETE_SEMESTER = gql`
  mutation DeleteSemester($id: String!) {
    deleteSemester(id: $id) { ${DELETE_RESULT} }
  }
`;

export const UPDATE_SUB_PERIOD = gql`
  mutation UpdateSubPeriod($id: String!, $input: UpdateSubPeriodInput!) {
    updateSubPeriod(id: $id, input: $input) { ${SUB_PERIOD} }
  }
`;

export const CREATE_HOLIDAY = gql`
  mutation CreateHoliday($input: CreateHolidayInput!) {
    createHoliday(input: $input) {
      id
      name
      startDate
      endDate
      type
      isRecurrent
      description
      academicYearId
      createdAt
    }
  }
`;

export const UPDATE_HOLIDAY = gql`
  mutation UpdateHoliday($id: String!, $input: UpdateHolidayInput!) {
    updateHoliday(id: $id, input: $input) {
      id
      name
      startDate
      endDate
      type
      isRecurrent
      description
      updatedAt
    }
  }
`;

export const DELETE_HOLIDAY = gql`
  mutation DeleteHoliday($id: String!) {
    deleteHoliday(id: $id) { ${DELETE_RESULT} }
  }
`;

export const CREATE_EXAM_PERIOD = gql`
  mutation CreateExamPeriod($input: CreateExamPeriodInput!) {
    createExamPeriod(input: $input) {
      id
      name
      startDate
      endDate
      type
      termId
      semesterId
      nationalExamType
      description
      academicYearId
      createdAt
    }
  }
`;

export const UPDATE_EXAM_PERIOD = gql`
  mutation UpdateExamPeriod($id: String!, $input: UpdateExamPeriodInput!) {
    updateExamPeriod(id: $id, input: $input) {
      id
      name
      startDate
      endDate
      type
      termId
      semesterId
      nationalExamType
      description
      updatedAt
    }
  }
`;

export const DELETE_EXAM_PERIOD = gql`
  mutation DeleteExamPeriod($id: String!) {
    deleteExamPeriod(id: $id) { ${DELETE_RESULT} }
  }
`;

/** Every calendar mutation by operation name. */
export const CALENDAR_MUTATIONS = {
  CreateAcademicYear: CREATE_ACADEMIC_YEAR,
  UpdateAcademicYear: UPDATE_ACADEMIC_YEAR,
  DeleteAcademicYear: DELETE_ACADEMIC_YEAR,
  SetCurrentAcademicYear: SET_CURRENT_ACADEMIC_YEAR,
  CreateTerm: CREATE_TERM,
  UpdateTerm: UPDATE_TERM,
  DeleteTerm: DELETE_TERM,
  CreateSemester: CREATE_SEMESTER,
  UpdateSemester: UPDATE_SEMESTER,
  DeleteSemester: DELETE_SEMESTER,
  UpdateSubPeriod: UPDATE_SUB_PERIOD,
  CreateHoliday: CREATE_HOLIDAY,
  UpdateHoliday: UPDATE_HOLIDAY,
  DeleteHoliday: DELETE_HOLIDAY,
  CreateExamPeriod: CREATE_EXAM_PERIOD,
  UpdateExamPeriod: UPDATE_EXAM_PERIOD,
  DeleteExamPeriod: DELETE_EXAM_PERIOD,
} as const;
