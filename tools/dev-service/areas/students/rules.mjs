// The students area's rules as the remote service applies them: the values it accepts, the
// limits of each field with its message, the phone rule and the provisional passwords.
import { randomInt } from 'node:crypto';
import { badInput } from '../../resolvers.mjs';

export const HOUR = 3600 * 1000;
export const DAY = 24 * HOUR;
/** A provisional password works for a week. */
export const PROVISIONAL_PASSWORD_LIFETIME_MS = 7 * DAY;
/** One regeneration per person and per day. */
export const REGENERATION_COOLDOWN_MS = DAY;

export const GENDERS = new Set(['M', 'F']);
export const ENTRY_MOTIVES = new Set(['NOUVEAU', 'TRANSFERT', 'REDOUBLANT', 'REINTEGRATION']);
export const PAYMENT_MODES = new Set(['CASH', 'MOBILE_MONEY', 'BANK_TRANSFER']);
export const NATIONAL_ID_TYPES = new Set(['CARTE_ELECTEUR', 'PASSEPORT', 'AUTRE']);
export const RELATIONSHIP_LABELS = {
  PERE: 'Père',
  MERE: 'Mère',
  TUTEUR: 'Tuteur légal',
  TUTRICE: 'Tutrice légale',
  GRAND_PERE: 'Grand-père',
  GRAND_MERE: 'Grand-mère',
  ONCLE: 'Oncle',
  TANTE: 'Tante',
  FRERE: 'Frère aîné',
  SOEUR: 'Sœur aînée',
  AUTRE: 'Autre',
};
export const BLOOD_GROUP = /^(A|B|AB|O)[+-]$/;
export const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
export const JPEG_DATA_URL = /^data:image\/jpeg;base64,[A-Za-z0-9+/]+={0,2}$/;
export const MAX_PHOTO_CHARS = 700_000;
export const ENROLLMENT_TYPES = { TRANSFERT: 'TRANSFERT_IN', REINTEGRATION: 'REINSCRIPTION' };

// Limits of the edit form, with its messages.
export const LIMITS = {
  firstName: [50, 'Le prénom ne peut pas dépasser 50 caractères'],
  lastName: [50, 'Le nom ne peut pas dépasser 50 caractères'],
  postName: [50, 'Le post-nom ne peut pas dépasser 50 caractères'],
  birthPlace: [100, 'Le lieu de naissance ne peut pas dépasser 100 caractères'],
  birthProvince: [100, 'La province ne peut pas dépasser 100 caractères'],
  nationality: [100, 'La nationalité ne peut pas dépasser 100 caractères'],
  address: [200, "L'adresse ne peut pas dépasser 200 caractères"],
  commune: [100, 'La commune ne peut pas dépasser 100 caractères'],
  city: [100, 'La ville ne peut pas dépasser 100 caractères'],
  province: [100, 'La province ne peut pas dépasser 100 caractères'],
  previousSchool: [200, "Le nom de l'école précédente ne peut pas dépasser 200 caractères"],
  previousResult: [50, 'Le résultat ne peut pas dépasser 50 caractères'],
  previousClass: [100, 'Le nom de la classe ne peut pas dépasser 100 caractères'],
  allergies: [500, 'Les allergies ne peuvent pas dépasser 500 caractères'],
  medicalConditions: [500, 'Les conditions médicales ne peuvent pas dépasser 500 caractères'],
  emergencyContact: [200, "Le contact d'urgence ne peut pas dépasser 200 caractères"],
  notes: [1000, 'Les notes ne peuvent pas dépasser 1000 caractères'],
  paymentReference: [100, 'La référence ne peut pas dépasser 100 caractères'],
};

export const text = (value) => (typeof value === 'string' ? value.trim() : '');
export const orNull = (value) => text(value) || null;
export const digits = (value) => (value ?? '').replace(/\D/g, '');
/** Accents, case and spacing do not tell two names apart. */
export const fold = (value) =>
  text(value)
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/\s+/g, ' ');
export const personName = (p) => [p.lastName, p.postName, p.firstName].filter((x) => text(x)).join(' ');

/** yyyy-MM-dd (or a full ISO date-time) to midnight UTC of that day; null when not a real date. */
export function parseDay(value) {
  const match = /^(\d{4})-(\d{2})-(\d{2})(?:T[\d:.]+(?:Z|[+-]\d{2}:?\d{2})?)?$/.exec(text(value));
  if (!match) return null;
  const [, y, m, d] = match.map(Number);
  const date = new Date(Date.UTC(y, m - 1, d));
  if (date.getUTCFullYear() !== y || date.getUTCMonth() !== m - 1 || date.getUTCDate() !== d) return null;
  return date;
}
export const dayKey = (value) => (value ? String(value).slice(0, 10) : '');

/** The phone rule of the parent form: 243 and 9 digits, 0 and 9 digits, or 9 digits. */
export function isValidPhone(value) {
  const d = digits(value);
  if (d.startsWith('243')) return d.length === 12;
  if (d.startsWith('0')) return d.length === 10;
  return d.length === 9;
}

const PASSWORD_SETS = ['ABCDEFGHJKLMNPQRSTUVWXYZ', 'abcdefghijkmnpqrstuvwxyz', '23456789'];
const PASSWORD_ALPHABET = PASSWORD_SETS.join('');

/** Eight characters without look-alikes (0/O, 1/l/I), at least one of each set. */
export function generateProvisionalPassword() {
  for (;;) {
    const candidate = Array.from(
      { length: 8 },
      () => PASSWORD_ALPHABET[randomInt(PASSWORD_ALPHABET.length)],
    ).join('');
    if (PASSWORD_SETS.every((set) => [...candidate].some((c) => set.includes(c)))) return candidate;
  }
}


export const iso = (ms) => new Date(ms).toISOString();

// ----- checks shared by enrolment and edits -----

export function checkLength(field, value) {
  const limit = LIMITS[field];
  if (limit && value.length > limit[0]) throw badInput(limit[1]);
}

export function checkBirthDate(value) {
  const date = parseDay(value);
  if (!date || date.getTime() > Date.now()) throw badInput('Date de naissance invalide');
  return date.toISOString();
}

export function checkRelationship(value) {
  const r = text(value);
  if (r && !RELATIONSHIP_LABELS[r]) throw badInput(`Lien de parenté inconnu : ${r}`);
  return r || null;
}

export function checkPayment(input) {
  if (
    input.enrollmentFee === null ||
    input.enrollmentFee === undefined ||
    !Number.isFinite(input.enrollmentFee)
  )
    throw badInput('Le montant est requis');
  if (input.enrollmentFee < 0) throw badInput('Le montant doit être positif');
  if (!PAYMENT_MODES.has(input.paymentMode)) throw badInput('Le mode de paiement est requis');
  const reference = text(input.paymentReference);
  checkLength('paymentReference', reference);
  return {
    enrollmentFee: input.enrollmentFee,
    paymentMode: input.paymentMode,
    paymentReference: reference || null,
  };
}
