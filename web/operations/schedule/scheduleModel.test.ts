import { describe, expect, it } from 'vitest';
import {
  buildTimeSlotRows,
  DEFAULT_TIME_SLOTS,
  getSlotColors,
  getTodayDay,
  SLOT_TYPE_COLORS,
  SUBJECT_COLORS,
  timeToMinutes,
} from './scheduleModel';

const config = (fields: Partial<Parameters<typeof buildTimeSlotRows>[0] & object>) => ({
  startTime: '08:00',
  courseDuration: 45,
  breakBetweenCourses: 5,
  slotsPerDay: 6,
  lunchBreak: { start: '11:45', end: '13:00' },
  ...fields,
});

const spans = (rows: ReturnType<typeof buildTimeSlotRows>) => rows.map((r) => `${r.startTime}-${r.endTime}`);

describe('buildTimeSlotRows', () => {
  it('gives the default rows without a time configuration', () => {
    expect(buildTimeSlotRows(null)).toEqual(DEFAULT_TIME_SLOTS);
    expect(buildTimeSlotRows(undefined)).toEqual(DEFAULT_TIME_SLOTS);
  });

  it('moves only a row whose start lies in the lunch break', () => {
    const rows = buildTimeSlotRows(config({}));
    expect(spans(rows)).toEqual([
      '08:00-08:45',
      '08:50-09:35',
      '09:40-10:25',
      '10:30-11:15',
      // Starts before lunch and ends inside it: keeps its place.
      '11:20-12:05',
      '13:00-13:45',
    ]);
    expect(rows.map((r) => r.label)).toEqual([
      '1ère heure',
      '2ème heure',
      '3ème heure',
      '4ème heure',
      '5ème heure',
      '6ème heure',
    ]);
  });

  it.each([
    ['a cursor exactly at lunch start is moved to lunch end', { start: '08:00', end: '09:00' }, '09:00'],
    ['a cursor exactly at lunch end stays', { start: '07:00', end: '08:00' }, '08:00'],
    ['no lunch break moves nothing', null, '08:00'],
    ['a lunch break without times moves nothing', {}, '08:00'],
  ])('%s', (_name, lunchBreak, firstStart) => {
    const rows = buildTimeSlotRows(config({ slotsPerDay: 1, lunchBreak }));
    expect(rows[0].startTime).toBe(firstStart);
  });

  it('rebuilds the default rows from the matching configuration, whatever the other breaks', () => {
    const rows = buildTimeSlotRows({
      startTime: '07:30',
      courseDuration: 50,
      breakBetweenCourses: 10,
      slotsPerDay: 8,
      lunchBreak: { start: '12:30', end: '14:00' },
      morningBreak: { start: '10:00', end: '10:30' },
    } as Parameters<typeof buildTimeSlotRows>[0]);
    expect(rows).toEqual(DEFAULT_TIME_SLOTS);
  });

  it('gives no rows for zero slots a day and writes two-digit times', () => {
    expect(buildTimeSlotRows(config({ slotsPerDay: 0 }))).toEqual([]);
    expect(spans(buildTimeSlotRows(config({ startTime: '7:05', slotsPerDay: 1, lunchBreak: null })))).toEqual(
      ['07:05-07:50'],
    );
  });
});

describe('getSlotColors', () => {
  it('colours courses by their subject code and other slots by type', () => {
    expect(getSlotColors({ type: 'COURS', subjectCode: 'FR' })).toBe(SUBJECT_COLORS.FR);
    expect(getSlotColors({ type: 'COURS', subjectCode: null })).toBe(SLOT_TYPE_COLORS.COURS);
    expect(getSlotColors({ type: 'EXAMEN', subjectCode: 'MATH' })).toBe(SLOT_TYPE_COLORS.EXAMEN);
    expect(getSlotColors({ type: 'PERMANENCE', subjectCode: null }).bg).toContain('dark:bg-gray-800/50');
  });

  it('gives unknown codes the rotation in order of first meeting and keeps it', () => {
    const codes = ['LAT', 'GRE', 'PHI', 'MUS', 'DES', 'INF', 'REL', 'ECO', 'CIV'];
    const sets = codes.map((code) => getSlotColors({ type: 'COURS', subjectCode: code }));
    expect(sets[0]).toBe(SUBJECT_COLORS.MATH);
    expect(sets[1]).toBe(SUBJECT_COLORS.FR);
    expect(sets[7]).toBe(SUBJECT_COLORS.EPS);
    expect(sets[8]).toBe(SUBJECT_COLORS.MATH);
    // Meeting a code again, even after others, keeps its first set.
    expect(getSlotColors({ type: 'COURS', subjectCode: 'GRE' })).toBe(SUBJECT_COLORS.FR);
    // Object keys are no subject codes.
    expect(getSlotColors({ type: 'COURS', subjectCode: 'constructor' })).toHaveProperty('bg');
  });
});

describe('getTodayDay and timeToMinutes', () => {
  it.each([
    ['2025-09-01T10:00:00', 'LUNDI'],
    ['2025-09-06T10:00:00', 'SAMEDI'],
    ['2025-09-07T10:00:00', undefined],
  ])('%s is %s', (when, day) => {
    expect(getTodayDay(new Date(when))).toBe(day);
  });

  it('counts minutes since midnight', () => {
    expect(timeToMinutes('00:00')).toBe(0);
    expect(timeToMinutes('07:30')).toBe(450);
    expect(timeToMinutes('23:59')).toBe(1439);
  });
});
