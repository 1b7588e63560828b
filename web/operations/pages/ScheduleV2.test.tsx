import { defaultOptions } from '../../app/graphql/apolloClient';
import type { FetchResult } from '@apollo/client';
import { GraphQLError } from 'graphql';
import { MockedProvider, type MockedResponse } from '@apollo/client/testing';
import { render, screen, within, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { GET_CURRENT_ACADEMIC_YEAR } from '../../app/graphql/operations/calendar';
import { GET_SUBJECTS } from '../../app/graphql/operations/classes';
import { GET_TEACHERS } from '../../app/graphql/operations/people';
import { AuthContext, type AuthContextValue } from '../../app/session/AuthContext';
import {
  CREATE_SCHEDULE,
  CREATE_SLOT,
  DETECT_ALL_CONFLICTS,
  GET_ROOMS,
  GET_SCHEDULE_CLASSES,
  GET_SCHEDULE_CONFLICTS,
  GET_SCHEDULE_SLOTS,
  GET_SCHEDULES,
  GET_TIME_CONFIG,
} from '../schedule/api/scheduleOperations';
import { DEFAULT_SCHEDULE_FILTERS } from '../schedule/scheduleModel';
import { useScheduleStore } from '../schedule/stores/scheduleStore';
import { makeConflict, makeSlot } from '../schedule/test/fixtures';
import { ScheduleV2 } from './ScheduleV2';

const SCHOOL = { id: 'sch-lumiere', schoolCode: 'LUM', name: 'Lumière', plan: 'PREMIUM' };
const auth = {
  user: null,
  school: SCHOOL,
  token: 't',
  loading: false,
  error: null,
  login: async () => {},
  logout: () => {},
  isAuthenticated: true,
  hasPageAccess: () => true,
} as unknown as AuthContextValue;

const schedule = (id: string) => ({
  __typename: 'Schedule',
  id,
  schoolId: 'sch-lumiere',
  name: `EDT ${id}`,
  academicYearId: 'y1',
  periodId: null,
  type: 'GLOBAL',
  classId: null,
  teacherId: null,
  roomId: null,
  status: 'DRAFT',
  version: 1,
  validFrom: null,
  validUntil: null,
  qualityScore: null,
  conflictsCount: 0,
  createdBy: null,
  publishedAt: null,
  createdAt: null,
  updatedAt: null,
});

const klass = {
  __typename: 'Class',
  id: 'c1',
  name: '7EB A',
  code: null,
  cycle: 'CTEB',
  niveau: '7EB',
  division: 'A',
  section: null,
  effectifMax: 40,
  isActive: true,
  titulaireId: null,
  schoolId: 'sch-lumiere',
  createdAt: null,
  updatedAt: null,
  titulaire: null,
  students: [],
  classSubjects: [],
  _count: { __typename: 'ClassCount', students: 0, classSubjects: 0 },
};

const slotNode = (fields: Parameters<typeof makeSlot>[0]) => ({
  __typename: 'ScheduleSlotModel',
  ...makeSlot(fields),
});
const conflictNode = (fields: Parameters<typeof makeConflict>[0]) => ({
  __typename: 'ScheduleConflictModel',
  ...makeConflict(fields),
  resolvedAt: null,
  resolvedBy: null,
  resolutionNote: null,
});

function baseMocks(schedules: ReturnType<typeof schedule>[]): MockedResponse[] {
  return [
    {
      request: { query: GET_SCHEDULE_CLASSES, variables: { schoolId: 'sch-lumiere' } },
      result: { data: { classes: [klass] } },
    },
    { request: { query: GET_SUBJECTS }, result: { data: { subjects: [] } } },
    {
      request: {
        query: GET_TEACHERS,
        variables: { filter: { schoolId: 'sch-lumiere', status: 'ACTIF', take: 100 } },
      },
      result: {
        data: {
          teachers: { __typename: 'TeacherPage', teachers: [], total: 0, skip: 0, take: 100, hasMore: false },
        },
      },
    },
    { request: { query: GET_ROOMS }, result: { data: { rooms: [] } } },
    { request: { query: GET_TIME_CONFIG }, result: { data: { timeConfig: null } } },
    {
      request: { query: GET_CURRENT_ACADEMIC_YEAR, variables: { schoolId: 'sch-lumiere' } },
      result: {
        data: {
          currentAcademicYear: {
            __typename: 'AcademicYear',
            id: 'y1',
            name: '2025-2026',
            startDate: '2025-09-01',
            endDate: '2026-07-02',
            isCurrent: true,
            schoolId: 'sch-lumiere',
            createdAt: null,
          },
        },
      },
    },
    { request: { query: GET_SCHEDULES }, result: { data: { schedules } } },
  ];
}

const slotsMock = (scheduleId: string, slots: unknown[]): MockedResponse => ({
  request: { query: GET_SCHEDULE_SLOTS, variables: { scheduleId } },
  result: { data: { scheduleSlots: slots } },
});
const conflictsMock = (scheduleId: string, conflicts: unknown[]): MockedResponse => ({
  request: { query: GET_SCHEDULE_CONFLICTS, variables: { scheduleId, isResolved: false } },
  result: { data: { scheduleConflicts: conflicts } },
});

function renderPage(mocks: MockedResponse[]) {
  return render(
    // The client's own defaults: a refused mutation resolves with its errors, as in the application.
    <MockedProvider mocks={mocks} defaultOptions={defaultOptions}>
      <AuthContext.Provider value={auth}>
        <MemoryRouter>
          <ScheduleV2 />
        </MemoryRouter>
      </AuthContext.Provider>
    </MockedProvider>,
  );
}

const tile = (label: string) => screen.getByTestId(`hero-stat-${label}`);

describe('ScheduleV2', () => {
  beforeEach(() => {
    useScheduleStore.setState({ filters: { ...DEFAULT_SCHEDULE_FILTERS }, selectedSlotIds: [] });
  });

  it('shows the first listed timetable with its figures', async () => {
    const conflicts = Array.from({ length: 5 }, (_, i) =>
      conflictNode({
        id: `k${i}`,
        slot1Id: 's1',
        message: `Conflit ${i}`,
        severity: i < 4 ? 'CRITICAL' : 'WARNING',
      }),
    );
    renderPage([
      ...baseMocks([schedule('first'), schedule('second')]),
      slotsMock('first', [
        slotNode({ id: 's1', scheduleId: 'first', subjectName: 'Physique', subjectCode: 'PHY' }),
      ]),
      conflictsMock('first', conflicts),
    ]);
    expect(await screen.findByTestId('slot-card-s1')).toHaveTextContent('Physique');
    await waitFor(() => expect(tile('Conflits')).toHaveTextContent('5'));
    expect(tile('Créneaux')).toHaveTextContent('1');
    expect(tile('Qualité')).toHaveTextContent('50%');
    expect(tile('Qualité')).toHaveAttribute('data-pulse', 'true');
    expect(tile('Conflits')).toHaveAttribute('data-pulse', 'true');
    expect(tile('Enseignants')).toHaveAttribute('data-pulse', 'false');
    expect(screen.getByText('4 conflit(s) critique(s) à résoudre')).toBeInTheDocument();
    // Three critical conflicts open the dialog from the banner, the fourth only counts.
    expect(screen.getByRole('button', { name: 'Conflit 2' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Conflit 3' })).toBeNull();
    expect(screen.getByText('+1 autre(s)')).toBeInTheDocument();
    expect(screen.getByText('Planification intelligente • 1 créneaux')).toBeInTheDocument();
  });

  // The first slot of a school without a timetable: the current year's timetable
  // is created first, then the slot (here a meeting of c1) as `slotAnswer` says.
  function firstSlotMocks(sent: string[], slotAnswer: () => FetchResult): MockedResponse[] {
    const created = schedule('new-1');
    return [
      ...baseMocks([]),
      {
        request: {
          query: CREATE_SCHEDULE,
          variables: {
            input: {
              name: 'EDT 2025-2026',
              academicYearId: 'y1',
              type: 'GLOBAL',
              validFrom: '2025-09-01T00:00:00.000Z',
            },
          },
        },
        result: () => {
          sent.push('CreateSchedule');
          return { data: { createSchedule: created } };
        },
      },
      { request: { query: GET_SCHEDULES }, result: { data: { schedules: [created] } } },
      slotsMock('new-1', []),
      conflictsMock('new-1', []),
      {
        request: {
          query: CREATE_SLOT,
          variables: {
            scheduleId: 'new-1',
            input: {
              day: 'LUNDI',
              slotNumber: 1,
              type: 'REUNION',
              classId: 'c1',
              subjectId: null,
              teacherId: null,
              roomId: null,
              weekType: 'BOTH',
              notes: null,
            },
          },
        },
        result: () => {
          sent.push('CreateSlot');
          return slotAnswer();
        },
      },
      slotsMock('new-1', []),
      conflictsMock('new-1', []),
    ];
  }

  const createMeeting = async () => {
    const user = userEvent.setup();
    expect(await screen.findByText('Aucun emploi du temps')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Nouveau créneau' }));
    await user.selectOptions(screen.getByLabelText('Type'), 'REUNION');
    await user.click(screen.getByRole('button', { name: 'Créer' }));
  };

  it('creates the timetable of the current year before the first slot', async () => {
    const sent: string[] = [];
    const mocks = firstSlotMocks(sent, () => ({
      data: { createSlot: { __typename: 'SlotMutationResult', slot: null, newConflicts: [] } },
    }));
    useScheduleStore.getState().setFilters({ classId: 'c1' });
    renderPage(mocks);
    await createMeeting();
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Nouveau créneau' })).toBeNull());
    expect(sent).toEqual(['CreateSchedule', 'CreateSlot']);
  });

  it('keeps the editor open with its input when the service refuses the slot', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const sent: string[] = [];
    const mocks = firstSlotMocks(sent, () => ({
      data: null,
      errors: [new GraphQLError('Enseignant déjà occupé sur ce créneau')],
    }));
    useScheduleStore.getState().setFilters({ classId: 'c1' });
    renderPage(mocks);
    await createMeeting();
    await waitFor(() =>
      expect(log).toHaveBeenCalledWith('Erreur sauvegarde slot:', 'Enseignant déjà occupé sur ce créneau'),
    );
    expect(sent).toEqual(['CreateSchedule', 'CreateSlot']);
    expect(screen.getByRole('dialog', { name: 'Nouveau créneau' })).toBeInTheDocument();
    expect(screen.getByLabelText('Type')).toHaveValue('REUNION');
  });

  it('keeps the editor open and logs when there is neither a timetable nor a current year', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    const mocks = baseMocks([]).map((m) =>
      m.request.query === GET_CURRENT_ACADEMIC_YEAR
        ? { ...m, result: { data: { currentAcademicYear: null } } }
        : m,
    );
    const user = userEvent.setup();
    renderPage(mocks);
    await screen.findByText('Aucun emploi du temps');
    await user.click(screen.getByRole('button', { name: 'Nouveau créneau' }));
    await user.selectOptions(screen.getByLabelText('Type'), 'PAUSE');
    await user.click(screen.getByRole('button', { name: 'Créer' }));
    await waitFor(() =>
      expect(log).toHaveBeenCalledWith(
        "Pas d'année scolaire courante — impossible de créer l'emploi du temps",
      ),
    );
    expect(screen.getByRole('dialog', { name: 'Nouveau créneau' })).toBeInTheDocument();
  });

  it('names a refused detection of conflicts above the grid, and still reads the conflicts again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const reads: string[] = [];
    renderPage([
      ...baseMocks([schedule('first')]),
      slotsMock('first', [slotNode({ id: 's1', scheduleId: 'first', subjectName: 'Physique' })]),
      conflictsMock('first', []),
      {
        request: { query: DETECT_ALL_CONFLICTS, variables: { scheduleId: 'first' } },
        result: { data: null, errors: [new GraphQLError('Détection indisponible pendant la génération')] },
      },
      {
        ...conflictsMock('first', []),
        result: () => {
          reads.push('GetScheduleConflicts');
          return { data: { scheduleConflicts: [] } };
        },
      },
    ]);
    expect(await screen.findByTestId('slot-card-s1')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Actualiser les conflits' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Détection des conflits refusée — Erreur: Détection indisponible pendant la génération',
    );
    await waitFor(() => expect(reads).toEqual(['GetScheduleConflicts']));
  });

  it("names the service's reason when the timetable of a first slot is refused, and keeps the editor", async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const sent: string[] = [];
    const mocks = firstSlotMocks(sent, () => ({ data: null })).map((m) =>
      m.request.query === CREATE_SCHEDULE
        ? {
            ...m,
            result: () => {
              sent.push('CreateSchedule');
              return { data: null, errors: [new GraphQLError("Quota d'emplois du temps atteint")] };
            },
          }
        : m,
    );
    useScheduleStore.getState().setFilters({ classId: 'c1' });
    renderPage(mocks);
    await createMeeting();
    const dialog = screen.getByRole('dialog', { name: 'Nouveau créneau' });
    expect(await within(dialog).findByText("Erreur: Quota d'emplois du temps atteint")).toBeInTheDocument();
    expect(sent).toEqual(['CreateSchedule']);
    expect(screen.getByLabelText('Type')).toHaveValue('REUNION');
  });

  it('names a refused list of timetables and creates none when a slot is saved meanwhile', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const mocks = baseMocks([]).map((m) =>
      m.request.query === GET_SCHEDULES
        ? { ...m, result: { data: null, errors: [new GraphQLError('Base en maintenance')] } }
        : m,
    );
    const user = userEvent.setup();
    renderPage(mocks);
    expect(await screen.findByRole('alert')).toHaveTextContent('Erreur: Base en maintenance');
    expect(screen.queryByText('Aucun emploi du temps')).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Nouveau créneau' }));
    await user.selectOptions(screen.getByLabelText('Type'), 'PAUSE');
    // Only the mocks above answer: a CreateSchedule sent now would fail the test's client.
    await user.click(screen.getByRole('button', { name: 'Créer' }));
    const dialog = screen.getByRole('dialog', { name: 'Nouveau créneau' });
    expect(await within(dialog).findByText('Erreur: Base en maintenance')).toBeInTheDocument();
  });
});
