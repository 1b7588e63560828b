// Teachers area: the teacher list with its server-side filters, creation with
// portal credentials, edits, archiving and deletion, the teachers' stored
// documents, their sign-in access, and the page permissions of staff accounts.
// A provisional password appears only in the answer that issues it; the state
// keeps its scrypt hash.
import { randomInt } from 'node:crypto';
import { deflateSync } from 'node:zlib';
import { GraphQLError } from 'graphql';
import { hashPassword } from '../passwords.mjs';
import { badInput, unauthenticated } from '../resolvers.mjs';
import { SCHOOL_ID } from '../seed.mjs';

export const sdl = `
extend type Query {
  teacherDocuments(teacherId: String!): [TeacherDocument!]!
  teacherAccessInfo(teacherId: String!): TeacherAccessInfo
  schoolStaffUsers(schoolId: String!): [User!]!
}

extend type Mutation {
  createTeacherWithCredentials(input: CreateTeacherInput!): TeacherWithCredentials!
  updateTeacher(input: UpdateTeacherInput!): Teacher!
  archiveTeacher(id: String!): Teacher!
  deleteTeacher(id: String!): Teacher!
  addTeacherDocuments(input: CreateMultipleTeacherDocumentsInput!): [TeacherDocument!]!
  regenerateTeacherCredentials(teacherId: String!): TeacherWithCredentials!
  updateStaffPermissions(input: UpdateStaffPermissionsInput!): User!
}

type TeacherDocument {
  id: ID!
  teacherId: String!
  type: String!
  name: String!
  description: String
  url: String
  fileSize: Int
  mimeType: String
  uploadedAt: DateTime
  expiresAt: DateTime
  uploadedBy: String
  isVerified: Boolean!
  verifiedAt: DateTime
  verifiedBy: String
  isExpired: Boolean!
  isExpiringSoon: Boolean!
  createdAt: DateTime
  updatedAt: DateTime
}

type TeacherWithCredentials {
  teacher: Teacher!
  loginId: String!
  provisionalPassword: String!
  passwordExpiresAt: DateTime!
}

type TeacherAccessInfo {
  loginId: String
  passwordExpiresAt: DateTime
  canRegenerate: Boolean!
  nextRegenerationAt: DateTime
}

# Staff accounts carry their profile beside the session fields.
extend type User {
  firstName: String
  lastName: String
  phone: String
  jobTitle: String
  isActive: Boolean
  createdAt: DateTime
}

input CreateTeacherInput {
  schoolId: String!
  firstName: String!
  lastName: String!
  postName: String
  gender: String
  birthDate: DateTime
  birthPlace: String
  provinceOrigine: String
  phone: String
  email: String
  streetNumber: String
  streetName: String
  neighborhood: String
  commune: String
  address: String
  photoUrl: String
  category: String
  contractType: String
  contractStartDate: DateTime
  contractEndDate: DateTime
  salary: Float
  paymentMode: String
  maxHoursPerWeek: Float
  speciality: String
  subjectIds: [String!]
}

"""
The teacher form's whole record: an optional field it leaves out is cleared,
since the form leaves out the fields the user emptied. Status and hours stay.
"""
input UpdateTeacherInput {
  id: String!
  firstName: String
  lastName: String
  postName: String
  gender: String
  birthDate: DateTime
  birthPlace: String
  provinceOrigine: String
  phone: String
  email: String
  streetNumber: String
  streetName: String
  neighborhood: String
  commune: String
  address: String
  photoUrl: String
  category: String
  contractType: String
  contractStartDate: DateTime
  contractEndDate: DateTime
  salary: Float
  paymentMode: String
  maxHoursPerWeek: Float
  speciality: String
  subjectIds: [String!]
}

input CreateMultipleTeacherDocumentsInput {
  teacherId: String!
  documents: [TeacherDocumentInput!]!
}

input TeacherDocumentInput {
  type: String
  name: String!
  url: String!
  fileSize: Int
  mimeType: String
  description: String
  expiresAt: DateTime
}

input UpdateStaffPermissionsInput {
  userId: String!
  allowedPages: [String!]!
}
`;

const MINUTE = 60 * 1000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
/** What the form tells the administrator: the provisional password works for 24 hours. */
export const TEACHER_PASSWORD_LIFETIME_MS = DAY;
/** One new provisional password per teacher and per hour. */
export const TEACHER_REGENERATION_COOLDOWN_MS = HOUR;
const EXPIRING_SOON_DAYS = 30;
const MAX_PAGE = 100;

export const TEACHER_STATUSES = ['ACTIF', 'EN_CONGE', 'SUSPENDU', 'DEMISSIONNAIRE', 'LICENCIE', 'ARCHIVE'];
export const TEACHER_CATEGORIES = [
  'ENSEIGNANT_TITULAIRE',
  'ENSEIGNANT_VACATAIRE',
  'ENSEIGNANT_STAGIAIRE',
  'PERSONNEL_ADMINISTRATIF',
  'PERSONNEL_SOUTIEN',
  'PERSONNEL_TECHNIQUE',
  'PERSONNEL_SERVICE',
];
const CONTRACT_TYPES = new Set(['CDI', 'CDD', 'VACATAIRE', 'STAGE']);
const PAYMENT_MODES = new Set(['CASH', 'BANK_TRANSFER', 'MOBILE_MONEY', 'CHECK']);
const DOCUMENT_TYPES = new Set([
  'PIECE_IDENTITE',
  'DIPLOME',
  'CERTIFICAT_MEDICAL',
  'CASIER_JUDICIAIRE',
  'CONTRAT',
  'CV',
  'ATTESTATION_TRAVAIL',
  'PHOTO',
  'AUTRE',
]);
/** The page keys a staff account may be given. */
export const PAGE_KEYS = [
  'dashboard',
  'students',
  'classes',
  'matieres',
  'teachers',
  'parents',
  'schedule',
  'grades',
  'attendance',
  'reports',
  'messaging',
  'finances',
  'analytics',
  'calendar',
  'coherence',
];
const PERMISSION_EDITORS = new Set(['SCHOOL_ADMIN', 'DIRECTOR']);

// The same rules as the teacher form.
const PHONE = /^\+?[\d\s-]{9,}$/;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const MIN_AGE = 18;
const MAX_AGE = 70;
const STORED_TEACHER_FILE = /^\/files\/teachers\/([0-9a-f]{24})\/[^/]+$/;

const LIMITS = {
  firstName: 50,
  lastName: 50,
  postName: 50,
  birthPlace: 100,
  provinceOrigine: 100,
  phone: 30,
  email: 120,
  streetNumber: 20,
  streetName: 120,
  neighborhood: 100,
  commune: 100,
  address: 250,
  speciality: 500,
  photoUrl: 1000,
};

const text = (value) => (typeof value === 'string' ? value.trim() : '');
const fold = (value) =>
  text(value)
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/\s+/g, ' ');
const iso = (ms) => new Date(ms).toISOString();
const created = '2024-08-20T08:00:00.000Z';

/** yyyy-MM-dd (or a full ISO date-time) to midnight UTC of that day; null when not a real date. */
function parseDay(value) {
  const match = /^(\d{4})-(\d{2})-(\d{2})(?:T[\d:.]+(?:Z|[+-]\d{2}:?\d{2})?)?$/.exec(text(value));
  if (!match) return null;
  const [, y, m, d] = match.map(Number);
  const date = new Date(Date.UTC(y, m - 1, d));
  if (date.getUTCFullYear() !== y || date.getUTCMonth() !== m - 1 || date.getUTCDate() !== d) return null;
  return date;
}

/** Expired once the expiry day is past; expiring soon within 30 days. */
export function documentExpiry(expiresAt, now = Date.now()) {
  if (!expiresAt) return { isExpired: false, isExpiringSoon: false };
  const days = Math.ceil((Date.parse(expiresAt) - now) / DAY);
  return { isExpired: days < 0, isExpiringSoon: days >= 0 && days <= EXPIRING_SOON_DAYS };
}

// ---------------------------------------------------------------------------
// Demo files: small real PDFs and PNGs, so the viewer has something to show.

function pdfText(value) {
  return value.replace(/[\\()]/g, (c) => `\\${c}`);
}

/** A PDF of A4 pages, each a list of lines in Helvetica. */
export function makePdf(pages) {
  const objects = [];
  const add = (body) => objects.push(body) && objects.length;
  const catalog = add(null);
  const pagesId = add(null);
  const font = add('<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>');
  const kids = pages.map((lines) => {
    const commands = lines
      .map((line, i) => `BT /F1 ${i === 0 ? 20 : 12} Tf 72 ${770 - i * 28} Td (${pdfText(line)}) Tj ET`)
      .join('\n');
    const content = Buffer.from(commands, 'latin1');
    const contentId = add(
      Buffer.concat([
        Buffer.from(`<< /Length ${content.length} >>\nstream\n`),
        content,
        Buffer.from('\nendstream'),
      ]),
    );
    return add(
      `<< /Type /Page /Parent ${pagesId} 0 R /MediaBox [0 0 595 842] /Contents ${contentId} 0 R /Resources << /Font << /F1 ${font} 0 R >> >> >>`,
    );
  });
  objects[catalog - 1] = `<< /Type /Catalog /Pages ${pagesId} 0 R >>`;
  objects[pagesId - 1] =
    `<< /Type /Pages /Kids [${kids.map((k) => `${k} 0 R`).join(' ')}] /Count ${kids.length} >>`;

  const chunks = [Buffer.from('%PDF-1.4\n')];
  let offset = chunks[0].length;
  const offsets = [];
  objects.forEach((body, i) => {
    const chunk = Buffer.concat([
      Buffer.from(`${i + 1} 0 obj\n`),
      Buffer.isBuffer(body) ? body : Buffer.from(body, 'latin1'),
      Buffer.from('\nendobj\n'),
    ]);
    offsets.push(offset);
    offset += chunk.length;
    chunks.push(chunk);
  });
  const xref = [
    'xref',
    `0 ${objects.length + 1}`,
    '0000000000 65535 f ',
    ...offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n `),
    'trailer',
    `<< /Size ${objects.length + 1} /Root ${catalog} 0 R >>`,
    'startxref',
    String(offset),
    '%%EOF',
  ].join('\n');
  chunks.push(Buffer.from(`${xref}\n`));
  return Buffer.concat(chunks);
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function pngChunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

/** A PNG of a disc of one colour on another: enough for a portrait or a scanned card. */
export function makePng(width, height, [r, g, b], [br, bg, bb] = [241, 245, 249]) {
  const rows = [];
  const cx = width / 2;
  const cy = height / 2;
  const radius = Math.min(width, height) * 0.4;
  for (let y = 0; y < height; y++) {
    const row = Buffer.alloc(1 + width * 3);
    for (let x = 0; x < width; x++) {
      const inside = (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2;
      row.set(inside ? [r, g, b] : [br, bg, bb], 1 + x * 3);
    }
    rows.push(row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', header),
    pngChunk('IDAT', deflateSync(Buffer.concat(rows))),
    pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

/** Where the service answers: seeded files need an absolute address before any request arrives. */
const publicOrigin = () => `http://127.0.0.1:${Number.parseInt(process.env.PORT ?? '', 10) || 3000}`;

// ---------------------------------------------------------------------------

export function seed(data) {
  const now = Date.now();
  data.files ??= new Map();
  data.teachersArea = { sequence: 1 };
  const origin = publicOrigin();

  const store = (n, fileName, type, bytes, uploadedAt) => {
    const id = `7eac0000000000000000${String(n).padStart(4, '0')}`;
    data.files.set(id, {
      id,
      folder: 'teachers',
      fileName,
      documentType: null,
      type,
      bytes,
      uploadedBy: 'usr-admin',
      uploadedAt,
    });
    return {
      url: `${origin}/files/teachers/${id}/${encodeURIComponent(fileName)}`,
      size: bytes.length,
      type,
    };
  };

  const details = {
    'tch-1': {
      streetNumber: '24',
      streetName: 'Avenue Kabambare',
      neighborhood: 'Matonge',
      commune: 'Kalamu',
      address: '24, Avenue Kabambare, Q/Matonge, C/Kalamu, Kinshasa',
      lastLoginAt: iso(now - 2 * DAY),
      subjectIds: ['sub-math'],
    },
    'tch-2': {
      streetNumber: '5',
      streetName: 'Rue Lokele',
      commune: 'Gombe',
      address: '5, Rue Lokele, C/Gombe, Kinshasa',
      subjectIds: ['sub-fr'],
    },
    'tch-3': {
      streetNumber: '112',
      streetName: 'Boulevard Lumumba',
      neighborhood: 'Kingabwa',
      commune: 'Limete',
      address: '112, Boulevard Lumumba, Q/Kingabwa, C/Limete, Kinshasa',
      contractType: 'CDD',
      contractStartDate: '2024-09-02T00:00:00.000Z',
      contractEndDate: '2025-07-02T00:00:00.000Z',
      paymentMode: 'MOBILE_MONEY',
      salary: 300,
      subjectIds: ['sub-phys'],
    },
    'tch-4': {
      streetNumber: '3',
      streetName: 'Avenue de la Paix',
      commune: 'Lemba',
      address: '3, Avenue de la Paix, C/Lemba, Kinshasa',
      contractType: 'STAGE',
      contractStartDate: '2024-09-02T00:00:00.000Z',
      // The internship ends within the coming weeks, whatever today is.
      contractEndDate: new Date(Math.floor((now + 45 * DAY) / DAY) * DAY).toISOString(),
      salary: 150,
      paymentMode: 'CASH',
      subjectIds: ['sub-hist'],
    },
  };
  for (const t of data.teachers) Object.assign(t, { subjectIds: [] }, details[t.id] ?? {});

  const portrait = store(
    1,
    'portrait-tshibanda.png',
    'image/png',
    makePng(160, 160, [124, 58, 237]),
    created,
  );
  const tshibanda = data.teachers.find((t) => t.id === 'tch-2');
  if (tshibanda) tshibanda.photoUrl = portrait.url;

  const day = (offsetDays) => new Date(Math.floor((now + offsetDays * DAY) / DAY) * DAY).toISOString();
  const doc = (id, teacherId, type, name, file, extra = {}) => ({
    id,
    teacherId,
    type,
    name,
    description: null,
    url: file?.url ?? null,
    fileSize: file?.size ?? null,
    mimeType: file?.type ?? null,
    uploadedAt: created,
    expiresAt: null,
    uploadedBy: 'usr-admin',
    isVerified: false,
    verifiedAt: null,
    verifiedBy: null,
    createdAt: created,
    updatedAt: created,
    ...extra,
  });
  const verified = { isVerified: true, verifiedAt: '2024-08-22T10:00:00.000Z', verifiedBy: 'usr-admin' };
  data.teacherDocuments = [
    doc(
      'tdoc-1',
      'tch-1',
      'DIPLOME',
      'Licence en Mathématiques.pdf',
      store(
        2,
        'licence-mathematiques.pdf',
        'application/pdf',
        makePdf([
          [
            'Université de Kinshasa',
            'Diplôme de Licence en Sciences Mathématiques',
            'Décerné à Jean-Pierre Mukendi Kabasele',
            'Promotion 2008',
          ],
          ['Relevé des notes', 'Algèbre : 16/20', 'Analyse : 15/20', 'Géométrie : 17/20'],
        ]),
        created,
      ),
      verified,
    ),
    doc(
      'tdoc-2',
      'tch-1',
      'PIECE_IDENTITE',
      "Carte d'électeur.png",
      store(3, 'carte-electeur.png', 'image/png', makePng(320, 200, [30, 58, 138]), created),
      { expiresAt: day(20), ...verified },
    ),
    doc(
      'tdoc-3',
      'tch-1',
      'CONTRAT',
      'Contrat CDI signé.pdf',
      store(
        4,
        'contrat-cdi.pdf',
        'application/pdf',
        makePdf([
          [
            'Contrat de travail à durée indéterminée',
            'Institut Lumière de Kinshasa',
            'Enseignant : Jean-Pierre Mukendi Kabasele',
            'Prise de fonction : 1er septembre 2020',
          ],
        ]),
        created,
      ),
    ),
    doc(
      'tdoc-4',
      'tch-2',
      'CERTIFICAT_MEDICAL',
      'Certificat médical 2023.pdf',
      store(
        5,
        'certificat-medical-2023.pdf',
        'application/pdf',
        makePdf([
          ['Certificat médical', "Apte à l'enseignement", 'Marie-Claire Tshibanda Ngalula', 'Valable un an'],
        ]),
        created,
      ),
      { expiresAt: day(-40) },
    ),
    doc(
      'tdoc-5',
      'tch-2',
      'CV',
      'CV Marie-Claire Tshibanda.pdf',
      store(
        6,
        'cv-tshibanda.pdf',
        'application/pdf',
        makePdf([
          ['Curriculum vitae', 'Marie-Claire Tshibanda Ngalula', 'Professeure de français depuis 2012'],
        ]),
        created,
      ),
    ),
    // The original stays on paper at the secretariat: no stored file.
    doc('tdoc-6', 'tch-3', 'CASIER_JUDICIAIRE', 'Extrait de casier judiciaire', null, {
      description: 'Original papier au secrétariat',
    }),
  ];

  // Portal accounts of the teachers (the mobile application). Mukendi chose his
  // own password; Tshibanda never used her last one; Kalala got a new one just now.
  const account = (teacherId, extra = {}) => ({
    teacherId,
    loginId10: data.teachers.find((t) => t.id === teacherId)?.teacherId10,
    passwordHash: null,
    passwordExpiresAt: null,
    lastRegeneratedAt: null,
    ...extra,
  });
  data.teacherAccounts = [
    account('tch-1'),
    account('tch-2', { passwordExpiresAt: iso(now - 2 * DAY), lastRegeneratedAt: iso(now - 3 * DAY) }),
    account('tch-3'),
    account('tch-4', {
      passwordExpiresAt: iso(now - 20 * MINUTE + TEACHER_PASSWORD_LIFETIME_MS),
      lastRegeneratedAt: iso(now - 20 * MINUTE),
    }),
  ].filter((a) => a.loginId10);

  // Profiles of the staff accounts of the school.
  data.staffProfiles = {
    'usr-secretariat': {
      firstName: 'Henriette',
      lastName: 'Mavungu',
      phone: '+243 818 200 300',
      jobTitle: 'Secrétaire de direction',
      createdAt: '2024-08-26T09:00:00.000Z',
    },
    'usr-nouveau': {
      firstName: 'Didier',
      lastName: 'Lokwa',
      phone: null,
      jobTitle: 'Censeur',
      createdAt: '2024-11-02T14:15:00.000Z',
    },
    'usr-ancien': {
      firstName: 'Gaston',
      lastName: 'Mpiana',
      phone: '+243 997 100 200',
      jobTitle: null,
      createdAt: '2023-09-01T08:00:00.000Z',
    },
    'usr-admin': { firstName: 'Clémentine', lastName: 'Bokele', jobTitle: 'Administratrice', phone: null },
    'usr-prefet': { firstName: 'Norbert', lastName: 'Kasongo', jobTitle: 'Préfet des études', phone: null },
  };
}

export function createResolvers(service) {
  const db = () => service.state.data;
  const requireUser = (ctx) => {
    if (!ctx.user) throw unauthenticated();
    return ctx.user;
  };
  const forbidden = (message = 'Accès refusé à cette école') =>
    new GraphQLError(message, { extensions: { code: 'FORBIDDEN' } });
  const notFound = (message) => new GraphQLError(message, { extensions: { code: 'NOT_FOUND' } });
  const nowIso = () => new Date().toISOString();

  const teacherOf = (user, id) => db().teachers.find((t) => t.id === id && t.schoolId === user.schoolId);
  const findTeacher = (user, id) => {
    const teacher = teacherOf(user, id);
    if (!teacher) throw notFound('Enseignant introuvable');
    return teacher;
  };
  const accountOf = (teacherId) => db().teacherAccounts.find((a) => a.teacherId === teacherId) ?? null;
  const schoolSubjects = (user) => db().subjects.filter((s) => !s.schoolId || s.schoolId === user.schoolId);
  const fullName = (t) => [t.lastName, t.postName, t.firstName].filter((x) => text(x)).join(' ');

  function storedTeacherFile(address) {
    let parsed;
    try {
      parsed = new URL(address);
    } catch {
      return null;
    }
    if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') return null;
    const match = STORED_TEACHER_FILE.exec(parsed.pathname);
    const file = match ? db().files?.get(match[1]) : undefined;
    return file && file.folder === 'teachers' ? file : null;
  }

  function accessOf(teacher) {
    const acc = accountOf(teacher.id);
    if (!acc)
      return { loginId: null, passwordExpiresAt: null, canRegenerate: false, nextRegenerationAt: null };
    const next = acc.lastRegeneratedAt
      ? Date.parse(acc.lastRegeneratedAt) + TEACHER_REGENERATION_COOLDOWN_MS
      : 0;
    const waiting = next > Date.now();
    return {
      loginId: acc.loginId10,
      passwordExpiresAt: acc.passwordExpiresAt,
      canRegenerate: !waiting && teacher.status !== 'ARCHIVE',
      nextRegenerationAt: waiting ? iso(next) : null,
    };
  }

  function newLoginId() {
    const taken = new Set([
      ...db().teachers.map((t) => t.teacherId10),
      ...(db().portalAccounts ?? []).map((a) => a.loginId10),
    ]);
    for (;;) {
      const candidate = String(randomInt(1_000_000_000, 10_000_000_000));
      if (!taken.has(candidate)) return candidate;
    }
  }

  function newTeacherCode() {
    const numbers = db()
      .teachers.map((t) => /^ENS-(\d+)$/.exec(t.teacherCode ?? '')?.[1])
      .filter(Boolean)
      .map(Number);
    return `ENS-${String(Math.max(0, ...numbers) + 1).padStart(4, '0')}`;
  }

  /** A new six-digit password: only its hash is kept. */
  function issuePassword(acc) {
    const password = String(randomInt(0, 1_000_000)).padStart(6, '0');
    const now = Date.now();
    acc.passwordHash = hashPassword(password);
    acc.passwordExpiresAt = iso(now + TEACHER_PASSWORD_LIFETIME_MS);
    return password;
  }

  /**
   * Checks the fields of a create input, or of an update of `current`, and gives the
   * values to store. An update stands for the whole form: optional fields it leaves
   * out are cleared, required ones it leaves out keep their value.
   */
  function teacherFields(user, input, current) {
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
    if (photoUrl && photoUrl !== current?.photoUrl && !storedTeacherFile(photoUrl))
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

    const subjects = schoolSubjects(user);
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

  function checkDuplicate(user, fields, selfId = null) {
    const others = db().teachers.filter((t) => t.schoolId === user.schoolId && t.id !== selfId);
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

  const staffUsers = (user) =>
    service.state.accounts.filter((a) => a.role === 'SCHOOL_STAFF' && user.schoolId === SCHOOL_ID);
  const profileOf = (id) => db().staffProfiles?.[id] ?? {};
  const staffView = (a) => ({
    id: a.id,
    email: a.email,
    role: a.role,
    schoolId: SCHOOL_ID,
    allowedPages: a.allowedPages ?? [],
    ...profileOf(a.id),
  });

  return {
    Query: {
      // Archived teachers leave the list unless asked for by their status.
      teachers: (_s, { filter }, ctx) => {
        const user = requireUser(ctx);
        const school =
          filter.schoolId == null || filter.schoolId === user.schoolId
            ? db().teachers.filter((t) => t.schoolId === user.schoolId)
            : [];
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
      },
      teacherDocuments: (_s, { teacherId }, ctx) => {
        const teacher = findTeacher(requireUser(ctx), teacherId);
        return db().teacherDocuments.filter((d) => d.teacherId === teacher.id);
      },
      teacherAccessInfo: (_s, { teacherId }, ctx) => accessOf(findTeacher(requireUser(ctx), teacherId)),
      schoolStaffUsers: (_s, { schoolId }, ctx) => {
        const user = requireUser(ctx);
        if (schoolId !== user.schoolId) return [];
        return staffUsers(user)
          .map(staffView)
          .sort(
            (a, b) =>
              (a.lastName ?? '').localeCompare(b.lastName ?? '', 'fr', { sensitivity: 'base' }) ||
              (a.firstName ?? '').localeCompare(b.firstName ?? '', 'fr', { sensitivity: 'base' }),
          );
      },
    },
    Mutation: {
      createTeacherWithCredentials: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        if (input.schoolId !== user.schoolId) throw forbidden();
        const fields = teacherFields(user, input, null);
        checkDuplicate(user, fields);
        const now = nowIso();
        const id = `tch-n-${db().teachersArea.sequence++}`;
        const teacher = {
          id,
          userId: `usr-${id}`,
          schoolId: user.schoolId,
          teacherCode: newTeacherCode(),
          teacherId10: newLoginId(),
          ...fields,
          status: 'ACTIF',
          currentHoursPerWeek: 0,
          createdBy: user.id,
          lastLoginAt: null,
          createdAt: now,
          updatedAt: now,
        };
        const acc = {
          teacherId: id,
          loginId10: teacher.teacherId10,
          passwordHash: null,
          passwordExpiresAt: null,
          lastRegeneratedAt: null,
        };
        const provisionalPassword = issuePassword(acc);
        db().teachers.push(teacher);
        db().teacherAccounts.push(acc);
        db().activity?.unshift({
          type: 'TEACHER',
          description: 'Enseignant ajouté',
          entityName: `${teacher.firstName} ${teacher.lastName}`,
          date: now,
        });
        return {
          teacher,
          loginId: acc.loginId10,
          provisionalPassword,
          passwordExpiresAt: acc.passwordExpiresAt,
        };
      },
      updateTeacher: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const teacher = findTeacher(user, input.id);
        const { id: _id, ...rest } = input;
        const fields = teacherFields(user, rest, teacher);
        checkDuplicate(user, { ...teacher, ...fields }, teacher.id);
        Object.assign(teacher, fields, { updatedAt: nowIso() });
        return teacher;
      },
      archiveTeacher: (_s, { id }, ctx) => {
        const teacher = findTeacher(requireUser(ctx), id);
        if (teacher.status === 'ARCHIVE') throw badInput('Cet enseignant est déjà archivé');
        Object.assign(teacher, { status: 'ARCHIVE', updatedAt: nowIso() });
        return teacher;
      },
      deleteTeacher: (_s, { id }, ctx) => {
        const teacher = findTeacher(requireUser(ctx), id);
        const d = db();
        d.teachers = d.teachers.filter((t) => t.id !== teacher.id);
        d.teacherDocuments = d.teacherDocuments.filter((doc) => doc.teacherId !== teacher.id);
        d.teacherAccounts = d.teacherAccounts.filter((a) => a.teacherId !== teacher.id);
        // Classes and programmes lose their teacher rather than point at nobody.
        for (const c of d.classes) if (c.titulaireId === teacher.id) c.titulaireId = null;
        for (const cs of d.classSubjects) if (cs.teacherId === teacher.id) cs.teacherId = null;
        return teacher;
      },
      addTeacherDocuments: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const teacher = findTeacher(user, input.teacherId);
        if (input.documents.length === 0) throw badInput('Aucun document à ajouter');
        const now = nowIso();
        const prepared = input.documents.map((d) => {
          const type = text(d.type) || 'AUTRE';
          if (!DOCUMENT_TYPES.has(type)) throw badInput(`Type de document inconnu : ${type}`);
          const name = text(d.name);
          if (!name) throw badInput('Le nom du document est requis');
          if (name.length > 200) throw badInput('Le nom du document ne peut pas dépasser 200 caractères');
          const file = storedTeacherFile(text(d.url));
          if (!file) throw badInput(`Fichier introuvable pour le document ${name}`);
          let expiresAt = null;
          if (text(d.expiresAt)) {
            const day = parseDay(d.expiresAt);
            if (!day) throw badInput(`Date d'expiration invalide pour le document ${name}`);
            expiresAt = day.toISOString();
          }
          return {
            id: `tdoc-n-${db().teachersArea.sequence++}`,
            teacherId: teacher.id,
            type,
            name,
            description: text(d.description) || null,
            url: text(d.url),
            // What was stored, not what the page says of it.
            fileSize: file.bytes.length,
            mimeType: file.type,
            uploadedAt: file.uploadedAt ?? now,
            expiresAt,
            uploadedBy: user.id,
            isVerified: false,
            verifiedAt: null,
            verifiedBy: null,
            createdAt: now,
            updatedAt: now,
          };
        });
        db().teacherDocuments.push(...prepared);
        return prepared;
      },
      regenerateTeacherCredentials: (_s, { teacherId }, ctx) => {
        const teacher = findTeacher(requireUser(ctx), teacherId);
        if (teacher.status === 'ARCHIVE')
          throw badInput("Un enseignant archivé ne peut pas recevoir d'identifiants");
        let acc = accountOf(teacher.id);
        if (!acc) {
          acc = {
            teacherId: teacher.id,
            loginId10: teacher.teacherId10 || newLoginId(),
            passwordHash: null,
            passwordExpiresAt: null,
            lastRegeneratedAt: null,
          };
          teacher.teacherId10 = acc.loginId10;
          db().teacherAccounts.push(acc);
        }
        const access = accessOf(teacher);
        if (access.nextRegenerationAt) {
          const when = new Date(access.nextRegenerationAt).toLocaleString('fr-FR', {
            dateStyle: 'short',
            timeStyle: 'short',
            timeZone: 'Africa/Kinshasa',
          });
          throw badInput(`Nouvelle génération possible à partir du ${when}`);
        }
        const provisionalPassword = issuePassword(acc);
        acc.lastRegeneratedAt = nowIso();
        return {
          teacher,
          loginId: acc.loginId10,
          provisionalPassword,
          passwordExpiresAt: acc.passwordExpiresAt,
        };
      },
      updateStaffPermissions: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        if (!PERMISSION_EDITORS.has(user.role))
          throw forbidden('Seuls un administrateur ou un directeur peuvent modifier les permissions');
        const account = staffUsers(user).find((a) => a.id === input.userId);
        if (!account) throw notFound('Membre du personnel introuvable');
        const pages = [...new Set(input.allowedPages.map(text).filter(Boolean))];
        if (pages.length === 0) throw badInput('Au moins une page doit être autorisée');
        // A key given earlier stays acceptable even if it is no longer offered.
        const unknown = pages.filter(
          (p) => !PAGE_KEYS.includes(p) && !(account.allowedPages ?? []).includes(p),
        );
        if (unknown.length > 0) throw badInput(`Page inconnue : ${unknown.join(', ')}`);
        account.allowedPages = pages;
        return staffView(account);
      },
    },
    TeacherDocument: {
      isExpired: (d) => documentExpiry(d.expiresAt).isExpired,
      isExpiringSoon: (d) => documentExpiry(d.expiresAt).isExpiringSoon,
    },
    User: {
      firstName: (u) => u.firstName ?? profileOf(u.id).firstName ?? null,
      lastName: (u) => u.lastName ?? profileOf(u.id).lastName ?? null,
      phone: (u) => u.phone ?? profileOf(u.id).phone ?? null,
      jobTitle: (u) => u.jobTitle ?? profileOf(u.id).jobTitle ?? null,
      isActive: (u) => {
        const account = service.state.accounts.find((a) => a.id === u.id);
        return account ? !account.disabled : null;
      },
      createdAt: (u) => u.createdAt ?? profileOf(u.id).createdAt ?? null,
    },
  };
}
