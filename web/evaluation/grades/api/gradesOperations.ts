import { gql } from '@apollo/client';
import type { DateTime } from '../../../app/graphql/operations/sharedTypes';

// ---- dashboard ----------------------------------------------------------------------

export const GET_GRADES_DASHBOARD = gql`
  query GetGradesDashboard($input: DashboardInput!, $studentsInput: DashboardStudentsInput!) {
    gradeDashboardStats(input: $input) {
      completionRate
      totalStudents
      gradedStudents
      averageGrade
      passRate
      anomaliesCount
      daysUntilDeadline
    }
    gradeSubjectPerformance(input: $input) {
      subjectId
      name
      passRate
      average
      classBreakdown {
        classId
        className
        passRate
        average
      }
    }
    gradeClassPerformance(input: $input) {
      classId
      name
      passRate
      average
      subjectBreakdown {
        subjectId
        subjectName
        passRate
        average
      }
    }
    gradeTopStudents(input: $studentsInput) {
      studentId
      name
      className
      percentage
      rank
      mentionCode
      mentionLabel
    }
    gradeAtRiskStudents(input: $studentsInput) {
      studentId
      name
      className
      percentage
      trend
      alerts
    }
    gradeAnomalies(input: $input) {
      type
      message
      severity
      classId
      className
      subjectName
    }
    gradeSchoolValidationSummary(input: $input) {
      total
      incomplete
      pending
      preValidated
      validated
      returned
    }
    gradeMentionDistribution(input: $input) {
      label
      code
      count
      percentage
    }
  }
`;

export interface DashboardInput {
  schoolId: string;
  periodId: string;
}

export interface DashboardStudentsInput extends DashboardInput {
  limit: number;
}

export interface GetGradesDashboardVariables {
  input: DashboardInput;
  studentsInput: DashboardStudentsInput;
}

export interface GradeDashboardStats {
  completionRate: number;
  totalStudents: number;
  gradedStudents: number;
  averageGrade: number;
  passRate: number;
  anomaliesCount: number;
  daysUntilDeadline: number;
}

export interface GradeSubjectPerformance {
  subjectId: string;
  name: string;
  passRate: number;
  average: number;
  classBreakdown: Array<{ classId: string; className: string; passRate: number; average: number }>;
}

export interface GradeClassPerformance {
  classId: string;
  name: string;
  passRate: number;
  average: number;
  subjectBreakdown: Array<{ subjectId: string; subjectName: string; passRate: number; average: number }>;
}

export interface GradeTopStudent {
  studentId: string;
  name: string;
  className: string;
  percentage: number;
  rank: number;
  mentionCode: string | null;
  mentionLabel: string | null;
}

export interface GradeAtRiskStudent {
  studentId: string;
  name: string;
  className: string;
  percentage: number;
  trend: string | null;
  alerts: string[];
}

export interface GradeAnomaly {
  type: string;
  message: string;
  severity: string;
  classId: string | null;
  className: string | null;
  subjectName: string | null;
}

export interface GradeValidationSummary {
  total: number;
  incomplete: number;
  pending: number;
  preValidated: number;
  validated: number;
  returned: number;
}

export interface GradeMentionDistribution {
  label: string;
  code: string;
  count: number;
  percentage: number | null;
}

export interface GetGradesDashboardData {
  gradeDashboardStats: GradeDashboardStats | null;
  gradeSubjectPerformance: GradeSubjectPerformance[] | null;
  gradeClassPerformance: GradeClassPerformance[] | null;
  gradeTopStudents: GradeTopStudent[] | null;
  gradeAtRiskStudents: GradeAtRiskStudent[] | null;
  gradeAnomalies: GradeAnomaly[] | null;
  gradeSchoolValidationSummary: GradeValidationSummary | null;
  gradeMentionDistribution: GradeMentionDistribution[] | null;
}

// ---- validation workflow -------------------------------------------------------------

export const GET_GRADES_VALIDATION_GRID = gql`
  query GetGradesValidationGrid($classId: String!, $periodId: String!) {
    gradeValidationGrid(classId: $classId, periodId: $periodId) {
      classSubjectId
      subjectName
      teacherName
      status
      validationStatusId
      totalStudents
      studentsWithScores
      comment
    }
  }
`;

/** A status as the service writes it ("INCOMPLET", "EN_ATTENTE", "PRE_VALIDE", "VALIDE", "RENVOYE"). */
export type ServiceValidationStatus = string;

export interface GradeValidationGridEntry {
  classSubjectId: string;
  subjectName: string;
  teacherName: string | null;
  status: ServiceValidationStatus | null;
  validationStatusId: string | null;
  totalStudents: number;
  studentsWithScores: number;
  comment: string | null;
}

export interface GetGradesValidationGridData {
  gradeValidationGrid: GradeValidationGridEntry[] | null;
}

export interface GetGradesValidationGridVariables {
  classId: string;
  periodId: string;
}

export const GRADE_VALIDATE = gql`
  mutation GradeValidate($input: ValidateInput!) {
    gradeValidate(input: $input) {
      id
      status
      validatedBy
      validatedAt
    }
  }
`;

export interface GradeValidateVariables {
  input: { validationStatusId: string };
}

export const GRADE_VALIDATE_ALL = gql`
  mutation GradeValidateAll($input: ValidateAllInput!) {
    gradeValidateAll(input: $input) {
      id
      status
    }
  }
`;

export interface GradeValidateAllVariables {
  input: { classId: string; periodId: string };
}

export const GRADE_REJECT = gql`
  mutation GradeReject($input: RejectValidationInput!) {
    gradeReject(input: $input) {
      id
      status
      comment
    }
  }
`;

export interface GradeRejectVariables {
  input: { validationStatusId: string; comment: string };
}

// ---- report cards by class -----------------------------------------------------------

export type BulletinLevel = 'PERIOD' | 'TERM' | 'YEAR';

export const GET_GRADES_CLASS_BULLETINS = gql`
  query GetGradesClassBulletins($classId: String!, $level: BulletinLevel) {
    gradeClassBulletins(classId: $classId, level: $level) {
      id
      studentId
      studentName
      classId
      periodId
      termId
      semesterId
      academicYearId
      level
      status
      pdfUrl
      publishedAt
      publishedBy
      createdAt
      updatedAt
    }
  }
`;

export interface GradeBulletin {
  id: string;
  studentId: string;
  studentName: string;
  classId: string;
  periodId: string | null;
  termId: string | null;
  semesterId: string | null;
  academicYearId: string | null;
  level: BulletinLevel;
  /** "PUBLIE" once published. */
  status: string;
  pdfUrl: string | null;
  publishedAt: DateTime | null;
  publishedBy: string | null;
  createdAt: DateTime | null;
  updatedAt: DateTime | null;
}

export interface GetGradesClassBulletinsData {
  gradeClassBulletins: GradeBulletin[] | null;
}

export interface GetGradesClassBulletinsVariables {
  classId: string;
  level: BulletinLevel;
}

/** Which period a generation or publication is about; fields the level does not use are left out. */
export interface BulletinPeriodReference {
  periodId?: string;
  termId?: string;
  semesterId?: string;
  academicYearId?: string;
}

export const GRADE_GENERATE_BULLETINS = gql`
  mutation GradeGenerateBulletins($input: GenerateBulletinsInput!) {
    gradeGenerateBulletins(input: $input) {
      success
      generated
      skipped
      error
    }
  }
`;

export interface GradeGenerateBulletinsVariables {
  input: { classId: string; level: BulletinLevel } & BulletinPeriodReference;
}

export const GRADE_PUBLISH_CLASS_BULLETINS = gql`
  mutation GradePublishClassBulletins($input: PublishClassBulletinsInput!) {
    gradePublishClassBulletins(input: $input) {
      id
      status
      publishedAt
    }
  }
`;

export interface GradePublishClassBulletinsVariables {
  input: { classId: string } & BulletinPeriodReference;
}
