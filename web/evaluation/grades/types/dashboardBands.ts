import type { GradeMentionDistribution } from '../api/gradesOperations';

export type MentionCode =
  'EXCELLENCE' | 'GRANDE_DISTINCTION' | 'DISTINCTION' | 'SATISFACTION' | 'REUSSITE' | 'ECHEC';

export interface MentionBand {
  code: MentionCode;
  from: number;
  label: string;
  color: string;
}

export const MENTION_BANDS: readonly MentionBand[] = [
  { code: 'GRANDE_DISTINCTION', from: 90, label: 'Grande Distinction', color: '#10B981' },
  { code: 'DISTINCTION', from: 80, label: 'Distinction', color: '#3B82F6' },
  { code: 'SATISFACTION', from: 70, label: 'Satisfaction', color: '#8B5CF6' },
  { code: 'REUSSITE', from: 50, label: 'Réussite', color: '#F59E0B' },
  { code: 'ECHEC', from: 0, label: 'Échec', color: '#EF4444' },
];

/** Given by the service only, from the school's own Excellence threshold; never guessed here. */
export const EXCELLENCE_BAND: MentionBand = {
  code: 'EXCELLENCE',
  from: Infinity,
  label: 'Excellence',
  color: '#047857',
};

export function getMentionCode(percentage: number): MentionCode {
  if (percentage >= 90) return 'GRANDE_DISTINCTION';
  if (percentage >= 80) return 'DISTINCTION';
  if (percentage >= 70) return 'SATISFACTION';
  if (percentage >= 50) return 'REUSSITE';
  return 'ECHEC';
}

export const mentionBandOf = (code: string | null | undefined): MentionBand | undefined =>
  code === EXCELLENCE_BAND.code ? EXCELLENCE_BAND : MENTION_BANDS.find((band) => band.code === code);

/** The badge of a top student: the service's mention, else the band of the percentage; none for an unknown code. */
export function topStudentMention(
  mentionCode: string | null | undefined,
  mentionLabel: string | null | undefined,
  percentage: number,
): { label: string; color: string } | null {
  const band = mentionBandOf(mentionCode || getMentionCode(percentage));
  if (!band) return null;
  return { label: mentionLabel || band.label, color: band.color };
}

export interface MentionRow {
  band: MentionBand;
  count: number;
  percentage: number;
}

/** One row per band, in band order, with the service's figures for that code; Excellence when the service gives it. */
export function mentionDistributionRows(entries: readonly GradeMentionDistribution[]): MentionRow[] {
  const total = entries.reduce((sum, e) => sum + (e.count ?? 0), 0);
  const bands = entries.some((e) => e.code === EXCELLENCE_BAND.code)
    ? [EXCELLENCE_BAND, ...MENTION_BANDS]
    : MENTION_BANDS;
  return bands.map((band) => {
    const entry = entries.find((e) => e.code === band.code);
    const count = entry?.count ?? 0;
    const percentage =
      entry?.percentage != null ? entry.percentage : total > 0 ? Math.floor((count / total) * 100 + 0.5) : 0;
    return { band, count, percentage };
  });
}

export type Tone = 'green' | 'yellow' | 'red';

export interface RateBand {
  tone: Tone;
  bar: string;
  text: string;
  card: string;
}

const RATE_BANDS: Record<Tone, RateBand> = {
  green: {
    tone: 'green',
    bar: 'bg-green-500',
    text: 'text-green-600 dark:text-green-400',
    card: 'border-green-200 bg-green-50 dark:border-green-800 dark:bg-green-900/20',
  },
  yellow: {
    tone: 'yellow',
    bar: 'bg-yellow-500',
    text: 'text-yellow-600 dark:text-yellow-400',
    card: 'border-yellow-200 bg-yellow-50 dark:border-yellow-800 dark:bg-yellow-900/20',
  },
  red: {
    tone: 'red',
    bar: 'bg-red-500',
    text: 'text-red-600 dark:text-red-400',
    card: 'border-red-200 bg-red-50 dark:border-red-800 dark:bg-red-900/20',
  },
};

export function getRateBand(rate: number): RateBand {
  return RATE_BANDS[rate >= 70 ? 'green' : rate >= 50 ? 'yellow' : 'red'];
}

export const ANOMALY_TYPE_CONFIG: Record<string, { label: string; action: string }> = {
  MISSING_GRADES: {
    label: 'Notes manquantes',
    action: 'Vérifier la saisie des notes pour cette matière',
  },
  LOW_PASS_RATE: {
    label: 'Taux de réussite faible',
    action: 'Analyser les résultats et envisager un soutien',
  },
  GRADE_ABOVE_MAXIMA: {
    label: 'Dépassement maxima',
    action: 'Corriger la note qui dépasse le maximum autorisé',
  },
  DEADLINE_PASSED: { label: 'Date limite dépassée', action: 'Accorder une dérogation ou clôturer la saisie' },
};

export const anomalyTypeOf = (type: string) =>
  Object.prototype.hasOwnProperty.call(ANOMALY_TYPE_CONFIG, type) ? ANOMALY_TYPE_CONFIG[type] : undefined;

export interface HeroFigure {
  label: string;
  value: string;
  tone: Tone;
}

const tiered = (value: number, green: number, yellow: number): Tone =>
  value >= green ? 'green' : value >= yellow ? 'yellow' : 'red';

type Stats = {
  completionRate?: number | null;
  averageGrade?: number | null;
  passRate?: number | null;
  anomaliesCount?: number | null;
  daysUntilDeadline?: number | null;
};

/** The five header figures; a figure the service did not give shows "—" in green. */
export function heroFigures(stats: Stats | null | undefined): HeroFigure[] {
  const figure = (
    label: string,
    value: number | null | undefined,
    show: (v: number) => string,
    tone: (v: number) => Tone,
  ): HeroFigure =>
    value == null ? { label, value: '—', tone: 'green' } : { label, value: show(value), tone: tone(value) };
  const percent = (v: number) => `${v}%`;
  return [
    figure('Progression', stats?.completionRate, percent, (v) => tiered(v, 80, 50)),
    figure('Moyenne', stats?.averageGrade, percent, (v) => tiered(v, 60, 50)),
    figure('Réussite', stats?.passRate, percent, (v) => tiered(v, 70, 50)),
    figure('Anomalies', stats?.anomaliesCount, String, (v) => (v <= 0 ? 'green' : v <= 5 ? 'yellow' : 'red')),
    figure(
      'Délai',
      stats?.daysUntilDeadline,
      (v) => (v > 0 ? `${v}j` : 'Dépassé'),
      (v) => (v > 7 ? 'green' : v > 0 ? 'yellow' : 'red'),
    ),
  ];
}
