import { describe, expect, it } from 'vitest';
import {
  atRiskCardTone,
  atRiskChipTone,
  attendanceTone,
  classAverageTone,
  countCritical,
  countUnread,
  formatConfidence,
  formatSignedTrend,
  GAUGE_CIRCUMFERENCE,
  getRiskLevelConfig,
  getTrendIndicator,
  incidentsTone,
  performanceTone,
  riskGaugeColor,
  riskGaugeOffset,
  teacherAverageTone,
  teacherRateTone,
} from './analyticsConfig';
import { DEMO_ALERTS, DEMO_AT_RISK_STUDENTS } from './demoData';

describe('trend indicator', () => {
  it.each([
    [0.51, 'up'],
    [0.5, 'flat'],
    [0, 'flat'],
    [-0.5, 'flat'],
    [-0.51, 'down'],
    [1, 'up'],
    [-2.1, 'down'],
    ['improving', 'up'],
    ['worsening', 'down'],
    ['stable', 'flat'],
    ['anything', 'flat'],
  ])('%s is %s', (trend, direction) => {
    expect(getTrendIndicator(trend).direction).toBe(direction);
  });

  it.each([
    [0.5, '+0.5'],
    [1, '+1.0'],
    [-2.1, '-2.1'],
    [0, '0.0'],
    [-0.8, '-0.8'],
  ])('signed text of %s is %s', (trend, text) => {
    expect(formatSignedTrend(trend)).toBe(text);
  });
});

describe('risk gauge', () => {
  it.each([
    [0, '#22c55e'],
    [29, '#22c55e'],
    [30, '#eab308'],
    [49, '#eab308'],
    [50, '#f97316'],
    [69, '#f97316'],
    [70, '#ef4444'],
    [100, '#ef4444'],
  ])('score %i is drawn in %s', (score, colour) => {
    expect(riskGaugeColor(score)).toBe(colour);
  });

  it('covers the score share of the ring', () => {
    expect(GAUGE_CIRCUMFERENCE).toBeCloseTo(282.74, 2);
    expect(riskGaugeOffset(0)).toBeCloseTo(GAUGE_CIRCUMFERENCE);
    expect(riskGaugeOffset(100)).toBeCloseTo(0);
    expect(riskGaugeOffset(25)).toBeCloseTo(GAUGE_CIRCUMFERENCE * 0.75);
  });
});

describe('highlight thresholds', () => {
  it.each([
    ['class average 9.9', classAverageTone(9.9), 'red'],
    ['class average 10', classAverageTone(10), 'none'],
    ['attendance 84', attendanceTone(84), 'orange'],
    ['attendance 85', attendanceTone(85), 'none'],
    ['incidents 11', incidentsTone(11), 'red'],
    ['incidents 10', incidentsTone(10), 'none'],
    ['at-risk chip 6', atRiskChipTone(6), 'red'],
    ['at-risk chip 5', atRiskChipTone(5), 'yellow'],
    ['at-risk chip 3', atRiskChipTone(3), 'yellow'],
    ['at-risk chip 2', atRiskChipTone(2), 'green'],
    ['at-risk card 6', atRiskCardTone(6), 'red'],
    ['at-risk card 5', atRiskCardTone(5), 'none'],
    ['teacher average 9.9', teacherAverageTone(9.9), 'red'],
    ['teacher rate 79', teacherRateTone(79), 'orange'],
    ['teacher rate 80', teacherRateTone(80), 'none'],
    ['performance 80', performanceTone(80), 'green'],
    ['performance 79', performanceTone(79), 'yellow'],
    ['performance 60', performanceTone(60), 'yellow'],
    ['performance 59', performanceTone(59), 'red'],
  ])('%s gives %s', (_name, tone, expected) => {
    expect(tone).toBe(expected);
  });
});

describe('labels and counts', () => {
  it.each([
    ['low', 'Faible'],
    ['moderate', 'Modéré'],
    ['high', 'Élevé'],
    ['critical', 'Critique'],
  ] as const)('risk level %s reads %s', (level, label) => {
    expect(getRiskLevelConfig(level).label).toBe(label);
  });

  it.each([
    [0.92, '92%'],
    [0.725, '73%'],
    [0.724, '72%'],
    [1, '100%'],
  ])('confidence %s shows as %s', (confidence, text) => {
    expect(formatConfidence(confidence)).toBe(text);
  });

  it('counts critical pupils and unread alerts of the demonstration data', () => {
    expect(countCritical(DEMO_AT_RISK_STUDENTS)).toBe(1);
    expect(countUnread(DEMO_ALERTS)).toBe(2);
    expect(DEMO_ALERTS[0].description).toBe(
      `${DEMO_AT_RISK_STUDENTS[0].name} présente un risque d'échec de 78%. Action urgente requise.`,
    );
  });
});
