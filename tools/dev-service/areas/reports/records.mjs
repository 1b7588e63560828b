// The reports area's records and their vocabulary: template formats and switches, document
// statuses and certificate titles, and the limits the service keeps to.
export const FORMATS = ['CLASSIC', 'COMPETENCY'];
export const CERTIFICATE_TITLES = {
  CERTIFICATE_ENROLLMENT: 'Certificat de Scolarité',
  CERTIFICATE_ATTENDANCE: 'Attestation de Fréquentation',
  CERTIFICATE_SUCCESS: 'Attestation de Réussite',
  CERTIFICATE_CONDUCT: 'Attestation de Bonne Conduite',
};
export const STATUSES = ['DRAFT', 'GENERATED', 'SENT', 'PRINTED', 'ARCHIVED'];
export const SORT_KEYS = ['createdAt', 'updatedAt', 'documentNumber', 'studentName'];
export const COLOUR = /^#[0-9a-fA-F]{6}$/;
export const MAX_NAME = 120;
export const MAX_TEXT = 500;
export const MAX_PAGE_SIZE = 100;
export const MAX_BATCH = 500;
export const TEMPLATE_SWITCHES = [
  'showLogo',
  'showQRCode',
  'showRank',
  'showClassAvg',
  'showSubjectCoef',
  'showAppreciation',
  'showSignatures',
  'showEvolution',
  'showMaxGrades',
  'groupByCategory',
  'showAbsences',
];
export const EDUCATION_SYSTEM = {
  id: 'RDC_2024',
  name: 'Système Éducatif RDC - Réforme 2024',
  countryCode: 'CD',
  countryName: 'République Démocratique du Congo',
  language: 'fr',
};

// A template with every stored field; the switches and colours come from `fields`.
export function templateRecord(fields) {
  return {
    description: null,
    format: 'CLASSIC',
    design: 'OFFICIAL_RDC',
    isDefault: false,
    appliedToAll: true,
    classIds: [],
    headerLayout: 'CENTERED',
    showLogo: true,
    logoPosition: 'LEFT',
    logoSize: 60,
    showSchoolName: true,
    showSchoolMotto: true,
    showSchoolAddress: true,
    showMinistryLogo: true,
    primaryColor: '#003366',
    secondaryColor: '#0066cc',
    accentColor: '#ffd700',
    textColor: '#1f2937',
    borderColor: '#d1d5db',
    fontFamily: 'Times New Roman',
    titleFontSize: 16,
    bodyFontSize: 10,
    tableStyle: 'BORDERED',
    showSubjectCoef: true,
    showClassAvg: true,
    showRank: true,
    showAppreciation: true,
    showEvolution: false,
    showMaxGrades: false,
    groupByCategory: true,
    showAbsences: true,
    customHeaderText: null,
    showDecision: true,
    showSignatures: true,
    signatureFields: ['Titulaire', 'Préfet des études', 'Parent'],
    showQRCode: false,
    showPrintDate: true,
    footerText: null,
    pageSize: 'A4',
    orientation: 'PORTRAIT',
    margins: { top: 15, right: 15, bottom: 15, left: 15 },
    isActive: true,
    version: 1,
    createdBy: 'usr-admin',
    ...fields,
  };
}

export const fullName = (s) => [s.lastName, s.postName, s.firstName].filter(Boolean).join(' ');
