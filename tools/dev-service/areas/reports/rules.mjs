// The remote service's rules for templates and documents, one function each: what a template's
// fields may hold, how a list page is asked and sorted, who owns a template or a document, how
// documents are numbered, counted and generated for a class and a term.
import { randomBytes } from 'node:crypto';
import { GraphQLError } from 'graphql';
import { badInput, unauthenticated } from '../../resolvers.mjs';
import {
  COLOUR,
  FORMATS,
  MAX_BATCH,
  MAX_NAME,
  MAX_PAGE_SIZE,
  MAX_TEXT,
  SORT_KEYS,
  TEMPLATE_SWITCHES,
  fullName,
} from './records.mjs';

export const notFound = (message) => new GraphQLError(message, { extensions: { code: 'NOT_FOUND' } });
export const fold = (text) =>
  String(text ?? '')
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase();

export function text(value, label, max = MAX_TEXT) {
  const t = value.trim();
  if (t.length > max) throw badInput(`${label} : ${max} caractères au plus`);
  return t === '' ? null : t;
}

/** Checks a template input (create or update) and returns the fields to store. */
export function templateChanges(input, classIdsOf, current) {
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

export function pageInput(input) {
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

export const compareText = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
export const monthOf = (iso) => (iso ? iso.slice(0, 7) : null);

/** The rules over the service's state: the school's templates and documents, numbering and counters. */
export function createReportRules(service) {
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
    db,
    now,
    requireUser,
    userLabel,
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
  };
}
