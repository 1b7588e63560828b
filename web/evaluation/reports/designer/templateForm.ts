import type {
  CreateReportCardTemplateInput,
  EducationSystemRecord,
  ReportCardTemplateType,
  SchoolForTemplate,
} from '../api/templateOperations';
import { formatEmailForDisplay } from './emailDisplay';

export const OFFICIAL_DESIGNS = ['OFFICIAL_RDC', 'OFFICIAL_RDC_PRIMAIRE'] as const;

export function isOfficialDesign(design: string): boolean {
  return design === 'OFFICIAL_RDC' || design === 'OFFICIAL_RDC_PRIMAIRE';
}

export type DisplayOptionKey =
  | 'showLogo'
  | 'showQRCode'
  | 'showRank'
  | 'showClassAvg'
  | 'showSubjectCoef'
  | 'showAppreciation'
  | 'showSignatures'
  | 'showEvolution'
  | 'showMaxGrades'
  | 'groupByCategory'
  | 'showAbsences';

export interface TemplateEditorForm extends Record<DisplayOptionKey, boolean> {
  name: string;
  description: string;
  format: string;
  design: string;
  primaryColor: string;
  secondaryColor: string;
  accentColor: string;
  fontFamily: string;
  customHeaderText: string;
  appliedToAll: boolean;
  classIds: string[];
}

export type FormErrors = Partial<Record<'name' | 'classIds', string>>;

export const DISPLAY_OPTIONS: readonly { key: DisplayOptionKey; label: string; icon: string }[] = [
  { key: 'showLogo', label: 'Logo école', icon: '🏫' },
  { key: 'showQRCode', label: 'QR Code', icon: '📱' },
  { key: 'showRank', label: 'Classement', icon: '🏆' },
  { key: 'showClassAvg', label: 'Moy. classe', icon: '📊' },
  { key: 'showSubjectCoef', label: 'Coefficients', icon: '⚖️' },
  { key: 'showAppreciation', label: 'Appréciations', icon: '💬' },
  { key: 'showSignatures', label: 'Signatures', icon: '✍️' },
  { key: 'showEvolution', label: 'Évolution ↑↓', icon: '📈' },
  { key: 'showMaxGrades', label: 'Notes max', icon: '🔝' },
  { key: 'groupByCategory', label: 'Par catégorie', icon: '📂' },
  { key: 'showAbsences', label: 'Absences', icon: '📅' },
];

export const FONT_OPTIONS: readonly { value: string; label: string }[] = [
  { value: 'Inter', label: 'Inter (Moderne)' },
  { value: 'Georgia', label: 'Georgia (Classique)' },
  { value: 'Poppins', label: 'Poppins (Moderne)' },
  { value: 'Times New Roman', label: 'Times New Roman (Traditionnel)' },
  { value: 'Roboto', label: 'Roboto (Épuré)' },
];

export interface ColorTheme {
  name: string;
  primary: string;
  secondary: string;
  accent: string;
}

export const COLOR_PRESETS: readonly ColorTheme[] = [
  { name: 'Cameroun', primary: '#007a33', secondary: '#fcd116', accent: '#ce1126' },
  { name: 'Océan', primary: '#0369a1', secondary: '#38bdf8', accent: '#f59e0b' },
  { name: 'Forêt', primary: '#166534', secondary: '#4ade80', accent: '#fbbf24' },
  { name: 'Royal', primary: '#1e3a5f', secondary: '#3b82f6', accent: '#f59e0b' },
  { name: 'Moderne', primary: '#7c3aed', secondary: '#a78bfa', accent: '#f472b6' },
  { name: 'Élégant', primary: '#374151', secondary: '#6b7280', accent: '#10b981' },
];

export const SCHOOL_THEME_NAME = 'Principal';

/** The presets, led by the school's own colours when all three are set. */
export function colorThemes(school: SchoolForTemplate | null | undefined): ColorTheme[] {
  if (school?.primaryColor && school.secondaryColor && school.accentColor) {
    return [
      {
        name: SCHOOL_THEME_NAME,
        primary: school.primaryColor,
        secondary: school.secondaryColor,
        accent: school.accentColor,
      },
      ...COLOR_PRESETS,
    ];
  }
  return [...COLOR_PRESETS];
}

const orTrue = (v: boolean | null | undefined) => v ?? true;
const orFalse = (v: boolean | null | undefined) => v ?? false;

export function newTemplateDefaults(school: SchoolForTemplate | null | undefined): TemplateEditorForm {
  const s = school ?? undefined;
  return {
    name: '',
    description: '',
    format: s?.bulletinFormat === 'competency' ? 'COMPETENCY' : 'CLASSIC',
    design: 'OFFICIAL_RDC',
    primaryColor: s?.primaryColor || '#007a33',
    secondaryColor: s?.secondaryColor || '#fcd116',
    accentColor: s?.accentColor || '#ce1126',
    fontFamily: 'Inter',
    showLogo: true,
    showQRCode: orTrue(s?.bulletinQrCodeEnabled),
    showRank: orTrue(s?.bulletinShowRank),
    showClassAvg: orTrue(s?.bulletinShowClassAverage),
    showSubjectCoef: orTrue(s?.bulletinShowCoefficients),
    showAppreciation: orTrue(s?.bulletinShowAppreciations),
    showSignatures: orTrue(s?.bulletinAutoSignatures),
    showEvolution: orFalse(s?.bulletinShowEvolution),
    showMaxGrades: orFalse(s?.bulletinShowMaxGrades),
    groupByCategory: orTrue(s?.bulletinGroupByCategory),
    showAbsences: orTrue(s?.bulletinShowAbsences),
    customHeaderText: s?.bulletinCustomHeader ?? '',
    appliedToAll: true,
    classIds: [],
  };
}

export function formFromTemplate(t: ReportCardTemplateType): TemplateEditorForm {
  return {
    name: t.name,
    description: t.description ?? '',
    format: t.format,
    design: t.design || 'OFFICIAL_RDC',
    primaryColor: t.primaryColor,
    secondaryColor: t.secondaryColor,
    accentColor: t.accentColor,
    fontFamily: t.fontFamily,
    // Switches the service left unset read as off, as the new-template defaults do not apply here.
    showLogo: t.showLogo ?? false,
    showQRCode: t.showQRCode ?? false,
    showRank: t.showRank ?? false,
    showClassAvg: t.showClassAvg ?? false,
    showSubjectCoef: t.showSubjectCoef ?? false,
    showAppreciation: t.showAppreciation ?? false,
    showSignatures: t.showSignatures ?? false,
    showEvolution: orFalse(t.showEvolution),
    showMaxGrades: orFalse(t.showMaxGrades),
    groupByCategory: orTrue(t.groupByCategory),
    showAbsences: orTrue(t.showAbsences),
    customHeaderText: t.customHeaderText ?? '',
    appliedToAll: t.appliedToAll,
    classIds: t.classIds ? [...t.classIds] : [],
  };
}

/** A new form started from a stored template: its look, not its scope nor its design. */
export function duplicateForm(
  source: ReportCardTemplateType,
  school: SchoolForTemplate | null | undefined,
): TemplateEditorForm {
  return {
    ...newTemplateDefaults(school),
    name: `${source.name} (copie)`,
    description: source.description ?? '',
    format: source.format,
    primaryColor: source.primaryColor,
    secondaryColor: source.secondaryColor,
    accentColor: source.accentColor,
    fontFamily: source.fontFamily,
    showLogo: source.showLogo ?? false,
    showQRCode: source.showQRCode ?? false,
    showRank: source.showRank ?? false,
    showClassAvg: source.showClassAvg ?? false,
    showSubjectCoef: source.showSubjectCoef ?? false,
    showAppreciation: source.showAppreciation ?? false,
    showSignatures: source.showSignatures ?? false,
    appliedToAll: false,
  };
}

export const OFFICIAL_TEMPLATE_NAMES: Record<(typeof OFFICIAL_DESIGNS)[number], string> = {
  OFFICIAL_RDC: 'Bulletin Officiel RDC',
  OFFICIAL_RDC_PRIMAIRE: 'Bulletin Officiel RDC — Primaire',
};

export function officialForm(
  design: (typeof OFFICIAL_DESIGNS)[number],
  school: SchoolForTemplate | null | undefined,
): TemplateEditorForm {
  return { ...newTemplateDefaults(school), design, name: OFFICIAL_TEMPLATE_NAMES[design] };
}

/** How the editor was opened; loading the form again repeats the same opening. */
export type EditorOpening =
  | { kind: 'new' }
  | { kind: 'edit'; template: ReportCardTemplateType }
  | { kind: 'official'; design: (typeof OFFICIAL_DESIGNS)[number] }
  | { kind: 'duplicate'; template: ReportCardTemplateType };

export function loadForm(
  opening: EditorOpening,
  school: SchoolForTemplate | null | undefined,
): TemplateEditorForm {
  switch (opening.kind) {
    case 'edit':
      return formFromTemplate(opening.template);
    case 'official':
      return officialForm(opening.design, school);
    case 'duplicate':
      return duplicateForm(opening.template, school);
    default:
      return newTemplateDefaults(school);
  }
}

export function validateForm(form: TemplateEditorForm): FormErrors {
  const errors: FormErrors = {};
  if (form.name.trim() === '') errors.name = 'Le nom du modèle est requis';
  if (!form.appliedToAll && form.classIds.length === 0)
    errors.classIds = 'Veuillez sélectionner au moins une classe';
  return errors;
}

export function buildTemplateInput(form: TemplateEditorForm): CreateReportCardTemplateInput {
  return {
    name: form.name,
    description: form.description === '' ? null : form.description,
    format: form.format,
    design: form.design,
    primaryColor: form.primaryColor,
    secondaryColor: form.secondaryColor,
    accentColor: form.accentColor,
    fontFamily: form.fontFamily,
    showLogo: form.showLogo,
    showQRCode: form.showQRCode,
    showRank: form.showRank,
    showClassAvg: form.showClassAvg,
    showSubjectCoef: form.showSubjectCoef,
    showAppreciation: form.showAppreciation,
    showSignatures: form.showSignatures,
    showEvolution: form.showEvolution,
    showMaxGrades: form.showMaxGrades,
    groupByCategory: form.groupByCategory,
    showAbsences: form.showAbsences,
    customHeaderText: form.customHeaderText === '' ? null : form.customHeaderText,
    appliedToAll: form.appliedToAll,
    classIds: form.appliedToAll ? [] : [...form.classIds],
  };
}

export const DEFAULT_COUNTRY = 'République Démocratique du Congo';

export interface TemplateHeaderInfo {
  country: string;
  countryEn: string;
  motto: string;
  mottoEn: string;
  ministry: string;
  ministryEn: string;
  schoolName: string;
  schoolMotto: string;
  address: string;
  commune: string;
  city: string;
  phone: string;
  email: string;
  logo: string | null;
}

/**
 * The official report card's ministry line and typeface: the editor shows these and
 * the preview sends the ministry to the template, whose stylesheet sets the typeface.
 */
export const OFFICIAL_MINISTRY = "Ministère de l'Éducation Nationale et Nouvelle Citoyenneté";
export const OFFICIAL_MINISTRY_EN = 'Ministry of National Education and New Citizenship';
export const OFFICIAL_TYPEFACE = 'Libertinus Serif';

export function templateHeaderInfo(
  school: SchoolForTemplate | null | undefined,
  educationSystem: EducationSystemRecord | null | undefined,
): TemplateHeaderInfo {
  const country = educationSystem?.countryName || DEFAULT_COUNTRY;
  return {
    country,
    countryEn: country === DEFAULT_COUNTRY ? 'Democratic Republic of the Congo' : country,
    motto: 'Justice - Paix - Travail',
    mottoEn: 'Justice - Peace - Work',
    ministry: OFFICIAL_MINISTRY,
    ministryEn: OFFICIAL_MINISTRY_EN,
    schoolName: school?.name ?? '',
    schoolMotto: school?.motto ?? '',
    address: school?.address ?? '',
    commune: school?.commune ?? '',
    city: school?.city ?? '',
    phone: school?.phone ?? '',
    email: formatEmailForDisplay(school?.email ?? ''),
    logo: school?.logo || null,
  };
}
