import { parse, print, validate } from 'graphql';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import {
  bearerFor,
  dataOf,
  errorOf,
  postDocument,
  SCHOOL_ID,
  startDevService,
  takeWebDocuments,
} from '../testSupport.mjs';

const SECRET = 'reports-area-test-secret-long-enough-00000000';

// The operations as the reports page sends them.
const TEMPLATE_FIELDS = `
  id schoolId name description format design isDefault appliedToAll classIds
  headerLayout showLogo logoPosition logoSize showSchoolName showSchoolMotto showSchoolAddress showMinistryLogo
  primaryColor secondaryColor accentColor textColor borderColor
  fontFamily titleFontSize bodyFontSize
  tableStyle showSubjectCoef showClassAvg showRank showAppreciation showEvolution showMaxGrades groupByCategory showAbsences customHeaderText
  showDecision showSignatures signatureFields showQRCode showPrintDate footerText
  pageSize orientation margins
  isActive version createdBy createdAt updatedAt`;
const DOCUMENT_FIELDS = `
  id schoolId reportCardTemplateId documentTemplateId type documentNumber studentId studentName className
  termId termName academicYear title pdfUrl pdfSize qrCodeData verificationUrl status sentViaNolka sentAt
  printedAt generatedBy version previousVersionId correctionReason createdAt updatedAt`;
const STATS_FIELDS = `id schoolId totalReportCards totalCertificates totalLetters totalReceipts
  monthlyGenerated monthlySent monthlyPrinted currentMonth currentYear lastUpdated`;
const DOCS = {
  GetReportCardTemplates: `query GetReportCardTemplates { reportCardTemplates { templates { ...ReportCardTemplateFields } total } }
    fragment ReportCardTemplateFields on ReportCardTemplateType { ${TEMPLATE_FIELDS} }`,
  GetSchoolForTemplate: `query GetSchoolForTemplate { currentSchool { id name address city province commune phone email motto logo seal
    primaryColor secondaryColor accentColor watermarkEnabled watermarkOpacity
    bulletinShowClassAverage bulletinShowRank bulletinShowAppreciations bulletinShowEvolution bulletinShowAbsences
    bulletinAutoSignatures bulletinQrCodeEnabled bulletinFormat bulletinOrientation bulletinCustomHeader
    bulletinGroupByCategory bulletinShowCoefficients bulletinShowMaxGrades } }`,
  GetDefaultEducationSystem: `query GetDefaultEducationSystem { defaultEducationSystem { id name countryCode countryName language } }`,
  CreateReportCardTemplate: `mutation CreateReportCardTemplate($input: CreateReportCardTemplateInput!) {
    createReportCardTemplate(input: $input) { ...ReportCardTemplateMutationFields } }
    fragment ReportCardTemplateMutationFields on ReportCardTemplateType { ${TEMPLATE_FIELDS} }`,
  UpdateReportCardTemplate: `mutation UpdateReportCardTemplate($id: ID!, $input: UpdateReportCardTemplateInput!) {
    updateReportCardTemplate(id: $id, input: $input) { ...ReportCardTemplateMutationFields } }
    fragment ReportCardTemplateMutationFields on ReportCardTemplateType { ${TEMPLATE_FIELDS} }`,
  DeleteReportCardTemplate: `mutation DeleteReportCardTemplate($id: ID!) { deleteReportCardTemplate(id: $id) { id isActive updatedAt } }`,
  GetGeneratedDocuments: `query GetGeneratedDocuments($input: GetGeneratedDocumentsInput!) {
    generatedDocuments(input: $input) { documents { ...GeneratedDocumentFields } total page limit totalPages } }
    fragment GeneratedDocumentFields on GeneratedDocumentType { ${DOCUMENT_FIELDS} }`,
  MarkDocumentAsSent: `mutation MarkDocumentAsSent($id: ID!) { markDocumentAsSent(id: $id) { id status sentViaNolka sentAt updatedAt } }`,
  MarkDocumentAsPrinted: `mutation MarkDocumentAsPrinted($id: ID!) { markDocumentAsPrinted(id: $id) { id status printedAt updatedAt } }`,
  GetDocumentStats: `query GetDocumentStats { documentStats { ${STATS_FIELDS} } }`,
  RefreshDocumentStats: `mutation RefreshDocumentStats { refreshDocumentStats { ${STATS_FIELDS} } }`,
  GetTerms: `query GetTerms($academicYearId: String) { terms(academicYearId: $academicYearId) { id name startDate endDate academicYearId createdAt } }`,
  GenerateReportCards: `mutation GenerateReportCards($input: GenerateReportCardsInput!) {
    generateReportCards(input: $input) { ...GenerateBulkResultFields } }
    fragment GenerateBulkResultFields on GenerateBulkResult { generated failed errors message }`,
  GenerateCertificate: `mutation GenerateCertificate($input: GenerateCertificateInput!) { generateCertificate(input: $input) {
    id schoolId type documentNumber studentId studentName className title pdfUrl pdfSize qrCodeData verificationUrl status createdAt } }`,
};

// The tests send the pages' own documents where their engineers have written them,
// and the documents above, written from the same contract, until then.
const WEB_MODULES = [
  '../../../web/evaluation/reports/api/templateOperations.ts',
  '../../../web/evaluation/reports/api/reportOperations.ts',
];
const WEB_DOCUMENTS = await takeWebDocuments(WEB_MODULES, import.meta.url, DOCS);

let dev;
let base = '';
let close;
let token = '';

const send = (operationName, variables = {}, authorization = token) =>
  postDocument(base, { operationName, query: DOCS[operationName], variables, authorization });
const ok = async (operationName, variables) => dataOf(await send(operationName, variables), operationName);
const refused = async (operationName, variables, authorization) =>
  errorOf(await send(operationName, variables, authorization), operationName);

const state = () => dev.service.state.data;
const tokenFor = (sub, schoolId = SCHOOL_ID, role = 'SCHOOL_ADMIN') =>
  bearerFor(SECRET, { sub, schoolId, role });
const listDocuments = (input = {}) =>
  ok('GetGeneratedDocuments', {
    input: { page: 1, limit: 20, sortBy: 'createdAt', sortOrder: 'desc', ...input },
  });

// A template as the designer saves it: exactly the 22 keys.
const templateInput = (extra = {}) => ({
  name: 'Bulletin Excellence 2024',
  description: null,
  format: 'CLASSIC',
  design: 'OFFICIAL_RDC',
  primaryColor: '#003366',
  secondaryColor: '#0066cc',
  accentColor: '#ffd700',
  fontFamily: 'Arial',
  showLogo: true,
  showQRCode: false,
  showRank: true,
  showClassAvg: true,
  showSubjectCoef: true,
  showAppreciation: true,
  showSignatures: true,
  showEvolution: false,
  showMaxGrades: false,
  groupByCategory: true,
  showAbsences: true,
  customHeaderText: null,
  appliedToAll: true,
  classIds: [],
  ...extra,
});

beforeAll(async () => {
  ({ dev, base, close } = await startDevService({ secret: SECRET }));
  token = tokenFor('usr-admin');
});
afterAll(() => close());
beforeEach(() => dev.service.reset());

describe('the reports operations', () => {
  it('fit the schema', () => {
    for (const [name, text] of Object.entries(DOCS))
      expect(validate(dev.schema, parse(text)), name).toEqual([]);
  });

  it.each(Object.keys(DOCS))('%s refuses a request without a session', async (operationName) => {
    const variables = {
      GetGeneratedDocuments: { input: {} },
      CreateReportCardTemplate: { input: templateInput() },
      UpdateReportCardTemplate: { id: 'tpl-primaire', input: { isDefault: true } },
      DeleteReportCardTemplate: { id: 'tpl-primaire' },
      MarkDocumentAsSent: { id: 'doc-001' },
      MarkDocumentAsPrinted: { id: 'doc-001' },
      GenerateReportCards: { input: { classId: 'cls-7a', termId: 'trm-1', studentIds: ['stu-2'] } },
      GenerateCertificate: { input: { type: 'CERTIFICATE_ENROLLMENT', studentId: 'stu-1' } },
    }[operationName];
    expect((await refused(operationName, variables ?? {}, null)).code).toBe('UNAUTHENTICATED');
  });
});

describe('report-card templates', () => {
  it('lists the active templates of the school with one default, and the reference records', async () => {
    const { templates, total } = await ok('GetReportCardTemplates');
    expect(total).toBe(templates.length);
    expect(templates.filter((t) => t.isDefault)).toHaveLength(1);
    expect(templates.every((t) => t.isActive && t.schoolId === SCHOOL_ID)).toBe(true);
    expect(new Set(templates.map((t) => t.design))).toEqual(
      new Set(['OFFICIAL_RDC', 'OFFICIAL_RDC_PRIMAIRE', 'MODERNE']),
    );

    const school = await ok('GetSchoolForTemplate');
    expect(school.bulletinFormat).toMatch(/^(classic|competency)$/);
    expect((await ok('GetDefaultEducationSystem')).countryName).toBe('République Démocratique du Congo');

    // Another school's session sees none of them.
    const other = await send('GetReportCardTemplates', {}, tokenFor('usr-admin', 'sch-autre'));
    expect(other.data.reportCardTemplates).toEqual({ templates: [], total: 0 });
  });

  it('creates a template as sent, scoped to all classes or to chosen ones', async () => {
    const all = await ok('CreateReportCardTemplate', {
      input: templateInput({ description: 'Pour tous', classIds: ['cls-7a'] }),
    });
    expect(all).toMatchObject({
      name: 'Bulletin Excellence 2024',
      description: 'Pour tous',
      appliedToAll: true,
      classIds: [],
      isDefault: false,
      isActive: true,
      version: 1,
      fontFamily: 'Arial',
      createdBy: 'usr-admin',
    });
    const some = await ok('CreateReportCardTemplate', {
      input: templateInput({
        name: 'Humanités',
        appliedToAll: false,
        classIds: ['cls-h1s', 'cls-7a', 'cls-h1s'],
      }),
    });
    expect(some.classIds).toEqual(['cls-h1s', 'cls-7a']);
    const listed = (await ok('GetReportCardTemplates')).templates.map((t) => t.id);
    expect(listed.slice(-2)).toEqual([all.id, some.id]);
  });

  it("makes a school's first template its default", async () => {
    state().reportCardTemplates = [];
    const first = await ok('CreateReportCardTemplate', { input: templateInput() });
    const second = await ok('CreateReportCardTemplate', { input: templateInput({ name: 'Second' }) });
    expect([first.isDefault, second.isDefault]).toEqual([true, false]);
  });

  it.each([
    ['an empty name', { name: '   ' }, 'Le nom du modèle est requis'],
    ['an unknown format', { format: 'MODERN' }, 'Format de bulletin inconnu'],
    ['a colour that is not #RRGGBB', { accentColor: 'gold' }, "Couleur d'accent invalide"],
    [
      'chosen classes without a class',
      { appliedToAll: false, classIds: [] },
      'Sélectionnez au moins une classe',
    ],
    [
      'a class of no school',
      { appliedToAll: false, classIds: ['cls-nowhere'] },
      'Classe introuvable : cls-nowhere',
    ],
  ])('refuses a template with %s and stores nothing', async (_case, extra, message) => {
    const before = state().reportCardTemplates.length;
    const { message: got, code } = await refused('CreateReportCardTemplate', { input: templateInput(extra) });
    expect(got).toContain(message);
    expect(code).toBe('BAD_USER_INPUT');
    expect(state().reportCardTemplates).toHaveLength(before);
  });

  it('saves an edit of the whole form, and refuses an invalid one without touching the template', async () => {
    const saved = await ok('UpdateReportCardTemplate', {
      id: 'tpl-primaire',
      input: templateInput({ name: 'Primaire 2025', appliedToAll: false, classIds: ['cls-p6a', 'cls-7a'] }),
    });
    expect(saved).toMatchObject({
      name: 'Primaire 2025',
      classIds: ['cls-p6a', 'cls-7a'],
      version: 2,
      isDefault: false,
    });

    const { message } = await refused('UpdateReportCardTemplate', {
      id: 'tpl-primaire',
      input: templateInput({ name: 'Changé', primaryColor: '#12345' }),
    });
    expect(message).toContain('Couleur principale invalide');
    expect(state().reportCardTemplates.find((t) => t.id === 'tpl-primaire').name).toBe('Primaire 2025');
  });

  it('makes a template the only default and leaves its other fields as stored', async () => {
    const before = { ...state().reportCardTemplates.find((t) => t.id === 'tpl-competences') };
    const answer = await ok('UpdateReportCardTemplate', {
      id: 'tpl-competences',
      input: { isDefault: true },
    });
    expect(answer.isDefault).toBe(true);
    const { templates } = await ok('GetReportCardTemplates');
    expect(templates.filter((t) => t.isDefault).map((t) => t.id)).toEqual(['tpl-competences']);
    const after = templates.find((t) => t.id === 'tpl-competences');
    for (const key of ['name', 'format', 'design', 'classIds', 'showEvolution', 'customHeaderText'])
      expect(after[key], key).toEqual(before[key]);
  });

  it('deletes by deactivating, but never the default template', async () => {
    const gone = await ok('DeleteReportCardTemplate', { id: 'tpl-primaire' });
    expect(gone).toMatchObject({ id: 'tpl-primaire', isActive: false });
    expect((await ok('GetReportCardTemplates')).templates.map((t) => t.id)).not.toContain('tpl-primaire');
    // Once deleted it can be neither edited nor deleted again.
    expect((await refused('DeleteReportCardTemplate', { id: 'tpl-primaire' })).code).toBe('NOT_FOUND');
    expect(
      (await refused('UpdateReportCardTemplate', { id: 'tpl-primaire', input: { name: 'X' } })).code,
    ).toBe('NOT_FOUND');

    const { message } = await refused('DeleteReportCardTemplate', { id: 'tpl-secondaire' });
    expect(message).toBe('Le modèle par défaut ne peut pas être supprimé');
    expect(state().reportCardTemplates.find((t) => t.id === 'tpl-secondaire').isActive).toBe(true);
  });

  it("does not let another school's session change a template", async () => {
    const other = tokenFor('usr-admin', 'sch-autre');
    expect(
      (await refused('UpdateReportCardTemplate', { id: 'tpl-primaire', input: { isDefault: true } }, other))
        .code,
    ).toBe('NOT_FOUND');
    expect((await refused('DeleteReportCardTemplate', { id: 'tpl-primaire' }, other)).code).toBe('NOT_FOUND');
  });
});

describe('the document library', () => {
  it('pages the documents newest first, 20 at a time', async () => {
    const all = state().generatedDocuments.length;
    expect(all).toBeGreaterThan(20);
    const first = await listDocuments();
    expect(first).toMatchObject({ total: all, page: 1, limit: 20, totalPages: Math.ceil(all / 20) });
    expect(first.documents).toHaveLength(20);
    const second = await listDocuments({ page: 2 });
    expect(second.documents).toHaveLength(all - 20);
    const dates = [...first.documents, ...second.documents].map((d) => d.createdAt);
    expect(dates).toEqual([...dates].sort().reverse());
    expect(new Set([...first.documents, ...second.documents].map((d) => d.id)).size).toBe(all);
    const byName = await listDocuments({ sortBy: 'studentName', sortOrder: 'asc', limit: 100 });
    const named = byName.documents.map((d) => d.studentName ?? '');
    expect(named).toEqual([...named].sort((a, b) => a.localeCompare(b, 'fr')));
    // Past the last page: no document, the counts unchanged.
    expect(await listDocuments({ page: 9 })).toMatchObject({ documents: [], total: all, totalPages: 2 });
    // No document at all still counts one page.
    expect(await listDocuments({ type: 'RECEIPT' })).toMatchObject({
      documents: [],
      total: 0,
      totalPages: 1,
    });
  });

  it('filters by type and status and searches pupils and numbers without regard to case or accents', async () => {
    const count = (pred) => state().generatedDocuments.filter(pred).length;
    const byType = await listDocuments({ type: 'CERTIFICATE_ENROLLMENT', limit: 100 });
    expect(byType.total).toBe(count((d) => d.type === 'CERTIFICATE_ENROLLMENT'));
    expect(byType.total).toBeGreaterThan(0);
    const both = await listDocuments({ type: 'REPORT_CARD_CLASSIC', status: 'SENT', limit: 100 });
    expect(both.total).toBe(count((d) => d.type === 'REPORT_CARD_CLASSIC' && d.status === 'SENT'));
    expect(both.documents.every((d) => d.status === 'SENT' && d.sentViaNolka)).toBe(true);

    const byName = await listDocuments({ search: 'kabongo', limit: 100 });
    expect(new Set(byName.documents.map((d) => d.studentName))).toEqual(
      new Set(['Kabongo Mujinga Grâce', 'Kabongo Tshimanga Daniel']),
    );
    for (const search of ['GRÂCE', 'grace', ' Grace ']) {
      const grace = await listDocuments({ search, limit: 100 });
      expect(grace.total, search).toBe(count((d) => d.studentName === 'Kabongo Mujinga Grâce'));
    }
    const byNumber = await listDocuments({ search: 'cert-2024-0003' });
    expect(byNumber.documents.map((d) => d.documentNumber)).toEqual(['CERT-2024-0003']);
  });

  it('shows the edge documents: no pupil, an unlisted type', async () => {
    const { documents } = await listDocuments({ type: 'LETTER_CIRCULAR' });
    expect(documents).toHaveLength(1);
    expect(documents[0]).toMatchObject({
      studentName: null,
      className: null,
      termName: null,
      sentViaNolka: false,
    });
  });

  it.each([
    ['page 0', { page: 0 }, 'Le numéro de page commence à 1'],
    ['a page of 101', { limit: 101 }, 'La taille de page va de 1 à 100'],
    ['an unknown sort', { sortBy: 'pdfUrl' }, 'Tri inconnu : pdfUrl'],
    ['an unknown order', { sortOrder: 'up' }, 'Ordre de tri inconnu : up'],
    ['an unknown status', { status: 'LOST' }, 'Statut inconnu : LOST'],
  ])('refuses %s', async (_case, input, message) => {
    expect((await refused('GetGeneratedDocuments', { input })).message).toBe(message);
  });

  it('marks a document as sent once, and counts it in the month', async () => {
    const doc = state().generatedDocuments.find((d) => d.status === 'GENERATED');
    const before = await ok('GetDocumentStats');
    const sent = await ok('MarkDocumentAsSent', { id: doc.id });
    expect(sent).toMatchObject({ id: doc.id, status: 'SENT', sentViaNolka: true });
    expect(Date.parse(sent.sentAt)).toBeGreaterThan(Date.now() - 60_000);
    // A second mark keeps the first time.
    expect((await ok('MarkDocumentAsSent', { id: doc.id })).sentAt).toBe(sent.sentAt);
    const after = await ok('GetDocumentStats');
    expect(after.monthlySent).toBe(before.monthlySent + 1);
    expect(after.totalReportCards).toBe(before.totalReportCards);
  });

  it.each([
    ['MarkDocumentAsSent', 'Un document archivé ne peut pas être envoyé'],
    ['MarkDocumentAsPrinted', 'Un document archivé ne peut pas être imprimé'],
  ])('%s refuses an archived or unknown document', async (operationName, message) => {
    const archived = state().generatedDocuments.find((d) => d.status === 'ARCHIVED');
    expect((await refused(operationName, { id: archived.id })).message).toBe(message);
    expect(archived.status).toBe('ARCHIVED');
    expect((await refused(operationName, { id: 'doc-inconnu' })).code).toBe('NOT_FOUND');
  });

  it('marks a document as printed', async () => {
    const doc = state().generatedDocuments.find((d) => d.status === 'GENERATED');
    const before = (await ok('GetDocumentStats')).monthlyPrinted;
    expect(await ok('MarkDocumentAsPrinted', { id: doc.id })).toMatchObject({ status: 'PRINTED' });
    expect((await ok('GetDocumentStats')).monthlyPrinted).toBe(before + 1);
  });
});

describe('document statistics', () => {
  it('count the documents by family and the current month, and a refresh dates them', async () => {
    const docs = state().generatedDocuments;
    const family = (prefix) => docs.filter((d) => d.type.startsWith(prefix)).length;
    const stats = await ok('GetDocumentStats');
    const today = new Date();
    expect(stats).toMatchObject({
      schoolId: SCHOOL_ID,
      totalReportCards: family('REPORT_CARD'),
      totalCertificates: family('CERTIFICATE'),
      totalLetters: family('LETTER'),
      totalReceipts: 0,
      currentMonth: today.getUTCMonth() + 1,
      currentYear: today.getUTCFullYear(),
    });
    const refreshed = await ok('RefreshDocumentStats');
    expect({ ...refreshed, lastUpdated: null }).toEqual({ ...stats, lastUpdated: null });
    expect(Date.parse(refreshed.lastUpdated)).toBeGreaterThan(Date.parse(stats.lastUpdated));
  });
});

describe('report-card generation', () => {
  const generate = (input) => send('GenerateReportCards', { input });

  it('lists the terms of the current year, or of the year asked', async () => {
    const terms = await ok('GetTerms');
    expect(terms.map((t) => t.id)).toEqual(['trm-1', 'trm-2', 'trm-3']);
    expect(terms.every((t) => t.academicYearId === 'ay-2024')).toBe(true);
    expect(await ok('GetTerms', { academicYearId: 'ay-2024' })).toEqual(terms);
    expect(await ok('GetTerms', { academicYearId: 'ay-unknown' })).toEqual([]);
  });

  it("generates one report card per pupil in the order sent, with the default template's format", async () => {
    const before = state().generatedDocuments.length;
    const result = await ok('GenerateReportCards', {
      input: { classId: 'cls-7a', termId: 'trm-3', studentIds: ['stu-3', 'stu-2'] },
    });
    expect(result).toEqual({ generated: 2, failed: 0, errors: [], message: '2 bulletin(s) généré(s)' });
    const made = state().generatedDocuments.slice(before);
    expect(made.map((d) => d.studentId)).toEqual(['stu-3', 'stu-2']);
    expect(made[0]).toMatchObject({
      type: 'REPORT_CARD_CLASSIC',
      reportCardTemplateId: 'tpl-secondaire',
      status: 'GENERATED',
      termId: 'trm-3',
      academicYear: '2024-2025',
      className: '7ème EB A',
      studentName: 'Mbala Nsimba Esther',
      generatedBy: 'direction@institut-lumiere.cd',
      version: 1,
    });
    expect(made[0].documentNumber).not.toBe(made[1].documentNumber);
    // The library and the month's counter show them at once.
    expect(
      (await listDocuments()).documents
        .slice(0, 2)
        .map((d) => d.id)
        .sort(),
    ).toEqual(made.map((d) => d.id).sort());
    expect((await ok('GetDocumentStats')).monthlyGenerated).toBeGreaterThanOrEqual(2);
  });

  it('uses the chosen template and replaces an earlier report card of the same term', async () => {
    const earlier = state().generatedDocuments.find((d) => d.studentId === 'stu-4' && d.termId === 'trm-1');
    await ok('GenerateReportCards', {
      input: { classId: 'cls-h1s', termId: 'trm-1', templateId: 'tpl-competences', studentIds: ['stu-4'] },
    });
    const latest = state().generatedDocuments.at(-1);
    expect(latest).toMatchObject({
      type: 'REPORT_CARD_COMPETENCY',
      reportCardTemplateId: 'tpl-competences',
      version: earlier.version + 1,
      previousVersionId: earlier.id,
    });
    expect(earlier.status).toBe('ARCHIVED');
  });

  it('counts pupils outside the class as failures, and refuses a batch where all fail', async () => {
    const partial = await ok('GenerateReportCards', {
      input: { classId: 'cls-7a', termId: 'trm-3', studentIds: ['stu-2', 'stu-1', 'stu-2'] },
    });
    expect(partial).toMatchObject({
      generated: 1,
      failed: 1,
      errors: ['Élève introuvable dans la classe : stu-1'],
    });

    const before = state().generatedDocuments.length;
    const { errors } = await generate({ classId: 'cls-7a', termId: 'trm-3', studentIds: ['stu-1'] });
    expect(errors[0].message).toBe(
      "Aucun bulletin n'a pu être généré : Élève introuvable dans la classe : stu-1",
    );
    expect(state().generatedDocuments).toHaveLength(before);
  });

  it.each([
    ['an unknown class', { classId: 'cls-x' }, 'Classe introuvable'],
    ['an unknown term', { termId: 'trm-x' }, 'Période introuvable'],
    ['a deleted template', { templateId: 'tpl-gone' }, 'Modèle de bulletin introuvable'],
    ['no pupil', { studentIds: [] }, 'Aucun élève sélectionné'],
  ])('refuses %s and generates nothing', async (_case, extra, message) => {
    state().reportCardTemplates.push({ ...state().reportCardTemplates[1], id: 'tpl-gone', isActive: false });
    const before = state().generatedDocuments.length;
    const { errors } = await generate({
      classId: 'cls-7a',
      termId: 'trm-1',
      studentIds: ['stu-2'],
      ...extra,
    });
    expect(errors[0].message).toBe(message);
    expect(state().generatedDocuments).toHaveLength(before);
  });

  it('generates a certificate for a pupil', async () => {
    const cert = await ok('GenerateCertificate', {
      input: { type: 'CERTIFICATE_SUCCESS', studentId: 'stu-4' },
    });
    expect(cert).toMatchObject({
      type: 'CERTIFICATE_SUCCESS',
      studentName: 'Lukusa Banza Josué',
      title: 'Attestation de Réussite - Lukusa Banza Josué',
      status: 'GENERATED',
    });
    expect(cert.documentNumber).toMatch(/^CERT-2024-\d{4}$/);
    expect(
      (await refused('GenerateCertificate', { input: { type: 'CERTIFICATE_X', studentId: 'stu-4' } }))
        .message,
    ).toBe('Type de certificat inconnu : CERTIFICATE_X');
    expect(
      (await refused('GenerateCertificate', { input: { type: 'CERTIFICATE_SUCCESS', studentId: 'stu-x' } }))
        .code,
    ).toBe('NOT_FOUND');
  });
});

describe.skipIf(WEB_DOCUMENTS.length === 0)("the reports page's documents", () => {
  it('fit the schema', () => {
    for (const [path, doc] of WEB_DOCUMENTS) {
      const errors = validate(dev.schema, doc).filter((e) => !/is never used/.test(e.message));
      expect(errors, `${path}: ${print(doc).slice(0, 80)}`).toEqual([]);
    }
  });

  it('are each among the operations the tests send', () => {
    const names = WEB_DOCUMENTS.flatMap(([, doc]) =>
      doc.definitions.filter((d) => d.kind === 'OperationDefinition').map((d) => d.name.value),
    );
    for (const name of names) expect(Object.keys(DOCS), name).toContain(name);
    expect(names.length).toBeGreaterThan(0);
  });
});
