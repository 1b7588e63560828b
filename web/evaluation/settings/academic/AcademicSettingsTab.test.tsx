import type { MockedResponse } from '@apollo/client/testing';
import { act, fireEvent, screen, waitFor } from '@testing-library/react';
import { GraphQLError } from 'graphql';
import { describe, expect, it } from 'vitest';
import { GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS } from '../../../app/graphql/operations/school';
import { AcademicSettingsTab } from './AcademicSettingsTab';
import {
  CHECK_CYCLE_USAGE,
  GET_SCHOOL_CYCLE_PROMOTION_THRESHOLDS,
  UPDATE_SCHOOL_ACADEMIC_SETTINGS,
} from './api/academicOperations';
import { renderTab } from './test/renderTab';
import { DEFAULT_ACADEMIC_TAB_SETTINGS, type AcademicSettings } from './types/academicSettings';

const EMPTY_RECORD = {
  id: 'sch-1',
  gradingSystem: null,
  showPercentageOnReport: null,
  roundingMode: null,
  decimalPlaces: null,
  mentionsEnabled: null,
  mentionThresholds: null,
  defaultMaxima: null,
  minMaxima: null,
  maxMaxima: null,
  coefficientsMode: null,
  defaultCoefficient: null,
  maxCoefficient: null,
  promotionMode: null,
  promotionThresholdMode: null,
  globalPromotionThreshold: null,
  classPromotionThresholds: null,
  failedSubjectsLimitEnabled: null,
  maxFailedSubjects: null,
  repechageEnabled: null,
  maxStudentsPerClass: null,
  minStudentsPerClass: null,
  enabledCycles: null,
  secondaryTracks: null,
  enabledSections: null,
  customFilieres: null,
  enabledTechnicalSections: null,
  customTechnicalFilieres: null,
  createdAt: null,
  updatedAt: null,
};

type Record_ = Partial<Record<keyof typeof EMPTY_RECORD, unknown>>;

const settingsAnswer = (changes: Record_ = {}): MockedResponse => ({
  request: { query: GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS },
  result: { data: { currentSchool: { ...EMPTY_RECORD, ...changes } } },
});

const thresholdsAnswer = (thresholds: Record<string, unknown> = {}): MockedResponse => ({
  request: { query: GET_SCHOOL_CYCLE_PROMOTION_THRESHOLDS },
  result: { data: { currentSchool: { id: 'sch-1', cyclePromotionThresholds: thresholds } } },
});

// The answer waits a little, so the pending check can be seen however loaded the machine is.
const cycleUsage = (cycleId: string, result: MockedResponse['result']): MockedResponse => ({
  request: { query: CHECK_CYCLE_USAGE, variables: { schoolId: 'sch-1', cycleId } },
  result,
  delay: 300,
});

const usage = (cycleId: string, canDisable: boolean, errorMessage: string | null = null) => ({
  data: {
    checkCycleUsage: {
      cycleId,
      canDisable,
      classesCount: canDisable ? 0 : 2,
      subjectsCount: 0,
      classNames: [],
      errorMessage,
    },
  },
});

const STORED = {
  enabledCycles: ['PRIMAIRE', 'CTEB', 'HUMANITES'],
  gradingSystem: 'percentage',
  globalPromotionThreshold: 55,
  mentionThresholds: { excellence: 90, grandeDistinction: 80, distinction: 70, satisfaction: 60, echec: 50 },
};

function open(changes: Record_ = STORED, extra: MockedResponse[] = [], thresholds = {}) {
  return renderTab<AcademicSettings>(AcademicSettingsTab, DEFAULT_ACADEMIC_TAB_SETTINGS, [
    settingsAnswer(changes),
    thresholdsAnswer(thresholds),
    ...extra,
  ]);
}

const cycleButton = (name: RegExp) => screen.getByRole('button', { name });
// The form is drawn once the school's record is in (the thresholds arrive as a 'load' too).
const loaded = async (view: ReturnType<typeof open>) => {
  await waitFor(() => expect(view.onChange).toHaveBeenCalledWith(expect.anything(), 'load'));
  await screen.findByText('Cycles actifs');
};

describe('AcademicSettingsTab loading', () => {
  it('puts a school without a stored record into the form with the load fallbacks, as no edit', async () => {
    const view = open({}, [], { PRIMAIRE: 62 });
    await waitFor(() => expect(view.current.settings.cyclePromotionThresholds).toEqual({ PRIMAIRE: 62 }));
    expect(view.current.settings).toMatchObject({
      defaultMaxima: 20,
      minMaxima: 10,
      maxMaxima: 50,
      roundingMode: 'half',
      maxStudentsPerClass: 45,
      minStudentsPerClass: 15,
      repechageEnabled: true,
      secondaryTracks: ['GENERAL'],
      enabledSections: ['SCIENTIFIQUE', 'LITTERAIRE', 'COMMERCIAL', 'PEDAGOGIQUE'],
    });
    expect(view.onChange.mock.calls.every(([, origin]) => origin === 'load')).toBe(true);
    expect(screen.getByRole('spinbutton', { name: 'Maxima par défaut' })).toHaveValue(20);
  });

  it('sends nothing and shows no editable default without a school', async () => {
    const view = renderTab<AcademicSettings>(AcademicSettingsTab, DEFAULT_ACADEMIC_TAB_SETTINGS, [], null);
    expect(screen.getByText('Chargement des paramètres...')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /^Primaire$/ })).toBeNull();
    await act(async () => view.saveRef.current?.());
    expect(view.onSaveStart).not.toHaveBeenCalled();
  });

  it.each([
    ['refused', { result: { errors: [new GraphQLError('Base indisponible')] } }, 'Erreur: Base indisponible'],
    ['unanswered', { error: new Error('Failed to fetch') }, 'Service injoignable — vérifiez la connexion'],
  ])(
    'a %s load shows its reason with "Réessayer" and sends none of the defaults',
    async (_case, failure, text) => {
      const sent: unknown[] = [];
      const view = renderTab<AcademicSettings>(AcademicSettingsTab, DEFAULT_ACADEMIC_TAB_SETTINGS, [
        { request: { query: GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS }, ...failure },
        thresholdsAnswer(),
        settingsAnswer(STORED),
        {
          request: { query: UPDATE_SCHOOL_ACADEMIC_SETTINGS },
          variableMatcher: (variables) => {
            sent.push(variables);
            return true;
          },
          result: { data: { updateSchoolAcademicSettings: null } },
        },
      ]);
      expect(await screen.findByText(text)).toBeInTheDocument();
      expect(screen.queryByRole('button', { name: /^Primaire$/ })).toBeNull();
      await act(async () => view.saveRef.current?.());
      expect(sent).toEqual([]);
      expect(view.onSaveStart).not.toHaveBeenCalled();
      fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
      await loaded(view);
      expect(await screen.findByRole('button', { name: /^Primaire$/ })).toHaveAttribute('aria-pressed', 'true');
      expect(view.current.settings.globalPromotionThreshold).toBe(55);
    },
  );
});

describe('AcademicSettingsTab cycles', () => {
  it.each([
    [
      'refused without a message',
      usage('HUMANITES', false),
      'Le cycle "Humanités" est utilisé et ne peut pas être désactivé.',
      true,
    ],
    [
      'refused with its own message',
      usage('HUMANITES', false, 'Utilisé par 2 classes'),
      'Utilisé par 2 classes',
      true,
    ],
    [
      'answered with errors',
      { errors: [new GraphQLError('boom')] },
      'Erreur lors de la vérification. Veuillez réessayer.',
      true,
    ],
    ['allowed', usage('HUMANITES', true), null, false],
  ])('switching Humanités off when the check is %s', async (_case, result, text, stays) => {
    const view = open(STORED, [cycleUsage('HUMANITES', result)]);
    await loaded(view);
    fireEvent.click(cycleButton(/^Humanités$/));
    expect(await screen.findByRole('button', { name: 'Vérification...' })).toBeDisabled();
    await waitFor(() => expect(screen.queryByText('Vérification...')).toBeNull());
    if (text) expect(await screen.findByText(text)).toBeInTheDocument();
    expect(view.current.settings.enabledCycles.includes('HUMANITES')).toBe(stays);
    expect(screen.queryByText('Parcours Humanités') !== null).toBe(stays);
    // Switching the cycle off keeps its tracks and sections.
    expect(view.current.settings.enabledSections).toEqual([
      'SCIENTIFIQUE',
      'LITTERAIRE',
      'COMMERCIAL',
      'PEDAGOGIQUE',
    ]);
  });

  it('switching Primaire off and on again moves it to the end', async () => {
    const view = open(STORED, [cycleUsage('PRIMAIRE', usage('PRIMAIRE', true))]);
    await loaded(view);
    fireEvent.click(cycleButton(/^Primaire$/));
    await waitFor(() => expect(view.current.settings.enabledCycles).toEqual(['CTEB', 'HUMANITES']));
    fireEvent.click(cycleButton(/^Primaire$/));
    expect(view.current.settings.enabledCycles).toEqual(['CTEB', 'HUMANITES', 'PRIMAIRE']);
    expect(view.onChange).toHaveBeenLastCalledWith(expect.anything(), 'edit');
  });
});

describe('AcademicSettingsTab fields', () => {
  const field = (label: string) => screen.getByRole('spinbutton', { name: label });

  it('shows mentions out of 20 on "scale20" and stores them in percent', async () => {
    const view = open({ ...STORED, gradingSystem: 'scale20' });
    await loaded(view);
    const excellence = screen.getByRole('spinbutton', { name: 'Excellence' });
    expect(excellence).toHaveValue(18);
    fireEvent.change(excellence, { target: { value: '15.5' } });
    expect(view.current.settings.mentionThresholds.excellence).toBe(78);
    expect(screen.getByText("Afficher l'équivalent en %")).toBeInTheDocument();
  });

  it.each([
    ['Seuil global de réussite', '0', 'globalPromotionThreshold', 0],
    ['Seuil global de réussite', '', 'globalPromotionThreshold', 50],
    ['Maxima minimum', '75', 'minMaxima', 75],
    ['Effectif maximum par classe', '38.9', 'maxStudentsPerClass', 38],
    ['Effectif minimum par classe', '', 'minStudentsPerClass', 15],
  ] as const)('typing %j as %j stores %s = %d', async (label, typed, key, stored) => {
    const view = open();
    await loaded(view);
    fireEvent.change(field(label), { target: { value: typed } });
    expect(view.current.settings[key]).toBe(stored);
  });

  it('shows the per-cycle editor with the stored thresholds in place of the global field', async () => {
    const view = open({ ...STORED, promotionThresholdMode: 'per_cycle_section' }, [], { PRIMAIRE: 62 });
    await loaded(view);
    expect(await screen.findByRole('spinbutton', { name: 'Seuil Primaire' })).toHaveValue(62);
    expect(screen.getByRole('spinbutton', { name: 'Seuil Tronc Commun (7ème-8ème)' })).toHaveValue(55);
    expect(screen.queryByText('Seuil global de réussite')).toBeNull();
  });

  it('shows no per-cycle editor over thresholds that failed to load, only their reason', async () => {
    const view = renderTab<AcademicSettings>(AcademicSettingsTab, DEFAULT_ACADEMIC_TAB_SETTINGS, [
      settingsAnswer({ ...STORED, promotionThresholdMode: 'per_cycle_section' }),
      {
        request: { query: GET_SCHOOL_CYCLE_PROMOTION_THRESHOLDS },
        result: { errors: [new GraphQLError('Seuils illisibles')] },
      },
    ]);
    await loaded(view);
    expect(await screen.findByText('Erreur: Seuils illisibles')).toBeInTheDocument();
    expect(screen.queryByRole('spinbutton', { name: 'Seuil Primaire' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Réessayer' })).toBeInTheDocument();
  });
});

describe('AcademicSettingsTab saving', () => {
  const INPUT_KEYS = [
    'enabledCycles',
    'gradingSystem',
    'showPercentageOnReport',
    'roundingMode',
    'decimalPlaces',
    'mentionsEnabled',
    'mentionThresholds',
    'defaultMaxima',
    'minMaxima',
    'maxMaxima',
    'promotionMode',
    'promotionThresholdMode',
    'globalPromotionThreshold',
    'classPromotionThresholds',
    'failedSubjectsLimitEnabled',
    'maxFailedSubjects',
    'repechageEnabled',
    'maxStudentsPerClass',
    'minStudentsPerClass',
    'secondaryTracks',
    'enabledSections',
    'customFilieres',
    'enabledTechnicalSections',
    'customTechnicalFilieres',
  ];

  const mutation = (
    seen: Record<string, unknown>[],
    result: MockedResponse['result'] | Error,
  ): MockedResponse => ({
    request: { query: UPDATE_SCHOOL_ACADEMIC_SETTINGS },
    variableMatcher: (variables) => {
      seen.push(variables as Record<string, unknown>);
      return true;
    },
    ...(result instanceof Error ? { error: result } : { result }),
  });

  it('sends the 24 fields in order, then reports the success and reloads', async () => {
    const seen: Record<string, unknown>[] = [];
    const view = open(STORED, [
      mutation(seen, { data: { updateSchoolAcademicSettings: null } }),
      settingsAnswer({ ...STORED, minMaxima: 99 }),
    ]);
    await loaded(view);
    fireEvent.change(screen.getByRole('spinbutton', { name: 'Excellence' }), { target: { value: '95' } });
    await act(async () => view.saveRef.current?.());
    expect(seen[0].schoolId).toBe('sch-1');
    const input = seen[0].input as Record<string, unknown>;
    expect(Object.keys(input)).toEqual(INPUT_KEYS);
    expect(input).toMatchObject({ globalPromotionThreshold: 55, mentionThresholds: { excellence: 95 } });
    expect(view.onSaveStart).toHaveBeenCalledTimes(1);
    expect(view.onSaveComplete).toHaveBeenCalledTimes(1);
    expect(await screen.findByText('Paramètres académiques enregistrés')).toBeInTheDocument();
    // The reload after the save does not overwrite the form.
    await new Promise((r) => setTimeout(r, 20));
    expect(view.current.settings.minMaxima).toBe(10);
  });

  it.each([
    [
      'refused',
      { errors: [new GraphQLError('Seuil global de réussite : entre 0 et 100')] },
      'Erreur: Seuil global de réussite : entre 0 et 100',
    ],
    ['unanswered', new Error('Failed to fetch'), 'Service injoignable — vérifiez la connexion'],
  ])('a %s save shows the error and reports it', async (_case, result, text) => {
    const seen: Record<string, unknown>[] = [];
    const view = open(STORED, [mutation(seen, result)]);
    await loaded(view);
    await act(async () => view.saveRef.current?.());
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(view.onSaveError).toHaveBeenCalledTimes(1);
    expect(view.onSaveComplete).not.toHaveBeenCalled();
  });
});
