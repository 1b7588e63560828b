import {
  ApolloClient,
  ApolloLink,
  ApolloProvider,
  InMemoryCache,
  Observable,
  type FetchResult,
} from '@apollo/client';
import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { AuthContext, type AuthContextValue } from '../../../app/session/AuthContext';
import { TeachersV2 } from '../../pages/TeachersV2';
import { useTeacherStore } from '../../stores/teacherStore';

vi.mock('../../../app/layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <>{children}</>,
}));

// The list's own query is not what is under test: it answers two teachers at once.
const teacherRow = (id: string, firstName: string, lastName: string) => ({
  id,
  userId: `usr-${id}`,
  schoolId: 'sch-lumiere',
  teacherCode: `ENS-${id}`,
  firstName,
  lastName,
  postName: null,
  gender: 'M',
  phone: null,
  email: `${id}@lumiere.cd`,
  photoUrl: '',
  category: 'ENSEIGNANT_TITULAIRE',
  status: 'ACTIF',
  contractType: 'CDI',
  maxHoursPerWeek: 24,
  currentHoursPerWeek: 10,
  speciality: null,
  createdAt: '2024-08-20T08:00:00.000Z',
  updatedAt: null,
});
const PAGE_DATA = {
  teachers: {
    teachers: [teacherRow('tch-3', 'Patrick', 'Ilunga'), teacherRow('tch-2', 'Marie', 'Tshibanda')],
    total: 2,
    skip: 0,
    take: 20,
    hasMore: false,
    stats: null,
  },
  subjects: [],
};
const PAGE_QUERY = {
  data: PAGE_DATA,
  loading: false,
  error: undefined,
  fromCache: false,
  revalidating: false,
  isOffline: false,
  cacheAge: null,
  refetch: async () => {},
  fetchMore: async () => ({}),
};
vi.mock('../../../app/cache/useCachedQuery', () => ({ useCachedQuery: () => PAGE_QUERY }));

const auth: AuthContextValue = {
  user: null,
  school: { id: 'sch-lumiere', name: 'Lumière' } as AuthContextValue['school'],
  token: 't',
  loading: false,
  error: null,
  login: async () => {},
  logout: () => {},
  isAuthenticated: true,
  hasPageAccess: () => true,
};

const YEAR = {
  __typename: 'AcademicYear',
  id: 'ay-2024',
  name: '2024-2025',
  startDate: '2024-09-02T00:00:00.000Z',
  endDate: '2025-07-02T00:00:00.000Z',
  isCurrent: true,
  schoolId: 'sch-lumiere',
  createdAt: '2024-08-20T08:00:00.000Z',
};
const timetable = (id: string) => ({ __typename: 'ScheduleModel', id, academicYearId: 'ay-2024' });
const slot = (id: string, day: string, startTime: string, endTime: string, fields: object = {}) => ({
  __typename: 'ScheduleSlotModel',
  id,
  day,
  startTime,
  endTime,
  type: 'COURS',
  status: 'ACTIF',
  weekType: 'BOTH',
  subjectName: 'Physique',
  className: '1ère Humanités Scientifique',
  teacherId: 'tch-3',
  roomName: 'Laboratoire',
  notes: null,
  ...fields,
});
const conflict = (id: string, message: string, fields: object = {}) => ({
  __typename: 'ScheduleConflictModel',
  id,
  severity: 'CRITICAL',
  slot1Id: 'slot-x',
  slot2Id: null,
  message,
  details: null,
  teacherId: null,
  isResolved: false,
  ...fields,
});

type Answer = FetchResult | Error;
type Answers = Record<string, Answer | ((variables: Record<string, unknown>) => Answer)>;

/** The timetable of the development service's demo, reduced to what matters here. */
const DEMO: Answers = {
  GetCurrentAcademicYear: { data: { currentAcademicYear: YEAR } },
  // The page's choice is the first timetable listed.
  GetTeacherTimetables: { data: { schedules: [timetable('edt-2024'), timetable('edt-other')] } },
  GetTeacherScheduleSlots: {
    data: {
      scheduleSlots: [
        slot('slot-8', 'LUNDI', '09:30', '10:20'),
        slot('slot-9', 'MERCREDI', '07:30', '08:20', { roomName: null }),
        slot('slot-10', 'VENDREDI', '15:00', '15:50', {
          type: 'REUNION',
          subjectName: null,
          className: null,
          notes: 'Conseil pédagogique',
        }),
      ],
    },
  },
  GetTeacherScheduleConflicts: {
    data: {
      scheduleConflicts: [
        conflict('cfl-1', 'Ilunga Patrick enseigne deux fois le Lundi 09:30-10:20', { teacherId: 'tch-3' }),
        conflict('cfl-2', 'La salle Laboratoire est trop petite', {
          severity: 'WARNING',
          slot1Id: 'slot-9',
        }),
        conflict('cfl-3', 'Tshibanda Marie enseigne deux fois le Mardi 08:30-09:20', {
          teacherId: 'tch-2',
        }),
      ],
    },
  },
};

let sent: { operationName: string; variables: Record<string, unknown> }[] = [];

function renderPage(answers: Answers) {
  sent = [];
  const link = new ApolloLink(
    (operation) =>
      new Observable<FetchResult>((observer) => {
        sent.push({ operationName: operation.operationName, variables: operation.variables });
        const entry = answers[operation.operationName];
        const answer = typeof entry === 'function' ? entry(operation.variables) : entry;
        setTimeout(() => {
          if (!answer) observer.error(new Error(`unexpected ${operation.operationName}`));
          else if (answer instanceof Error) observer.error(answer);
          else {
            observer.next(answer);
            observer.complete();
          }
        }, 0);
      }),
  );
  const client = new ApolloClient({
    link,
    cache: new InMemoryCache(),
    defaultOptions: { watchQuery: { errorPolicy: 'all' }, query: { errorPolicy: 'all' } },
  });
  return render(
    <ApolloProvider client={client}>
      <AuthContext.Provider value={auth}>
        <TeachersV2 />
      </AuthContext.Provider>
    </ApolloProvider>,
  );
}

async function openSchedule(lastName: string) {
  const card = (await screen.findAllByTestId('teacher-card')).find((c) => c.textContent?.includes(lastName));
  if (!card) throw new Error(`no card for ${lastName}`);
  await userEvent.click(within(card).getByRole('button', { name: "Voir l'emploi du temps" }));
  const view = await screen.findByTestId('teacher-schedule-view');
  // The dialog fades in: its content is visible once the animation has begun.
  await waitFor(() => expect(view).toBeVisible(), { timeout: 3000 });
  return view;
}

const summary = (view: HTMLElement) => within(view).getByTestId('schedule-summary').textContent;
const slotBoxes = (view: HTMLElement) => view.querySelectorAll('[data-slot-type]');
const names = () => sent.map((r) => r.operationName);

beforeEach(() => {
  vi.spyOn(window, 'alert').mockImplementation(() => {});
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

describe("the teachers page's timetable view", () => {
  it("shows the teacher's slots of the current year's timetable and the conflicts that concern them", async () => {
    renderPage(DEMO);
    const view = await openSchedule('Ilunga');

    await waitFor(() => expect(slotBoxes(view)).toHaveLength(3));
    // Row by row: subject (else title), class and room as the service names them.
    expect([...slotBoxes(view)].map((b) => [b.getAttribute('data-slot-type'), b.textContent])).toEqual([
      ['COURS', 'Physique1ère Humanités Scientifique'],
      ['COURS', 'Physique1ère Humanités ScientifiqueLaboratoire'],
      ['REUNION', 'Conseil pédagogiqueLaboratoire'],
    ]);
    expect(within(view).getByTestId('course-hours-0')).toHaveTextContent('1h');
    expect(within(view).getByTestId('course-hours-2')).toHaveTextContent('1h');
    expect(within(view).getByTestId('course-hours-4')).toHaveTextContent('0h');
    // The load stays the record's: 10 of 24 hours.
    expect(summary(view)).toContain('Total: 10h/sem');
    expect(within(view).getByTestId('hours-remaining')).toHaveTextContent('14h');

    await within(view).findByText('Conflits détectés (2)');
    expect(within(view).getByText('Ilunga Patrick enseigne deux fois le Lundi 09:30-10:20')).toBeVisible();
    expect(within(view).getByText('La salle Laboratoire est trop petite')).toBeVisible();
    expect(within(view).queryByText(/Tshibanda/)).toBeNull();
    expect(within(view).getByText('Erreur')).toBeVisible();
    expect(within(view).getByText('Attention')).toBeVisible();

    // The variables the page sends, in order.
    expect(sent).toEqual([
      { operationName: 'GetCurrentAcademicYear', variables: { schoolId: 'sch-lumiere' } },
      { operationName: 'GetTeacherTimetables', variables: { academicYearId: 'ay-2024' } },
      expect.objectContaining({ operationName: 'GetTeacherScheduleSlots' }),
      expect.objectContaining({ operationName: 'GetTeacherScheduleConflicts' }),
    ]);
    expect(sent[2].variables).toEqual({ scheduleId: 'edt-2024', filter: { teacherId: 'tch-3' } });
    expect(sent[3].variables).toEqual({ scheduleId: 'edt-2024', isResolved: false });
  });

  it('reads nothing before the view opens, and the slots of the teacher it opens on', async () => {
    renderPage(DEMO);
    await screen.findAllByTestId('teacher-card');
    expect(names()).toEqual([]);

    const view = await openSchedule('Tshibanda');
    await waitFor(() => expect(names()).toContain('GetTeacherScheduleSlots'));
    expect(sent.find((r) => r.operationName === 'GetTeacherScheduleSlots')?.variables).toEqual({
      scheduleId: 'edt-2024',
      filter: { teacherId: 'tch-2' },
    });
    // The answer holds another teacher's slots (a service ignoring the filter): none is drawn.
    await within(view).findByText('Conflits détectés (1)');
    await waitFor(() => expect(names()).toContain('GetTeacherScheduleConflicts'));
    await act(() => new Promise((resolve) => setTimeout(resolve, 30)));
    expect(slotBoxes(view)).toHaveLength(0);
    expect(within(view).getByText(/Tshibanda Marie enseigne deux fois/)).toBeVisible();
  });

  const fails = new Error('Failed to fetch');
  const refused = { errors: [{ message: 'Emploi du temps introuvable' }], data: null } as FetchResult;
  const unreachable = 'Emploi du temps non chargé. Service injoignable — vérifiez la connexion';
  it.each<[string, Answers, string, string | null]>([
    [
      'without a current academic year',
      { ...DEMO, GetCurrentAcademicYear: { data: { currentAcademicYear: null } } },
      'GetCurrentAcademicYear',
      null,
    ],
    [
      'when the year cannot be read',
      { ...DEMO, GetCurrentAcademicYear: fails },
      'GetCurrentAcademicYear',
      unreachable,
    ],
    [
      'without a timetable for the year',
      { ...DEMO, GetTeacherTimetables: { data: { schedules: [] } } },
      'GetTeacherTimetables',
      null,
    ],
    [
      'when the timetables cannot be read',
      { ...DEMO, GetTeacherTimetables: fails },
      'GetTeacherTimetables',
      unreachable,
    ],
    [
      'when the slots are refused',
      { ...DEMO, GetTeacherScheduleSlots: refused },
      'GetTeacherScheduleSlots',
      'Emploi du temps non chargé. Erreur: Emploi du temps introuvable',
    ],
    [
      'when the slots cannot be read',
      { ...DEMO, GetTeacherScheduleSlots: fails },
      'GetTeacherScheduleSlots',
      unreachable,
    ],
  ])(
    'keeps the record’s hours and no slots %s, naming only a failure',
    async (_name, answers, last, failure) => {
      renderPage(answers);
      const view = await openSchedule('Ilunga');
      await waitFor(() => expect(names()).toContain(last));
      // Let the last answer arrive and settle.
      await act(() => new Promise((resolve) => setTimeout(resolve, 30)));

      expect(summary(view)).toContain('Total: 10h/sem');
      expect(within(view).getByTestId('hours-remaining')).toHaveTextContent('14h');
      expect(slotBoxes(view)).toHaveLength(0);
      expect(within(view).queryByText(/Conflits détectés/)).toBeNull();
      expect(within(view).getAllByText('Pause')).toHaveLength(6);
      expect(window.alert).not.toHaveBeenCalled();
      // A school without a timetable is told nothing; an unread week is not a free one.
      if (failure === null) expect(screen.queryByRole('alert')).toBeNull();
      else expect(within(view).getByRole('alert')).toHaveTextContent(failure);
    },
  );

  it('"Réessayer" reads the refused slots again and shows them', async () => {
    let refusing = true;
    renderPage({
      ...DEMO,
      GetTeacherScheduleSlots: () => (refusing ? refused : (DEMO.GetTeacherScheduleSlots as Answer)),
    });
    const view = await openSchedule('Ilunga');
    const failed = await within(view).findByRole('alert');
    refusing = false;
    await userEvent.click(within(failed).getByRole('button', { name: 'Réessayer' }));
    await waitFor(() => expect(slotBoxes(view)).toHaveLength(3));
    expect(within(view).queryByRole('alert')).toBeNull();
  });

  it('still shows the slots when only the conflicts cannot be read, and says the conflicts are unknown', async () => {
    renderPage({ ...DEMO, GetTeacherScheduleConflicts: fails });
    const view = await openSchedule('Ilunga');
    await waitFor(() => expect(slotBoxes(view)).toHaveLength(3));
    await waitFor(() => expect(console.warn).toHaveBeenCalled());
    expect(within(view).queryByText(/Conflits détectés/)).toBeNull();
    expect(within(view).getByRole('alert')).toHaveTextContent(
      'Conflits non chargés. Service injoignable — vérifiez la connexion',
    );
    expect(window.alert).not.toHaveBeenCalled();
  });
});

describe("the teachers page's selection", () => {
  it('"Sélectionner tout" under a subject filter selects the teachers shown, found by the subject\'s name', async () => {
    const rows = PAGE_DATA.teachers.teachers;
    const saved = { rows: [...rows], subjects: PAGE_DATA.subjects };
    rows[0] = { ...rows[0], speciality: 'Physique' } as unknown as (typeof rows)[number];
    (PAGE_DATA as { subjects: unknown[] }).subjects = [
      { id: 's-phys', name: 'Physique', code: 'PHY', schoolId: 'sch-lumiere' },
    ];
    useTeacherStore.getState().setFilters({ subjectId: 's-phys' });
    try {
      renderPage(DEMO);
      expect(await screen.findAllByTestId('teacher-card')).toHaveLength(1);
      await userEvent.click(screen.getByRole('button', { name: 'Sélectionner tout' }));
      expect(useTeacherStore.getState().selectedTeacherIds).toEqual(['tch-3']);
      expect(screen.getByText('1 sélectionné(s)')).toBeInTheDocument();
    } finally {
      rows.splice(0, rows.length, ...saved.rows);
      (PAGE_DATA as { subjects: unknown[] }).subjects = saved.subjects;
      useTeacherStore.getState().resetFilters();
      useTeacherStore.getState().deselectAllTeachers();
    }
  });
});
