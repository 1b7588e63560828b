import { describe, expect, it } from 'vitest';
import type { SchoolForTemplate } from '../api/templateOperations';
import { storedTemplate } from './designerTestData';
import {
  buildTemplateInput,
  colorThemes,
  COLOR_PRESETS,
  duplicateForm,
  formFromTemplate,
  loadForm,
  newTemplateDefaults,
  templateHeaderInfo,
  validateForm,
} from './templateForm';

describe('new-template defaults', () => {
  it('without a school record: built-in colours, every switch on but evolution and max grades', () => {
    const form = newTemplateDefaults(null);
    expect(form).toMatchObject({
      name: '',
      format: 'CLASSIC',
      design: 'OFFICIAL_RDC',
      primaryColor: '#007a33',
      secondaryColor: '#fcd116',
      accentColor: '#ce1126',
      fontFamily: 'Inter',
      showLogo: true,
      showQRCode: true,
      showRank: true,
      showEvolution: false,
      showMaxGrades: false,
      groupByCategory: true,
      showAbsences: true,
      customHeaderText: '',
      appliedToAll: true,
      classIds: [],
    });
  });

  it("follows the school's grading settings, a stored false staying false", () => {
    const school: SchoolForTemplate = {
      id: 's',
      bulletinFormat: 'competency',
      bulletinShowEvolution: true,
      bulletinShowRank: false,
      bulletinQrCodeEnabled: null,
      bulletinShowAbsences: false,
      bulletinCustomHeader: 'Année 2025',
    };
    expect(newTemplateDefaults(school)).toMatchObject({
      format: 'COMPETENCY',
      showEvolution: true,
      showRank: false,
      showQRCode: true,
      showAbsences: false,
      customHeaderText: 'Année 2025',
    });
  });

  it('takes the school colours one by one; the "Principal" theme needs all three', () => {
    const two: SchoolForTemplate = {
      id: 's',
      primaryColor: '#0000ff',
      secondaryColor: '',
      accentColor: '#ff0000',
    };
    expect(newTemplateDefaults(two)).toMatchObject({
      primaryColor: '#0000ff',
      secondaryColor: '#fcd116',
      accentColor: '#ff0000',
    });
    expect(colorThemes(two)).toEqual(COLOR_PRESETS);
    const three = { ...two, secondaryColor: '#00ff00' };
    expect(colorThemes(three)[0]).toEqual({
      name: 'Principal',
      primary: '#0000ff',
      secondary: '#00ff00',
      accent: '#ff0000',
    });
    expect(colorThemes(three)).toHaveLength(7);
  });
});

describe('loading a form', () => {
  it('from a stored template, with its fallbacks', () => {
    const form = formFromTemplate(storedTemplate({ design: null, classIds: null, description: null }));
    expect(form).toMatchObject({
      name: 'Bulletin A',
      description: '',
      design: 'OFFICIAL_RDC',
      fontFamily: 'Georgia',
      showEvolution: false,
      showMaxGrades: false,
      groupByCategory: true,
      showAbsences: true,
      customHeaderText: '',
      classIds: [],
      appliedToAll: false,
    });
  });

  it('a duplicate takes the look but not the design, the scope, the classes or the four later switches', () => {
    const source = storedTemplate({ showEvolution: true, groupByCategory: false, customHeaderText: 'X' });
    const form = duplicateForm(source, null);
    expect(form).toMatchObject({
      name: 'Bulletin A (copie)',
      format: 'COMPETENCY',
      design: 'OFFICIAL_RDC',
      primaryColor: '#111111',
      fontFamily: 'Georgia',
      showLogo: false,
      showRank: false,
      showClassAvg: true,
      showEvolution: false,
      groupByCategory: true,
      customHeaderText: '',
      appliedToAll: false,
      classIds: [],
    });
    expect(source.name).toBe('Bulletin A');
  });

  it.each([
    ['OFFICIAL_RDC', 'Bulletin Officiel RDC'],
    ['OFFICIAL_RDC_PRIMAIRE', 'Bulletin Officiel RDC — Primaire'],
  ] as const)('an official card opens design %s named %s', (design, name) => {
    expect(loadForm({ kind: 'official', design }, null)).toMatchObject({ design, name, appliedToAll: true });
  });
});

describe('saving', () => {
  it.each([
    [{ name: '   ' }, { name: 'Le nom du modèle est requis' }],
    [{ appliedToAll: false, classIds: [] }, { classIds: 'Veuillez sélectionner au moins une classe' }],
    [
      { name: '', appliedToAll: false },
      { name: 'Le nom du modèle est requis', classIds: 'Veuillez sélectionner au moins une classe' },
    ],
    [{ name: 'A', appliedToAll: false, classIds: ['c1'] }, {}],
  ])('checks %o', (patch, errors) => {
    expect(validateForm({ ...newTemplateDefaults(null), name: 'Ok', ...patch })).toEqual(errors);
  });

  it('sends the 22 keys, the name untrimmed, empty texts as null, no classes for all classes', () => {
    const input = buildTemplateInput({
      ...newTemplateDefaults(null),
      name: '  Bulletin  ',
      appliedToAll: true,
      classIds: ['c1'],
    });
    expect(Object.keys(input)).toHaveLength(22);
    expect(input).toMatchObject({
      name: '  Bulletin  ',
      description: null,
      customHeaderText: null,
      classIds: [],
    });
    const some = buildTemplateInput({
      ...newTemplateDefaults(null),
      name: 'B',
      description: 'd',
      customHeaderText: 'h',
      appliedToAll: false,
      classIds: ['c3', 'c1'],
    });
    expect(some).toMatchObject({ description: 'd', customHeaderText: 'h', classIds: ['c3', 'c1'] });
  });
});

describe('templateHeaderInfo', () => {
  it('uses the education system country, else the built-in one, and the school fields', () => {
    expect(templateHeaderInfo(null, null)).toMatchObject({
      country: 'République Démocratique du Congo',
      countryEn: 'Democratic Republic of the Congo',
      schoolName: '',
      email: '',
      logo: null,
    });
    const info = templateHeaderInfo(
      { id: 's', name: 'Lumière', email: 'info@xn--cole-9oa.cd', logo: 'https://x/logo.png' },
      { id: 'e', name: 'X', countryCode: 'CM', countryName: 'Cameroun', language: 'fr' },
    );
    expect(info).toMatchObject({
      country: 'Cameroun',
      countryEn: 'Cameroun',
      schoolName: 'Lumière',
      email: 'info@école.cd',
      logo: 'https://x/logo.png',
    });
  });
});
