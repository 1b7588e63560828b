// The discipline register through the web's documents: incidents, sanctions and councils.
import { describe, expect, it } from 'vitest';
import { SCHOOL_ID } from '../testSupport.mjs';
import {
  bearer,
  send,
  ok,
  refused,
  state,
  today,
  dayFromToday,
  useAttendanceService,
} from './attendance/testKit.mjs';

useAttendanceService();

describe('discipline incidents', () => {
  const report = (extra = {}) => ({
    schoolId: SCHOOL_ID,
    studentId: 'stu-3',
    classId: 'cls-7a',
    date: today(),
    incidentType: 'INDISCIPLINE',
    severity: 1,
    description: 'Bavardages répétés pendant le cours.',
    ...extra,
  });
  const createIncident = (extra) => ok('CreateDisciplineIncident', { input: report(extra) });
  const incidentState = (id) => state().disciplineArea.incidents.find((i) => i.id === id);

  it('lists the seeded register, newest first, with sanction and council on the details', async () => {
    const list = await ok('GetDisciplineIncidents', { filters: { schoolId: SCHOOL_ID } });
    expect(list.length).toBe(7);
    const dates = list.map((i) => i.date);
    expect(dates).toEqual([...dates].sort().reverse());
    expect(new Set(list.map((i) => i.workflowStatus))).toEqual(
      new Set([
        'REPORTED',
        'UNDER_REVIEW',
        'VALIDATED',
        'PENDING_DIRECTOR',
        'APPROVED',
        'SANCTIONED',
        'CLOSED',
      ]),
    );
    const detailed = await ok('GetDisciplineIncident', { id: 'inc-6' });
    expect(detailed.sanction).toBeNull();
    expect(detailed.council).toMatchObject({ status: 'SCHEDULED', incidentId: 'inc-6' });
    expect(detailed.council.participants[0]).toEqual(
      expect.objectContaining({ confirmed: true, present: null }),
    );
    expect((await ok('GetDisciplineIncident', { id: 'inc-3' })).sanction).toMatchObject({ status: 'ACTIVE' });
    expect(await ok('GetDisciplineIncident', { id: 'inc-x' })).toBeNull();
  });

  it('takes a report as the form sends it: no reporter, empty optional fields left out', async () => {
    const created = await createIncident({
      witnesses: ['  Daniel Kabongo ', ''],
      evidenceUrls: ['blob:http://localhost:4173/6f1c', 'https://fichiers.example.cd/photo.jpg'],
      time: '10:30',
      location: ' Salle 7 ',
    });
    expect(created).toMatchObject({
      reportedById: 'usr-admin',
      workflowStatus: 'UNDER_REVIEW',
      parentNotified: false,
      witnesses: ['Daniel Kabongo'],
      // A page-local address names nothing the service could keep.
      evidenceUrls: ['https://fichiers.example.cd/photo.jpg'],
      time: '10:30',
      location: 'Salle 7',
    });
    const bare = await createIncident({ description: ' '.repeat(20) });
    expect(bare).toMatchObject({ time: null, location: null, witnesses: [], evidenceUrls: [] });
  });

  it('refuses a report that a register could not keep', async () => {
    for (const [extra, pattern] of [
      [{ description: 'x'.repeat(19) }, /au moins 20 caractères/],
      [{ classId: 'cls-p6a' }, /n'appartient pas à cette classe/],
      [{ studentId: 'stu-x' }, /Élève introuvable/],
      [{ severity: 5 }, /gravité/],
      [{ incidentType: 'BAVARDAGE' }, /Type d'incident inconnu/],
      [{ date: dayFromToday(1) }, /futur/],
      [{ time: '9:5' }, /Heure/],
      [{ evidenceUrls: ['javascript:alert(1)'] }, /Adresse de preuve invalide/],
      [{ schoolId: 'sch-autre' }, /Accès refusé/],
    ]) {
      const { message } = await refused('CreateDisciplineIncident', { input: report(extra) });
      expect(message, JSON.stringify(extra)).toMatch(pattern);
    }
    expect(state().disciplineArea.incidents).toHaveLength(7);
  });

  it('runs a minor incident through validation, sanction, notification and closing', async () => {
    const { id } = await createIncident({ severity: 2, incidentType: 'INSOLENCE' });
    // Not before the review.
    expect((await refused('CloseIncident', { id, input: {} })).message).toMatch(/traité avant/);
    expect(
      (
        await refused('IssueSanction', {
          input: { incidentId: id, sanctionType: 'DETENTION', severity: 2, description: 'Retenue' },
        })
      ).message,
    ).toMatch(/validé avant/);

    expect(await ok('ValidateIncident', { id, input: {} })).toMatchObject({
      workflowStatus: 'VALIDATED',
      reviewedById: 'usr-admin',
    });
    expect((await refused('ValidateIncident', { id, input: {} })).code).toBe('BAD_USER_INPUT');
    expect((await refused('ApproveIncident', { id, input: { approved: true } })).message).toMatch(
      /n'attend pas/,
    );

    const sanction = await ok('IssueSanction', {
      input: {
        incidentId: id,
        sanctionType: 'DETENTION',
        severity: 2,
        description: 'Retenue pour insolence.',
        startDate: today(),
        detentionDate: dayFromToday(2),
        detentionTime: '16:00',
        detentionLocation: 'Salle de retenue',
        duration: 0,
      },
    });
    expect(sanction).toMatchObject({
      status: 'PENDING',
      severity: 2,
      detentionTime: '16:00',
      detentionDate: dayFromToday(2),
      startDate: `${today()}T00:00:00.000Z`,
      duration: null,
      endDate: null,
      parentNotified: false,
    });
    expect(incidentState(id).workflowStatus).toBe('SANCTIONED');

    const notified = await ok('NotifyParent', { id, input: { channel: 'NOLKA' } });
    expect(notified).toMatchObject({ parentNotified: true, parentNotifiedVia: 'NOLKA' });
    expect(notified.parentNotifiedAt).toEqual(expect.any(String));
    // The message covers the sanction too, and was only recorded.
    expect((await ok('GetDisciplineIncident', { id })).sanction.parentNotified).toBe(true);
    expect(state().disciplineArea.notifications).toEqual([
      expect.objectContaining({ channel: 'NOLKA', refId: id, studentId: 'stu-3', parentIds: ['par-2'] }),
    ]);
    expect((await refused('NotifyParent', { id, input: { channel: 'SMS' } })).message).toMatch(/Canal/);

    expect(await ok('CloseIncident', { id, input: {} })).toMatchObject({
      workflowStatus: 'CLOSED',
      closedById: 'usr-admin',
    });
    expect((await refused('CloseIncident', { id, input: {} })).message).toMatch(/déjà clôturé/);
    expect(
      (
        await refused('IssueSanction', {
          input: { incidentId: id, sanctionType: 'VERBAL_WARNING', severity: 2, description: 'x' },
        })
      ).message,
    ).toMatch(/clôturé/);
  });

  it('needs the director for a grave incident', async () => {
    const { id } = await createIncident({ severity: 3, incidentType: 'THEFT' });
    expect((await ok('ValidateIncident', { id, input: {} })).workflowStatus).toBe('PENDING_DIRECTOR');
    const early = await refused('IssueSanction', {
      input: {
        incidentId: id,
        sanctionType: 'EXCLUSION_3D',
        severity: 3,
        description: 'Exclusion',
        startDate: today(),
      },
    });
    expect(early.message).toMatch(/approuvé par le directeur/);
    const staff = await refused(
      'ApproveIncident',
      { id, input: { approved: true } },
      bearer('usr-secretariat', SCHOOL_ID, 'SCHOOL_STAFF'),
    );
    expect(staff.code).toBe('FORBIDDEN');
    const approved = await ok(
      'ApproveIncident',
      { id, input: { approved: true } },
      bearer('usr-prefet', SCHOOL_ID, 'DIRECTOR'),
    );
    expect(approved).toMatchObject({
      workflowStatus: 'APPROVED',
      directorApproval: true,
      directorId: 'usr-prefet',
    });
  });
});

describe('sanctions', () => {
  const issue = (input) =>
    send('IssueSanction', { input: { incidentId: 'inc-5', severity: 2, description: 'Motif.', ...input } });

  it('works out the length of an exclusion from its dates, both ends counted', async () => {
    for (const [dates, expected] of [
      [
        { startDate: '2025-03-05', endDate: '2025-03-09' },
        { duration: 5, endDate: '2025-03-09T00:00:00.000Z' },
      ],
      [{ startDate: '2025-03-05', endDate: '2025-03-05' }, { duration: 1 }],
      [
        { startDate: '2025-03-05', duration: 0 },
        { duration: 0, endDate: null },
      ],
      [{ startDate: '2025-02-27', endDate: '2025-03-02', duration: 99 }, { duration: 4 }],
    ]) {
      const { data, errors } = await issue({ sanctionType: 'EXCLUSION_1D', ...dates });
      expect(errors, JSON.stringify(dates)).toBeUndefined();
      expect(data.issueSanction).toMatchObject({
        startDate: `${dates.startDate}T00:00:00.000Z`,
        ...expected,
      });
      // Cancelled again, so that the next case can issue one.
      await ok('UpdateSanctionStatus', {
        id: data.issueSanction.id,
        input: { status: 'CANCELLED', appealNote: 'Essai' },
      });
    }
    for (const [input, pattern] of [
      [{ sanctionType: 'EXCLUSION_3D', startDate: '2025-03-09', endDate: '2025-03-05' }, /précède/],
      [{ sanctionType: 'EXCLUSION_3D' }, /date de début/],
      [{ sanctionType: 'SUSPENSION' }, /Type de sanction inconnu/],
      [{ sanctionType: 'DETENTION', description: '   ' }, /motif de la sanction est requis/],
      [{ sanctionType: 'DETENTION', severity: 4 }, /gravité ne correspond pas/],
      [{ sanctionType: 'DETENTION', detentionTime: '4pm' }, /Heure de la retenue/],
    ]) {
      const { errors } = await issue(input);
      expect(errors?.[0].message, JSON.stringify(input)).toMatch(pattern);
    }
  });

  it('moves through its statuses, and a cancellation frees the incident for a new one', async () => {
    const first = (await issue({ sanctionType: 'REPARATION', reparationDescription: 'Réparer la table.' }))
      .data.issueSanction;
    expect(first).toMatchObject({ status: 'PENDING', reparationDescription: 'Réparer la table.' });
    expect((await issue({ sanctionType: 'DETENTION' })).errors[0].message).toMatch(/déjà en vigueur/);

    const move = (id, input) => send('UpdateSanctionStatus', { id, input });
    for (const [input, pattern] of [
      [{ status: 'COMPLETED' }, /Passage impossible/],
      [{ status: 'CANCELLED' }, /raison de l'annulation/],
      [{ status: 'CANCELLED', appealNote: '  ' }, /raison de l'annulation/],
    ])
      expect((await move(first.id, input)).errors[0].message, JSON.stringify(input)).toMatch(pattern);

    expect((await ok('UpdateSanctionStatus', { id: first.id, input: { status: 'ACTIVE' } })).status).toBe(
      'ACTIVE',
    );
    const cancelled = await ok('UpdateSanctionStatus', {
      id: first.id,
      input: { status: 'CANCELLED', appealNote: 'Erreur de saisie' },
    });
    expect(cancelled).toMatchObject({ status: 'CANCELLED', appealNote: 'Erreur de saisie' });
    expect(state().disciplineArea.incidents.find((i) => i.id === 'inc-5').workflowStatus).toBe('VALIDATED');
    expect((await move(first.id, { status: 'ACTIVE' })).errors[0].message).toMatch(/Passage impossible/);
    expect((await ok('GetDisciplineIncident', { id: 'inc-5' })).sanction).toBeNull();

    const second = (await issue({ sanctionType: 'WRITTEN_WARNING' })).data.issueSanction;
    await ok('UpdateSanctionStatus', { id: second.id, input: { status: 'ACTIVE' } });
    expect((await ok('UpdateSanctionStatus', { id: second.id, input: { status: 'COMPLETED' } })).status).toBe(
      'COMPLETED',
    );
    expect(
      (await move(second.id, { status: 'CANCELLED', appealNote: 'Trop tard' })).errors[0].message,
    ).toMatch(/Passage impossible/);
    expect((await ok('GetDisciplineIncident', { id: 'inc-5' })).sanction.id).toBe(second.id);
  });
});

describe('disciplinary councils', () => {
  const schedule = (extra = {}) =>
    send('ScheduleDisciplineCouncil', {
      input: {
        schoolId: SCHOOL_ID,
        classId: 'cls-h1s',
        studentId: 'stu-4',
        incidentId: 'inc-2',
        scheduledDate: dayFromToday(3),
        scheduledTime: '14:00',
        location: 'Salle du conseil',
        participants: [
          { id: 'cand-director', name: 'M. Kabeya', role: 'Directeur', confirmed: true },
          { id: 'cand-parents', name: 'Mme Lukusa', role: 'Délégué parents', confirmed: false },
        ],
        ...extra,
      },
    });

  it('is convened for a grave incident only, with a date, a place and participants', async () => {
    for (const [extra, pattern] of [
      [{ incidentId: 'inc-1', studentId: 'stu-2', classId: 'cls-7a' }, /niveau 3 ou 4/],
      [{ studentId: 'stu-1' }, /ne correspond pas/],
      [{ participants: [] }, /Au moins un participant/],
      [{ location: ' ' }, /lieu du conseil/],
      [{ scheduledDate: dayFromToday(-3) }, /déjà passée/],
      [{ scheduledTime: '' }, /Heure du conseil/],
      [
        {
          participants: [
            { id: 'p1', name: 'A', role: 'Directeur', confirmed: true },
            { id: 'p1', name: 'A', role: 'Directeur', confirmed: false },
          ],
        },
        /en double/,
      ],
      [{ incidentId: 'inc-6', studentId: 'stu-4' }, /existe déjà/],
    ]) {
      const { errors } = await schedule(extra);
      expect(errors?.[0].message, JSON.stringify(extra)).toMatch(pattern);
    }
    expect(state().disciplineArea.councils).toHaveLength(1);
  });

  it('goes from scheduled to deliberation to a recorded decision', async () => {
    const { data, errors } = await schedule();
    expect(errors).toBeUndefined();
    const council = data.scheduleDisciplineCouncil;
    expect(council).toMatchObject({
      status: 'SCHEDULED',
      scheduledDate: `${dayFromToday(3)}T00:00:00.000Z`,
      scheduledTime: '14:00',
      appealFiled: false,
    });
    expect(council.participants).toEqual([
      { id: 'cand-director', name: 'M. Kabeya', role: 'Directeur', confirmed: true, present: null },
      { id: 'cand-parents', name: 'Mme Lukusa', role: 'Délégué parents', confirmed: false, present: null },
    ]);
    expect((await ok('GetDisciplineIncident', { id: 'inc-2' })).council.id).toBe(council.id);

    const decide = (input) => send('RecordCouncilDecision', { id: council.id, input });
    expect((await decide({ decision: 'EXCLUSION_3D', decisionNote: '' })).errors[0].message).toMatch(
      /n'a pas commencé/,
    );
    const started = await ok('UpdateCouncilStatus', { id: council.id, input: { status: 'IN_PROGRESS' } });
    expect(started.status).toBe('IN_PROGRESS');
    expect(started.deliberationStartedAt).toEqual(expect.any(String));
    expect(
      (await send('UpdateCouncilStatus', { id: council.id, input: { status: 'IN_PROGRESS' } })).errors,
    ).toBeDefined();
    // Only the council's own decisions.
    expect((await decide({ decision: 'VERBAL_WARNING', decisionNote: '' })).errors[0].message).toMatch(
      /Décision inconnu/,
    );

    const decided = await ok('RecordCouncilDecision', {
      id: council.id,
      input: { decision: 'EXCLUSION_WEEK', decisionNote: 'Faits graves et répétés.' },
    });
    expect(decided).toMatchObject({
      status: 'COMPLETED',
      decision: 'EXCLUSION_WEEK',
      decisionNote: 'Faits graves et répétés.',
      appealDeadline: `${dayFromToday(10)}T00:00:00.000Z`,
    });
    expect(decided.deliberationEndedAt).toEqual(expect.any(String));
    expect((await decide({ decision: 'EXCLUSION_3D', decisionNote: '' })).errors).toBeDefined();
    // An incident with a council under way cannot be closed meanwhile: this one is done.
    expect((await schedule()).errors[0].message).toMatch(/existe déjà/);
  });
});
