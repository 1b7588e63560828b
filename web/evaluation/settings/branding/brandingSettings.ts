import type { SchoolBrandingRecord, UpdateSchoolBrandingInput } from '../api/brandingOperations';

export type SchoolImageKind = 'logo' | 'seal';

export interface BrandingSettings {
  logo?: string;
  seal?: string;
  primaryColor: string;
  secondaryColor: string;
  accentColor: string;
  schoolName: string;
  streetNumber: string;
  streetName: string;
  quartier: string;
  commune: string;
  city: string;
  schoolPhone: string;
  schoolEmail: string;
  motto: string;
  epstCode: string;
  watermarkEnabled: boolean;
  /** Percent, 5 to 30. */
  watermarkOpacity: number;
}

export const DEFAULT_PRIMARY_COLOR = '#1e40af';
export const DEFAULT_SECONDARY_COLOR = '#3b82f6';
export const DEFAULT_ACCENT_COLOR = '#f59e0b';
export const DEFAULT_WATERMARK_OPACITY = 15;

export const DEFAULT_BRANDING_SETTINGS: BrandingSettings = {
  primaryColor: DEFAULT_PRIMARY_COLOR,
  secondaryColor: DEFAULT_SECONDARY_COLOR,
  accentColor: DEFAULT_ACCENT_COLOR,
  schoolName: 'Complexe Scolaire Les Étoiles',
  streetNumber: '24',
  streetName: 'Avenue des Palmiers',
  quartier: '',
  commune: 'Gombe',
  city: 'Kinshasa',
  schoolPhone: '+243 812 345 678',
  schoolEmail: 'contact@ecole-exemple.cd',
  motto: 'Excellence et Intégrité',
  epstCode: 'EPST-2024-0001',
  watermarkEnabled: true,
  watermarkOpacity: DEFAULT_WATERMARK_OPACITY,
};

export { imageFileProblem, MAX_IMAGE_BYTES } from '../../../app/files/imageFile';

export const IMAGE_TEXTS: Record<
  SchoolImageKind,
  { caption: string; cropTitle: string; uploaded: string; removed: string }
> = {
  logo: {
    caption: "Logo de l'école",
    cropTitle: 'Recadrer le logo',
    uploaded: 'Logo uploadé avec succès',
    removed: 'Logo supprimé',
  },
  seal: {
    caption: 'Sceau officiel',
    cropTitle: 'Recadrer le sceau',
    uploaded: 'Sceau uploadé avec succès',
    removed: 'Sceau supprimé',
  },
};

/** Why a chosen file is refused before it is read, or null when it may be cropped. */
const escapeRegExp = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

export interface AddressParts {
  streetNumber: string;
  streetName: string;
  quartier: string;
}

type AddressRecord = Pick<
  SchoolBrandingRecord,
  'streetNumber' | 'streetName' | 'quartier' | 'commune' | 'city' | 'address'
>;

/** The street parts of a record, read from its one-line address when it has none of its own. */
export function splitSchoolAddress(record: AddressRecord): AddressParts {
  const ownQuartier = record.quartier ?? '';
  if (record.streetNumber || record.streetName || !record.address) {
    return {
      streetNumber: record.streetNumber ?? '',
      streetName: record.streetName ?? '',
      quartier: ownQuartier,
    };
  }
  const address = record.address;

  const numbered = /(?:n[°o]?\s*|#)(\d+)/i.exec(address) ?? /^(\d+)\s+/.exec(address);
  const streetNumber = numbered ? numbered[1] : '';

  const quartierMatch = /quartier\s+([^,]+)/i.exec(address);
  const quartier = quartierMatch ? quartierMatch[1].trim() : ownQuartier;

  let street = address
    .replace(/n[°o]?\s*\d+/gi, '')
    .replace(/#\d+/g, '')
    .replace(/^\d+\s+/, '')
    .replace(/,?\s*quartier\s+[^,]+/gi, '')
    .replace(/,\s*$/, '')
    .trim();
  for (const place of [record.commune, record.city]) {
    if (place) street = street.replace(new RegExp(`,?\\s*${escapeRegExp(place)}`, 'gi'), '');
  }
  street = street.trim().replace(/^,\s*/, '').replace(/,\s*$/, '');

  return { streetNumber, streetName: street, quartier };
}

/** The complete form object built from a loaded record. */
export function brandingFromRecord(record: SchoolBrandingRecord): BrandingSettings {
  const settings: BrandingSettings = {
    primaryColor: record.primaryColor || DEFAULT_PRIMARY_COLOR,
    secondaryColor: record.secondaryColor || DEFAULT_SECONDARY_COLOR,
    accentColor: record.accentColor || DEFAULT_ACCENT_COLOR,
    schoolName: record.name ?? '',
    ...splitSchoolAddress(record),
    commune: record.commune ?? '',
    city: record.city ?? '',
    schoolPhone: record.phone ?? '',
    schoolEmail: record.email ?? '',
    motto: record.motto ?? '',
    epstCode: record.epstCode ?? '',
    watermarkEnabled: record.watermarkEnabled ?? true,
    watermarkOpacity: record.watermarkOpacity ?? DEFAULT_WATERMARK_OPACITY,
  };
  if (record.logo) settings.logo = record.logo;
  if (record.seal) settings.seal = record.seal;
  return settings;
}

const OPTIONAL_TEXTS: [keyof UpdateSchoolBrandingInput, keyof BrandingSettings][] = [
  ['name', 'schoolName'],
  ['streetNumber', 'streetNumber'],
  ['streetName', 'streetName'],
  ['quartier', 'quartier'],
  ['commune', 'commune'],
  ['city', 'city'],
  ['phone', 'schoolPhone'],
  ['email', 'schoolEmail'],
  ['motto', 'motto'],
  ['epstCode', 'epstCode'],
];

/**
 * What the save sends: the colours, the watermark and every text, trimmed; a
 * cleared text is sent as null so that the service clears it too (or refuses
 * with its reason) instead of keeping the old value under a "saved".
 * The images are stored when they are sent or removed, never here.
 */
export function brandingSaveInput(settings: BrandingSettings): UpdateSchoolBrandingInput {
  const input: Record<string, unknown> = {
    primaryColor: settings.primaryColor,
    secondaryColor: settings.secondaryColor,
    accentColor: settings.accentColor,
    watermarkEnabled: settings.watermarkEnabled,
    watermarkOpacity: settings.watermarkOpacity,
  };
  for (const [field, key] of OPTIONAL_TEXTS) {
    const text = String(settings[key] ?? '').trim();
    input[field] = text === '' ? null : text;
  }
  return input as UpdateSchoolBrandingInput;
}

/** The error message of something thrown, or the fallback when it carries none. */
export function messageOf(error: unknown, fallback = 'Erreur inconnue'): string {
  if (error instanceof Error && error.message) return error.message;
  if (typeof error === 'string' && error) return error;
  return fallback;
}

function channelLuminance(value: number): number {
  const c = value / 255;
  return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
}

/** The contrast ratio of white text on a "#rrggbb" ground, or null for any other text. */
export function whiteTextContrast(hex: string): number | null {
  const match = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(hex.trim());
  if (!match) return null;
  const [r, g, b] = match.slice(1).map((part) => channelLuminance(parseInt(part, 16)));
  const luminance = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  return 1.05 / (luminance + 0.05);
}

/** The least ratio for the report card's small white headings to stay readable. */
export const MIN_HEADING_CONTRAST = 4.5;

/**
 * Why a primary colour would make the report card's white headings hard to read,
 * or null when it does not.
 */
export function primaryColourWarning(hex: string): string | null {
  const ratio = whiteTextContrast(hex);
  if (ratio === null || ratio >= MIN_HEADING_CONTRAST) return null;
  const shown = (Math.floor(ratio * 10) / 10).toLocaleString('fr-FR');
  return `Contraste insuffisant : les titres blancs du bulletin seraient peu lisibles sur cette couleur (rapport ${shown}:1, au moins 4,5:1 conseillé).`;
}
