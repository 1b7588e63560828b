// Attendance and discipline area: the day's roll calls of a class with the
// students' marks, the justifications of absences and their review, the
// school's attendance figures and month calendar, and the discipline register:
// incidents with their workflow, sanctions and disciplinary councils.
// Parents are "notified" through the messaging channel NOLKA: the notification
// is recorded in the state and nothing is sent.
import { GraphQLError } from 'graphql';
import { badInput, unauthenticated } from '../resolvers.mjs';
import { makePdf, makePng } from './teachers.mjs';

export const sdl = `
extend type Query {
  attendanceSessions(filters: AttendanceSessionFiltersInput!): [AttendanceSession!]!
  attendanceSession(id: String!): AttendanceSession
  absenceJustifications(filters: AbsenceJustificationFiltersInput!): [AbsenceJustification!]!
  attendanceStats(input: AttendanceStatsInput!): AttendanceStats!
  attendanceHeatmap(input: AttendanceHeatmapInput!): [AttendanceHeatmapDay!]!
  disciplineIncidents(filters: DisciplineIncidentFiltersInput!): [DisciplineIncident!]!
  disciplineIncident(id: String!): DisciplineIncident
}

extend type Mutation {
  createAttendanceSession(input: CreateAttendanceSessionInput!): AttendanceSession!
  saveStudentAttendances(input: SaveStudentAttendancesInput!): AttendanceSession!
  lockAttendanceSession(id: String!): AttendanceSession!
  reviewJustification(id: String!, input: ReviewJustificationInput!): AbsenceJustification!
  createDisciplineIncident(input: CreateDisciplineIncidentInput!): DisciplineIncident!
  validateIncident(id: String!, input: ValidateIncidentInput!): DisciplineIncident!
  approveIncident(id: String!, input: ApproveIncidentInput!): DisciplineIncident!
  closeIncident(id: String!, input: CloseIncidentInput!): DisciplineIncident!
  notifyParent(id: String!, input: NotifyParentInput!): DisciplineIncident!
  issueSanction(input: IssueSanctionInput!): DisciplineSanction!
  updateSanctionStatus(id: String!, input: UpdateSanctionStatusInput!): DisciplineSanction!
  scheduleDisciplineCouncil(input: ScheduleDisciplineCouncilInput!): DisciplineCouncil!
  updateCouncilStatus(id: String!, input: UpdateCouncilStatusInput!): DisciplineCouncil!
  recordCouncilDecision(id: String!, input: RecordCouncilDecisionInput!): DisciplineCouncil!
}

"One roll call of one class on one day (yyyy-MM-dd)."
type AttendanceSession {
  id: ID!
  schoolId: String!
  classId: String!
  teacherId: String
  date: String!
  scheduleSlotId: String
  classSubjectId: String
  "MANUAL_LIST"
  mode: String!
  "IN_PROGRESS while open, COMPLETED once locked"
  status: String!
  totalStudents: Int!
  presentCount: Int!
  absentCount: Int!
  lateCount: Int!
  excusedCount: Int!
  startedAt: DateTime
  completedAt: DateTime
  lockedAt: DateTime
  lockedById: String
  createdAt: DateTime!
  updatedAt: DateTime!
  studentAttendances: [StudentAttendance!]!
}

type StudentAttendance {
  id: ID!
  schoolId: String!
  classId: String!
  studentId: String!
  sessionId: String!
  date: String!
  status: String!
  arrivalTime: String
  departureTime: String
  justificationStatus: String
  recordedById: String
  recordedAt: DateTime
  modifiedById: String
  modifiedAt: DateTime
  notificationSent: Boolean!
  notificationSentAt: DateTime
}

type AbsenceJustification {
  id: ID!
  attendanceId: String!
  schoolId: String!
  classId: String!
  studentId: String!
  absenceDate: String!
  reason: String!
  description: String
  documentUrl: String
  documentName: String
  status: String!
  submittedById: String
  submittedAt: DateTime!
  reviewedById: String
  reviewedAt: DateTime
  reviewNote: String
}

type AttendanceStats {
  schoolId: String!
  totalSessions: Int!
  totalRecords: Int!
  presentCount: Int!
  absentCount: Int!
  lateCount: Int!
  excusedCount: Int!
  attendanceRate: Float!
  byClass: [ClassAttendanceStats!]!
  topAbsentStudents: [StudentAbsenceStats!]!
  teacherStats: [TeacherPresenceStats!]!
}

type ClassAttendanceStats {
  classId: String!
  totalSessions: Int!
  presentCount: Int!
  absentCount: Int!
  lateCount: Int!
  attendanceRate: Float!
}

type StudentAbsenceStats {
  studentId: String!
  absentCount: Int!
  lateCount: Int!
  totalSessions: Int!
}

type TeacherPresenceStats {
  teacherId: String!
  totalRecords: Int!
  presentCount: Int!
  absentCount: Int!
  presenceRate: Float!
}

"One school day of the calendar; presentCount counts late students as present."
type AttendanceHeatmapDay {
  date: String!
  totalStudents: Int!
  presentCount: Int!
  absentCount: Int!
  attendanceRate: Float!
}

input AttendanceSessionFiltersInput {
  schoolId: String!
  classId: String
  date: String
}

input CreateAttendanceSessionInput {
  schoolId: String!
  classId: String!
  date: String!
}

input SaveStudentAttendancesInput {
  sessionId: String!
  attendances: [StudentAttendanceInput!]!
}

input StudentAttendanceInput {
  studentId: String!
  status: String!
  arrivalTime: String
  departureTime: String
}

input AbsenceJustificationFiltersInput {
  schoolId: String!
  status: String
  classId: String
  studentId: String
}

input ReviewJustificationInput {
  status: String!
  reviewNote: String
}

input AttendanceStatsInput {
  schoolId: String!
}

input AttendanceHeatmapInput {
  schoolId: String!
  month: Int!
  year: Int!
  classId: String
}

type DisciplineIncident {
  id: ID!
  schoolId: String!
  studentId: String!
  classId: String!
  "yyyy-MM-dd"
  date: String!
  time: String
  location: String
  reportedById: String!
  incidentType: String!
  severity: Int!
  description: String!
  witnesses: [String!]!
  evidenceUrls: [String!]!
  workflowStatus: String!
  reviewedById: String
  reviewedAt: DateTime
  reviewNote: String
  directorApproval: Boolean
  directorId: String
  directorApprovalDate: DateTime
  directorNote: String
  parentNotified: Boolean!
  parentNotifiedAt: DateTime
  parentNotifiedVia: String
  createdAt: DateTime!
  updatedAt: DateTime!
  closedAt: DateTime
  closedById: String
  closureNote: String
  "The incident's current sanction (the latest one not cancelled)"
  sanction: DisciplineSanction
  "The incident's latest council"
  council: DisciplineCouncil
}

type DisciplineSanction {
  id: ID!
  schoolId: String!
  classId: String!
  studentId: String!
  incidentId: String!
  sanctionType: String!
  severity: Int!
  description: String!
  startDate: DateTime
  endDate: DateTime
  duration: Int
  "yyyy-MM-dd"
  detentionDate: String
  detentionTime: String
  detentionLocation: String
  reparationDescription: String
  issuedById: String!
  issuedAt: DateTime!
  status: String!
  appealNote: String
  appealDate: DateTime
  documentGenerated: Boolean!
  documentUrl: String
  documentType: String
  parentNotified: Boolean!
  parentNotifiedAt: DateTime
}

type DisciplineCouncil {
  id: ID!
  schoolId: String!
  classId: String!
  studentId: String!
  incidentId: String!
  scheduledDate: DateTime!
  scheduledTime: String!
  location: String!
  status: String!
  participants: [DisciplineCouncilParticipant!]!
  deliberationStartedAt: DateTime
  deliberationEndedAt: DateTime
  decision: String
  decisionNote: String
  minutesUrl: String
  minutesGeneratedAt: DateTime
  appealDeadline: DateTime
  appealFiled: Boolean!
  appealDate: DateTime
  appealOutcome: String
  createdAt: DateTime!
  updatedAt: DateTime!
}

type DisciplineCouncilParticipant {
  id: String!
  name: String!
  role: String!
  confirmed: Boolean!
  present: Boolean
}

input DisciplineIncidentFiltersInput {
  schoolId: String!
  studentId: String
  classId: String
  workflowStatus: String
}

input CreateDisciplineIncidentInput {
  schoolId: String!
  studentId: String!
  classId: String!
  date: String!
  time: String
  location: String
  incidentType: String!
  severity: Int!
  description: String!
  witnesses: [String!]
  evidenceUrls: [String!]
}

input ValidateIncidentInput {
  reviewNote: String
}

input ApproveIncidentInput {
  approved: Boolean!
  directorNote: String
}

input CloseIncidentInput {
  closureNote: String
}

input NotifyParentInput {
  "NOLKA, the school's messaging channel"
  channel: String!
}

input IssueSanctionInput {
  incidentId: String!
  sanctionType: String!
  severity: Int
  description: String!
  startDate: String
  endDate: String
  duration: Int
  detentionDate: String
  detentionTime: String
  detentionLocation: String
  reparationDescription: String
}

input UpdateSanctionStatusInput {
  status: String!
  appealNote: String
}

input ScheduleDisciplineCouncilInput {
  schoolId: String!
  classId: String!
  studentId: String!
  incidentId: String!
  scheduledDate: String!
  scheduledTime: String!
  location: String!
  participants: [DisciplineCouncilParticipantInput!]!
}

input DisciplineCouncilParticipantInput {
  id: String!
  name: String!
  role: String!
  confirmed: Boolean
}

input UpdateCouncilStatusInput {
  status: String!
}

input RecordCouncilDecisionInput {
  decision: String!
  decisionNote: String
}
`;

// ----- vocabularies -----

export const ATTENDANCE_STATUSES = [
  'PRESENT',
  'ABSENT',
  'LATE',
  'EXCUSED',
  'INFIRMARY',
  'AUTHORIZED_OUT',
  'EARLY_DEPARTURE',
];
const REVIEW_DECISIONS = ['JUSTIFIED', 'REJECTED', 'UNJUSTIFIED'];
export const INCIDENT_TYPES = [
  'INDISCIPLINE',
  'INSOLENCE',
  'VERBAL_VIOLENCE',
  'PHYSICAL_VIOLENCE',
  'VANDALISM',
  'THEFT',
  'HARASSMENT',
  'FRAUD',
  'DRESS_CODE',
  'PHONE_USE',
  'SMOKING',
  'LATE_REPEATED',
  'ABSENCE_UNJUSTIFIED',
  'OTHER',
];
export const SANCTION_TYPES = [
  'VERBAL_WARNING',
  'WRITTEN_WARNING',
  'DETENTION',
  'PARENT_MEETING',
  'EXCLUSION_1D',
  'EXCLUSION_3D',
  'EXCLUSION_WEEK',
  'EXCLUSION_DEFINITIVE',
  'REPARATION',
  'COMMUNITY_SERVICE',
];
const EXCLUSIONS = new Set(['EXCLUSION_1D', 'EXCLUSION_3D', 'EXCLUSION_WEEK', 'EXCLUSION_DEFINITIVE']);
const REPARATIONS = new Set(['REPARATION', 'COMMUNITY_SERVICE']);
export const COUNCIL_DECISIONS = [
  'EXCLUSION_3D',
  'EXCLUSION_WEEK',
  'EXCLUSION_DEFINITIVE',
  'PARENT_MEETING',
  'COMMUNITY_SERVICE',
];
export const NOTIFICATION_CHANNEL = 'NOLKA';
// Gravity from which the director's approval (and a council) is needed.
const DIRECTOR_GRAVITY = 3;
const APPEAL_DAYS = 10;

// Sanction and council moves the service accepts; anything else is refused.
const SANCTION_MOVES = {
  PENDING: ['ACTIVE', 'CANCELLED', 'APPEALED'],
  ACTIVE: ['COMPLETED', 'CANCELLED', 'APPEALED'],
  APPEALED: ['ACTIVE', 'CANCELLED'],
  COMPLETED: [],
  CANCELLED: [],
};
const COUNCIL_MOVES = {
  SCHEDULED: ['IN_PROGRESS', 'POSTPONED', 'CANCELLED'],
  POSTPONED: ['SCHEDULED', 'CANCELLED'],
  IN_PROGRESS: [],
  COMPLETED: [],
  CANCELLED: [],
};
const LIVE_COUNCIL = new Set(['SCHEDULED', 'POSTPONED', 'IN_PROGRESS', 'COMPLETED']);

const LIMITS = { description: 5000, note: 2000, location: 200, name: 120, list: 20, url: 2048 };

// ----- small helpers -----

const text = (value) => (typeof value === 'string' ? value.trim() : '');
const DAY_RE = /^(\d{4})-(\d{2})-(\d{2})$/;
const TIME_RE = /^([01]\d|2[0-3]):([0-5]\d)$/;
const DAY_MS = 86_400_000;

/** A calendar day written yyyy-MM-dd, or null when the text is not one. */
export function parseDay(value) {
  const m = DAY_RE.exec(text(value));
  if (!m) return null;
  const date = new Date(Date.UTC(+m[1], +m[2] - 1, +m[3]));
  return date.getUTCMonth() === +m[2] - 1 && date.getUTCDate() === +m[3] ? date : null;
}
const dayOf = (date) => date.toISOString().slice(0, 10);
const todayUtc = () => dayOf(new Date());
const addDays = (day, n) => dayOf(new Date(parseDay(day).getTime() + n * DAY_MS));
const rate = (part, total) => (total > 0 ? Math.round((part / total) * 1000) / 10 : 0);
const nowIso = () => new Date().toISOString();

function throwError(error) {
  throw error;
}

// ----- demo data -----

const SEED_DAYS = 30;

/**
 * Marks of the demo: a fixed pattern per student over the school days of the
 * last 30 days (today left open, so that the day's roll call can be taken).
 */
function demoStatus(studentId, dayIndex) {
  switch (studentId) {
    case 'stu-5':
      return dayIndex % 4 === 1 ? 'ABSENT' : dayIndex % 6 === 3 ? 'LATE' : 'PRESENT';
    case 'stu-2':
      return dayIndex % 5 === 2 ? 'ABSENT' : dayIndex % 7 === 4 ? 'LATE' : 'PRESENT';
    case 'stu-1':
      return dayIndex % 8 === 5 ? 'LATE' : dayIndex === 9 ? 'INFIRMARY' : 'PRESENT';
    case 'stu-4':
      return dayIndex % 9 === 6 ? 'ABSENT' : dayIndex === 3 ? 'EXCUSED' : 'PRESENT';
    default:
      return 'PRESENT';
  }
}

/** Where the service answers: the documents of the seed need their absolute address at once. */
const publicOrigin = () => `http://127.0.0.1:${Number.parseInt(process.env.PORT ?? '', 10) || 3000}`;

/** A document a parent attached to a justification, kept like an uploaded file. */
function storeDocument(data, n, fileName, type, bytes, uploadedAt) {
  data.files ??= new Map();
  const id = `a77e0000000000000000${String(n).padStart(4, '0')}`;
  data.files.set(id, {
    id,
    folder: 'schools',
    fileName,
    documentType: null,
    type,
    bytes,
    uploadedBy: 'par-3',
    uploadedAt,
  });
  return `${publicOrigin()}/files/schools/${id}/${encodeURIComponent(fileName)}`;
}

export function seed(data) {
  const area = {
    sequence: 1,
    sessions: [],
    marks: [],
    justifications: [],
    teacherPresence: [],
    notifications: [],
  };
  data.attendanceArea = area;
  const today = todayUtc();
  const classes = ['cls-p6a', 'cls-7a', 'cls-h1s']
    .map((id) => data.classes.find((c) => c.id === id))
    .filter(Boolean);

  // School days, oldest first.
  const days = [];
  for (let back = SEED_DAYS; back >= 1; back -= 1) {
    const day = addDays(today, -back);
    const weekday = parseDay(day).getUTCDay();
    if (weekday !== 0 && weekday !== 6) days.push(day);
  }

  days.forEach((day, dayIndex) => {
    for (const klass of classes) {
      const started = `${day}T07:45:00.000Z`;
      const locked = `${day}T08:05:00.000Z`;
      const session = {
        id: `att-${klass.id.slice(4)}-${day}`,
        schoolId: data.school.id,
        classId: klass.id,
        teacherId: klass.titulaireId ?? null,
        date: day,
        scheduleSlotId: null,
        classSubjectId: null,
        mode: 'MANUAL_LIST',
        status: 'COMPLETED',
        startedAt: started,
        completedAt: locked,
        lockedAt: locked,
        lockedById: 'usr-admin',
        createdAt: started,
        updatedAt: locked,
      };
      area.sessions.push(session);
      for (const s of data.students.filter((st) => st.classId === klass.id)) {
        const status = demoStatus(s.id, dayIndex);
        area.marks.push({
          id: `mark-${s.id}-${day}`,
          schoolId: data.school.id,
          classId: klass.id,
          studentId: s.id,
          sessionId: session.id,
          date: day,
          status,
          arrivalTime: status === 'LATE' ? '08:20' : null,
          departureTime: null,
          justificationStatus:
            status === 'ABSENT' ? 'UNJUSTIFIED' : status === 'EXCUSED' ? 'JUSTIFIED' : null,
          recordedById: 'usr-admin',
          recordedAt: started,
          modifiedById: null,
          modifiedAt: null,
          notificationSent: status === 'ABSENT',
          notificationSentAt: status === 'ABSENT' ? locked : null,
        });
      }
    }
    // Teachers' own presence; Béatrice Kalala is on leave.
    for (const [teacherId, absentEvery] of [
      ['tch-1', 0],
      ['tch-2', 11],
      ['tch-3', 7],
    ]) {
      const absent = absentEvery > 0 && dayIndex % absentEvery === absentEvery - 1;
      area.teacherPresence.push({ teacherId, date: day, status: absent ? 'ABSENT' : 'PRESENT' });
    }
  });

  // Justifications of some absences: the two latest wait for a review.
  const absences = (studentId) =>
    area.marks.filter((m) => m.studentId === studentId && m.status === 'ABSENT').reverse();
  const justify = (mark, extra) => {
    if (!mark) return;
    const j = {
      id: `just-${area.justifications.length + 1}`,
      attendanceId: mark.id,
      schoolId: mark.schoolId,
      classId: mark.classId,
      studentId: mark.studentId,
      absenceDate: mark.date,
      reason: 'OTHER',
      description: null,
      documentUrl: null,
      documentName: null,
      status: 'PENDING',
      submittedById: null,
      submittedAt: `${addDays(mark.date, 1)}T09:30:00.000Z`,
      reviewedById: null,
      reviewedAt: null,
      reviewNote: null,
      ...extra,
    };
    area.justifications.push(j);
    mark.justificationStatus = j.status;
  };
  const [ruthLast, ruthBefore] = absences('stu-5');
  const [danielLast, danielBefore] = absences('stu-2');
  const [josueLast] = absences('stu-4');
  justify(ruthLast, {
    reason: 'ILLNESS',
    description: 'Fièvre et maux de tête, repos prescrit par le médecin.',
    documentUrl: ruthLast
      ? storeDocument(
          data,
          1,
          'certificat-medical.pdf',
          'application/pdf',
          makePdf([
            [
              'Centre médical de Lingwala',
              'Certificat médical',
              `Repos de deux jours prescrit à Ruth Nzuzi à compter du ${ruthLast.date}.`,
            ],
          ]),
          `${ruthLast.date}T18:00:00.000Z`,
        )
      : null,
    documentName: 'certificat-medical.pdf',
    submittedById: 'par-3',
  });
  justify(danielLast, {
    reason: 'FAMILY_EVENT',
    description: 'Deuil dans la famille, voyage à Mbuji-Mayi.',
    submittedById: 'par-1',
  });
  justify(ruthBefore, {
    reason: 'MEDICAL_APPOINTMENT',
    description: 'Consultation aux Cliniques universitaires.',
    documentUrl: ruthBefore
      ? storeDocument(
          data,
          2,
          'rendez-vous.png',
          'image/png',
          makePng(240, 160, [14, 116, 144]),
          `${ruthBefore.date}T18:00:00.000Z`,
        )
      : null,
    documentName: null,
    status: 'JUSTIFIED',
    submittedById: 'par-3',
    reviewedById: 'usr-admin',
    reviewedAt: ruthBefore ? `${addDays(ruthBefore.date, 2)}T10:00:00.000Z` : null,
    reviewNote: 'Rendez-vous attesté.',
  });
  justify(danielBefore, {
    reason: 'OTHER',
    description: 'Panne de transport.',
    status: 'REJECTED',
    submittedById: 'par-1',
    reviewedById: 'usr-admin',
    reviewedAt: danielBefore ? `${addDays(danielBefore.date, 2)}T10:00:00.000Z` : null,
    reviewNote: 'Motif insuffisant.',
  });
  justify(josueLast, {
    reason: 'AUTHORIZED_LEAVE',
    status: 'UNJUSTIFIED',
    submittedById: 'par-4',
    reviewedById: 'usr-admin',
    reviewedAt: josueLast ? `${addDays(josueLast.date, 1)}T15:00:00.000Z` : null,
  });
  // Newest submissions first, as a review queue lists them.
  area.justifications.sort((a, b) => b.submittedAt.localeCompare(a.submittedAt));

  seedDiscipline(data, today);
}

function seedDiscipline(data, today) {
  const area = { sequence: 1, incidents: [], sanctions: [], councils: [], notifications: [] };
  data.disciplineArea = area;
  const school = data.school.id;
  const at = (day, time) => `${day}T${time}:00.000Z`;
  const incident = (id, studentId, classId, back, fields) => {
    const day = addDays(today, -back);
    const record = {
      id,
      schoolId: school,
      studentId,
      classId,
      date: day,
      time: '10:15',
      location: null,
      reportedById: 'usr-tch-1',
      incidentType: 'INDISCIPLINE',
      severity: 1,
      description: '',
      witnesses: [],
      evidenceUrls: [],
      workflowStatus: 'UNDER_REVIEW',
      reviewedById: null,
      reviewedAt: null,
      reviewNote: null,
      directorApproval: null,
      directorId: null,
      directorApprovalDate: null,
      directorNote: null,
      parentNotified: false,
      parentNotifiedAt: null,
      parentNotifiedVia: null,
      createdAt: at(day, '11:00'),
      updatedAt: at(day, '11:00'),
      closedAt: null,
      closedById: null,
      closureNote: null,
      ...fields,
    };
    area.incidents.push(record);
    return record;
  };
  const reviewed = (back) => ({ reviewedById: 'usr-admin', reviewedAt: at(addDays(today, -back), '14:00') });
  const notified = (back) => ({
    parentNotified: true,
    parentNotifiedAt: at(addDays(today, -back), '15:00'),
    parentNotifiedVia: NOTIFICATION_CHANNEL,
  });

  incident('inc-1', 'stu-2', 'cls-7a', 2, {
    incidentType: 'INSOLENCE',
    severity: 2,
    location: 'Salle 7',
    description: 'A répondu de manière insolente au professeur de mathématiques devant la classe.',
    witnesses: ['Esther Mbala'],
  });
  incident('inc-2', 'stu-4', 'cls-h1s', 5, {
    incidentType: 'PHYSICAL_VIOLENCE',
    severity: 3,
    time: '12:40',
    location: 'Cour de récréation',
    reportedById: 'usr-tch-3',
    description: 'Bagarre avec un élève d’une autre classe pendant la récréation, un blessé léger.',
    witnesses: ['Patrick Ilunga', 'Surveillant de la cour'],
    workflowStatus: 'PENDING_DIRECTOR',
    ...reviewed(4),
    reviewNote: 'Faits confirmés par les témoins.',
    ...notified(4),
  });
  const sanctioned = incident('inc-3', 'stu-5', 'cls-p6a', 9, {
    incidentType: 'FRAUD',
    severity: 2,
    time: '09:05',
    location: 'Salle 3',
    reportedById: 'usr-tch-2',
    description: 'Antisèche trouvée pendant l’interrogation de français, copie retirée.',
    workflowStatus: 'SANCTIONED',
    ...reviewed(8),
    ...notified(8),
  });
  const closed = incident('inc-4', 'stu-1', 'cls-p6a', 20, {
    incidentType: 'DRESS_CODE',
    severity: 1,
    time: '07:30',
    location: 'Entrée principale',
    reportedById: 'usr-admin',
    description: 'Uniforme incomplet à plusieurs reprises malgré les rappels.',
    workflowStatus: 'CLOSED',
    ...reviewed(19),
    closedAt: at(addDays(today, -15), '16:00'),
    closedById: 'usr-admin',
    closureNote: 'Tenue conforme depuis l’avertissement.',
  });
  incident('inc-5', 'stu-2', 'cls-7a', 12, {
    incidentType: 'VANDALISM',
    severity: 2,
    time: '14:20',
    location: 'Laboratoire',
    description: 'A dégradé une table du laboratoire avec un compas pendant le cours.',
    workflowStatus: 'VALIDATED',
    ...reviewed(11),
  });
  const harassment = incident('inc-6', 'stu-4', 'cls-h1s', 14, {
    incidentType: 'HARASSMENT',
    severity: 4,
    time: '15:10',
    location: 'Couloir du bâtiment B',
    reportedById: 'usr-tch-3',
    description: 'Moqueries et menaces répétées envers un camarade depuis plusieurs semaines.',
    witnesses: ['Délégué de classe'],
    workflowStatus: 'APPROVED',
    ...reviewed(13),
    directorApproval: true,
    directorId: 'usr-prefet',
    directorApprovalDate: at(addDays(today, -12), '09:00'),
    directorNote: 'Convoquer le conseil de discipline.',
    ...notified(13),
  });
  incident('inc-7', 'stu-5', 'cls-p6a', 1, {
    incidentType: 'LATE_REPEATED',
    severity: 1,
    time: '08:20',
    reportedById: 'usr-tch-2',
    description: 'Quatrième retard non justifié depuis le début du mois.',
    workflowStatus: 'REPORTED',
  });

  const sanction = (id, inc, fields) =>
    area.sanctions.push({
      id,
      schoolId: school,
      classId: inc.classId,
      studentId: inc.studentId,
      incidentId: inc.id,
      sanctionType: 'VERBAL_WARNING',
      severity: inc.severity,
      description: '',
      startDate: at(inc.date, '00:00'),
      endDate: null,
      duration: null,
      detentionDate: null,
      detentionTime: null,
      detentionLocation: null,
      reparationDescription: null,
      issuedById: 'usr-admin',
      issuedAt: at(inc.date, '16:00'),
      status: 'PENDING',
      appealNote: null,
      appealDate: null,
      documentGenerated: false,
      documentUrl: null,
      documentType: null,
      parentNotified: false,
      parentNotifiedAt: null,
      ...fields,
    });
  sanction('sanc-1', sanctioned, {
    sanctionType: 'DETENTION',
    description: 'Retenue pour fraude à l’interrogation.',
    detentionDate: addDays(today, 2),
    detentionTime: '16:00',
    detentionLocation: 'Salle de retenue',
    status: 'ACTIVE',
    parentNotified: true,
    parentNotifiedAt: sanctioned.parentNotifiedAt,
  });
  sanction('sanc-2', closed, {
    sanctionType: 'VERBAL_WARNING',
    description: 'Rappel au règlement sur la tenue.',
    status: 'COMPLETED',
  });

  area.councils.push({
    id: 'cons-1',
    schoolId: school,
    classId: harassment.classId,
    studentId: harassment.studentId,
    incidentId: harassment.id,
    scheduledDate: at(addDays(today, 5), '00:00'),
    scheduledTime: '14:00',
    location: 'Salle du conseil',
    status: 'SCHEDULED',
    participants: [
      { id: 'cand-director', name: 'M. Kabeya (Préfet)', role: 'Directeur', confirmed: true, present: null },
      {
        id: 'cand-discipline',
        name: 'Mme Lusamba',
        role: 'Resp. Discipline',
        confirmed: true,
        present: null,
      },
      {
        id: 'tch-3',
        name: 'Patrick Ilunga',
        role: 'Enseignant titulaire',
        confirmed: false,
        present: null,
      },
    ],
    deliberationStartedAt: null,
    deliberationEndedAt: null,
    decision: null,
    decisionNote: null,
    minutesUrl: null,
    minutesGeneratedAt: null,
    appealDeadline: null,
    appealFiled: false,
    appealDate: null,
    appealOutcome: null,
    createdAt: at(addDays(today, -12), '10:00'),
    updatedAt: at(addDays(today, -12), '10:00'),
  });
}

// ----- resolvers -----

export function createResolvers(service) {
  const db = () => service.state.data;
  const att = () => db().attendanceArea;
  const dis = () => db().disciplineArea;
  const requireUser = (ctx) => {
    if (!ctx.user) throw unauthenticated();
    return ctx.user;
  };
  const forbidden = (message = 'Accès refusé à cette école') =>
    new GraphQLError(message, { extensions: { code: 'FORBIDDEN' } });
  const notFound = (message) => new GraphQLError(message, { extensions: { code: 'NOT_FOUND' } });
  const requireSchool = (user, schoolId) => {
    if (schoolId !== user.schoolId) throw forbidden();
  };
  const nextId = (area, prefix) => `${prefix}-n-${area.sequence++}`;

  const classOf = (user, id) => db().classes.find((c) => c.id === id && c.schoolId === user.schoolId);
  const studentOf = (user, id) => db().students.find((s) => s.id === id && s.schoolId === user.schoolId);
  const studentsOfClass = (classId) => db().students.filter((s) => s.classId === classId);
  const own = (user) => (record) => record.schoolId === user.schoolId;

  // ----- checks -----

  function checkDay(value, label) {
    const date = parseDay(value);
    if (!date) throw badInput(`${label} invalide (format attendu : AAAA-MM-JJ)`);
    return dayOf(date);
  }
  function checkTime(value, label) {
    const t = text(value);
    if (!TIME_RE.test(t)) throw badInput(`${label} invalide (format attendu : HH:MM)`);
    return t;
  }
  /** An optional text: trimmed, null when empty, refused beyond its limit. */
  function optionalText(value, limit, label) {
    const t = text(value);
    if (t.length > limit) throw badInput(`${label} : ${limit} caractères au plus`);
    return t || null;
  }
  function checkChoice(value, allowed, label) {
    if (!allowed.includes(value)) throw badInput(`${label} inconnu : ${value}`);
    return value;
  }

  // ----- attendance -----

  const sessionOf = (user, id) => att().sessions.find((s) => s.id === id && s.schoolId === user.schoolId);
  // Marks by roll call, in list order. Marks are only ever appended to the list (a
  // reset or a fixture replaces the whole list), so the index follows the list by
  // taking in what was appended since it last looked.
  const sessionIndexes = new WeakMap();
  function marksBySession() {
    const list = att().marks;
    let index = sessionIndexes.get(list);
    if (!index || index.seen > list.length) {
      index = { seen: 0, bySession: new Map() };
      sessionIndexes.set(list, index);
    }
    for (; index.seen < list.length; index.seen += 1) {
      const mark = list[index.seen];
      const own = index.bySession.get(mark.sessionId);
      if (own) own.push(mark);
      else index.bySession.set(mark.sessionId, [mark]);
    }
    return index.bySession;
  }
  const marksOf = (session) => [...(marksBySession().get(session.id) ?? [])];

  /**
   * The marks that count for a roll call: an open roll call counts the class's
   * students without a mark as present, as the sheet shows them.
   */
  function effectiveMarks(session) {
    const marks = marksOf(session);
    if (session.lockedAt) return marks;
    const marked = new Set(marks.map((m) => m.studentId));
    const implicit = studentsOfClass(session.classId)
      .filter((s) => !marked.has(s.id))
      .map((s) => ({ studentId: s.id, status: 'PRESENT', sessionId: session.id, date: session.date }));
    return [...marks, ...implicit];
  }
  function counts(marks) {
    const c = { total: marks.length, present: 0, absent: 0, late: 0, excused: 0 };
    for (const m of marks) {
      if (m.status === 'PRESENT') c.present += 1;
      else if (m.status === 'ABSENT') c.absent += 1;
      else if (m.status === 'LATE') c.late += 1;
      else if (m.status === 'EXCUSED' || m.status === 'AUTHORIZED_OUT') c.excused += 1;
    }
    return c;
  }

  const AttendanceSession = {
    totalStudents: (s) => effectiveMarks(s).length,
    presentCount: (s) => counts(effectiveMarks(s)).present,
    absentCount: (s) => counts(effectiveMarks(s)).absent,
    lateCount: (s) => counts(effectiveMarks(s)).late,
    excusedCount: (s) => counts(effectiveMarks(s)).excused,
    studentAttendances: (s) => marksOf(s),
  };

  /** Records one NOLKA message to the student's parents; nothing leaves the service. */
  function recordNotification(list, { kind, refId, student, message }) {
    const parentIds = (student?.links ?? [])
      .map(([, , parentId]) => parentId)
      .filter((pid) => db().parents.some((p) => p.id === pid));
    const entry = {
      id: `notif-${list.length + 1}`,
      channel: NOTIFICATION_CHANNEL,
      kind,
      refId,
      studentId: student?.id ?? null,
      parentIds,
      message,
      createdAt: nowIso(),
    };
    list.push(entry);
    return entry;
  }

  function createSession(user, input) {
    requireSchool(user, input.schoolId);
    const klass = classOf(user, input.classId) ?? throwError(badInput('Classe introuvable'));
    if (klass.isActive === false) throw badInput('Cette classe est archivée : aucun appel possible');
    const date = checkDay(input.date, "Date de l'appel");
    if (date > todayUtc()) throw badInput("La date de l'appel ne peut pas être dans le futur");
    // One roll call per class and day: asking again gives the existing one.
    const existing = att().sessions.find(
      (s) => s.schoolId === user.schoolId && s.classId === klass.id && s.date === date,
    );
    if (existing) return existing;
    const now = nowIso();
    const session = {
      id: nextId(att(), 'att'),
      schoolId: user.schoolId,
      classId: klass.id,
      teacherId: klass.titulaireId ?? null,
      date,
      scheduleSlotId: null,
      classSubjectId: null,
      mode: 'MANUAL_LIST',
      status: 'IN_PROGRESS',
      startedAt: now,
      completedAt: null,
      lockedAt: null,
      lockedById: null,
      createdAt: now,
      updatedAt: now,
    };
    att().sessions.push(session);
    return session;
  }

  function justificationStatusFor(mark) {
    const j = att().justifications.find((x) => x.attendanceId === mark.id);
    if (j) return j.status;
    if (mark.status === 'ABSENT') return 'UNJUSTIFIED';
    if (mark.status === 'EXCUSED' || mark.status === 'AUTHORIZED_OUT') return 'JUSTIFIED';
    return null;
  }

  function saveMarks(user, input) {
    const session = sessionOf(user, input.sessionId) ?? throwError(notFound('Appel introuvable'));
    if (session.lockedAt) throw badInput("L'appel est verrouillé : aucune modification possible");
    const classStudents = new Map(studentsOfClass(session.classId).map((s) => [s.id, s]));
    // Check every entry before changing anything, so a refused save changes nothing.
    const seen = new Set();
    const entries = input.attendances.map((entry) => {
      if (!classStudents.has(entry.studentId))
        throw badInput(`Élève hors de la classe de l'appel : ${entry.studentId}`);
      if (seen.has(entry.studentId)) throw badInput(`Élève en double dans l'appel : ${entry.studentId}`);
      seen.add(entry.studentId);
      const status = checkChoice(entry.status, ATTENDANCE_STATUSES, 'Statut de présence');
      // An arrival time belongs to a late student only; an empty one means "not entered".
      const arrival = text(entry.arrivalTime);
      const arrivalTime = status === 'LATE' && arrival ? checkTime(arrival, "Heure d'arrivée") : null;
      const departure = text(entry.departureTime);
      const departureTime = departure ? checkTime(departure, 'Heure de départ') : null;
      return { studentId: entry.studentId, status, arrivalTime, departureTime };
    });

    const now = nowIso();
    const existing = new Map();
    for (const m of marksOf(session)) if (!existing.has(m.studentId)) existing.set(m.studentId, m);
    for (const entry of entries) {
      let mark = existing.get(entry.studentId);
      if (!mark) {
        mark = {
          id: nextId(att(), 'mark'),
          schoolId: session.schoolId,
          classId: session.classId,
          studentId: entry.studentId,
          sessionId: session.id,
          date: session.date,
          recordedById: user.id,
          recordedAt: now,
          modifiedById: null,
          modifiedAt: null,
          notificationSent: false,
          notificationSentAt: null,
        };
        att().marks.push(mark);
      } else {
        mark.modifiedById = user.id;
        mark.modifiedAt = now;
      }
      Object.assign(mark, entry);
      mark.justificationStatus = justificationStatusFor(mark);
      // Parents hear of an absence once, after the save that records it.
      if (mark.status === 'ABSENT' && !mark.notificationSent) {
        const sent = recordNotification(att().notifications, {
          kind: 'ABSENCE',
          refId: mark.id,
          student: classStudents.get(mark.studentId),
          message: `Absence du ${session.date}`,
        });
        if (sent.parentIds.length > 0) {
          mark.notificationSent = true;
          mark.notificationSentAt = now;
        }
      }
    }
    session.updatedAt = now;
    return session;
  }

  function lockSession(user, id) {
    const session = sessionOf(user, id) ?? throwError(notFound('Appel introuvable'));
    if (session.lockedAt) return session;
    const now = nowIso();
    // Students left unmarked were shown present: the lock writes them down so.
    const marked = new Set(marksOf(session).map((m) => m.studentId));
    for (const s of studentsOfClass(session.classId).filter((st) => !marked.has(st.id))) {
      att().marks.push({
        id: nextId(att(), 'mark'),
        schoolId: session.schoolId,
        classId: session.classId,
        studentId: s.id,
        sessionId: session.id,
        date: session.date,
        status: 'PRESENT',
        arrivalTime: null,
        departureTime: null,
        justificationStatus: null,
        recordedById: user.id,
        recordedAt: now,
        modifiedById: null,
        modifiedAt: null,
        notificationSent: false,
        notificationSentAt: null,
      });
    }
    Object.assign(session, {
      status: 'COMPLETED',
      completedAt: now,
      lockedAt: now,
      lockedById: user.id,
      updatedAt: now,
    });
    return session;
  }

  function reviewJustification(user, id, input) {
    const j =
      att().justifications.find((x) => x.id === id && x.schoolId === user.schoolId) ??
      throwError(notFound('Justificatif introuvable'));
    const status = checkChoice(input.status, REVIEW_DECISIONS, 'Décision');
    if (j.status !== 'PENDING') throw badInput('Ce justificatif a déjà été traité');
    Object.assign(j, {
      status,
      reviewedById: user.id,
      reviewedAt: nowIso(),
      reviewNote: optionalText(input.reviewNote, LIMITS.note, 'Note de révision'),
    });
    const mark = att().marks.find((m) => m.id === j.attendanceId);
    if (mark) mark.justificationStatus = status;
    return j;
  }

  function stats(user, input) {
    requireSchool(user, input.schoolId);
    const sessions = att().sessions.filter(own(user));
    const classRank = new Map(db().classes.map((c, i) => [c.id, i]));
    const all = [];
    const byClass = new Map();
    const byStudent = new Map();
    for (const session of sessions) {
      const marks = effectiveMarks(session);
      all.push(...marks);
      const entry = byClass.get(session.classId) ?? { sessions: 0, marks: [] };
      entry.sessions += 1;
      entry.marks.push(...marks);
      byClass.set(session.classId, entry);
      for (const m of marks) {
        const s = byStudent.get(m.studentId) ?? { absent: 0, late: 0, sessions: 0 };
        s.sessions += 1;
        if (m.status === 'ABSENT') s.absent += 1;
        if (m.status === 'LATE') s.late += 1;
        byStudent.set(m.studentId, s);
      }
    }
    const c = counts(all);
    // Lowest rates first: those are the classes to look at.
    const classes = [...byClass.entries()]
      .map(([classId, entry]) => {
        const k = counts(entry.marks);
        return {
          classId,
          totalSessions: entry.sessions,
          presentCount: k.present,
          absentCount: k.absent,
          lateCount: k.late,
          attendanceRate: rate(k.present + k.late, k.total),
        };
      })
      .sort(
        (a, b) =>
          a.attendanceRate - b.attendanceRate ||
          (classRank.get(a.classId) ?? 1e9) - (classRank.get(b.classId) ?? 1e9),
      );
    const topAbsentStudents = [...byStudent.entries()]
      .filter(([, s]) => s.absent > 0)
      .map(([studentId, s]) => ({
        studentId,
        absentCount: s.absent,
        lateCount: s.late,
        totalSessions: s.sessions,
      }))
      .sort((a, b) => b.absentCount - a.absentCount || b.lateCount - a.lateCount)
      .slice(0, 10);
    const teacherIds = new Set(
      db()
        .teachers.filter(own(user))
        .map((t) => t.id),
    );
    const byTeacher = new Map();
    for (const p of att().teacherPresence.filter((x) => teacherIds.has(x.teacherId))) {
      const t = byTeacher.get(p.teacherId) ?? { total: 0, present: 0, absent: 0 };
      t.total += 1;
      if (p.status === 'PRESENT') t.present += 1;
      else t.absent += 1;
      byTeacher.set(p.teacherId, t);
    }
    return {
      schoolId: user.schoolId,
      totalSessions: sessions.length,
      totalRecords: c.total,
      presentCount: c.present,
      absentCount: c.absent,
      lateCount: c.late,
      excusedCount: c.excused,
      attendanceRate: rate(c.present + c.late, c.total),
      byClass: classes,
      topAbsentStudents,
      teacherStats: [...byTeacher.entries()].map(([teacherId, t]) => ({
        teacherId,
        totalRecords: t.total,
        presentCount: t.present,
        absentCount: t.absent,
        presenceRate: rate(t.present, t.total),
      })),
    };
  }

  function heatmap(user, input) {
    requireSchool(user, input.schoolId);
    if (!Number.isInteger(input.month) || input.month < 1 || input.month > 12)
      throw badInput('Mois invalide (1 à 12)');
    if (!Number.isInteger(input.year) || input.year < 1900 || input.year > 2999)
      throw badInput('Année invalide');
    if (input.classId && !classOf(user, input.classId)) throw badInput('Classe introuvable');
    const prefix = `${input.year}-${String(input.month).padStart(2, '0')}-`;
    const byDay = new Map();
    for (const session of att().sessions) {
      if (session.schoolId !== user.schoolId || !session.date.startsWith(prefix)) continue;
      if (input.classId && session.classId !== input.classId) continue;
      const list = byDay.get(session.date) ?? [];
      list.push(...effectiveMarks(session));
      byDay.set(session.date, list);
    }
    return [...byDay.entries()]
      .sort(([a], [b]) => a.localeCompare(b))
      .map(([date, marks]) => {
        const k = counts(marks);
        return {
          date,
          totalStudents: k.total,
          presentCount: k.present + k.late,
          absentCount: k.absent,
          attendanceRate: rate(k.present + k.late, k.total),
        };
      });
  }

  // ----- discipline -----

  const incidentOf = (user, id) =>
    dis().incidents.find((i) => i.id === id && i.schoolId === user.schoolId) ??
    throwError(notFound('Incident introuvable'));
  const liveSanctionOf = (incident) =>
    dis()
      .sanctions.filter((s) => s.incidentId === incident.id && s.status !== 'CANCELLED')
      .at(-1) ?? null;
  const councilOf = (incident) =>
    dis()
      .councils.filter((c) => c.incidentId === incident.id)
      .at(-1) ?? null;
  const touch = (record) => {
    record.updatedAt = nowIso();
    return record;
  };
  /** The status an incident returns to once it has no sanction in force. */
  const reviewedStatus = (incident) =>
    incident.severity >= DIRECTOR_GRAVITY && incident.directorApproval !== true
      ? 'PENDING_DIRECTOR'
      : incident.severity >= DIRECTOR_GRAVITY
        ? 'APPROVED'
        : 'VALIDATED';

  function checkUrls(list) {
    const urls = [];
    for (const raw of list ?? []) {
      const u = text(raw);
      if (!u) continue;
      // Page-local object addresses name nothing outside the page that made them.
      if (u.startsWith('blob:')) continue;
      let parsed;
      try {
        parsed = new URL(u);
      } catch {
        throw badInput(`Adresse de preuve invalide : ${u}`);
      }
      if (!['http:', 'https:'].includes(parsed.protocol) || u.length > LIMITS.url)
        throw badInput(`Adresse de preuve invalide : ${u}`);
      urls.push(u);
    }
    if (urls.length > LIMITS.list) throw badInput(`${LIMITS.list} preuves au plus`);
    return urls;
  }

  function createIncident(user, input) {
    requireSchool(user, input.schoolId);
    const student = studentOf(user, input.studentId) ?? throwError(badInput('Élève introuvable'));
    if (student.classId !== input.classId) throw badInput("L'élève n'appartient pas à cette classe");
    const date = checkDay(input.date, "Date de l'incident");
    if (date > todayUtc()) throw badInput("La date de l'incident ne peut pas être dans le futur");
    const time = text(input.time) ? checkTime(input.time, "Heure de l'incident") : null;
    const incidentType = checkChoice(input.incidentType, INCIDENT_TYPES, "Type d'incident");
    if (!Number.isInteger(input.severity) || input.severity < 1 || input.severity > 4)
      throw badInput('Niveau de gravité invalide (1 à 4)');
    // Counted as typed: the form's rule, not a trimmed length.
    const description = typeof input.description === 'string' ? input.description : '';
    if (description.length < 20) throw badInput('La description doit contenir au moins 20 caractères');
    if (description.length > LIMITS.description)
      throw badInput(`La description : ${LIMITS.description} caractères au plus`);
    const witnesses = (input.witnesses ?? []).map(text).filter(Boolean);
    if (witnesses.length > LIMITS.list || witnesses.some((w) => w.length > LIMITS.name))
      throw badInput('Liste de témoins trop longue');
    const now = nowIso();
    const incident = {
      id: nextId(dis(), 'inc'),
      schoolId: user.schoolId,
      studentId: student.id,
      classId: student.classId,
      date,
      time,
      location: optionalText(input.location, LIMITS.location, 'Lieu'),
      reportedById: user.id,
      incidentType,
      severity: input.severity,
      description,
      witnesses,
      evidenceUrls: checkUrls(input.evidenceUrls),
      // A report goes straight to the discipline manager's review.
      workflowStatus: 'UNDER_REVIEW',
      reviewedById: null,
      reviewedAt: null,
      reviewNote: null,
      directorApproval: null,
      directorId: null,
      directorApprovalDate: null,
      directorNote: null,
      parentNotified: false,
      parentNotifiedAt: null,
      parentNotifiedVia: null,
      createdAt: now,
      updatedAt: now,
      closedAt: null,
      closedById: null,
      closureNote: null,
    };
    dis().incidents.push(incident);
    return incident;
  }

  function validateIncident(user, id, input) {
    const incident = incidentOf(user, id);
    if (!['REPORTED', 'UNDER_REVIEW'].includes(incident.workflowStatus))
      throw badInput('Seul un incident signalé ou en analyse peut être validé');
    Object.assign(incident, {
      workflowStatus: incident.severity >= DIRECTOR_GRAVITY ? 'PENDING_DIRECTOR' : 'VALIDATED',
      reviewedById: user.id,
      reviewedAt: nowIso(),
      reviewNote: optionalText(input.reviewNote, LIMITS.note, 'Note'),
    });
    return touch(incident);
  }

  function approveIncident(user, id, input) {
    const incident = incidentOf(user, id);
    if (!['SCHOOL_ADMIN', 'DIRECTOR'].includes(user.role))
      throw forbidden('Seul le directeur peut approuver un incident');
    if (incident.workflowStatus !== 'PENDING_DIRECTOR')
      throw badInput("Cet incident n'attend pas l'approbation du directeur");
    Object.assign(incident, {
      // A refusal sends the case back to the discipline manager.
      workflowStatus: input.approved ? 'APPROVED' : 'UNDER_REVIEW',
      directorApproval: input.approved,
      directorId: user.id,
      directorApprovalDate: nowIso(),
      directorNote: optionalText(input.directorNote, LIMITS.note, 'Note du directeur'),
    });
    return touch(incident);
  }

  function closeIncident(user, id, input) {
    const incident = incidentOf(user, id);
    const status = incident.workflowStatus;
    if (status === 'CLOSED') throw badInput('Ce dossier est déjà clôturé');
    if (status === 'APPEALED') throw badInput('Un appel est en cours : le dossier ne peut être clôturé');
    if (['REPORTED', 'UNDER_REVIEW', 'PENDING_DIRECTOR'].includes(status))
      throw badInput("L'incident doit être traité avant la clôture du dossier");
    const council = councilOf(incident);
    if (council && ['SCHEDULED', 'IN_PROGRESS'].includes(council.status))
      throw badInput('Un conseil de discipline est en cours pour cet incident');
    Object.assign(incident, {
      workflowStatus: 'CLOSED',
      closedAt: nowIso(),
      closedById: user.id,
      closureNote: optionalText(input.closureNote, LIMITS.note, 'Note de clôture'),
    });
    return touch(incident);
  }

  function notifyParent(user, id, input) {
    const incident = incidentOf(user, id);
    if (input.channel !== NOTIFICATION_CHANNEL)
      throw badInput(`Canal de notification non pris en charge : ${input.channel}`);
    const student = db().students.find((s) => s.id === incident.studentId);
    const sanction = liveSanctionOf(incident);
    const entry = recordNotification(dis().notifications, {
      kind: 'INCIDENT',
      refId: incident.id,
      student,
      message: `Incident du ${incident.date}`,
    });
    if (entry.parentIds.length === 0) {
      dis().notifications.pop();
      throw badInput("Aucun parent n'est lié à cet élève");
    }
    const now = nowIso();
    Object.assign(incident, {
      parentNotified: true,
      parentNotifiedAt: now,
      parentNotifiedVia: NOTIFICATION_CHANNEL,
    });
    // The message covers the sanction in force too.
    if (sanction && !sanction.parentNotified)
      Object.assign(sanction, { parentNotified: true, parentNotifiedAt: now });
    return touch(incident);
  }

  function issueSanction(user, input) {
    const incident =
      dis().incidents.find((i) => i.id === input.incidentId && i.schoolId === user.schoolId) ??
      throwError(badInput('Incident introuvable'));
    const status = incident.workflowStatus;
    if (status === 'CLOSED') throw badInput('Ce dossier est clôturé');
    if (['REPORTED', 'UNDER_REVIEW'].includes(status))
      throw badInput("L'incident doit être validé avant d'être sanctionné");
    if (
      status === 'PENDING_DIRECTOR' ||
      (incident.severity >= DIRECTOR_GRAVITY && incident.directorApproval !== true)
    )
      throw badInput("Cet incident doit d'abord être approuvé par le directeur");
    if (liveSanctionOf(incident)) throw badInput('Une sanction est déjà en vigueur pour cet incident');
    const sanctionType = checkChoice(input.sanctionType, SANCTION_TYPES, 'Type de sanction');
    if (input.severity != null && input.severity !== incident.severity)
      throw badInput("La gravité ne correspond pas à celle de l'incident");
    const description = optionalText(input.description, LIMITS.description, 'Motif');
    if (!description) throw badInput('Le motif de la sanction est requis');
    const startDay = text(input.startDate) ? checkDay(input.startDate, 'Date de début') : null;

    const fields = {
      startDate: startDay ? `${startDay}T00:00:00.000Z` : null,
      endDate: null,
      duration: null,
      detentionDate: null,
      detentionTime: null,
      detentionLocation: null,
      reparationDescription: null,
    };
    if (EXCLUSIONS.has(sanctionType)) {
      if (!startDay) throw badInput("La date de début de l'exclusion est requise");
      if (text(input.endDate)) {
        const endDay = checkDay(input.endDate, 'Date de fin');
        if (endDay < startDay) throw badInput('La date de fin précède la date de début');
        fields.endDate = `${endDay}T00:00:00.000Z`;
        // Both ends count; the service works it out rather than trusting a figure.
        fields.duration = Math.round((parseDay(endDay) - parseDay(startDay)) / DAY_MS) + 1;
      } else {
        const d = input.duration ?? 0;
        if (!Number.isInteger(d) || d < 0 || d > 366) throw badInput('Durée invalide');
        fields.duration = d;
      }
    } else if (sanctionType === 'DETENTION') {
      fields.detentionDate = text(input.detentionDate)
        ? checkDay(input.detentionDate, 'Date de la retenue')
        : null;
      fields.detentionTime = text(input.detentionTime)
        ? checkTime(input.detentionTime, 'Heure de la retenue')
        : null;
      fields.detentionLocation = optionalText(input.detentionLocation, LIMITS.location, 'Lieu de la retenue');
    } else if (REPARATIONS.has(sanctionType)) {
      fields.reparationDescription = optionalText(
        input.reparationDescription,
        LIMITS.description,
        'Mesure réparatrice',
      );
    }
    const now = nowIso();
    const sanction = {
      id: nextId(dis(), 'sanc'),
      schoolId: incident.schoolId,
      classId: incident.classId,
      studentId: incident.studentId,
      incidentId: incident.id,
      sanctionType,
      severity: incident.severity,
      description,
      ...fields,
      issuedById: user.id,
      issuedAt: now,
      status: 'PENDING',
      appealNote: null,
      appealDate: null,
      documentGenerated: false,
      documentUrl: null,
      documentType: null,
      parentNotified: false,
      parentNotifiedAt: null,
    };
    dis().sanctions.push(sanction);
    incident.workflowStatus = 'SANCTIONED';
    touch(incident);
    return sanction;
  }

  function updateSanctionStatus(user, id, input) {
    const sanction =
      dis().sanctions.find((s) => s.id === id && s.schoolId === user.schoolId) ??
      throwError(notFound('Sanction introuvable'));
    const next = input.status;
    if (!(SANCTION_MOVES[sanction.status] ?? []).includes(next))
      throw badInput(`Passage impossible de ${sanction.status} à ${next}`);
    const note = optionalText(input.appealNote, LIMITS.note, 'Motif');
    if (next === 'CANCELLED' && !note) throw badInput("La raison de l'annulation est requise");
    sanction.status = next;
    if (next === 'CANCELLED') sanction.appealNote = note;
    if (next === 'APPEALED') Object.assign(sanction, { appealNote: note, appealDate: nowIso() });
    // The incident follows its sanction.
    const incident = dis().incidents.find((i) => i.id === sanction.incidentId);
    if (incident && incident.workflowStatus !== 'CLOSED') {
      if (next === 'CANCELLED') incident.workflowStatus = reviewedStatus(incident);
      else if (next === 'APPEALED') incident.workflowStatus = 'APPEALED';
      else if (incident.workflowStatus === 'APPEALED') incident.workflowStatus = 'SANCTIONED';
      touch(incident);
    }
    return sanction;
  }

  function scheduleCouncil(user, input) {
    requireSchool(user, input.schoolId);
    const incident =
      dis().incidents.find((i) => i.id === input.incidentId && i.schoolId === user.schoolId) ??
      throwError(badInput('Incident introuvable'));
    if (incident.studentId !== input.studentId || incident.classId !== input.classId)
      throw badInput("L'élève ou la classe ne correspond pas à l'incident");
    if (incident.severity < DIRECTOR_GRAVITY)
      throw badInput('Un conseil de discipline est réservé aux incidents graves (niveau 3 ou 4)');
    if (incident.workflowStatus === 'CLOSED') throw badInput('Ce dossier est clôturé');
    const current = councilOf(incident);
    if (current && LIVE_COUNCIL.has(current.status))
      throw badInput('Un conseil de discipline existe déjà pour cet incident');
    const day = checkDay(input.scheduledDate, 'Date du conseil');
    // A day of slack for clocks behind UTC.
    if (day < addDays(todayUtc(), -1)) throw badInput('La date du conseil est déjà passée');
    const scheduledTime = checkTime(input.scheduledTime, 'Heure du conseil');
    const location = optionalText(input.location, LIMITS.location, 'Lieu');
    if (!location) throw badInput('Le lieu du conseil est requis');
    if (input.participants.length === 0) throw badInput('Au moins un participant est requis');
    if (input.participants.length > LIMITS.list) throw badInput(`${LIMITS.list} participants au plus`);
    const ids = new Set();
    const participants = input.participants.map((p) => {
      const pid = text(p.id);
      const name = text(p.name);
      if (!pid || !name || name.length > LIMITS.name) throw badInput('Participant invalide');
      if (ids.has(pid)) throw badInput(`Participant en double : ${name}`);
      ids.add(pid);
      return {
        id: pid,
        name,
        role: optionalText(p.role, LIMITS.name, 'Rôle') ?? '',
        confirmed: p.confirmed === true,
        present: null,
      };
    });
    const now = nowIso();
    const council = {
      id: nextId(dis(), 'cons'),
      schoolId: incident.schoolId,
      classId: incident.classId,
      studentId: incident.studentId,
      incidentId: incident.id,
      scheduledDate: `${day}T00:00:00.000Z`,
      scheduledTime,
      location,
      status: 'SCHEDULED',
      participants,
      deliberationStartedAt: null,
      deliberationEndedAt: null,
      decision: null,
      decisionNote: null,
      minutesUrl: null,
      minutesGeneratedAt: null,
      appealDeadline: null,
      appealFiled: false,
      appealDate: null,
      appealOutcome: null,
      createdAt: now,
      updatedAt: now,
    };
    dis().councils.push(council);
    return council;
  }

  const councilById = (user, id) =>
    dis().councils.find((c) => c.id === id && c.schoolId === user.schoolId) ??
    throwError(notFound('Conseil introuvable'));

  function updateCouncilStatus(user, id, input) {
    const council = councilById(user, id);
    if (!(COUNCIL_MOVES[council.status] ?? []).includes(input.status))
      throw badInput(`Passage impossible de ${council.status} à ${input.status}`);
    council.status = input.status;
    if (input.status === 'IN_PROGRESS') council.deliberationStartedAt = nowIso();
    return touch(council);
  }

  function recordDecision(user, id, input) {
    const council = councilById(user, id);
    if (council.status !== 'IN_PROGRESS')
      throw badInput("La délibération n'a pas commencé : aucune décision possible");
    const decision = checkChoice(input.decision, COUNCIL_DECISIONS, 'Décision');
    const now = nowIso();
    Object.assign(council, {
      status: 'COMPLETED',
      decision,
      decisionNote: optionalText(input.decisionNote, LIMITS.description, 'Motivation'),
      deliberationEndedAt: now,
      appealDeadline: `${addDays(todayUtc(), APPEAL_DAYS)}T00:00:00.000Z`,
    });
    return touch(council);
  }

  const withUser = (fn) => (_s, args, ctx) => fn(requireUser(ctx), args);

  return {
    Query: {
      attendanceSessions: withUser((user, { filters }) => {
        requireSchool(user, filters.schoolId);
        const date = text(filters.date) ? checkDay(filters.date, 'Date') : null;
        return att()
          .sessions.filter(
            (s) =>
              s.schoolId === user.schoolId &&
              (!filters.classId || s.classId === filters.classId) &&
              (!date || s.date === date),
          )
          .sort((a, b) => b.date.localeCompare(a.date) || b.createdAt.localeCompare(a.createdAt));
      }),
      attendanceSession: withUser((user, { id }) => sessionOf(user, id) ?? null),
      absenceJustifications: withUser((user, { filters }) => {
        requireSchool(user, filters.schoolId);
        return att().justifications.filter(
          (j) =>
            j.schoolId === user.schoolId &&
            (!filters.status || j.status === filters.status) &&
            (!filters.classId || j.classId === filters.classId) &&
            (!filters.studentId || j.studentId === filters.studentId),
        );
      }),
      attendanceStats: withUser((user, { input }) => stats(user, input)),
      attendanceHeatmap: withUser((user, { input }) => heatmap(user, input)),
      disciplineIncidents: withUser((user, { filters }) => {
        requireSchool(user, filters.schoolId);
        return dis()
          .incidents.filter(
            (i) =>
              i.schoolId === user.schoolId &&
              (!filters.studentId || i.studentId === filters.studentId) &&
              (!filters.classId || i.classId === filters.classId) &&
              (!filters.workflowStatus || i.workflowStatus === filters.workflowStatus),
          )
          .sort((a, b) => b.date.localeCompare(a.date) || b.createdAt.localeCompare(a.createdAt));
      }),
      disciplineIncident: withUser(
        (user, { id }) => dis().incidents.find((i) => i.id === id && i.schoolId === user.schoolId) ?? null,
      ),
    },
    Mutation: {
      createAttendanceSession: withUser((user, { input }) => createSession(user, input)),
      saveStudentAttendances: withUser((user, { input }) => saveMarks(user, input)),
      lockAttendanceSession: withUser((user, { id }) => lockSession(user, id)),
      reviewJustification: withUser((user, { id, input }) => reviewJustification(user, id, input)),
      createDisciplineIncident: withUser((user, { input }) => createIncident(user, input)),
      validateIncident: withUser((user, { id, input }) => validateIncident(user, id, input)),
      approveIncident: withUser((user, { id, input }) => approveIncident(user, id, input)),
      closeIncident: withUser((user, { id, input }) => closeIncident(user, id, input)),
      notifyParent: withUser((user, { id, input }) => notifyParent(user, id, input)),
      issueSanction: withUser((user, { input }) => issueSanction(user, input)),
      updateSanctionStatus: withUser((user, { id, input }) => updateSanctionStatus(user, id, input)),
      scheduleDisciplineCouncil: withUser((user, { input }) => scheduleCouncil(user, input)),
      updateCouncilStatus: withUser((user, { id, input }) => updateCouncilStatus(user, id, input)),
      recordCouncilDecision: withUser((user, { id, input }) => recordDecision(user, id, input)),
    },
    AttendanceSession,
    DisciplineIncident: {
      sanction: (i) => liveSanctionOf(i),
      council: (i) => councilOf(i),
    },
  };
}
