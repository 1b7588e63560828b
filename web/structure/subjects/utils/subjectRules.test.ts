import { describe, expect, it } from 'vitest';
import {
  countLine,
  formatSectionName,
  generateSubjectCode,
  pastedNames,
  subjectUpdateInput,
  toSubjectRecord,
  validateBatchRows,
  type BatchRow,
} from './subjectRules';

describe('generateSubjectCode', () => {
  it.each([
    ['Mathématiques', 'MATH'],
    ['Éducation Physique', 'ED-PH'],
    ['Sciences de la Vie', 'SDLV'],
    ['Histoire-Géographie', 'HIST'],
    ['Art', 'ART'],
    ['  chimie  ', 'CHIM'],
    ['', ''],
    ['   ', ''],
    ['a b c d e f g h i j k', 'ABCDEFGHIJK'],
  ])('%j gives %j', (name, code) => {
    expect(generateSubjectCode(name)).toBe(code);
  });
});

describe('formatSectionName', () => {
  it.each([
    ['SCIENTIFIQUE', 'Scientifique'],
    ['commerciale_et_gestion', 'Commerciale Et Gestion'],
    ['latin-philo', 'Latin Philo'],
  ])('%j gives %j', (raw, shown) => {
    expect(formatSectionName(raw)).toBe(shown);
  });
});

const row = (name: string, code = generateSubjectCode(name)): BatchRow => ({
  id: name || 'empty',
  name,
  code,
  codeManuallyEdited: false,
});

describe('validateBatchRows', () => {
  it('marks the second of two equal codes, and an empty row', () => {
    const out = validateBatchRows([row('Physique'), row('Chimie'), row('Physiologie'), row('')]);
    expect(out.map((r) => r.error)).toEqual([undefined, undefined, 'Code en doublon', 'Nom requis']);
  });
  it('compares codes without case and requires a code', () => {
    const out = validateBatchRows([row('Chimie', 'chim'), row('Chiffres', 'CHIM'), row('Latin', ' ')]);
    expect(out.map((r) => r.error)).toEqual([undefined, 'Code en doublon', 'Code requis']);
  });
  it('counts a failing row code as seen', () => {
    const out = validateBatchRows([row('', 'ABC'), row('Abc', 'ABC')]);
    expect(out.map((r) => r.error)).toEqual(['Nom requis', 'Code en doublon']);
  });
});

describe('pastedNames', () => {
  it('trims, drops blank lines and keeps twenty', () => {
    expect(pastedNames('  Chimie \n\n Physique\r\n')).toEqual(['Chimie', 'Physique']);
    const many = Array.from({ length: 25 }, (_, i) => `M${i}`).join('\n');
    expect(pastedNames(many)).toHaveLength(20);
  });
});

describe('toSubjectRecord', () => {
  it('completes a bare answer and keeps what the previous record knew', () => {
    const bare = toSubjectRecord({ id: 's1', name: 'Éducation Physique', code: '', cycles: null });
    expect(bare).toMatchObject({ code: 'ED-PH', type: 'OBLIGATOIRE', category: 'GENERALE', cycles: [] });
    expect(bare).toMatchObject({
      defaultCoefficient: 1,
      defaultHoursPerWeek: 2,
      isEPSTStandard: false,
      isActive: true,
    });
    const prev = { ...bare, code: 'EPS', defaultCoefficient: 3, isEPSTStandard: true };
    const again = toSubjectRecord({ id: 's1', name: 'Éducation Physique', createdAt: 'c' }, prev);
    expect(again).toMatchObject({ code: 'EPS', defaultCoefficient: 3, isEPSTStandard: true, updatedAt: 'c' });
  });

  it('takes an empty list from the answer over the previous record, a missing one from the previous', () => {
    const prev = toSubjectRecord({ id: 's1', name: 'Chimie', cycles: ['CTEB'], niveaux: ['7EME_CTEB'] });
    const emptied = toSubjectRecord({ id: 's1', name: 'Chimie', cycles: [], niveaux: null }, prev);
    expect(emptied.cycles).toEqual([]);
    expect(emptied.niveaux).toEqual(['7EME_CTEB']);
  });
});

describe('countLine', () => {
  it.each([
    [1, 1, '1 matière'],
    [45, 45, '45 matières'],
    [45, 3, '3 sur 45 matières'],
  ])('%i/%i', (total, filtered, text) => {
    expect(countLine(total, filtered)).toBe(text);
  });
});

describe('subjectUpdateInput', () => {
  const values = {
    name: 'Éducation Physique',
    code: '',
    type: 'OBLIGATOIRE' as const,
    category: '',
    cycles: ['PRIMAIRE'],
    niveaux: [],
    filieres: [],
  };

  it.each([
    ['an emptied category and parent go as null', values, { category: null, parentSubjectId: null }],
    [
      'a chosen category and parent go as chosen',
      { ...values, category: 'Arts', parentSubjectId: 'sub-1' },
      { category: 'Arts', parentSubjectId: 'sub-1' },
    ],
  ])('%s', (_case, v, expected) => {
    expect(subjectUpdateInput(v)).toEqual({
      name: 'Éducation Physique',
      code: 'ED-PH',
      type: 'OBLIGATOIRE',
      cycles: ['PRIMAIRE'],
      niveaux: [],
      filieres: [],
      isActive: true,
      ...expected,
    });
  });
});
