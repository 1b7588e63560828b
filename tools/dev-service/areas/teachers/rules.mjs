// The remote service's rules for teachers and staff accounts, one function each: what a teacher's
// fields may hold, when two teachers are the same, which files count as uploaded, who may sign
// in and when a new password may be issued, what a list page holds, and which pages staff may see.
import { randomInt } from 'node:crypto';
import { hashPassword } from '../../passwords.mjs';
import { badInput } from '../../resolvers.mjs';
import {
  CONTRACT_TYPES,
  DOCUMENT_TYPES,
  EMAIL,
  fold,
  iso,
  LIMITS,
  MAX_AGE,
  MAX_PAGE,
  MIN_AGE,
  PAGE_KEYS,
  parseDay,
  PAYMENT_MODES,
  PERMISSION_EDITORS,
  PHONE,
  STORED_TEACHER_FILE,
  TEACHER_CATEGORIES,
  TEACHER_PASSWORD_LIFETIME_MS,
  TEACHER_REGENERATION_COOLDOWN_MS,
  text,
} from './records.mjs';

export const fullName = (t) => [t.lastName, t.postName, t.firstName].filter((x) => text(x)).join(' ');

/** The stored file of the teachers' folder that an address names, or null: only uploads count. */
export function storedTeacherFile(address, files) {
  let parsed;
  try {
    parsed = new URL(address);
  } catch {
    return null;
  }
  if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') return null;
  const match = STORED_TEACHER_FILE.exec(parsed.pathname);
  const file = match ? files?.get(match[1]) : undefined;
  return file && file.folder === 'teachers' ? file : null;
}

/** A teacher's sign-in: one new password an hour, none for an archived teacher. */
export function teacherAccess(teacher, account, now = Date.now()) {
  if (!account)
    return { loginId: null, passwordExpiresAt: null, canRegenerate: false, nextRegenerationAt: null };
  const next = account.lastRegeneratedAt
    ? Date.parse(account.lastRegeneratedAt) + TEACHER_REGENERATION_COOLDOWN_MS
    : 0;
  const waiting = next > now;
  return {
    loginId: account.loginId10,
    passwordExpiresAt: account.passwordExpiresAt,
    canRegenerate: !waiting && teacher.status !== 'ARCHIVE',
    nextRegenerationAt: waiting ? iso(next) : null,
  };
}

/** The refusal of a regeneration asked for before `nextRegenerationAt`, in Kinshasa's time. */
export function regenerationTooSoon(nextRegenerationAt) {
  const when = new Date(nextRegenerationAt).toLocaleString('fr-FR', {
    dateStyle: 'short',
    timeStyle: 'short',
    timeZone: 'Africa/Kinshasa',
  });
  return badInput(`Nouvelle génération possible à partir du ${when}`);
}

/** A ten-digit login id that no teacher nor portal account holds. */
export function newLoginId(teachers, portalAccounts = []) {
  const taken = new Set([...teachers.map((t) => t.teacherId10), ...portalAccounts.map((a) => a.loginId10)]);
  for (;;) {
    const candidate = String(randomInt(1_000_000_000, 10_000_000_000));
    if (!taken.has(candidate)) return candidate;
  }
}

/** ENS-nnnn, one past the highest code given. */
export function newTeacherCode(teachers) {
  const numbers = teachers
    .map((t) => /^ENS-(\d+)$/.exec(t.teacherCode ?? '')?.[1])
    .filter(Boolean)
    .map(Number);
  return `ENS-${String(Math.max(0, ...numbers) + 1).padStart(4, '0')}`;
}

/** A new six-digit password: only its hash is kept. */
export function issuePassword(account, now = Date.now()) {
  const password = String(randomInt(0, 1_000_000)).padStart(6, '0');
  account.passwordHash = hashPassword(password);
  account.passwordExpiresAt = iso(now + TEACHER_PASSWORD_LIFETIME_MS);
  return password;
}

/**
 * Checks the fields of a create input, or of an update of `current`, and gives the
 * values to store. An update stands for the whole form: optional fields it leaves
 * out are cleared, required ones it leaves out keep their value.
 * `subjects`: those of the school; `files`: the stored files, for the photo.
 */
export function teacherFields(input, current, { subjects, files }) {
  const has = (field) => input[field] !== undefined;
  const next = {};
  for (const [field, limit] of Object.entries(LIMITS)) {
    if (has(field) && text(input[field]).length > limit)
      throw badInput(`Le champ ${field} ne peut pas dépasser ${limit} caractères`);
  }

  for (const [field, message] of [
    ['firstName', 'Le prénom est requis'],
    ['lastName', 'Le nom est requis'],
  ]) {
    if (!current || has(field)) {
      if (!text(input[field])) throw badInput(message);
      next[field] = text(input[field]);
    }
  }

  if (!current || has('gender')) {
    const gender = text(input.gender) || (current ? '' : 'M');
    if (gender !== 'M' && gender !== 'F') throw badInput('Le sexe doit être M ou F');
    next.gender = gender;
  }

  if (!current || has('phone')) {
    const phone = text(input.phone);
    if (!phone) throw badInput('Le téléphone est requis');
    if (!PHONE.test(phone)) throw badInput('Format de téléphone invalide');
    next.phone = phone;
  }

  const email = text(input.email);
  if (email && !EMAIL.test(email)) throw badInput("Format d'email invalide");
  next.email = email || null;

  for (const field of [
    'postName',
    'birthPlace',
    'provinceOrigine',
    'streetNumber',
    'streetName',
    'neighborhood',
    'address',
  ])
    next[field] = text(input[field]) || null;
  next.commune = text(input.commune) || null;

  next.birthDate = null;
  if (text(input.birthDate)) {
    const birth = parseDay(input.birthDate);
    if (!birth || birth.getTime() > Date.now()) throw badInput('Date de naissance invalide');
    const age = new Date().getUTCFullYear() - birth.getUTCFullYear();
    if (age < MIN_AGE) throw badInput(`L'enseignant doit avoir au moins ${MIN_AGE} ans`);
    if (age > MAX_AGE) throw badInput(`L'âge maximum est de ${MAX_AGE} ans`);
    next.birthDate = birth.toISOString();
  }

  const photoUrl = text(input.photoUrl);
  if (photoUrl && photoUrl !== current?.photoUrl && !storedTeacherFile(photoUrl, files))
    throw badInput("La photo doit être un fichier envoyé par l'upload");
  next.photoUrl = photoUrl || '';

  if (!current || has('category')) {
    const category = text(input.category) || (current ? '' : 'ENSEIGNANT_TITULAIRE');
    if (!TEACHER_CATEGORIES.includes(category)) throw badInput('Catégorie inconnue');
    next.category = category;
  }
  const contractType = has('contractType') ? text(input.contractType) : (current?.contractType ?? 'CDI');
  if (!CONTRACT_TYPES.has(contractType)) throw badInput('Type de contrat inconnu');
  next.contractType = contractType;

  let start = null;
  if (text(input.contractStartDate)) {
    start = parseDay(input.contractStartDate);
    if (!start) throw badInput('Date de début de contrat invalide');
  }
  let end = null;
  if (contractType !== 'CDI' && text(input.contractEndDate)) {
    end = parseDay(input.contractEndDate);
    if (!end) throw badInput('Date de fin de contrat invalide');
  }
  if (contractType === 'CDD' && !end) throw badInput('La date de fin est requise pour un CDD');
  if (start && end && end.getTime() <= start.getTime())
    throw badInput('La date de fin doit être après la date de début');
  next.contractStartDate = start?.toISOString() ?? null;
  next.contractEndDate = end?.toISOString() ?? null;

  if (!current || has('maxHoursPerWeek')) {
    const hours = input.maxHoursPerWeek ?? (current ? null : 24);
    if (hours === null || !Number.isFinite(hours) || hours < 1)
      throw badInput('La charge horaire doit être positive');
    if (hours > 40) throw badInput('La charge horaire maximale est de 40h');
    next.maxHoursPerWeek = hours;
  }

  const salary = input.salary ?? null;
  if (salary !== null && (!Number.isFinite(salary) || salary < 0))
    throw badInput('Le salaire ne peut pas être négatif');
  next.salary = salary || null;

  const paymentMode = text(input.paymentMode);
  if (paymentMode && !PAYMENT_MODES.has(paymentMode)) throw badInput('Mode de paiement inconnu');
  next.paymentMode = paymentMode || null;

  const subjectIds = [...new Set(input.subjectIds ?? [])];
  for (const id of subjectIds)
    if (!subjects.some((s) => s.id === id)) throw badInput(`Matière introuvable : ${id}`);
  next.subjectIds = subjectIds;
  next.speciality =
    text(input.speciality) ||
    subjectIds.map((id) => subjects.find((s) => s.id === id).name).join(', ') ||
    null;
  return next;
}

/** The same e-mail, or the same full name with the same birth date, is refused among `others`. */
export function checkDuplicate(others, fields) {
  if (fields.email) {
    const same = others.find((t) => fold(t.email) === fold(fields.email));
    if (same) throw badInput(`L'email ${fields.email} est déjà utilisé par ${fullName(same)}`);
  }
  const name = fold(fullName(fields));
  const twin = others.find(
    (t) => fold(fullName(t)) === name && (t.birthDate ?? null) === (fields.birthDate ?? null),
  );
  if (twin) throw badInput(`Un enseignant identique existe déjà : ${fullName(twin)} (${twin.teacherCode})`);
}

/**
 * One page of the school's teachers, by name: archived teachers leave the list unless asked
 * for by their status; the statistics count the whole school whatever the filter.
 */
export function teacherListPage(school, filter) {
  const present = school.filter((t) => t.status !== 'ARCHIVE');
  const search = fold(filter.search);
  const matching = (filter.status ? school.filter((t) => t.status === filter.status) : present)
    .filter((t) => !filter.category || t.category === filter.category)
    .filter(
      (t) =>
        !search ||
        [fullName(t), `${t.firstName} ${t.lastName}`, t.email, t.teacherCode].some((v) =>
          fold(v).includes(search),
        ) ||
        (t.phone ?? '').includes(text(filter.search)),
    )
    .sort(
      (a, b) =>
        a.lastName.localeCompare(b.lastName, 'fr', { sensitivity: 'base' }) ||
        a.firstName.localeCompare(b.firstName, 'fr', { sensitivity: 'base' }) ||
        a.id.localeCompare(b.id),
    );
  const skip = Math.max(0, filter.skip ?? 0);
  const take = Math.min(MAX_PAGE, Math.max(0, filter.take ?? 20));
  const count = (pred) => present.filter(pred).length;
  return {
    teachers: matching.slice(skip, skip + take),
    total: matching.length,
    skip,
    take,
    hasMore: skip + take < matching.length,
    stats: {
      total: present.length,
      actif: count((t) => t.status === 'ACTIF'),
      enConge: count((t) => t.status === 'EN_CONGE'),
      suspendu: count((t) => t.status === 'SUSPENDU'),
      archive: school.filter((t) => t.status === 'ARCHIVE').length,
      titulaires: count((t) => t.category === 'ENSEIGNANT_TITULAIRE'),
      vacataires: count((t) => t.category === 'ENSEIGNANT_VACATAIRE'),
      stagiaires: count((t) => t.category === 'ENSEIGNANT_STAGIAIRE'),
    },
  };
}

/**
 * The records of documents attached to a teacher; each names an uploaded file, whose size
 * and type are what was stored, not what the page says of them. All or none.
 */
export function teacherDocumentRecords(documents, { teacherId, uploadedBy, files, nextId, now }) {
  if (documents.length === 0) throw badInput('Aucun document à ajouter');
  return documents.map((d) => {
    const type = text(d.type) || 'AUTRE';
    if (!DOCUMENT_TYPES.has(type)) throw badInput(`Type de document inconnu : ${type}`);
    const name = text(d.name);
    if (!name) throw badInput('Le nom du document est requis');
    if (name.length > 200) throw badInput('Le nom du document ne peut pas dépasser 200 caractères');
    const file = storedTeacherFile(text(d.url), files);
    if (!file) throw badInput(`Fichier introuvable pour le document ${name}`);
    let expiresAt = null;
    if (text(d.expiresAt)) {
      const day = parseDay(d.expiresAt);
      if (!day) throw badInput(`Date d'expiration invalide pour le document ${name}`);
      expiresAt = day.toISOString();
    }
    return {
      id: nextId(),
      teacherId,
      type,
      name,
      description: text(d.description) || null,
      url: text(d.url),
      fileSize: file.bytes.length,
      mimeType: file.type,
      uploadedAt: file.uploadedAt ?? now,
      expiresAt,
      uploadedBy,
      isVerified: false,
      verifiedAt: null,
      verifiedBy: null,
      createdAt: now,
      updatedAt: now,
    };
  });
}

export const mayEditPermissions = (role) => PERMISSION_EDITORS.has(role);

/** The pages given to a staff account: at least one, each offered or already held by it. */
export function permittedPages(pages, account) {
  const given = [...new Set(pages.map(text).filter(Boolean))];
  if (given.length === 0) throw badInput('Au moins une page doit être autorisée');
  // A key given earlier stays acceptable even if it is no longer offered.
  const unknown = given.filter((p) => !PAGE_KEYS.includes(p) && !(account.allowedPages ?? []).includes(p));
  if (unknown.length > 0) throw badInput(`Page inconnue : ${unknown.join(', ')}`);
  return given;
}
