import { print } from 'graphql';
import { createCache } from '../../app/graphql/apolloClient';
import { describe, expect, it } from 'vitest';
import {
  buildCreateIncidentInput,
  buildIssueSanctionInput,
  buildScheduleCouncilInput,
  cancelSanctionInput,
  DISCIPLINE_COUNCIL_FIELDS,
  GET_DISCIPLINE_INCIDENT,
  NOTIFY_PARENT_INPUT,
  type DisciplineCouncil,
  type DisciplineIncident,
  type DisciplineSanction,
} from './api/disciplineOperations';
import {
  councilStatusDisplay,
  incidentStatusDisplay,
  incidentTypeLabel,
  sanctionStatusDisplay,
  severityDisplay,
  suggestSanction,
} from './disciplineConfig';
import { formatShortDate, toUtcDay } from './disciplineDates';
import {
  buildCouncilView,
  buildIncidentView,
  buildIncidentViews,
  buildReportableStudents,
  buildReporterNames,
  buildStudentHistories,
  councilCandidates,
  sanctionRefusal,
  buildSanctionView,
} from './disciplineViews';
import { exclusionDuration, offeredSanctionTypes } from './sanctionModel';

describe('suggestSanction', () => {
  it.each([
    { history: [], severity: 1, expected: 'VERBAL_WARNING' },
    { history: [], severity: 2, expected: 'DETENTION' },
    { history: [], severity: 3, expected: 'EXCLUSION_1D' },
    { history: [], severity: 4, expected: 'EXCLUSION_WEEK' },
    { history: [], severity: 0, expected: 'VERBAL_WARNING' },
    { history: ['REPARATION', 'COMMUNITY_SERVICE'], severity: 2, expected: 'DETENTION' },
    { history: ['EXCLUSION_1D'], severity: 1, expected: 'EXCLUSION_3D' },
    { history: ['VERBAL_WARNING', 'DETENTION', 'WRITTEN_WARNING'], severity: 1, expected: 'PARENT_MEETING' },
    { history: ['EXCLUSION_WEEK'], severity: 1, expected: 'EXCLUSION_DEFINITIVE' },
    { history: ['EXCLUSION_WEEK'], severity: 4, expected: 'EXCLUSION_DEFINITIVE' },
    { history: ['EXCLUSION_DEFINITIVE'], severity: 2, expected: 'EXCLUSION_DEFINITIVE' },
    { history: ['VERBAL_WARNING'], severity: 3, expected: 'EXCLUSION_1D' },
  ])('$history at gravity $severity gives $expected', ({ history, severity, expected }) => {
    expect(suggestSanction(history, severity)).toBe(expected);
  });
});

describe('sanction rules', () => {
  it.each([
    [1, 7],
    [2, 9],
    [3, 10],
    [4, 10],
  ])('gravity %i offers %i types', (gravity, count) => {
    expect(offeredSanctionTypes(gravity)).toHaveLength(count);
  });

  it('offers the gravity 1 types in table order', () => {
    expect(offeredSanctionTypes(1)).toEqual([
      'VERBAL_WARNING',
      'WRITTEN_WARNING',
      'DETENTION',
      'PARENT_MEETING',
      'EXCLUSION_1D',
      'REPARATION',
      'COMMUNITY_SERVICE',
    ]);
  });

  it.each([
    ['2025-03-05', '2025-03-09', 5],
    ['2025-03-05', '2025-03-05', 1],
    ['2025-03-09', '2025-03-05', 5],
    ['2025-03-28', '2025-04-02', 6],
    ['2025-03-05', '', 0],
    ['', '2025-03-05', 0],
  ])('an exclusion from %s to %s lasts %i days', (start, end, days) => {
    expect(exclusionDuration(start, end)).toBe(days);
  });
});

describe('inputs sent to the service', () => {
  const report = {
    studentId: 's1',
    classId: 'c1',
    date: '2025-03-05',
    time: '',
    location: '',
    incidentType: 'THEFT',
    severity: 3,
    description: 'Vol d’une calculatrice en salle 12',
    witnesses: [],
    evidenceUrls: [],
  };

  it('leaves the empty optional incident fields out', () => {
    const input = buildCreateIncidentInput('sch', report);
    expect(input).toEqual({
      schoolId: 'sch',
      studentId: 's1',
      classId: 'c1',
      date: '2025-03-05',
      incidentType: 'THEFT',
      severity: 3,
      description: report.description,
    });
  });

  it('keeps the optional incident fields that have a value', () => {
    const input = buildCreateIncidentInput('sch', {
      ...report,
      time: '10:30',
      location: 'Cour',
      witnesses: ['Ana'],
      evidenceUrls: ['blob:x'],
    });
    expect(input).toMatchObject({
      time: '10:30',
      location: 'Cour',
      witnesses: ['Ana'],
      evidenceUrls: ['blob:x'],
    });
  });

  it('drops an empty end date but keeps the duration 0 of an exclusion', () => {
    const input = buildIssueSanctionInput({
      incidentId: 'i1',
      sanctionType: 'EXCLUSION_3D',
      severity: 3,
      description: 'x',
      startDate: '2025-03-05',
      endDate: '',
      duration: 0,
    });
    expect(input).toEqual({
      incidentId: 'i1',
      sanctionType: 'EXCLUSION_3D',
      severity: 3,
      description: 'x',
      startDate: '2025-03-05',
      duration: 0,
    });
  });

  it('drops an empty detention date and keeps its time and place', () => {
    const input = buildIssueSanctionInput({
      incidentId: 'i1',
      sanctionType: 'DETENTION',
      severity: 1,
      description: 'x',
      startDate: '2025-03-05',
      detentionDate: '',
      detentionTime: '16:00',
      detentionLocation: 'Salle 3',
    });
    expect(input).not.toHaveProperty('detentionDate');
    expect(input).toMatchObject({ detentionTime: '16:00', detentionLocation: 'Salle 3' });
  });

  it('sends the council participants without their presence', () => {
    const input = buildScheduleCouncilInput(
      'sch',
      { id: 'i1', classId: 'c1', studentId: 's1' },
      {
        scheduledDate: '2025-04-01',
        scheduledTime: '14:00',
        location: 'Salle B',
        participants: [{ id: 'p1', name: 'A', role: 'Directeur', confirmed: true, present: true }],
      },
    );
    expect(input).toEqual({
      schoolId: 'sch',
      classId: 'c1',
      studentId: 's1',
      incidentId: 'i1',
      scheduledDate: '2025-04-01',
      scheduledTime: '14:00',
      location: 'Salle B',
      participants: [{ id: 'p1', name: 'A', role: 'Directeur', confirmed: true }],
    });
  });

  it('carries the cancellation reason in appealNote and notifies through NOLKA', () => {
    expect(cancelSanctionInput('Erreur de saisie')).toEqual({
      status: 'CANCELLED',
      appealNote: 'Erreur de saisie',
    });
    expect(NOTIFY_PARENT_INPUT).toEqual({ channel: 'NOLKA' });
  });

  it('selects the sanction and the council of one incident', () => {
    const text = print(GET_DISCIPLINE_INCIDENT);
    expect(text).toContain('disciplineIncident(id: $id)');
    expect(text).toMatch(/sanction \{\s+\.\.\.DisciplineSanctionFields/);
    expect(text).toMatch(/council \{\s+\.\.\.DisciplineCouncilFields/);
    expect(text).toContain('fragment DisciplineCouncilFields on DisciplineCouncil');
  });
});

describe('labels of values outside the tables', () => {
  it('falls back as the tables say', () => {
    expect(sanctionStatusDisplay('SOMETHING')).toMatchObject({ label: 'En attente', color: 'yellow' });
    expect(sanctionStatusDisplay('APPEALED').label).toBe('En appel');
    expect(councilStatusDisplay('CANCELLED')).toMatchObject({ label: 'Annulé', color: 'gray' });
    expect(councilStatusDisplay('toString')).toMatchObject({ label: 'Annulé' });
    expect(councilStatusDisplay('POSTPONED').label).toBe('Reporté');
    expect(incidentTypeLabel('NEW_KIND')).toBe('NEW_KIND');
    expect(incidentStatusDisplay('ARCHIVED')).toMatchObject({ label: 'ARCHIVED', color: 'gray' });
    expect(severityDisplay(7).label).toBe('7');
    expect(severityDisplay(3)).toMatchObject({
      label: 'Grave',
      defaultSanction: 'EXCLUSION_3D',
      requiresDirector: true,
    });
  });
});

describe('views built from the records', () => {
  const maps = {
    studentNames: new Map([['s1', 'Élodie Kanku Mbuyi']]),
    classLabels: new Map([['c1', '1ère Primaire A']]),
  };
  const incident: DisciplineIncident = {
    id: 'i1',
    schoolId: 'sch',
    studentId: 's1',
    classId: 'c1',
    date: '2025-03-05',
    time: null,
    reportedById: 'u9',
    incidentType: 'THEFT',
    severity: 3,
    description: 'Vol',
    workflowStatus: 'REPORTED',
    parentNotified: null,
  };

  it('resolves names and labels, and falls back to the ids', () => {
    expect(buildIncidentView(incident, maps)).toMatchObject({
      studentName: 'Élodie Kanku Mbuyi',
      className: '1ère Primaire A',
      time: '',
      reportedByName: 'u9',
      previousIncidents: 0,
      parentNotified: false,
      witnesses: [],
      evidenceUrls: [],
    });
    expect(buildIncidentView({ ...incident, studentId: 'ghost', classId: 'gone' }, maps)).toMatchObject({
      studentName: 'ghost',
      className: 'gone',
    });
  });

  it.each([
    ['a teacher account', 'usr-tch-1', 'Jean Mukendi'],
    ['the signed-in account', 'usr-admin', 'admin@lumiere.cd'],
    ['an account of no teacher', 'usr-gone', 'usr-gone'],
  ])('names the reporter of %s', (_case, reportedById, shown) => {
    const reporterNames = buildReporterNames(
      [
        { userId: 'usr-tch-1', firstName: 'Jean', lastName: 'Mukendi' },
        { userId: null, firstName: 'Sans', lastName: 'Compte' },
      ],
      { id: 'usr-admin', name: 'admin@lumiere.cd' },
    );
    expect(buildIncidentView({ ...incident, reportedById }, { ...maps, reporterNames }).reportedByName).toBe(
      shown,
    );
  });

  it('leaves out the fields the views do not carry', () => {
    const sanction = buildSanctionView(
      {
        id: 'x',
        schoolId: 'sch',
        classId: 'c1',
        studentId: 's1',
        incidentId: 'i1',
        sanctionType: 'DETENTION',
        severity: 1,
        status: 'PENDING',
        appealNote: 'n',
        appealDate: 'd',
      } as DisciplineSanction,
      maps,
    );
    expect(sanction).not.toHaveProperty('schoolId');
    expect(sanction).not.toHaveProperty('appealNote');
    expect(sanction.studentName).toBe('Élodie Kanku Mbuyi');
    const council = buildCouncilView(
      {
        id: 'k',
        schoolId: 'sch',
        classId: 'c1',
        studentId: 's1',
        incidentId: 'i1',
        status: 'SCHEDULED',
        deliberationStartedAt: 'x',
        participants: null,
      } as DisciplineCouncil,
      maps,
    );
    expect(council).not.toHaveProperty('deliberationStartedAt');
    expect(council.participants).toEqual([]);
  });

  it('offers every student of every class in the order received', () => {
    const students = buildReportableStudents(
      [
        { id: 'c1', niveau: 'x', students: [{ id: 's1', firstName: 'A', lastName: 'B', studentCode: 'M1' }] },
        { id: 'c2', students: [{ id: 's2', firstName: 'C', postName: 'D', lastName: 'E' }] },
      ],
      maps.classLabels,
    );
    expect(students).toEqual([
      {
        id: 's1',
        name: 'A B',
        matricule: 'M1',
        classId: 'c1',
        className: '1ère Primaire A',
        previousIncidents: 0,
        previousSanctions: [],
      },
      {
        id: 's2',
        name: 'C D E',
        matricule: '',
        classId: 'c2',
        className: 'c2',
        previousIncidents: 0,
        previousSanctions: [],
      },
    ]);
  });
});

describe('discipline history from the loaded incidents', () => {
  const maps = { studentNames: new Map<string, string>(), classLabels: new Map<string, string>() };
  const record = (id: string, studentId: string, date: string, extra: Record<string, unknown> = {}) =>
    ({
      id,
      schoolId: 'sch',
      studentId,
      classId: 'c1',
      date,
      incidentType: 'OTHER',
      severity: 1,
      description: 'x',
      workflowStatus: 'CLOSED',
      createdAt: `${date}T10:00:00.000Z`,
      ...extra,
    }) as DisciplineIncident;

  it('counts for each incident the same student incidents that came before it', () => {
    const views = buildIncidentViews(
      [
        record('late', 's1', '2025-03-10'),
        record('other', 's2', '2025-01-01'),
        record('first', 's1', '2025-02-01'),
        // Same day: the one recorded earlier comes first.
        record('same-day', 's1', '2025-03-10', { createdAt: '2025-03-10T08:00:00.000Z' }),
      ],
      maps,
    );
    expect(Object.fromEntries(views.map((view) => [view.id, view.previousIncidents]))).toEqual({
      first: 0,
      'same-day': 1,
      late: 2,
      other: 0,
    });
  });

  it('gives a reported student the count and the sanctions in force, and the suggestion follows', () => {
    const histories = buildStudentHistories([
      {
        ...record('a', 's1', '2025-02-01'),
        sanction: { id: 'x', sanctionType: 'EXCLUSION_1D', status: 'COMPLETED' },
      },
      {
        ...record('b', 's1', '2025-02-02'),
        sanction: { id: 'y', sanctionType: 'EXCLUSION_WEEK', status: 'CANCELLED' },
      },
      { ...record('c', 's1', '2025-02-03'), sanction: null },
    ]);
    const [student] = buildReportableStudents(
      [{ id: 'c1', students: [{ id: 's1', firstName: 'A', lastName: 'B' }] }],
      maps.classLabels,
      histories,
    );
    expect(student).toMatchObject({ previousIncidents: 3, previousSanctions: ['EXCLUSION_1D'] });
    expect(suggestSanction(student.previousSanctions, 1)).toBe('EXCLUSION_3D');
  });
});

describe('council candidates and sanction availability', () => {
  it('takes the homeroom teacher of the incident class, and the other seats by role', () => {
    const classes = [
      { id: 'c1', titulaire: { id: 't1', firstName: 'Patrick', lastName: 'Ilunga' } },
      { id: 'c2', titulaire: null },
    ];
    expect(councilCandidates(classes, 'c1').map((c) => [c.id, c.name, c.role])).toEqual([
      ['council-director', 'Directeur', 'Directeur'],
      ['council-discipline', 'Resp. Discipline', 'Resp. Discipline'],
      ['t1', 'Patrick Ilunga', 'Enseignant titulaire'],
      ['council-parents', 'Délégué parents', 'Délégué parents'],
      ['council-students', 'Délégué élèves', 'Délégué élèves'],
    ]);
    expect(councilCandidates(classes, 'c2').some((c) => c.role === 'Enseignant titulaire')).toBe(false);
  });

  it.each([
    ['REPORTED', false, "L'incident doit être validé avant d'être sanctionné."],
    ['UNDER_REVIEW', false, "L'incident doit être validé avant d'être sanctionné."],
    ['PENDING_DIRECTOR', false, "L'incident doit d'abord être approuvé par le directeur."],
    ['CLOSED', false, 'Le dossier est clôturé : aucune nouvelle sanction.'],
    ['CLOSED', true, null],
    ['VALIDATED', false, null],
    ['APPROVED', false, null],
  ])('a %s incident (sanction already: %s) tells %s', (status, hasSanction, reason) => {
    expect(sanctionRefusal(status, hasSanction)).toBe(reason);
  });
});

describe('dates', () => {
  it('reads day texts and date-time texts', () => {
    expect(formatShortDate('2025-03-05')).toBe('05/03/2025');
    expect(formatShortDate('not a date')).toBe('not a date');
    expect(toUtcDay('2025-03-05T23:30:00.000Z')).toBe('2025-03-05');
    expect(toUtcDay(null)).toBe('');
  });
});

describe('councils in the client cache', () => {
  it('keeps each council its own participants when one person sits on two', () => {
    const cache = createCache();
    const council = (id: string, confirmed: boolean) => ({
      __typename: 'DisciplineCouncil',
      id,
      schoolId: 'sch',
      classId: 'c1',
      studentId: 's1',
      incidentId: `inc-${id}`,
      scheduledDate: '2025-04-01',
      scheduledTime: '14:00',
      location: 'Salle B',
      status: 'SCHEDULED',
      participants: [
        {
          __typename: 'DisciplineCouncilParticipant',
          id: 'dir',
          name: 'M. Kabongo',
          role: 'Directeur',
          confirmed,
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
      appealFiled: null,
      appealDate: null,
      appealOutcome: null,
      createdAt: '2025-03-01',
      updatedAt: '2025-03-01',
    });
    for (const [id, confirmed] of [
      ['k1', true],
      ['k2', false],
    ] as const)
      cache.writeFragment({
        id: `DisciplineCouncil:${id}`,
        fragment: DISCIPLINE_COUNCIL_FIELDS,
        data: council(id, confirmed),
      });
    const read = (id: string) =>
      cache.readFragment<DisciplineCouncil>({
        id: `DisciplineCouncil:${id}`,
        fragment: DISCIPLINE_COUNCIL_FIELDS,
      });
    expect(read('k1')?.participants?.[0].confirmed).toBe(true);
    expect(read('k2')?.participants?.[0].confirmed).toBe(false);
  });
});
