import { describe, expect, it } from 'vitest';
import { buildAcademicSettings } from '../types/academicSettings';
import { buildGradingSettings, DEFAULT_EVALUATION_TYPES, GRADING_FIELDS } from '../types/gradingSettings';
import { moveType, removeType, totalWeight, upsertType } from './evaluationTypes';
import { integerOr, mentionShown, mentionStored, thresholdShown, thresholdStored } from './numberFields';
import { blocksTrack, trackBlockedMessage } from './parcours';
import { fillThresholds, toTitleCase, type ThresholdStructure } from './thresholds';

describe('number entries', () => {
  it.each([
    ['12.7', 3, 12],
    ['0', 3, 0],
    ['', 3, 3],
    ['abc', 50, 50],
    ['-4', 3, -4],
  ])('integerOr(%j, %d) = %d', (entry, fallback, expected) => {
    expect(integerOr(entry, fallback)).toBe(expected);
  });

  it.each([
    // [stored or typed, scale, shown, stored back]
    ['percentage', 90, 90, '95', 95],
    ['percentage', 90, 90, '120', 100],
    ['percentage', 90, 90, '', 0],
    ['scale20', 90, 18, '15.5', 78],
    ['scale20', 77, 15.4, '25', 100],
    ['scale20', 50, 10, 'x', 0],
  ])('mentions on %s: %d shows %d; typing %j stores %d', (scale, stored, shown, typed, back) => {
    expect(mentionShown(stored, scale)).toBe(shown);
    expect(mentionStored(typed, scale)).toBe(back);
  });

  it.each([
    ['percentage', 55, 55, '120', 100],
    ['percentage', 55, 55, '-5', 0],
    ['percentage', 55, 55, '', 0],
    ['percentage', 55, 55, '62.5', 62.5],
    ['scale20', 50, 10, '12.5', 62.5],
    ['scale20', 55, 11, '30', 100],
  ])('thresholds on %s: %d shows %d; typing %j stores %d', (scale, stored, shown, typed, back) => {
    expect(thresholdShown(stored, scale)).toBe(shown);
    expect(thresholdStored(typed, scale)).toBe(back);
  });
});

describe('track blocking message', () => {
  const usage = (classNames: string[], subjectsCount = 0) => ({
    canDisable: false,
    classesCount: classNames.length,
    subjectsCount,
    classNames,
    errorMessage: null,
  });

  it('totals the classes and names each blocking section with its first two classes', () => {
    const text = trackBlockedMessage(
      'Général',
      [
        { id: 'SCIENTIFIQUE', record: usage(['1ère SC A', '1ère SC B', '2ème SC A']) },
        { id: 'LITTERAIRE', record: usage(['1ère LT A']) },
      ],
      [],
    );
    expect(text).toBe(
      "Impossible de désactiver le parcours Général: 4 classe(s) utilisent SCIENTIFIQUE (1ère SC A, 1ère SC B...), LITTÉRAIRE (1ère LT A). Veuillez d'abord modifier ces classes.",
    );
  });

  it('lists three sections and counts the others; custom tracks show blanks for underscores', () => {
    const text = trackBlockedMessage(
      'Technique',
      [
        { id: 'ELECTRICITE', record: usage(['A']) },
        { id: 'SOUDURE_ARC', record: usage(['B']) },
        { id: 'MECANIQUE', record: usage(['C']) },
        { id: 'INFORMATIQUE', record: usage(['D']) },
        { id: 'UNKNOWN', record: usage(['E']) },
      ],
      ['SOUDURE_ARC'],
    );
    expect(text).toContain(
      '5 classe(s) utilisent ÉLECTRICITÉ (A), SOUDURE ARC (B), MÉCANIQUE (C) et 2 autre(s).',
    );
  });

  it.each([
    [{ ...usage(['A']) }, true],
    [{ ...usage([], 3) }, false],
    [{ ...usage(['A']), canDisable: true }, false],
  ])('a section with %j blocks its track: %s', (record, blocks) => {
    expect(blocksTrack(record)).toBe(blocks);
  });
});

describe('filling in the thresholds', () => {
  const structure = (changes: Partial<ThresholdStructure>): ThresholdStructure => ({
    secondaryTracks: ['GENERAL'],
    enabledSections: [],
    customFilieres: [],
    enabledTechnicalSections: [],
    customTechnicalFilieres: [],
    enabledCycles: [],
    ...changes,
  });

  it('takes stored values, else the fallback, and keeps what is already there', () => {
    const filled = fillThresholds(
      { PRIMAIRE: 65, MATERNELLE: 40, HUMANITES: { SCIENTIFIQUE: 70 } },
      { PRIMAIRE: 55, CTEB: 52, HUMANITES: { LITTERAIRE: 58 } },
      structure({
        enabledCycles: ['PRIMAIRE', 'CTEB', 'HUMANITES'],
        secondaryTracks: ['GENERAL', 'TECHNIQUE'],
        enabledSections: ['SCIENTIFIQUE', 'LITTERAIRE'],
        customFilieres: ['BIOLOGIE'],
        enabledTechnicalSections: ['ELECTRICITE'],
      }),
      60,
    );
    expect(filled).toEqual({
      PRIMAIRE: 65,
      MATERNELLE: 40,
      CTEB: 52,
      HUMANITES: { SCIENTIFIQUE: 70, LITTERAIRE: 58, BIOLOGIE: 60, ELECTRICITE: 60 },
    });
  });

  it('adds no Humanités sections while the cycle or the track is off', () => {
    expect(
      fillThresholds(
        {},
        {},
        structure({ enabledCycles: ['PRIMAIRE'], enabledSections: ['SCIENTIFIQUE'] }),
        50,
      ),
    ).toEqual({ PRIMAIRE: 50 });
    expect(
      fillThresholds(
        {},
        {},
        structure({
          enabledCycles: ['HUMANITES'],
          secondaryTracks: ['GENERAL'],
          enabledTechnicalSections: ['MECANIQUE'],
        }),
        50,
      ),
    ).toEqual({ HUMANITES: {} });
  });

  it.each([
    ['BIOLOGIE MÉDICALE', 'Biologie Médicale'],
    ['agri  culture', 'Agri  Culture'],
  ])('toTitleCase(%j) = %j', (name, expected) => {
    expect(toTitleCase(name)).toBe(expected);
  });
});

describe('evaluation type list', () => {
  const types = DEFAULT_EVALUATION_TYPES;

  it('sums every weight, counted in the average or not', () => {
    expect(totalWeight(types)).toBe(100);
    expect(totalWeight([...types, { ...types[0], id: 'x', defaultWeight: 10, countInAverage: false }])).toBe(
      110,
    );
  });

  it('moving the third type up makes it second and renumbers 1 to 5', () => {
    const moved = moveType(types, 2, -1);
    expect(moved.map((t) => t.id)).toEqual(['exam', 'interro', 'control', 'tp', 'devoir']);
    expect(moved.map((t) => t.order)).toEqual([1, 2, 3, 4, 5]);
    expect(moveType(types, 0, -1)).toBe(types);
  });

  it('removing renumbers the others; saving replaces by id or appends, sorted by order', () => {
    expect(removeType(types, 0).map((t) => [t.id, t.order])).toEqual([
      ['control', 1],
      ['interro', 2],
      ['tp', 3],
      ['devoir', 4],
    ]);
    const edited = upsertType(types, { ...types[1], name: 'Contrôle continu', order: 9 });
    expect(edited.map((t) => t.id)).toEqual(['exam', 'interro', 'tp', 'devoir', 'control']);
    const added = upsertType(types, { ...types[0], id: 'eval_1', order: 6 });
    expect(added.at(-1)?.id).toBe('eval_1');
    // Equal orders keep their places.
    expect(
      upsertType(types, { ...types[0], id: 'eval_2', order: 1 })
        .map((t) => t.id)
        .slice(0, 2),
    ).toEqual(['exam', 'eval_2']);
  });
});

describe('building the settings from an answer', () => {
  it('gives a school without academic record the load fallbacks', () => {
    const s = buildAcademicSettings(
      { id: 'sch', enabledSections: null, customFilieres: [], mentionThresholds: null },
      { PRIMAIRE: 55 },
    );
    expect(s).toMatchObject({
      defaultMaxima: 20,
      minMaxima: 10,
      maxMaxima: 50,
      roundingMode: 'half',
      maxStudentsPerClass: 45,
      minStudentsPerClass: 15,
      repechageEnabled: true,
      secondaryTracks: ['GENERAL'],
      enabledSections: ['SCIENTIFIQUE', 'LITTERAIRE', 'COMMERCIAL', 'PEDAGOGIQUE'],
      customFilieres: [],
      cyclePromotionThresholds: { PRIMAIRE: 55 },
      mentionThresholds: {
        excellence: 90,
        grandeDistinction: 80,
        distinction: 70,
        satisfaction: 60,
        echec: 50,
      },
    });
  });

  it('keeps stored values, empty lists and zeros; an empty text counts as lacking', () => {
    const s = buildAcademicSettings(
      {
        enabledCycles: [],
        globalPromotionThreshold: 0,
        repechageEnabled: false,
        gradingSystem: '',
        customFilieres: ['BIO'],
      },
      {},
    );
    expect(s).toMatchObject({
      enabledCycles: [],
      globalPromotionThreshold: 0,
      repechageEnabled: false,
      gradingSystem: 'percentage',
      customFilieres: ['BIO'],
    });
  });

  it.each([
    ['a list', [{ ...DEFAULT_EVALUATION_TYPES[0] }], 1],
    ['JSON text of a list', JSON.stringify([DEFAULT_EVALUATION_TYPES[1]]), 1],
    ['text that is not JSON', '{oops', 5],
    ['an empty text', '', 5],
    ['an empty list', [], 0],
    ['null', null, 5],
    ['an object', {}, 5],
  ])('evaluation types answered as %s load %d types', (_case, value, count) => {
    expect(buildGradingSettings({ evaluationTypesConfig: value }).evaluationTypesConfig).toHaveLength(count);
  });

  it('fills every missing or null grading field with its default, and keeps 34 fields in order', () => {
    const s = buildGradingSettings({
      bulletinCustomHeader: null,
      anomalyLowGradeThreshold: 0,
      reminderNotificationDays: 2,
    });
    expect(Object.keys(s)).toEqual(GRADING_FIELDS);
    expect(GRADING_FIELDS).toHaveLength(34);
    expect(s).toMatchObject({
      bulletinCustomHeader: '',
      anomalyLowGradeThreshold: 0,
      reminderNotificationDays: [3, 1],
    });
  });
});
