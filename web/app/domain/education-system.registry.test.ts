import { describe, expect, it } from 'vitest';
import {
  EDUCATION_TRACKS,
  educationSystemRegistry as registry,
  getGeneralSections,
  getTechnicalSections,
  RDC_2024,
} from './education-system.registry';

describe('education-system registry', () => {
  it('holds four cycles of fifteen levels, and the Humanités levels offer all ten sections', () => {
    expect(RDC_2024.cycles.map((c) => c.id)).toEqual(['MATERNELLE', 'PRIMAIRE', 'CTEB', 'HUMANITES']);
    expect(registry.getAllLevels()).toHaveLength(15);
    const humanites = registry.getCycleById('HUMANITES')!;
    for (const level of humanites.levels) {
      expect(level.availableSections).toEqual([
        'SCIENTIFIQUE',
        'LITTERAIRE',
        'COMMERCIAL',
        'PEDAGOGIQUE',
        'ELECTRICITE',
        'MECANIQUE',
        'CONSTRUCTION',
        'COUPE_COUTURE',
        'HOTELLERIE',
        'INFORMATIQUE',
      ]);
    }
    expect(registry.getLevelById('1ERE_TERMINAL')?.diplomaName).toBe("Diplôme d'État (Baccalauréat)");
    expect(getGeneralSections()).toHaveLength(4);
    expect(getTechnicalSections().map((s) => s.code)).toEqual(['EL', 'MC', 'CN', 'CC', 'HR', 'IF']);
    expect(EDUCATION_TRACKS.map((t) => t.id)).toEqual(['GENERAL', 'TECHNIQUE']);
  });

  it('lists level options by cycle, or all of them labelled with their cycle', () => {
    expect(registry.getLevelOptions('HUMANITES')).toEqual([
      { value: '4EME_TERMINAL', label: '1ère Humanités (ex 3ème sec.)' },
      { value: '3EME_TERMINAL', label: '2ème Humanités (ex 4ème sec.)' },
      { value: '2EME_TERMINAL', label: '3ème Humanités (ex 5ème sec.)' },
      { value: '1ERE_TERMINAL', label: '4ème Humanités - Bac (ex 6ème sec.)' },
    ]);
    expect(registry.getLevelOptions('INCONNU')).toEqual([]);
    const all = registry.getLevelOptions();
    expect(all).toHaveLength(15);
    expect(all[0]).toEqual({ value: 'PETITE_SECTION', label: 'Petite Section (Maternelle)' });
    expect(registry.getLevelOptions('')).toHaveLength(15);
    expect(registry.getCycleOptions()[2]).toEqual({
      value: 'CTEB',
      label: "CTEB (Cycle Terminal de l'Éducation de Base)",
    });
  });

  it.each([
    ['7EME', []],
    ['INCONNU', []],
    ['4EME_TERMINAL', ['SCIENTIFIQUE', 'LITTERAIRE', 'COMMERCIAL', 'PEDAGOGIQUE']],
    ['1ERE_TERMINAL', ['SCIENTIFIQUE', 'LITTERAIRE', 'COMMERCIAL', 'PEDAGOGIQUE']],
  ])('offers the sections allowed for level %s', (level, expected) => {
    expect(registry.getSectionOptions(level).map((o) => o.value)).toEqual(expected);
    expect(registry.levelRequiresSection(level)).toBe(expected.length > 0);
  });

  it('labels section options with the section names, and all of them without a level', () => {
    expect(registry.getSectionOptions('1ERE_TERMINAL').map((o) => o.label)).toEqual([
      'SCIENTIFIQUE',
      'LITTÉRAIRE',
      'COMMERCIAL',
      'PÉDAGOGIQUE',
    ]);
    expect(registry.getSectionOptions()).toHaveLength(4);
  });

  it.each([
    ['1ERE_PRIMAIRE', 'A', undefined, '1PA'],
    ['4EME_TERMINAL', 'b', 'SCIENTIFIQUE', '1HUMB-SC'],
    ['4EME_TERMINAL', 'B', 'ELECTRICITE', '1HUMB'],
    ['PETITE_SECTION', 'a', undefined, 'PSA'],
    ['INCONNU', 'A', undefined, ''],
  ])('generates the class code of %s %s %s', (level, division, section, code) => {
    expect(registry.generateClassCode(level, division, section)).toBe(code);
  });

  it.each([
    ['4EME_TERMINAL', 'B', 'SCIENTIFIQUE', '1ère Humanités (ex 3ème sec.) B - SC.'],
    ['8EME', 'C', undefined, '8ème année (ex 2ème sec.) C'],
    ['1ERE_PRIMAIRE', 'b', 'MECANIQUE', '1ère Primaire b'],
    ['INCONNU', 'A', undefined, ''],
  ])('generates the class name of %s %s %s', (level, division, section, name) => {
    expect(registry.generateClassName(level, division, section)).toBe(name);
  });
});
