// The rules of the discipline register: the incident workflow, the director's approval
// from the gravity that needs it, sanctions and their moves, councils, appeals and
// the parents' notices.
import { badInput } from '../../resolvers.mjs';
import {
  INCIDENT_TYPES,
  SANCTION_TYPES,
  EXCLUSIONS,
  REPARATIONS,
  COUNCIL_DECISIONS,
  NOTIFICATION_CHANNEL,
  DIRECTOR_GRAVITY,
  APPEAL_DAYS,
  SANCTION_MOVES,
  COUNCIL_MOVES,
  LIVE_COUNCIL,
  LIMITS,
  text,
  DAY_MS,
  parseDay,
  todayUtc,
  addDays,
  nowIso,
  throwError,
  incidentRecord,
} from './vocabulary.mjs';

export function disciplineRules(context) {
  const {
    db,
    dis,
    forbidden,
    notFound,
    requireSchool,
    nextId,
    studentOf,
    checkDay,
    checkTime,
    optionalText,
    checkChoice,
    recordNotification,
  } = context;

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
    const incident = incidentRecord(
      {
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
      },
      now,
    );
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

  return {
    liveSanctionOf,
    councilOf,
    createIncident,
    validateIncident,
    approveIncident,
    closeIncident,
    notifyParent,
    issueSanction,
    updateSanctionStatus,
    scheduleCouncil,
    updateCouncilStatus,
    recordDecision,
  };
}
