import { describe, expect, it } from 'vitest';
import { DEFAULT_ACADEMIC_SETTINGS, mergeAcademicSettings } from './academicSettings';

describe('academic settings', () => {
  it('are the defaults without an answer', () => {
    const settings = mergeAcademicSettings(null);
    expect(settings.defaultMaxima).toBe(20);
    expect(settings.enabledCycles).toEqual(['MATERNELLE', 'PRIMAIRE', 'CTEB', 'HUMANITES']);
    expect(settings.secondaryTracks).toBeUndefined();
  });

  it('take every field of the answer, keeping default thresholds and lists where it has null', () => {
    const settings = mergeAcademicSettings({
      __typename: 'School',
      id: 'sch-1',
      defaultMaxima: 40,
      mentionThresholds: null,
      enabledCycles: null,
      enabledSections: ['SCIENTIFIQUE'],
      customFilieres: null,
      secondaryTracks: ['GENERAL'],
      enabledTechnicalSections: null,
    });
    expect(settings.id).toBe('sch-1');
    expect(settings.defaultMaxima).toBe(40);
    expect(settings.mentionThresholds).toEqual({
      excellence: 90,
      grandeDistinction: 80,
      distinction: 70,
      satisfaction: 60,
      echec: 50,
    });
    expect(settings.enabledCycles).toEqual(DEFAULT_ACADEMIC_SETTINGS.enabledCycles);
    expect(settings.enabledSections).toEqual(['SCIENTIFIQUE']);
    expect(settings.customFilieres).toEqual([]);
    expect(settings.secondaryTracks).toEqual(['GENERAL']);
    expect(settings.enabledTechnicalSections).toBeNull();
    expect(settings.maxMaxima).toBe(50);
    expect('__typename' in settings).toBe(false);
  });
});
