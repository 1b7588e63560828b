import { describe, expect, it } from 'vitest';
import type { SchoolBrandingRecord } from '../api/brandingOperations';
import {
  brandingFromRecord,
  brandingSaveInput,
  DEFAULT_BRANDING_SETTINGS,
  splitSchoolAddress,
  primaryColourWarning,
} from './brandingSettings';

const RECORD: SchoolBrandingRecord = {
  id: 'sch-1',
  schoolCode: 'LUM',
  name: 'Institut Lumière',
  streetNumber: null,
  streetName: null,
  quartier: null,
  commune: 'Gombe',
  city: 'Kinshasa',
  address: null,
  phone: '+243 810 000 000',
  email: 'direction@lumiere.cd',
  logo: null,
  seal: null,
  primaryColor: null,
  secondaryColor: null,
  accentColor: null,
  motto: null,
  epstCode: null,
  watermarkEnabled: null,
  watermarkOpacity: null,
  createdAt: null,
  updatedAt: null,
};

describe('splitSchoolAddress', () => {
  it.each([
    [
      'number, street, quartier, commune, city',
      { address: '12 Avenue de la Paix, Quartier Lingwala, Gombe, Kinshasa' },
      { streetNumber: '12', streetName: 'Avenue de la Paix', quartier: 'Lingwala' },
    ],
    [
      'the one-line form the service composes',
      { address: 'N° 12, Avenue de la Paix, Quartier Lingwala, Gombe, Kinshasa' },
      { streetNumber: '12', streetName: 'Avenue de la Paix', quartier: 'Lingwala' },
    ],
    [
      'a number after "n°"',
      { address: 'Avenue du Commerce n° 45, Gombe, Kinshasa' },
      { streetNumber: '45', streetName: 'Avenue du Commerce', quartier: '' },
    ],
    [
      'a number after "#"',
      { address: '#7 Boulevard du 30 Juin, Gombe' },
      { streetNumber: '7', streetName: 'Boulevard du 30 Juin', quartier: '' },
    ],
    [
      'the stored quartier when the address names none',
      { address: '3 Avenue Kasa, Gombe, Kinshasa', quartier: 'Matonge' },
      { streetNumber: '3', streetName: 'Avenue Kasa', quartier: 'Matonge' },
    ],
    [
      'no number at all',
      { address: 'Avenue Kasa, Kinshasa' },
      { streetNumber: '', streetName: 'Avenue Kasa', quartier: '' },
    ],
    [
      'commune and city holding pattern characters, removed literally',
      { address: '5 Rue (Ouest), Mont-Ngafula (C.), K+sa', commune: 'Mont-Ngafula (C.)', city: 'K+sa' },
      { streetNumber: '5', streetName: 'Rue (Ouest)', quartier: '' },
    ],
    [
      'commune and city in another letter case',
      { address: '9 Avenue Lukusa, GOMBE, kinshasa' },
      { streetNumber: '9', streetName: 'Avenue Lukusa', quartier: '' },
    ],
  ])('reads %s', (_name, overrides, expected) => {
    expect(splitSchoolAddress({ ...RECORD, ...overrides })).toEqual(expected);
  });

  it.each([
    ['streetNumber', { streetNumber: '99', address: '12 Avenue Autre, Gombe' }, '99', ''],
    [
      'streetName',
      { streetName: 'Avenue Tombalbaye', address: '12 Avenue Autre, Gombe' },
      '',
      'Avenue Tombalbaye',
    ],
  ])('keeps the stored parts when %s is set, whatever the address', (_f, overrides, number, street) => {
    expect(splitSchoolAddress({ ...RECORD, quartier: 'Q', ...overrides })).toEqual({
      streetNumber: number,
      streetName: street,
      quartier: 'Q',
    });
  });

  it('gives empty parts without an address', () => {
    expect(splitSchoolAddress(RECORD)).toEqual({ streetNumber: '', streetName: '', quartier: '' });
  });
});

describe('brandingFromRecord', () => {
  it('fills the defaults of empty colours and of a null watermark, and leaves out absent images', () => {
    const settings = brandingFromRecord({ ...RECORD, primaryColor: '' });
    expect(settings).toEqual({
      primaryColor: '#1e40af',
      secondaryColor: '#3b82f6',
      accentColor: '#f59e0b',
      schoolName: 'Institut Lumière',
      streetNumber: '',
      streetName: '',
      quartier: '',
      commune: 'Gombe',
      city: 'Kinshasa',
      schoolPhone: '+243 810 000 000',
      schoolEmail: 'direction@lumiere.cd',
      motto: '',
      epstCode: '',
      watermarkEnabled: true,
      watermarkOpacity: 15,
    });
    expect('logo' in settings).toBe(false);
  });

  it('keeps stored values, a watermark switched off and the images', () => {
    const settings = brandingFromRecord({
      ...RECORD,
      primaryColor: '#123456',
      watermarkEnabled: false,
      watermarkOpacity: 22,
      logo: 'http://files/logo.png',
      seal: 'http://files/seal.png',
    });
    expect(settings).toMatchObject({
      primaryColor: '#123456',
      watermarkEnabled: false,
      watermarkOpacity: 22,
      logo: 'http://files/logo.png',
      seal: 'http://files/seal.png',
    });
  });
});

describe('brandingSaveInput', () => {
  it('always sends colours and watermark, every text trimmed, and a blank text as null', () => {
    const input = brandingSaveInput({
      ...DEFAULT_BRANDING_SETTINGS,
      logo: 'http://files/logo.png',
      schoolName: '   ',
      streetName: '  Avenue X ',
      quartier: '',
      schoolEmail: ' a@b.cd ',
      watermarkEnabled: false,
    });
    expect(input).toEqual({
      primaryColor: '#1e40af',
      secondaryColor: '#3b82f6',
      accentColor: '#f59e0b',
      watermarkEnabled: false,
      watermarkOpacity: 15,
      streetNumber: DEFAULT_BRANDING_SETTINGS.streetNumber,
      streetName: 'Avenue X',
      commune: 'Gombe',
      city: 'Kinshasa',
      phone: DEFAULT_BRANDING_SETTINGS.schoolPhone,
      email: 'a@b.cd',
      motto: 'Excellence et Intégrité',
      epstCode: DEFAULT_BRANDING_SETTINGS.epstCode,
      name: null,
      quartier: null,
    });
  });
});

describe('primaryColourWarning', () => {
  it.each([
    ['#1e40af', null],
    ['#7f1d1d', null],
    ['#ffffff', '1'],
    ['#fef3c7', '1,1'],
    ['#f59e0b', '2,1'],
    ['#007fff', '3,8'],
    // Just under the ratio: 4.48 is not rounded up to pass.
    ['#777777', '4,4'],
    ['not a colour', null],
  ])('white headings on %s: %s', (colour, ratio) => {
    const warning = primaryColourWarning(colour);
    if (ratio === null) expect(warning).toBeNull();
    else
      expect(warning).toBe(
        `Contraste insuffisant : les titres blancs du bulletin seraient peu lisibles sur cette couleur (rapport ${ratio}:1, au moins 4,5:1 conseillé).`,
      );
  });
});
