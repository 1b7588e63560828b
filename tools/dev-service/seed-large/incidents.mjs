// Discipline: incidents and their sanctions.
import { addDays, isoDay, pad } from './random.mjs';
import { LARGE_SIZES } from './sizes.mjs';

// 300 incidents spread over every step of the workflow, with sanctions where one was given.
export function fillIncidents(data, classes, pupilsOf, rnd) {
  const area = data.disciplineArea;
  if (!area || area.incidents.length === 0) return;
  const [incidentTemplate] = area.incidents;
  const [sanctionTemplate] = area.sanctions;
  const steps = [
    'REPORTED',
    'UNDER_REVIEW',
    'PENDING_DIRECTOR',
    'VALIDATED',
    'APPROVED',
    'SANCTIONED',
    'NOTIFIED',
    'CLOSED',
  ];
  const types = [
    ['INDISCIPLINE', 1, 'Bavardages répétés malgré les avertissements.'],
    ['INSOLENCE', 2, 'A répondu de manière insolente au professeur.'],
    ['LATE_REPEATED', 1, 'Retards répétés non justifiés.'],
    ['PHONE_USE', 1, 'Téléphone utilisé pendant le cours.'],
    ['DRESS_CODE', 1, 'Uniforme incomplet.'],
    ['FRAUD', 2, 'Antisèche trouvée pendant l’interrogation.'],
    ['VANDALISM', 2, 'Table dégradée en salle de classe.'],
    ['PHYSICAL_VIOLENCE', 3, 'Bagarre pendant la récréation.'],
    ['HARASSMENT', 4, 'Moqueries et menaces répétées envers un camarade.'],
  ];
  const places = [
    'Salle de classe',
    'Cour de récréation',
    'Entrée principale',
    'Couloir du bâtiment B',
    'Laboratoire',
  ];
  const today = isoDay(new Date());
  const time = (day, hm) => `${day}T${hm}:00.000Z`;
  const todo = LARGE_SIZES.incidents - area.incidents.length;
  for (let i = 0; i < todo; i += 1) {
    const klass = classes[Math.floor(rnd() * classes.length)];
    const pupils = pupilsOf.get(klass.id);
    const student = pupils[Math.floor(rnd() * pupils.length)];
    const [incidentType, severity, description] = types[i % types.length];
    const workflowStatus = steps[i % steps.length];
    const back = 1 + Math.floor(rnd() * 80);
    const day = addDays(today, -back);
    const reviewed = workflowStatus !== 'REPORTED';
    const reviewDay = addDays(day, 1);
    const record = {
      ...incidentTemplate,
      id: `inc-l-${i + 1}`,
      studentId: student.id,
      classId: klass.id,
      date: day,
      time: `${pad(8 + (i % 7), 2)}:${pad((i * 7) % 60, 2)}`,
      location: places[i % places.length],
      reportedById: `usr-${klass.titulaireId ?? 'admin'}`,
      incidentType,
      severity,
      description,
      witnesses: [],
      workflowStatus,
      reviewedById: reviewed ? 'usr-admin' : null,
      reviewedAt: reviewed ? time(reviewDay, '14:00') : null,
      reviewNote: null,
      directorApproval: workflowStatus === 'APPROVED' ? true : null,
      directorId: workflowStatus === 'APPROVED' ? 'usr-prefet' : null,
      directorApprovalDate: workflowStatus === 'APPROVED' ? time(reviewDay, '16:00') : null,
      directorNote: null,
      parentNotified: ['SANCTIONED', 'NOTIFIED', 'CLOSED'].includes(workflowStatus),
      parentNotifiedAt: ['SANCTIONED', 'NOTIFIED', 'CLOSED'].includes(workflowStatus)
        ? time(reviewDay, '15:00')
        : null,
      parentNotifiedVia: ['SANCTIONED', 'NOTIFIED', 'CLOSED'].includes(workflowStatus)
        ? (incidentTemplate.parentNotifiedVia ?? 'NOLKA')
        : null,
      createdAt: time(day, '11:00'),
      updatedAt: time(reviewed ? reviewDay : day, '16:00'),
      closedAt: workflowStatus === 'CLOSED' ? time(addDays(day, 3), '16:00') : null,
      closedById: workflowStatus === 'CLOSED' ? 'usr-admin' : null,
      closureNote: workflowStatus === 'CLOSED' ? 'Comportement corrigé depuis la sanction.' : null,
    };
    area.incidents.push(record);
    if (sanctionTemplate && ['SANCTIONED', 'NOTIFIED', 'CLOSED'].includes(workflowStatus)) {
      area.sanctions.push({
        ...sanctionTemplate,
        id: `sanc-l-${i + 1}`,
        classId: klass.id,
        studentId: student.id,
        incidentId: record.id,
        sanctionType: severity >= 2 ? 'DETENTION' : 'VERBAL_WARNING',
        severity,
        description: severity >= 2 ? 'Retenue après les cours.' : 'Rappel au règlement.',
        startDate: time(day, '00:00'),
        detentionDate: severity >= 2 ? addDays(day, 2) : null,
        detentionTime: severity >= 2 ? '16:00' : null,
        detentionLocation: severity >= 2 ? 'Salle de retenue' : null,
        issuedAt: time(reviewDay, '16:00'),
        status: workflowStatus === 'CLOSED' ? 'COMPLETED' : 'ACTIVE',
        parentNotified: record.parentNotified,
        parentNotifiedAt: record.parentNotifiedAt,
      });
    }
  }
}
