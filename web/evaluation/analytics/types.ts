// Records of the analytics page: built-in demonstration figures, never fetched.

export type RiskLevel = 'low' | 'moderate' | 'high' | 'critical';
export type AlertSeverity = 'info' | 'warning' | 'urgent' | 'critical';
export type StudentTrend = 'improving' | 'stable' | 'worsening';

export interface AtRiskStudent {
  id: string;
  name: string;
  className: string;
  riskScore: number;
  riskLevel: RiskLevel;
  academicScore: number;
  attendanceScore: number;
  disciplineScore: number;
  trend: StudentTrend;
  triggers: string[];
  recommendations: string[];
}

export interface ClassPerformance {
  id: string;
  name: string;
  averageGrade: number;
  attendanceRate: number;
  disciplineIncidents: number;
  totalStudents: number;
  atRiskStudents: number;
  /** Change of the average in points, signed. */
  trend: number;
  bestSubject: string;
  weakestSubject: string;
}

export interface TeacherPerformance {
  id: string;
  name: string;
  subjects: string[];
  classAverage: number;
  gradeEntryRate: number;
  onTimeRate: number;
  performanceIndex: number;
}

export interface AnalyticsAlert {
  id: string;
  type: 'risk' | 'anomaly' | 'recommendation' | 'prediction';
  severity: AlertSeverity;
  category: 'academic' | 'attendance' | 'discipline' | 'financial';
  title: string;
  description: string;
  targetName: string;
  targetType: 'student' | 'class' | 'school';
  /** Between 0 and 1. */
  confidence: number;
  createdAt: string;
  isRead: boolean;
}

export type AnalyticsTabId =
  'overview' | 'students' | 'classes' | 'teachers' | 'discipline' | 'financial' | 'anomalies';
