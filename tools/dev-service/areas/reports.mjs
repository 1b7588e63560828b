// Report cards and school documents: the school's report-card templates (one
// default at most; deleting only deactivates, and never the default), the
// library of generated documents with its paging, search and filters, the
// counters of generated, sent and printed documents, the generation of report
// cards for one class and one term, and certificates. A report card generated
// again for the same pupil and term archives the former one and points to it.
import { randomBytes } from 'node:crypto';
import { GraphQLError } from 'graphql';
import { badInput, unauthenticated } from '../resolvers.mjs';

export const sdl = `
extend type Query {
  reportCardTemplates: ReportCardTemplateList!
  defaultEducationSystem: EducationSystem
  "The terms of one academic year of the school; without a year, those of the current year."
  terms(academicYearId: String): [Term!]!
  generatedDocuments(input: GetGeneratedDocumentsInput!): GeneratedDocumentPage!
  documentStats: DocumentStats
}

extend type Mutation {
  createReportCardTemplate(input: CreateReportCardTemplateInput!): ReportCardTemplateType!
  "Every key is optional; isDefault true makes the template the school's only default."
  updateReportCardTemplate(id: ID!, input: UpdateReportCardTemplateInput!): ReportCardTemplateType!
  "Deactivates the template; the default template cannot be deleted."
  deleteReportCardTemplate(id: ID!): ReportCardTemplateType!
  markDocumentAsSent(id: ID!): GeneratedDocumentType!
  markDocumentAsPrinted(id: ID!): GeneratedDocumentType!
  refreshDocumentStats: DocumentStats!
  generateReportCards(input: GenerateReportCardsInput!): GenerateBulkResult!
  generateCertificate(input: GenerateCertificateInput!): GeneratedDocumentType!
}

type ReportCardTemplateType {
  id: ID!
  schoolId: String!
  name: String!
  description: String
  format: String!
  design: String
  isDefault: Boolean!
  appliedToAll: Boolean!
  classIds: [String!]
  headerLayout: String
  showLogo: Boolean
  logoPosition: String
  logoSize: Int
  showSchoolName: Boolean
  showSchoolMotto: Boolean
  showSchoolAddress: Boolean
  showMinistryLogo: Boolean
  primaryColor: String!
  secondaryColor: String!
  accentColor: String!
  textColor: String
  borderColor: String
  fontFamily: String!
  titleFontSize: Int
  bodyFontSize: Int
  tableStyle: String
  showSubjectCoef: Boolean
  showClassAvg: Boolean
  showRank: Boolean
  showAppreciation: Boolean
  showEvolution: Boolean
  showMaxGrades: Boolean
  groupByCategory: Boolean
  showAbsences: Boolean
  customHeaderText: String
  showDecision: Boolean
  showSignatures: Boolean
  signatureFields: JSONObject
  showQRCode: Boolean
  showPrintDate: Boolean
  footerText: String
  pageSize: String
  orientation: String
  margins: JSONObject
  isActive: Boolean!
  version: Int!
  createdBy: String
  createdAt: DateTime
  updatedAt: DateTime
}

type ReportCardTemplateList {
  templates: [ReportCardTemplateType!]!
  total: Int!
}

input CreateReportCardTemplateInput {
  name: String!
  description: String
  format: String
  design: String
  primaryColor: String
  secondaryColor: String
  accentColor: String
  fontFamily: String
  showLogo: Boolean
  showQRCode: Boolean
  showRank: Boolean
  showClassAvg: Boolean
  showSubjectCoef: Boolean
  showAppreciation: Boolean
  showSignatures: Boolean
  showEvolution: Boolean
  showMaxGrades: Boolean
  groupByCategory: Boolean
  showAbsences: Boolean
  customHeaderText: String
  appliedToAll: Boolean
  classIds: [String!]
}

input UpdateReportCardTemplateInput {
  name: String
  description: String
  format: String
  design: String
  primaryColor: String
  secondaryColor: String
  accentColor: String
  fontFamily: String
  showLogo: Boolean
  showQRCode: Boolean
  showRank: Boolean
  showClassAvg: Boolean
  showSubjectCoef: Boolean
  showAppreciation: Boolean
  showSignatures: Boolean
  showEvolution: Boolean
  showMaxGrades: Boolean
  groupByCategory: Boolean
  showAbsences: Boolean
  customHeaderText: String
  appliedToAll: Boolean
  classIds: [String!]
  isDefault: Boolean
}

type EducationSystem {
  id: ID!
  name: String!
  countryCode: String!
  countryName: String!
  language: String!
}

type GeneratedDocumentType {
  id: ID!
  schoolId: String!
  reportCardTemplateId: String
  documentTemplateId: String
  type: String!
  documentNumber: String!
  studentId: String
  studentName: String
  className: String
  termId: String
  termName: String
  academicYear: String
  title: String
  pdfUrl: String
  pdfSize: Int
  qrCodeData: String
  verificationUrl: String
  status: String!
  sentViaNolka: Boolean!
  sentAt: DateTime
  printedAt: DateTime
  generatedBy: String
  version: Int!
  previousVersionId: String
  correctionReason: String
  createdAt: DateTime!
  updatedAt: DateTime
}

"page counts from 1; limit is 1 to 100 (20 when absent); sortBy createdAt, updatedAt, documentNumber or studentName; sortOrder asc or desc."
input GetGeneratedDocumentsInput {
  page: Int
  limit: Int
  type: String
  status: String
  search: String
  sortBy: String
  sortOrder: String
}

type GeneratedDocumentPage {
  documents: [GeneratedDocumentType!]!
  total: Int!
  page: Int!
  limit: Int!
  totalPages: Int!
}

type DocumentStats {
  id: ID!
  schoolId: String!
  totalReportCards: Int!
  totalCertificates: Int!
  totalLetters: Int!
  totalReceipts: Int!
  monthlyGenerated: Int!
  monthlySent: Int!
  monthlyPrinted: Int!
  currentMonth: Int!
  currentYear: Int!
  lastUpdated: DateTime
}

input GenerateReportCardsInput {
  classId: String!
  termId: String!
  "Absent: the school's default template."
  templateId: String
  studentIds: [String!]!
}

type GenerateBulkResult {
  generated: Int!
  failed: Int!
  errors: [String!]!
  message: String
}

input GenerateCertificateInput {
  "CERTIFICATE_ENROLLMENT, CERTIFICATE_ATTENDANCE, CERTIFICATE_SUCCESS or CERTIFICATE_CONDUCT"
  type: String!
  studentId: String!
}
`;

const FORMATS = ['CLASSIC', 'COMPETENCY'];
const CERTIFICATE_TITLES = {
  CERTIFICATE_ENROLLMENT: 'Certificat de Scolarité',
  CERTIFICATE_ATTENDANCE: 'Attestation de Fréquentation',
  CERTIFICATE_SUCCESS: 'Attestation de Réussite',
  CERTIFICATE_CONDUCT: 'Attestation de Bonne Conduite',
};
const STATUSES = ['DRAFT', 'GENERATED', 'SENT', 'PRINTED', 'ARCHIVED'];
const SORT_KEYS = ['createdAt', 'updatedAt', 'documentNumber', 'studentName'];
const COLOUR = /^#[0-9a-fA-F]{6}$/;
const MAX_NAME = 120;
const MAX_TEXT = 500;
const MAX_PAGE_SIZE = 100;
const MAX_BATCH = 500;
const TEMPLATE_SWITCHES = [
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
const SEEDED_BY = 'direction@institut-lumiere.cd';
const EDUCATION_SYSTEM = {
  id: 'RDC_2024',
  name: 'Système Éducatif RDC - Réforme 2024',
  countryCode: 'CD',
  countryName: 'République Démocratique du Congo',
  language: 'fr',
};

// A template with every stored field; the switches and colours come from `fields`.
function templateRecord(fields) {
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

const fullName = (s) => [s.lastName, s.postName, s.firstName].filter(Boolean).join(' ');

export function seed(data) {
  const schoolId = data.school.id;
  const at = (day) => `${day}T08:00:00.000Z`;
  data.reportCardTemplates = [
    templateRecord({
      id: 'tpl-secondaire',
      schoolId,
      name: 'Bulletin Secondaire Lumière',
      description: 'Modèle officiel des classes du secondaire',
      isDefault: true,
      showQRCode: true,
      createdAt: at('2024-08-26'),
      updatedAt: at('2024-08-26'),
    }),
    templateRecord({
      id: 'tpl-primaire',
      schoolId,
      name: 'Bulletin Primaire Lumière',
      design: 'OFFICIAL_RDC_PRIMAIRE',
      appliedToAll: false,
      classIds: ['cls-p6a'],
      primaryColor: '#1e3a8a',
      secondaryColor: '#7c3aed',
      accentColor: '#f59e0b',
      createdAt: at('2024-08-27'),
      updatedAt: at('2024-08-27'),
    }),
    templateRecord({
      id: 'tpl-competences',
      schoolId,
      name: 'Bulletin Compétences Humanités',
      description: null,
      format: 'COMPETENCY',
      design: 'MODERNE',
      appliedToAll: false,
      classIds: ['cls-h1s'],
      primaryColor: '#0f766e',
      secondaryColor: '#14b8a6',
      accentColor: '#f97316',
      fontFamily: 'Inter',
      showRank: false,
      showEvolution: null,
      showMaxGrades: null,
      groupByCategory: null,
      showAbsences: null,
      customHeaderText: 'Année scolaire 2024-2025',
      createdAt: at('2024-09-10'),
      updatedAt: at('2024-09-10'),
    }),
  ];

  // The library: report cards of the first two terms for every pupil, certificates,
  // last year's report cards and one circular letter without a pupil.
  const year = data.academicYears.find((y) => y.isCurrent) ?? data.academicYears[0];
  const classOf = (s) => data.classes.find((c) => c.id === s.classId);
  const documents = [];
  const sequences = {};
  const number = (prefix, yearStart) => {
    const key = `${prefix}-${yearStart}`;
    sequences[key] = (sequences[key] ?? 0) + 1;
    return `${key}-${String(sequences[key]).padStart(4, '0')}`;
  };
  const add = (fields) => {
    const doc = {
      id: `doc-${String(documents.length + 1).padStart(3, '0')}`,
      schoolId,
      reportCardTemplateId: null,
      documentTemplateId: null,
      studentId: null,
      studentName: null,
      className: null,
      termId: null,
      termName: null,
      academicYear: null,
      pdfUrl: null,
      pdfSize: null,
      verificationUrl: null,
      status: 'GENERATED',
      sentViaNolka: false,
      sentAt: null,
      printedAt: null,
      generatedBy: SEEDED_BY,
      version: 1,
      previousVersionId: null,
      correctionReason: null,
      ...fields,
    };
    doc.qrCodeData ??= `${schoolId}:${doc.documentNumber}`;
    doc.updatedAt ??= doc.sentAt ?? doc.printedAt ?? doc.createdAt;
    documents.push(doc);
  };
  const pupils = data.students.filter((s) => classOf(s));
  const lastYearPupils = pupils.filter((s) => s.status !== 'NOUVEAU');
  const termNames = (year?.terms ?? []).map((t) => t.name);
  const lastYearDays = ['2023-12-18', '2024-03-29', '2024-07-01'];
  termNames.slice(0, 3).forEach((term, t) => {
    for (const s of lastYearPupils) {
      add({
        type: 'REPORT_CARD_CLASSIC',
        documentNumber: number('BUL', 2023),
        studentId: s.id,
        studentName: fullName(s),
        className: classOf(s).name,
        termName: term,
        academicYear: '2023-2024',
        title: `Bulletin ${term} - ${fullName(s)}`,
        status: 'ARCHIVED',
        createdAt: at(lastYearDays[t]),
      });
    }
  });
  const statusCycle = ['SENT', 'GENERATED', 'PRINTED', 'SENT', 'DRAFT'];
  (year?.terms ?? []).slice(0, 2).forEach((term, t) => {
    pupils.forEach((s, i) => {
      const status = t === 0 ? statusCycle[i % statusCycle.length] : 'GENERATED';
      const created = t === 0 ? `2024-12-2${i % 3}` : `2025-03-2${5 + (i % 3)}`;
      const klass = classOf(s);
      add({
        type: klass.cycle === 'HUMANITES' ? 'REPORT_CARD_COMPETENCY' : 'REPORT_CARD_CLASSIC',
        reportCardTemplateId: klass.cycle === 'HUMANITES' ? 'tpl-competences' : 'tpl-secondaire',
        documentNumber: number('BUL', 2024),
        studentId: s.id,
        studentName: fullName(s),
        className: klass.name,
        termId: term.id,
        termName: term.name,
        academicYear: year.name,
        title: `Bulletin ${term.name} - ${fullName(s)}`,
        status,
        sentViaNolka: status === 'SENT',
        sentAt: status === 'SENT' ? `${created}T15:00:00.000Z` : null,
        printedAt: status === 'PRINTED' ? `${created}T16:00:00.000Z` : null,
        createdAt: at(created),
      });
    });
  });
  const certificates = [
    ['CERTIFICATE_ENROLLMENT', 0, '2024-09-16', 'GENERATED'],
    ['CERTIFICATE_ENROLLMENT', 1, '2024-09-17', 'PRINTED'],
    ['CERTIFICATE_ATTENDANCE', 2, '2024-11-05', 'SENT'],
    ['CERTIFICATE_SUCCESS', 3, '2024-07-05', 'GENERATED'],
    ['CERTIFICATE_CONDUCT', 1, '2025-01-20', 'DRAFT'],
  ];
  for (const [type, index, day, status] of certificates) {
    const s = pupils[index % pupils.length];
    add({
      type,
      documentNumber: number('CERT', 2024),
      studentId: s.id,
      studentName: fullName(s),
      className: classOf(s).name,
      academicYear: year?.name ?? null,
      title: `${CERTIFICATE_TITLES[type]} - ${fullName(s)}`,
      status,
      sentViaNolka: status === 'SENT',
      sentAt: status === 'SENT' ? `${day}T15:00:00.000Z` : null,
      printedAt: status === 'PRINTED' ? `${day}T16:00:00.000Z` : null,
      createdAt: at(day),
    });
  }
  add({
    type: 'LETTER_CIRCULAR',
    documentNumber: number('LET', 2024),
    academicYear: year?.name ?? null,
    title: 'Circulaire de rentrée scolaire',
    createdAt: at('2024-08-30'),
  });
  data.generatedDocuments = documents;
  data.documentSequences = sequences;
  data.documentStatsUpdatedAt = at('2025-03-28');
}

// ---- helpers ---------------------------------------------------------------------

const notFound = (message) => new GraphQLError(message, { extensions: { code: 'NOT_FOUND' } });
const fold = (text) =>
  String(text ?? '')
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase();

function text(value, label, max = MAX_TEXT) {
  const t = value.trim();
  if (t.length > max) throw badInput(`${label} : ${max} caractères au plus`);
  return t === '' ? null : t;
}

/** Checks a template input (create or update) and returns the fields to store. */
function templateChanges(input, classIdsOf, current) {
  const changes = {};
  if (input.name !== undefined) {
    const name = input.name === null ? null : text(input.name, 'Nom du modèle', MAX_NAME);
    if (!name) throw badInput('Le nom du modèle est requis');
    changes.name = name;
  }
  if (input.description !== undefined)
    changes.description = input.description === null ? null : text(input.description, 'Description');
  if (input.format != null) {
    if (!FORMATS.includes(input.format)) throw badInput(`Format de bulletin inconnu : ${input.format}`);
    changes.format = input.format;
  }
  if (input.design !== undefined)
    changes.design = input.design === null ? null : text(input.design, 'Design', 60);
  for (const [key, label] of [
    ['primaryColor', 'Couleur principale'],
    ['secondaryColor', 'Couleur secondaire'],
    ['accentColor', "Couleur d'accent"],
  ]) {
    if (input[key] == null) continue;
    if (!COLOUR.test(input[key])) throw badInput(`${label} invalide : une couleur #RRGGBB est attendue`);
    changes[key] = input[key];
  }
  if (input.fontFamily != null) {
    const font = text(input.fontFamily, 'Police', 80);
    if (!font) throw badInput('La police est requise');
    changes.fontFamily = font;
  }
  for (const key of TEMPLATE_SWITCHES) if (input[key] != null) changes[key] = input[key];
  if (input.customHeaderText !== undefined)
    changes.customHeaderText =
      input.customHeaderText === null ? null : text(input.customHeaderText, 'Texte personnalisé');
  if (input.appliedToAll != null) changes.appliedToAll = input.appliedToAll;
  if (input.classIds != null) changes.classIds = classIdsOf(input.classIds);

  const appliedToAll = changes.appliedToAll ?? current.appliedToAll;
  if (appliedToAll) changes.classIds = [];
  else if ((changes.classIds ?? current.classIds ?? []).length === 0)
    throw badInput('Sélectionnez au moins une classe');
  if (input.isDefault != null) changes.isDefault = input.isDefault;
  return changes;
}

function pageInput(input) {
  const page = input.page ?? 1;
  const limit = input.limit ?? 20;
  if (page < 1) throw badInput('Le numéro de page commence à 1');
  if (limit < 1 || limit > MAX_PAGE_SIZE) throw badInput(`La taille de page va de 1 à ${MAX_PAGE_SIZE}`);
  const sortBy = input.sortBy ?? 'createdAt';
  if (!SORT_KEYS.includes(sortBy)) throw badInput(`Tri inconnu : ${sortBy}`);
  const sortOrder = (input.sortOrder ?? 'desc').toLowerCase();
  if (!['asc', 'desc'].includes(sortOrder)) throw badInput(`Ordre de tri inconnu : ${input.sortOrder}`);
  return { page, limit, sortBy, sortOrder };
}

const compareText = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
const monthOf = (iso) => (iso ? iso.slice(0, 7) : null);

export function createResolvers(service) {
  const db = () => service.state.data;
  const now = () => new Date().toISOString();
  const requireUser = (ctx) => {
    if (!ctx.user) throw unauthenticated();
    return ctx.user;
  };
  const userLabel = (user) => service.state.accounts.find((a) => a.id === user.id)?.email ?? user.id;

  const templatesOf = (user) => db().reportCardTemplates.filter((t) => t.schoolId === user.schoolId);
  const findTemplate = (user, id) => {
    const t = templatesOf(user).find((k) => k.id === id && k.isActive);
    if (!t) throw notFound('Modèle de bulletin introuvable');
    return t;
  };
  const classIdsOf = (user) => (ids) => {
    const known = new Set(
      db()
        .classes.filter((c) => c.schoolId === user.schoolId)
        .map((c) => c.id),
    );
    const unknown = ids.find((id) => !known.has(id));
    if (unknown !== undefined) throw badInput(`Classe introuvable : ${unknown}`);
    return [...new Set(ids)];
  };
  const makeDefault = (user, template) => {
    for (const t of templatesOf(user)) if (t !== template && t.isDefault) t.isDefault = false;
    template.isDefault = true;
  };

  const documentsOf = (user) => db().generatedDocuments.filter((d) => d.schoolId === user.schoolId);
  const findDocument = (user, id) => {
    const d = documentsOf(user).find((k) => k.id === id);
    if (!d) throw notFound('Document introuvable');
    return d;
  };
  const touched = (doc) => {
    doc.updatedAt = now();
    db().documentStatsUpdatedAt = doc.updatedAt;
    return doc;
  };
  const nextNumber = (prefix, yearStart) => {
    const key = `${prefix}-${yearStart}`;
    const seq = db().documentSequences;
    seq[key] = (seq[key] ?? 0) + 1;
    return `${key}-${String(seq[key]).padStart(4, '0')}`;
  };
  const newDocument = (user, fields) => {
    const at = now();
    const id = `doc-${randomBytes(6).toString('hex')}`;
    const doc = {
      id,
      schoolId: user.schoolId,
      reportCardTemplateId: null,
      documentTemplateId: null,
      termId: null,
      termName: null,
      pdfUrl: null,
      pdfSize: null,
      verificationUrl: null,
      status: 'GENERATED',
      sentViaNolka: false,
      sentAt: null,
      printedAt: null,
      generatedBy: userLabel(user),
      version: 1,
      previousVersionId: null,
      correctionReason: null,
      createdAt: at,
      updatedAt: at,
      ...fields,
    };
    doc.qrCodeData = `${user.schoolId}:${doc.documentNumber}`;
    db().generatedDocuments.push(doc);
    db().documentStatsUpdatedAt = at;
    return doc;
  };

  const yearsOf = (user) => db().academicYears.filter((y) => y.schoolId === user.schoolId);
  const currentYear = (user) => yearsOf(user).find((y) => y.isCurrent) ?? null;
  const yearStart = (year) =>
    year?.startDate ? Number(year.startDate.slice(0, 4)) : new Date().getUTCFullYear();

  function stats(user) {
    const docs = documentsOf(user);
    const today = new Date();
    const month = today.toISOString().slice(0, 7);
    const count = (pred) => docs.filter(pred).length;
    const family = (prefix) => (d) => d.type.startsWith(prefix);
    return {
      id: `stats-${user.schoolId}`,
      schoolId: user.schoolId,
      totalReportCards: count(family('REPORT_CARD')),
      totalCertificates: count(family('CERTIFICATE')),
      totalLetters: count(family('LETTER')),
      totalReceipts: count(family('RECEIPT')),
      monthlyGenerated: count((d) => monthOf(d.createdAt) === month),
      monthlySent: count((d) => monthOf(d.sentAt) === month),
      monthlyPrinted: count((d) => monthOf(d.printedAt) === month),
      currentMonth: today.getUTCMonth() + 1,
      currentYear: today.getUTCFullYear(),
      lastUpdated: db().documentStatsUpdatedAt ?? null,
    };
  }

  function generateReportCards(user, input) {
    const klass = db().classes.find((c) => c.id === input.classId && c.schoolId === user.schoolId);
    if (!klass) throw notFound('Classe introuvable');
    const year = yearsOf(user).find((y) => y.terms.some((t) => t.id === input.termId));
    if (!year) throw notFound('Période introuvable');
    const term = year.terms.find((t) => t.id === input.termId);
    const template =
      input.templateId != null
        ? findTemplate(user, input.templateId)
        : (templatesOf(user).find((t) => t.isActive && t.isDefault) ?? null);
    const ids = [...new Set(input.studentIds)];
    if (ids.length === 0) throw badInput('Aucun élève sélectionné');
    if (ids.length > MAX_BATCH) throw badInput(`${MAX_BATCH} élèves au plus par génération`);

    const format =
      template?.format ?? (db().school.bulletinFormat === 'competency' ? 'COMPETENCY' : 'CLASSIC');
    const errors = [];
    let generated = 0;
    for (const studentId of ids) {
      const s = db().students.find((k) => k.id === studentId && k.classId === klass.id);
      if (!s) {
        errors.push(`Élève introuvable dans la classe : ${studentId}`);
        continue;
      }
      // A new report card for the same pupil and term replaces the one before it.
      const previous = documentsOf(user).find(
        (d) =>
          d.studentId === s.id &&
          d.termId === term.id &&
          d.type.startsWith('REPORT_CARD') &&
          d.status !== 'ARCHIVED',
      );
      if (previous) touched(Object.assign(previous, { status: 'ARCHIVED' }));
      newDocument(user, {
        type: `REPORT_CARD_${format}`,
        reportCardTemplateId: template?.id ?? null,
        documentNumber: nextNumber('BUL', yearStart(year)),
        studentId: s.id,
        studentName: fullName(s),
        className: klass.name,
        termId: term.id,
        termName: term.name,
        academicYear: year.name,
        title: `Bulletin ${term.name} - ${fullName(s)}`,
        version: previous ? previous.version + 1 : 1,
        previousVersionId: previous?.id ?? null,
        correctionReason: previous ? 'Nouvelle génération' : null,
      });
      generated += 1;
    }
    if (generated === 0) throw badInput(`Aucun bulletin n'a pu être généré : ${errors[0]}`);
    const failed = errors.length;
    return {
      generated,
      failed,
      errors,
      message: `${generated} bulletin(s) généré(s)${failed ? `, ${failed} échec(s)` : ''}`,
    };
  }

  return {
    Query: {
      reportCardTemplates: (_s, _a, ctx) => {
        const templates = templatesOf(requireUser(ctx)).filter((t) => t.isActive);
        return { templates, total: templates.length };
      },
      defaultEducationSystem: (_s, _a, ctx) => (requireUser(ctx), EDUCATION_SYSTEM),
      terms: (_s, { academicYearId }, ctx) => {
        const user = requireUser(ctx);
        const year =
          academicYearId == null ? currentYear(user) : yearsOf(user).find((y) => y.id === academicYearId);
        return year?.terms ?? [];
      },
      generatedDocuments: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const { page, limit, sortBy, sortOrder } = pageInput(input);
        if (input.status != null && !STATUSES.includes(input.status))
          throw badInput(`Statut inconnu : ${input.status}`);
        const search = fold(input.search ?? '').trim();
        const matching = documentsOf(user).filter(
          (d) =>
            (input.type == null || d.type === input.type) &&
            (input.status == null || d.status === input.status) &&
            (!search || [d.studentName, d.documentNumber, d.title].some((v) => fold(v).includes(search))),
        );
        const sign = sortOrder === 'asc' ? 1 : -1;
        // Times compare as their ISO texts; names in French order. Ties: by number.
        const byKey =
          sortBy === 'studentName'
            ? (a, b) => String(a.studentName ?? '').localeCompare(String(b.studentName ?? ''), 'fr')
            : (a, b) => compareText(String(a[sortBy] ?? ''), String(b[sortBy] ?? ''));
        matching.sort((a, b) => sign * byKey(a, b) || sign * compareText(a.documentNumber, b.documentNumber));
        return {
          documents: matching.slice((page - 1) * limit, page * limit),
          total: matching.length,
          page,
          limit,
          totalPages: Math.max(1, Math.ceil(matching.length / limit)),
        };
      },
      documentStats: (_s, _a, ctx) => stats(requireUser(ctx)),
    },
    Mutation: {
      createReportCardTemplate: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const changes = templateChanges(input, classIdsOf(user), { appliedToAll: true, classIds: [] });
        const at = now();
        const template = templateRecord({
          id: `tpl-${randomBytes(6).toString('hex')}`,
          schoolId: user.schoolId,
          description: null,
          customHeaderText: null,
          createdBy: user.id,
          createdAt: at,
          updatedAt: at,
          ...changes,
          isDefault: false,
        });
        db().reportCardTemplates.push(template);
        // A school's first template is its default.
        if (input.isDefault || !templatesOf(user).some((t) => t.isActive && t.isDefault))
          makeDefault(user, template);
        return template;
      },
      updateReportCardTemplate: (_s, { id, input }, ctx) => {
        const user = requireUser(ctx);
        const template = findTemplate(user, id);
        const { isDefault, ...changes } = templateChanges(input, classIdsOf(user), template);
        Object.assign(template, changes);
        if (isDefault === true) makeDefault(user, template);
        else if (isDefault === false) template.isDefault = false;
        template.version += 1;
        template.updatedAt = now();
        return template;
      },
      deleteReportCardTemplate: (_s, { id }, ctx) => {
        const user = requireUser(ctx);
        const template = findTemplate(user, id);
        if (template.isDefault) throw badInput('Le modèle par défaut ne peut pas être supprimé');
        template.isActive = false;
        template.updatedAt = now();
        return template;
      },
      markDocumentAsSent: (_s, { id }, ctx) => {
        const doc = findDocument(requireUser(ctx), id);
        if (doc.status === 'ARCHIVED') throw badInput('Un document archivé ne peut pas être envoyé');
        if (doc.sentViaNolka) return doc;
        return touched(Object.assign(doc, { status: 'SENT', sentViaNolka: true, sentAt: now() }));
      },
      markDocumentAsPrinted: (_s, { id }, ctx) => {
        const doc = findDocument(requireUser(ctx), id);
        if (doc.status === 'ARCHIVED') throw badInput('Un document archivé ne peut pas être imprimé');
        return touched(Object.assign(doc, { status: 'PRINTED', printedAt: now() }));
      },
      refreshDocumentStats: (_s, _a, ctx) => {
        const user = requireUser(ctx);
        db().documentStatsUpdatedAt = now();
        return stats(user);
      },
      generateReportCards: (_s, { input }, ctx) => generateReportCards(requireUser(ctx), input),
      generateCertificate: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const title = CERTIFICATE_TITLES[input.type];
        if (!title) throw badInput(`Type de certificat inconnu : ${input.type}`);
        const s = db().students.find(
          (k) => k.id === input.studentId && (k.schoolId ?? user.schoolId) === user.schoolId,
        );
        if (!s) throw notFound('Élève introuvable');
        const klass = db().classes.find((c) => c.id === s.classId);
        const year = currentYear(user);
        return newDocument(user, {
          type: input.type,
          documentNumber: nextNumber('CERT', yearStart(year)),
          studentId: s.id,
          studentName: fullName(s),
          className: klass?.name ?? null,
          academicYear: year?.name ?? null,
          title: `${title} - ${fullName(s)}`,
        });
      },
    },
  };
}
