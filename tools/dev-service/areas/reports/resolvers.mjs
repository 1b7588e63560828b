// The reports area's root fields: each finds its records through the rules and answers or stores.
import { randomBytes } from 'node:crypto';
import { badInput } from '../../resolvers.mjs';
import { CERTIFICATE_TITLES, EDUCATION_SYSTEM, STATUSES, fullName, templateRecord } from './records.mjs';
import { compareText, createReportRules, fold, notFound, pageInput, templateChanges } from './rules.mjs';

export function createResolvers(service) {
  const {
    db,
    now,
    requireUser,
    templatesOf,
    findTemplate,
    classIdsOf,
    makeDefault,
    documentsOf,
    findDocument,
    touched,
    nextNumber,
    newDocument,
    yearsOf,
    currentYear,
    yearStart,
    stats,
    generateReportCards,
  } = createReportRules(service);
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
