import { gql } from '@apollo/client';
import type { DateTime, SchoolAcademic } from './sharedTypes';

export const GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS = gql`
  query GetCurrentSchoolAcademicSettings {
    currentSchool {
      id
      gradingSystem
      showPercentageOnReport
      roundingMode
      decimalPlaces
      mentionsEnabled
      mentionThresholds
      defaultMaxima
      minMaxima
      maxMaxima
      coefficientsMode
      defaultCoefficient
      maxCoefficient
      promotionMode
      promotionThresholdMode
      globalPromotionThreshold
      classPromotionThresholds
      failedSubjectsLimitEnabled
      maxFailedSubjects
      repechageEnabled
      maxStudentsPerClass
      minStudentsPerClass
      enabledCycles
      secondaryTracks
      enabledSections
      customFilieres
      enabledTechnicalSections
      customTechnicalFilieres
      createdAt
      updatedAt
    }
  }
`;

export interface GetCurrentSchoolAcademicSettingsData {
  currentSchool: (SchoolAcademic & { createdAt: DateTime | null }) | null;
}

export const GET_CURRENT_SCHOOL_SECTIONS = gql`
  query GetCurrentSchoolSections {
    currentSchoolSections {
      id
      name
      shortName
      code
      isOfficial
      description
    }
  }
`;

export interface SchoolSectionNode {
  id: string;
  name: string;
  shortName: string | null;
  code: string | null;
  isOfficial: boolean;
  description: string | null;
}

export interface GetCurrentSchoolSectionsData {
  currentSchoolSections: SchoolSectionNode[];
}

/** The school's id goes in the argument `id`. */
export const GET_SCHOOL_STATS = gql`
  query GetSchoolStats($schoolId: String!) {
    schoolStats(id: $schoolId) {
      totalStudents
      totalTeachers
      totalParents
      totalClasses
      activeUsers
      previousMonthStudents
      previousMonthTeachers
      previousMonthParents
      previousMonthClasses
    }
  }
`;

export interface SchoolStats {
  totalStudents: number;
  totalTeachers: number;
  totalParents: number;
  totalClasses: number;
  activeUsers: number;
  previousMonthStudents: number;
  previousMonthTeachers: number;
  previousMonthParents: number;
  previousMonthClasses: number;
}

export interface GetSchoolStatsData {
  schoolStats: SchoolStats | null;
}

export interface GetSchoolStatsVariables {
  schoolId: string;
}

export const GET_RECENT_ACTIVITY = gql`
  query GetRecentActivity($schoolId: String!, $limit: Int) {
    recentActivity(schoolId: $schoolId, limit: $limit) {
      type
      description
      entityName
      date
    }
  }
`;

export interface RecentActivityNode {
  /** The kind of event, such as ENROLLMENT or TEACHER. */
  type: string;
  description: string;
  entityName: string | null;
  date: DateTime;
}

export interface GetRecentActivityData {
  recentActivity: RecentActivityNode[];
}

export interface GetRecentActivityVariables {
  schoolId: string;
  limit?: number | null;
}
