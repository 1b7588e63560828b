import { MockedProvider, type MockedResponse } from '@apollo/client/testing';
import { renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { describe, expect, it } from 'vitest';
import {
  GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS,
  GET_CURRENT_SCHOOL_SECTIONS,
} from '../graphql/operations/school';
import { useSchoolAcademicSettings } from './useSchoolAcademicSettings';
import { useSchoolSections } from './useSchoolSections';

const wrapper =
  (mocks: MockedResponse[]) =>
  ({ children }: { children: ReactNode }) => (
    <MockedProvider mocks={mocks} addTypename={false}>
      {children}
    </MockedProvider>
  );

const SETTINGS_FIELDS = [
  'gradingSystem',
  'showPercentageOnReport',
  'roundingMode',
  'decimalPlaces',
  'mentionsEnabled',
  'mentionThresholds',
  'defaultMaxima',
  'minMaxima',
  'maxMaxima',
  'coefficientsMode',
  'defaultCoefficient',
  'maxCoefficient',
  'promotionMode',
  'promotionThresholdMode',
  'globalPromotionThreshold',
  'classPromotionThresholds',
  'failedSubjectsLimitEnabled',
  'maxFailedSubjects',
  'repechageEnabled',
  'maxStudentsPerClass',
  'minStudentsPerClass',
  'enabledCycles',
  'secondaryTracks',
  'enabledSections',
  'customFilieres',
  'enabledTechnicalSections',
  'customTechnicalFilieres',
  'createdAt',
  'updatedAt',
];

function settingsAnswer(fields: Record<string, unknown>) {
  const school: Record<string, unknown> = { id: 'sch-1' };
  for (const key of SETTINGS_FIELDS) school[key] = null;
  return { currentSchool: { ...school, ...fields } };
}

describe('useSchoolAcademicSettings', () => {
  it('gives the defaults until the answer, then the answer over them', async () => {
    const mocks = [
      {
        request: { query: GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS },
        result: { data: settingsAnswer({ defaultMaxima: 40, maxCoefficient: 4 }) },
      },
    ];
    const { result } = renderHook(() => useSchoolAcademicSettings(), { wrapper: wrapper(mocks) });
    expect(result.current.loading).toBe(true);
    expect(result.current.defaultMaxima).toBe(20);
    expect(result.current.settings.enabledCycles).toEqual(['MATERNELLE', 'PRIMAIRE', 'CTEB', 'HUMANITES']);

    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.settings.defaultMaxima).toBe(40);
    expect(result.current.defaultMaxima).toBe(40);
    expect(result.current.maxCoefficient).toBe(4);
    // Null thresholds and lists in the answer keep the defaults the forms need.
    expect(result.current.settings.mentionThresholds).toEqual({
      excellence: 90,
      grandeDistinction: 80,
      distinction: 70,
      satisfaction: 60,
      echec: 50,
    });
    expect(result.current.settings.enabledSections).toEqual([
      'SCIENTIFIQUE',
      'LITTERAIRE',
      'COMMERCIAL',
      'PEDAGOGIQUE',
    ]);
    expect(result.current.settings.id).toBe('sch-1');
  });

  it('keeps the defaults after a failed query', async () => {
    const mocks = [{ request: { query: GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS }, error: new Error('réseau') }];
    const { result } = renderHook(() => useSchoolAcademicSettings(), { wrapper: wrapper(mocks) });
    await waitFor(() => expect(result.current.error).toBeDefined());
    expect(result.current.gradingSystem).toBe('percentage');
    expect(result.current.coefficientsMode).toBe('by_subject');
  });
});

describe('useSchoolSections', () => {
  it('colours the sections in the answer order and looks them up', async () => {
    const mocks = [
      {
        request: { query: GET_CURRENT_SCHOOL_SECTIONS },
        result: {
          data: {
            currentSchoolSections: [
              {
                id: 'TECHNIQUE',
                name: 'TECHNIQUE',
                shortName: 'TECH',
                code: 'TQ',
                isOfficial: true,
                description: null,
              },
              { id: 'ARTS', name: 'ARTS', shortName: null, code: 'AR', isOfficial: true, description: null },
              {
                id: 'SCIENTIFIQUE',
                name: 'Math-Physique',
                shortName: 'MP',
                code: 'MP',
                isOfficial: false,
                description: null,
              },
            ],
          },
        },
      },
    ];
    const { result } = renderHook(() => useSchoolSections(), { wrapper: wrapper(mocks) });
    expect(result.current.sections).toEqual([]);
    await waitFor(() => expect(result.current.sections).toHaveLength(3));
    expect(result.current.sections.map((s) => s.color)).toEqual(['orange', 'gray', 'teal']);
    expect(result.current.sectionOptions[0]).toEqual({
      value: 'TECHNIQUE',
      label: 'TECHNIQUE',
      shortLabel: 'TECH',
      code: 'TQ',
      isOfficial: true,
    });
    expect(result.current.sectionsMap.ARTS.code).toBe('AR');
    expect(result.current.getSectionLabel('SCIENTIFIQUE')).toBe('Math Physique');
    expect(result.current.getSectionLabel('ARTS_PLASTIQUES')).toBe('Arts Plastiques');
    expect(result.current.getSectionCode('ARTS')).toBe('AR');
    expect(result.current.getSectionCode('INCONNU')).toBeNull();
    expect(result.current.isOfficialSection('TECHNIQUE')).toBe(true);
    expect(result.current.isOfficialSection('INCONNU')).toBe(false);
  });

  it('gives empty lists for a school without sections', async () => {
    const mocks = [
      { request: { query: GET_CURRENT_SCHOOL_SECTIONS }, result: { data: { currentSchoolSections: [] } } },
    ];
    const { result } = renderHook(() => useSchoolSections(), { wrapper: wrapper(mocks) });
    await waitFor(() => expect(result.current.loading).toBe(false));
    expect(result.current.sections).toEqual([]);
    expect(result.current.sectionOptions).toEqual([]);
    expect(result.current.getSectionLabel('COMMERCIAL')).toBe('Commercial');
  });
});
