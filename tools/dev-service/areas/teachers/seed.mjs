// The demo school's teachers: addresses and subjects, stored documents with real files,
// portal accounts in each state, and the profiles of the staff accounts.
import { created, DAY, iso, MINUTE, TEACHER_PASSWORD_LIFETIME_MS } from './records.mjs';
import { makePdf, makePng } from './demoFiles.mjs';

/** Where the service answers: seeded files need an absolute address before any request arrives. */
const publicOrigin = () => `http://127.0.0.1:${Number.parseInt(process.env.PORT ?? '', 10) || 3000}`;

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
