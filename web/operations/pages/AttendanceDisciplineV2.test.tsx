import { ApolloProvider } from '@apollo/client';
import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { AuthContext } from '../../app/session/AuthContext';
import { toAttendanceEntries } from '../attendance/page/usePageActions';
import {
  deferred,
  fakeService,
  GraphErrors,
  refuse,
  type Handler,
  type Source,
} from '../../test/fakeService';
import { auth, CLASS_7A, incident } from '../test/pageFixtures';
import { AttendanceDisciplineV2 } from './AttendanceDisciplineV2';

vi.mock('../../app/layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <div data-testid="layout">{children}</div>,
}));

const CLASSES = [
  CLASS_7A,
  {
    __typename: 'Class',
    id: 'c6p',
    name: '6P',
    niveau: '6EME_PRIMAIRE',
    students: [],
    classSubjects: [],
    _count: null,
  },
];

const STATS = {
  __typename: 'AttendanceStats',
  schoolId: 'sch-1',
  totalSessions: 3,
  totalRecords: 40,
  presentCount: 35,
  absentCount: 4,
  lateCount: 1,
  excusedCount: 0,
  attendanceRate: 90,
  byClass: [],
  topAbsentStudents: [],
  teacherStats: [],
};

interface World {
  sessions: Source[];
  marks: Source[];
  incidents: Source[];
}

function handlersFor(world: World): Record<string, Handler> {
  const sessionWithMarks = (id: string) => {
    const session = world.sessions.find((s) => s.id === id);
    return session && { ...session, studentAttendances: world.marks.filter((m) => m.sessionId === id) };
  };
  return {
    GetClasses: () => ({ classes: CLASSES }),
    GetAttendanceStats: () => ({ attendanceStats: STATS }),
    GetAttendanceHeatmap: () => ({ attendanceHeatmap: [] }),
    GetDisciplineIncidents: () => ({ disciplineIncidents: world.incidents }),
    GetDisciplineIncident: ({ id }) => ({
      disciplineIncident: { ...world.incidents.find((i) => i.id === id), sanction: null, council: null },
    }),
    GetAbsenceJustifications: () => ({
      absenceJustifications: [
        {
          __typename: 'AbsenceJustification',
          id: 'j1',
          schoolId: 'sch-1',
          classId: 'c7a',
          studentId: 's2',
          absenceDate: '2025-03-10',
          reason: 'ILLNESS',
          status: 'PENDING',
        },
        {
          __typename: 'AbsenceJustification',
          id: 'j2',
          schoolId: 'sch-1',
          classId: 'gone',
          studentId: 'nobody',
          absenceDate: '2025-03-10',
          reason: 'OTHER',
          status: 'PENDING',
        },
      ],
    }),
    GetAttendanceSessions: ({ filters }) => ({
      attendanceSessions: world.sessions.filter((s) => s.classId === (filters as Source).classId),
    }),
    GetAttendanceSession: ({ id }) => ({ attendanceSession: sessionWithMarks(id as string) }),
    CreateAttendanceSession: ({ input }) => {
      const { classId, date } = input as Source;
      const session = {
        __typename: 'AttendanceSession',
        id: `as${world.sessions.length + 1}`,
        schoolId: 'sch-1',
        classId,
        date,
        lockedAt: null,
      };
      world.sessions.push(session);
      return { createAttendanceSession: session };
    },
    SaveStudentAttendances: ({ input }) => {
      const { sessionId, attendances } = input as { sessionId: string; attendances: Source[] };
      for (const entry of attendances) {
        world.marks = world.marks.filter(
          (m) => !(m.sessionId === sessionId && m.studentId === entry.studentId),
        );
        world.marks.push({
          __typename: 'StudentAttendance',
          id: `${sessionId}-${entry.studentId}`,
          sessionId,
          ...entry,
        });
      }
      return { saveStudentAttendances: sessionWithMarks(sessionId) };
    },
    LockAttendanceSession: ({ id }) => {
      const session = world.sessions.find((s) => s.id === id)!;
      session.lockedAt = '2025-03-10T10:00:00.000Z';
      return { lockAttendanceSession: session };
    },
  };
}

function renderPage(
  world: Partial<World> = {},
  schoolId: string | null = 'sch-1',
  overrides: Record<string, Handler> = {},
) {
  const full: World = { sessions: [], marks: [], incidents: [], ...world };
  const service = fakeService({ ...handlersFor(full), ...overrides });
  render(
    <ApolloProvider client={service.client}>
      <AuthContext.Provider value={auth(schoolId)}>
        <AttendanceDisciplineV2 />
      </AuthContext.Provider>
    </ApolloProvider>,
  );
  return { ...service, world: full };
}

const tab = (name: RegExp | string) => screen.getByRole('tab', { name });
const heading = () => screen.getByRole('heading', { level: 1 });

describe('AttendanceDisciplineV2', () => {
  it('runs no query without a school and shows empty statistics', async () => {
    const { calls } = renderPage({}, null);
    await act(async () => {});
    expect(calls).toEqual([]);
    expect(heading()).toHaveTextContent('Présences & Discipline');
    expect(screen.getByText('Taux de présence').previousSibling).toHaveTextContent('0%');
    expect(screen.queryByTestId('tab-badge')).toBeNull();
  });

  it('loads the overview data and counts every incident that is not closed', async () => {
    const { names } = renderPage({
      incidents: [incident('i1', 'REPORTED', 2), incident('i2', 'APPEALED', 3), incident('i3', 'CLOSED', 1)],
    });
    expect(await within(tab(/Discipline/)).findByTestId('tab-badge')).toHaveTextContent('2');
    expect(screen.getByText('Incidents ouverts').previousSibling).toHaveTextContent('2');
    expect(screen.getByText('Taux de présence').previousSibling).toHaveTextContent('90%');
    expect(names().sort()).toEqual(
      ['GetAttendanceHeatmap', 'GetAttendanceStats', 'GetClasses', 'GetDisciplineIncidents'].sort(),
    );
    await userEvent.click(screen.getByRole('button', { name: 'Masquer les statistiques' }));
    expect(screen.queryByText('Incidents ouverts')).toBeNull();
    expect(screen.getByRole('button', { name: 'Afficher les statistiques' })).toBeInTheDocument();
  });

  it('takes a first roll call: creates the day roll call once, then saves into it and locks it', async () => {
    const { calls, world } = renderPage();
    await userEvent.click(tab("Faire l'appel"));
    expect(heading()).toHaveTextContent('Pointage — Sélectionner une classe');
    const selector = screen.getByLabelText("Classe de l'appel");
    await within(selector).findByRole('option', { name: '7ème année (ex 1ère sec.) A (2 élèves)' });
    expect(within(selector).getByRole('option', { name: '6ème Primaire (0 élèves)' })).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: '7ème année (ex 1ère sec.) A' }));
    expect(heading()).toHaveTextContent('Pointage — 7A');

    const row = await screen.findByTestId('roll-row-s2');
    await userEvent.click(within(row).getByRole('button', { name: 'Absent' }));
    await userEvent.click(screen.getByRole('button', { name: 'Sauvegarder' }));
    await screen.findByRole('button', { name: 'Verrouiller', hidden: false });
    await vi.waitFor(() => expect(world.marks).toHaveLength(1));
    expect(calls.filter((c) => c.name === 'CreateAttendanceSession')).toHaveLength(1);
    expect(calls.find((c) => c.name === 'SaveStudentAttendances')?.variables).toEqual({
      input: { sessionId: 'as1', attendances: [{ studentId: 's2', status: 'ABSENT' }] },
    });
    // The created roll call is read back as the day's, with its marks.
    await vi.waitFor(() =>
      expect(screen.getByTestId('roll-row-s2')).toHaveAttribute('data-status', 'ABSENT'),
    );

    await userEvent.click(within(screen.getByTestId('roll-row-s1')).getByRole('button', { name: 'Retard' }));
    await userEvent.click(screen.getByRole('button', { name: 'Sauvegarder' }));
    await vi.waitFor(() => expect(world.marks).toHaveLength(2));
    expect(calls.filter((c) => c.name === 'CreateAttendanceSession')).toHaveLength(1);

    await vi.waitFor(() => expect(screen.getByRole('button', { name: 'Verrouiller' })).toBeEnabled());
    await userEvent.click(screen.getByRole('button', { name: 'Verrouiller' }));
    await vi.waitFor(() =>
      expect(
        within(screen.getByTestId('roll-row-s1')).getByRole('button', { name: 'Présent' }),
      ).toBeDisabled(),
    );
    expect(calls.find((c) => c.name === 'LockAttendanceSession')?.variables).toEqual({ id: 'as1' });
  });

  it('finishes a roll call nobody marked: creates it, records everyone present, then locks it', async () => {
    const { calls, world } = renderPage();
    await userEvent.click(tab("Faire l'appel"));
    await userEvent.click(await screen.findByRole('button', { name: '7ème année (ex 1ère sec.) A' }));
    await screen.findByTestId('roll-row-s1');
    await userEvent.click(screen.getByRole('button', { name: "Terminer l'appel" }));
    await vi.waitFor(() =>
      expect(
        within(screen.getByTestId('roll-row-s1')).getByRole('button', { name: 'Présent' }),
      ).toBeDisabled(),
    );
    expect(calls.find((c) => c.name === 'SaveStudentAttendances')?.variables).toEqual({
      input: {
        sessionId: 'as1',
        attendances: [
          { studentId: 's1', status: 'PRESENT' },
          { studentId: 's2', status: 'PRESENT' },
        ],
      },
    });
    expect(calls.filter((c) => c.name === 'LockAttendanceSession')).toHaveLength(1);
    expect(world.sessions).toHaveLength(1);
  });

  it('shows no sheet until the day marks are in, so nothing is finished over them', async () => {
    const session = {
      __typename: 'AttendanceSession',
      id: 'as9',
      schoolId: 'sch-1',
      classId: 'c7a',
      date: '2025-03-10',
      lockedAt: null,
    };
    const absent = {
      __typename: 'StudentAttendance',
      id: 'm1',
      sessionId: 'as9',
      studentId: 's2',
      status: 'ABSENT',
    };
    let release: () => void = () => {};
    const handlers = handlersFor({ sessions: [session], marks: [absent], incidents: [] });
    const { names } = renderPage({ sessions: [session], marks: [absent] }, 'sch-1', {
      GetAttendanceSession: (variables) =>
        new Promise((resolve) => (release = () => resolve(handlers.GetAttendanceSession(variables)))),
    });
    await userEvent.click(tab("Faire l'appel"));
    await userEvent.click(await screen.findByRole('button', { name: '7ème année (ex 1ère sec.) A' }));
    expect(await screen.findByText("Chargement de l'appel du jour...")).toBeInTheDocument();
    await vi.waitFor(() => expect(names()).toContain('GetAttendanceSession'));
    expect(screen.queryByRole('button', { name: "Terminer l'appel" })).toBeNull();
    expect(screen.queryByTestId('roll-row-s2')).toBeNull();
    await act(async () => release());
    expect(await screen.findByTestId('roll-row-s2')).toHaveAttribute('data-status', 'ABSENT');
    expect(names()).not.toContain('LockAttendanceSession');
  });

  it.each([
    ['the day roll calls', 'GetAttendanceSessions'],
    ['the day marks', 'GetAttendanceSession'],
  ])('a failed read of %s shows its reason with "Réessayer" and no sheet', async (_what, operation) => {
    const session = {
      __typename: 'AttendanceSession',
      id: 'as9',
      schoolId: 'sch-1',
      classId: 'c7a',
      date: '2025-03-10',
      lockedAt: null,
    };
    let failing = true;
    const handlers = handlersFor({ sessions: [session], marks: [], incidents: [] });
    renderPage({ sessions: [session] }, 'sch-1', {
      [operation]: (variables) => (failing ? refuse('Lecture impossible')() : handlers[operation](variables)),
    });
    await userEvent.click(tab("Faire l'appel"));
    await userEvent.click(await screen.findByRole('button', { name: '7ème année (ex 1ère sec.) A' }));
    expect(await screen.findByText('Erreur: Lecture impossible')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Sauvegarder' })).toBeNull();
    failing = false;
    await userEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    expect(await screen.findByTestId('roll-row-s1')).toHaveAttribute('data-status', 'PRESENT');
  });

  it.each([
    ['the register', /Discipline/, 'GetDisciplineIncidents', 'Aucun incident trouvé', 'incident-card'],
    ['the justifications', 'Justificatifs', 'GetAbsenceJustifications', 'Aucun justificatif trouvé', null],
    ['the calendar', 'Calendrier', 'GetAttendanceHeatmap', 'Aucune donnée pour cette date', null],
    [
      'the classes of the roll call',
      "Faire l'appel",
      'GetClasses',
      'Choisissez une classe pour commencer le pointage',
      null,
    ],
  ] as const)(
    'a refused read of %s names the reason instead of an empty list',
    async (_what, name, operation, empty, item) => {
      let failing = true;
      const handlers = handlersFor({
        sessions: [],
        marks: [],
        incidents: [incident('i1', 'REPORTED', 2, 's2')],
      });
      renderPage({ incidents: [incident('i1', 'REPORTED', 2, 's2')] }, 'sch-1', {
        [operation]: (variables) =>
          failing ? refuse('Lecture impossible')() : handlers[operation](variables),
      });
      await userEvent.click(tab(name));
      expect(await screen.findByText('Erreur: Lecture impossible')).toBeInTheDocument();
      expect(screen.queryByText(empty)).toBeNull();
      failing = false;
      await userEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
      await vi.waitFor(() => expect(screen.queryByText('Erreur: Lecture impossible')).toBeNull());
      if (item) expect(await screen.findByTestId(item)).toBeInTheDocument();
    },
  );

  it("reads today's absences again once a roll call is saved", async () => {
    const { calls } = renderPage();
    await userEvent.click(tab("Faire l'appel"));
    await userEvent.click(await screen.findByRole('button', { name: '7ème année (ex 1ère sec.) A' }));
    await userEvent.click(
      within(await screen.findByTestId('roll-row-s2')).getByRole('button', { name: 'Absent' }),
    );
    const before = calls.filter((c) => c.name === 'GetAttendanceHeatmap').length;
    await userEvent.click(screen.getByRole('button', { name: 'Sauvegarder' }));
    await vi.waitFor(() =>
      expect(calls.filter((c) => c.name === 'GetAttendanceHeatmap').length).toBeGreaterThan(before),
    );
  });

  it('keeps the marks unsaved and sends none when the roll call cannot be created', async () => {
    const { names } = renderPage({}, 'sch-1', {
      CreateAttendanceSession: () => ({ createAttendanceSession: null }),
    });
    await userEvent.click(tab("Faire l'appel"));
    await userEvent.click(await screen.findByRole('button', { name: '7ème année (ex 1ère sec.) A' }));
    await userEvent.click(
      within(await screen.findByTestId('roll-row-s1')).getByRole('button', { name: 'Absent' }),
    );
    await userEvent.click(screen.getByRole('button', { name: 'Sauvegarder' }));
    await vi.waitFor(() => expect(screen.getByRole('button', { name: 'Sauvegarder' })).toBeEnabled());
    expect(screen.getByText('1 modification(s) non sauvegardée(s)')).toBeInTheDocument();
    expect(names()).toContain('CreateAttendanceSession');
    expect(names()).not.toContain('SaveStudentAttendances');
  });

  it('sends a register action and reads the register again', async () => {
    const { calls } = renderPage({ incidents: [incident('i1', 'UNDER_REVIEW', 2, 's2')] }, 'sch-1', {
      ValidateIncident: ({ id }) => ({
        validateIncident: { ...incident(id as string, 'VALIDATED', 2, 's2') },
      }),
    });
    await userEvent.click(tab(/Discipline/));
    const card = await screen.findByTestId('incident-card');
    const before = calls.filter((c) => c.name === 'GetDisciplineIncidents').length;
    await userEvent.click(within(card).getByRole('button', { name: 'Valider' }));
    await vi.waitFor(() =>
      expect(calls.filter((c) => c.name === 'GetDisciplineIncidents').length).toBe(before + 1),
    );
    expect(calls.find((c) => c.name === 'ValidateIncident')?.variables).toEqual({ id: 'i1', input: {} });
    expect(calls.filter((c) => c.name === 'GetDisciplineIncidents').at(-1)?.variables).toEqual({
      filters: { schoolId: 'sch-1' },
    });
  });

  it('shows the reason of a register action the service refused', async () => {
    renderPage({ incidents: [incident('i1', 'REPORTED', 2, 's2')] }, 'sch-1', {
      ValidateIncident: refuse('Seul un incident signalé ou en analyse peut être validé'),
    });
    await userEvent.click(tab(/Discipline/));
    const card = await screen.findByTestId('incident-card');
    await userEvent.click(within(card).getByRole('button', { name: 'Valider' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Seul un incident signalé ou en analyse peut être validé',
    );
  });

  it('names a refused list of pupils in the report form, and Réessayer offers them', async () => {
    let refused = true;
    renderPage({}, 'sch-1', {
      GetClasses: () => (refused ? new GraphErrors(['Annuaire indisponible']) : { classes: CLASSES }),
    });
    await userEvent.click(tab(/Discipline/));
    refused = false;
    await userEvent.click(await screen.findByRole('button', { name: /Signaler un incident/ }));
    const failure = await screen.findByText("Les élèves n'ont pas pu être chargés");
    expect(failure.closest('[role="alert"]')).toHaveTextContent('Erreur: Annuaire indisponible');
    await userEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    const pupils = screen.getByLabelText('Élève concerné *');
    await vi.waitFor(() => expect(within(pupils).getAllByRole('option').length).toBeGreaterThan(1));
    expect(screen.queryByText("Les élèves n'ont pas pu être chargés")).toBeNull();
  });

  it('names every reporter of a school of 150 teachers, the archived ones and those past the first page', async () => {
    const teacher = (n: number, status = 'ACTIF') => ({
      __typename: 'Teacher',
      id: `tch-${n}`,
      userId: `usr-tch-${n}`,
      firstName: `Prénom${n}`,
      lastName: `Nom${String(n).padStart(3, '0')}`,
      status,
    });
    const school = [...Array.from({ length: 150 }, (_, i) => teacher(i + 1)), teacher(151, 'ARCHIVE')];
    const reported = (id: string, by: string) => ({ ...incident(id, 'REPORTED', 2, 's2'), reportedById: by });
    const { calls } = renderPage(
      {
        incidents: [
          reported('i1', 'usr-tch-3'),
          reported('i2', 'usr-tch-140'),
          reported('i3', 'usr-tch-151'),
          reported('i4', 'usr-gone'),
        ],
      },
      'sch-1',
      {
        // The service's paging: at most 100 at a time, archived teachers only when asked for.
        GetIncidentReporters: ({ filter }) => {
          const { skip = 0, take = 20, status } = filter as { skip?: number; take?: number; status?: string };
          const matching = school.filter((t) => (status ? t.status === status : t.status !== 'ARCHIVE'));
          const size = Math.min(take, 100);
          return {
            teachers: {
              __typename: 'TeacherPage',
              teachers: matching.slice(skip, skip + size),
              hasMore: skip + size < matching.length,
            },
          };
        },
      },
    );
    await userEvent.click(tab(/Discipline/));
    await screen.findAllByTestId('incident-card');
    const reporters = () =>
      screen.getAllByTestId('incident-card').map((card) =>
        within(card)
          .getByText(/^Signalé par /)
          .textContent?.replace('Signalé par ', ''),
      );
    await vi.waitFor(() =>
      expect(reporters().sort()).toEqual(
        ['Prénom140 Nom140', 'Prénom151 Nom151', 'Prénom3 Nom003', 'usr-gone'].sort(),
      ),
    );
    const reads = calls.filter((c) => c.name === 'GetIncidentReporters');
    expect(reads.map((c) => (c.variables.filter as Source).skip)).toEqual([0, 100, 0]);

    // Leaving the tab and coming back keeps the names without reading them again.
    await userEvent.click(tab("Vue d'ensemble"));
    await userEvent.click(tab(/Discipline/));
    expect(reporters()).toContain('Prénom140 Nom140');
    expect(calls.filter((c) => c.name === 'GetIncidentReporters')).toHaveLength(3);
  });

  it('sends one parent notice for a double click while the first runs', async () => {
    let answer: () => void = () => {};
    const { calls } = renderPage({ incidents: [incident('i1', 'VALIDATED', 2, 's2')] }, 'sch-1', {
      NotifyParent: ({ id }) =>
        new Promise((resolve) => {
          answer = () => resolve({ notifyParent: incident(id as string, 'VALIDATED', 2, 's2') });
        }),
    });
    await userEvent.click(tab(/Discipline/));
    const notify = within(await screen.findByTestId('incident-card')).getByRole('button', {
      name: 'Notifier les parents',
    });
    await userEvent.dblClick(notify);
    await act(async () => answer());
    expect(calls.filter((c) => c.name === 'NotifyParent')).toHaveLength(1);
  });

  it("counts today's absences, not every absence recorded", async () => {
    const today = new Date().toISOString().slice(0, 10);
    const { calls } = renderPage({}, 'sch-1', {
      GetAttendanceHeatmap: () => ({
        attendanceHeatmap: [
          { __typename: 'AttendanceHeatmapDay', date: '2000-01-01', absentCount: 9 },
          { __typename: 'AttendanceHeatmapDay', date: today, absentCount: 3 },
        ],
      }),
    });
    await vi.waitFor(() =>
      expect(screen.getByText("Absents aujourd'hui").previousSibling).toHaveTextContent('3'),
    );
    const [year, month] = today.split('-').map(Number);
    expect(calls.filter((c) => c.name === 'GetAttendanceHeatmap').map((c) => c.variables)).toContainEqual({
      input: { schoolId: 'sch-1', month, year },
    });
  });

  it('loads justifications only on their tab, resolving names with the id as fallback', async () => {
    const { names } = renderPage();
    await screen.findByText('Taux de présence');
    expect(names()).not.toContain('GetAbsenceJustifications');
    await userEvent.click(tab(/Justificatifs/));
    expect(await screen.findByRole('listitem', { name: 'Jean Ilunga' })).toHaveTextContent(
      '7ème année (ex 1ère sec.) A',
    );
    expect(screen.getByRole('listitem', { name: 'nobody' })).toHaveTextContent('gone');
    expect(within(tab(/Justificatifs/)).getByTestId('tab-badge')).toHaveTextContent('2');
  });

  const openDetails = async (studentName: string) => {
    await userEvent.click(tab(/Discipline/));
    const card = (await screen.findAllByTestId('incident-card')).find((el) =>
      el.textContent?.includes(studentName),
    )!;
    await userEvent.click(within(card).getByRole('button', { name: 'Voir les détails' }));
    return screen.findByRole('dialog', { name: "Détails de l'incident" });
  };

  it.each([
    [1, false],
    [2, false],
    [3, true],
    [4, true],
  ])('offers a council in the details of a gravity-%d incident: %s', async (severity, council) => {
    renderPage({ incidents: [incident('i1', 'REPORTED', severity, 's2')] });
    const details = await openDetails('Jean Ilunga');
    expect(details).toHaveTextContent('Jean Ilunga - 7ème année (ex 1ère sec.) A');
    expect(details).toHaveTextContent(`THEFT | Niveau ${severity}`);
    expect(within(details).queryByRole('button', { name: 'Conseil de discipline' }) !== null).toBe(council);
  });

  it('shows the details on the discipline tab only and forgets them once closed', async () => {
    const { calls } = renderPage({ incidents: [incident('i1', 'REPORTED', 3, 's2')] });
    await openDetails('Jean Ilunga');
    await vi.waitFor(() => expect(calls.some((c) => c.name === 'GetDisciplineIncident')).toBe(true));
    await userEvent.click(tab("Vue d'ensemble"));
    expect(screen.queryByRole('dialog', { name: "Détails de l'incident" })).toBeNull();
    await userEvent.click(tab(/Discipline/));
    const details = screen.getByRole('dialog', { name: "Détails de l'incident" });
    await userEvent.click(within(details).getByRole('button', { name: 'Fermer la boîte de dialogue' }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('hides the details of an incident that left the register', async () => {
    const { world, client } = renderPage({ incidents: [incident('i1', 'REPORTED', 3, 's2')] });
    await openDetails('Jean Ilunga');
    world.incidents = [];
    await act(async () => {
      await client.refetchQueries({ include: ['GetDisciplineIncidents'] });
    });
    expect(screen.queryByRole('dialog', { name: "Détails de l'incident" })).toBeNull();
  });

  it("waits for the incident's record before the sanction dialog: loading, then the stored sanction", async () => {
    const held = deferred<unknown>();
    const sanctioned = incident('i1', 'SANCTIONED', 2, 's2');
    renderPage({ incidents: [sanctioned] }, 'sch-1', { GetDisciplineIncident: () => held.promise });
    const details = await openDetails('Jean Ilunga');
    await userEvent.click(within(details).getByRole('button', { name: 'Appliquer une sanction' }));
    const waiting = screen.getByRole('dialog', { name: 'Sanction' });
    expect(within(waiting).getByRole('status')).toHaveTextContent("Chargement de l'incident...");
    expect(screen.queryByRole('button', { name: /Appliquer la sanction/ })).toBeNull();
    expect(screen.queryByLabelText('Motif / Description')).toBeNull();

    const sanction = {
      __typename: 'DisciplineSanction',
      id: 'sa1',
      incidentId: 'i1',
      studentId: 's2',
      classId: 'c7a',
      sanctionType: 'DETENTION',
      status: 'ACTIVE',
      description: 'Retenue du mercredi',
    };
    await act(async () => held.resolve({ disciplineIncident: { ...sanctioned, sanction, council: null } }));
    const managed = await screen.findByRole('dialog', { name: 'Gestion de la sanction' });
    expect(within(managed).getByLabelText('Motif / Description')).toHaveValue('Retenue du mercredi');
    expect(within(managed).getByLabelText('Motif / Description')).toBeDisabled();
  });

  it('names a refused read of the incident in the council dialog, sends nothing, and Réessayer reads it', async () => {
    let refusing = true;
    const grave = incident('i1', 'VALIDATED', 3, 's2');
    const { names } = renderPage({ incidents: [grave] }, 'sch-1', {
      GetDisciplineIncident: () =>
        refusing
          ? new GraphErrors(['Dossier verrouillé'])
          : { disciplineIncident: { ...grave, sanction: null, council: null } },
    });
    const details = await openDetails('Jean Ilunga');
    await userEvent.click(within(details).getByRole('button', { name: 'Conseil de discipline' }));
    const dialog = screen.getByRole('dialog', { name: 'Conseil de discipline' });
    expect(await within(dialog).findByRole('alert')).toHaveTextContent('Erreur: Dossier verrouillé');
    expect(within(dialog).queryByRole('button', { name: /Programmer le conseil/ })).toBeNull();

    refusing = false;
    await userEvent.click(within(dialog).getByRole('button', { name: 'Réessayer' }));
    expect(await screen.findByRole('button', { name: /Programmer le conseil/ })).toBeInTheDocument();
    expect(names()).not.toContain('ScheduleDisciplineCouncil');
  });
});

describe('save entries', () => {
  it('sends an arrival time only when one was stored, and never a departure time', () => {
    expect(
      toAttendanceEntries([
        { studentId: 'a', status: 'PRESENT', arrivalTime: null },
        { studentId: 'b', status: 'LATE', arrivalTime: '' },
        { studentId: 'c', status: 'LATE', arrivalTime: '08:10' },
      ]),
    ).toEqual([
      { studentId: 'a', status: 'PRESENT' },
      { studentId: 'b', status: 'LATE', arrivalTime: '' },
      { studentId: 'c', status: 'LATE', arrivalTime: '08:10' },
    ]);
  });
});
