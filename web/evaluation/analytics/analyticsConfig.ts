import {
  AlertCircle,
  AlertTriangle,
  ArrowDown,
  ArrowUp,
  Info,
  Minus,
  XCircle,
  type LucideIcon,
} from 'lucide-react';
import type { AlertSeverity, AnalyticsAlert, AnalyticsTabId, AtRiskStudent, RiskLevel } from './types';

export interface RiskLevelConfig {
  label: string;
  /** Text colour on a light tint of it, for the level's chip. */
  chipClass: string;
}

const RISK_LEVELS: Record<RiskLevel, RiskLevelConfig> = {
  low: { label: 'Faible', chipClass: 'bg-green-100 text-green-700 dark:bg-green-900/30 dark:text-green-300' },
  moderate: {
    label: 'Modéré',
    chipClass: 'bg-yellow-100 text-yellow-800 dark:bg-yellow-900/30 dark:text-yellow-300',
  },
  high: {
    label: 'Élevé',
    chipClass: 'bg-orange-100 text-orange-700 dark:bg-orange-900/30 dark:text-orange-300',
  },
  critical: { label: 'Critique', chipClass: 'bg-red-100 text-red-700 dark:bg-red-900/30 dark:text-red-300' },
};

export const getRiskLevelConfig = (level: RiskLevel): RiskLevelConfig => RISK_LEVELS[level];

export interface AlertSeverityConfig {
  label: string;
  icon: LucideIcon;
  iconClass: string;
  /** The card's left border and light background in the severity's colour. */
  cardClass: string;
}

const SEVERITIES: Record<AlertSeverity, AlertSeverityConfig> = {
  info: {
    label: 'Info',
    icon: Info,
    iconClass: 'text-blue-500',
    cardClass: 'border-l-blue-500 bg-blue-50 dark:bg-blue-900/20',
  },
  warning: {
    label: 'Attention',
    icon: AlertTriangle,
    iconClass: 'text-yellow-500',
    cardClass: 'border-l-yellow-500 bg-yellow-50 dark:bg-yellow-900/20',
  },
  urgent: {
    label: 'Urgent',
    icon: AlertCircle,
    iconClass: 'text-orange-500',
    cardClass: 'border-l-orange-500 bg-orange-50 dark:bg-orange-900/20',
  },
  critical: {
    label: 'Critique',
    icon: XCircle,
    iconClass: 'text-red-500',
    cardClass: 'border-l-red-500 bg-red-50 dark:bg-red-900/20',
  },
};

export const getAlertSeverityConfig = (severity: AlertSeverity): AlertSeverityConfig => SEVERITIES[severity];

export type TrendDirection = 'up' | 'down' | 'flat';

export interface TrendIndicator {
  direction: TrendDirection;
  icon: LucideIcon;
  colorClass: string;
}

const INDICATORS: Record<TrendDirection, TrendIndicator> = {
  up: { direction: 'up', icon: ArrowUp, colorClass: 'text-green-600 dark:text-green-400' },
  down: { direction: 'down', icon: ArrowDown, colorClass: 'text-red-600 dark:text-red-400' },
  flat: { direction: 'flat', icon: Minus, colorClass: 'text-gray-500 dark:text-gray-400' },
};

/** A number moves past ±0.5 to count (the bounds themselves are flat); a text by its word. */
export function getTrendIndicator(trend: number | string): TrendIndicator {
  if (typeof trend === 'number') {
    if (trend > 0.5) return INDICATORS.up;
    if (trend < -0.5) return INDICATORS.down;
    return INDICATORS.flat;
  }
  if (trend === 'improving') return INDICATORS.up;
  if (trend === 'worsening') return INDICATORS.down;
  return INDICATORS.flat;
}

/** One decimal, "+" when above 0; a negative value carries its own sign. */
export const formatSignedTrend = (trend: number) => `${trend > 0 ? '+' : ''}${trend.toFixed(1)}`;

/** A confidence between 0 and 1 as a whole percentage. */
export const formatConfidence = (confidence: number) => `${Math.round(confidence * 100)}%`;

export const GAUGE_RADIUS = 45;
export const GAUGE_CIRCUMFERENCE = 2 * Math.PI * GAUGE_RADIUS;

/** The gauge's band colour, from the score alone (the level's chip is separate). */
export function riskGaugeColor(score: number): string {
  if (score < 30) return '#22c55e';
  if (score < 50) return '#eab308';
  if (score < 70) return '#f97316';
  return '#ef4444';
}

/** Dash offset that leaves the score's share of the ring drawn. */
export const riskGaugeOffset = (score: number) => GAUGE_CIRCUMFERENCE - (score / 100) * GAUGE_CIRCUMFERENCE;

export type Tone = 'red' | 'orange' | 'yellow' | 'green' | 'none';

// Highlight rules on the given figures.
export const classAverageTone = (average: number): Tone => (average < 10 ? 'red' : 'none');
export const attendanceTone = (rate: number): Tone => (rate < 85 ? 'orange' : 'none');
export const incidentsTone = (incidents: number): Tone => (incidents > 10 ? 'red' : 'none');
export const atRiskChipTone = (count: number): Tone => (count > 5 ? 'red' : count > 2 ? 'yellow' : 'green');
export const atRiskCardTone = (count: number): Tone => (count > 5 ? 'red' : 'none');
export const teacherAverageTone = (average: number): Tone => (average < 10 ? 'red' : 'none');
export const teacherRateTone = (rate: number): Tone => (rate < 80 ? 'orange' : 'none');
export const performanceTone = (index: number): Tone =>
  index >= 80 ? 'green' : index >= 60 ? 'yellow' : 'red';

export const TONE_TEXT: Record<Tone, string> = {
  red: 'text-red-600 font-semibold dark:text-red-400',
  orange: 'text-orange-600 font-semibold dark:text-orange-400',
  yellow: 'text-yellow-600 dark:text-yellow-400',
  green: 'text-green-600 dark:text-green-400',
  none: '',
};

export const TONE_CHIP: Record<Tone, string> = {
  red: 'bg-red-100 text-red-700 dark:bg-red-900/30 dark:text-red-300',
  orange: 'bg-orange-100 text-orange-700 dark:bg-orange-900/30 dark:text-orange-300',
  yellow: 'bg-yellow-100 text-yellow-800 dark:bg-yellow-900/30 dark:text-yellow-300',
  green: 'bg-green-100 text-green-700 dark:bg-green-900/30 dark:text-green-300',
  none: '',
};

export const TONE_BAR: Record<Tone, string> = {
  red: 'bg-red-500',
  orange: 'bg-orange-500',
  yellow: 'bg-yellow-500',
  green: 'bg-green-500',
  none: 'bg-gray-400',
};

export interface AnalyticsTab {
  id: AnalyticsTabId;
  label: string;
  badgeColor?: 'red' | 'orange';
}

export const ANALYTICS_TABS: readonly AnalyticsTab[] = [
  { id: 'overview', label: "Vue d'ensemble" },
  { id: 'students', label: 'Élèves à risque', badgeColor: 'red' },
  { id: 'classes', label: 'Classes' },
  { id: 'teachers', label: 'Enseignants' },
  { id: 'discipline', label: 'Discipline' },
  { id: 'financial', label: 'Finance' },
  { id: 'anomalies', label: 'Anomalies', badgeColor: 'orange' },
];

export const countCritical = (students: readonly AtRiskStudent[]) =>
  students.filter((student) => student.riskLevel === 'critical').length;

export const countUnread = (alerts: readonly AnalyticsAlert[]) =>
  alerts.filter((alert) => !alert.isRead).length;
