// The demo school's report-card templates and its library of documents.
import { CERTIFICATE_TITLES, templateRecord, fullName } from './records.mjs';

const SEEDED_BY = 'direction@institut-lumiere.cd';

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
