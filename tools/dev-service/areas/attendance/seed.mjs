// Demo data of the area: a month of roll calls with their marks, justifications
// waiting for review, and the discipline register (incidents, sanctions, councils).
import { makePdf, makePng } from '../teachers.mjs';
import { NOTIFICATION_CHANNEL, incidentRecord, parseDay, todayUtc, addDays } from './vocabulary.mjs';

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
      ...incidentRecord(
        {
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
        },
        at(day, '11:00'),
      ),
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
