import { ApolloProvider } from '@apollo/client';
import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { MemoryRouter } from 'react-router';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { AuthContext } from '../../app/session/AuthContext';
import { DEFAULT_SCHEDULE_FILTERS } from '../schedule/scheduleModel';
import { useScheduleStore } from '../schedule/stores/scheduleStore';
import { makeSlot } from '../schedule/test/fixtures';
import { fakeService, refuse, type Handler } from '../../test/fakeService';
import { auth, CLASS_7A, incident } from '../test/pageFixtures';
import { UNANSWERED_REPORT } from '../attendance/page/usePageActions';
import { AttendanceDisciplineV2 } from './AttendanceDisciplineV2';
import { ScheduleV2 } from './ScheduleV2';

vi.mock('../../app/layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <div>{children}</div>,
}));

const CLASSES = [
  { ...CLASS_7A, titulaire: { __typename: 'Teacher', id: 't1', firstName: 'Jean', lastName: 'Mukendi' } },
];

const approved = (id: string, severity: number) => ({
  ...incident(id, 'APPROVED', severity, 's2'),
  parentNotified: true,
});

const COUNCIL = {
  __typename: 'DisciplineCouncil',
  id: 'cons-1',
  schoolId: 'sch-1',
  classId: 'c7a',
  studentId: 's2',
  incidentId: 'i-held',
  scheduledDate: '2025-03-20T00:00:00.000Z',
  scheduledTime: '14:00',
  location: 'Salle du conseil',
  status: 'SCHEDULED',
  participants: [{ id: 'p1', name: 'M. Kabeya', role: 'Directeur', confirmed: true, present: null }],
};

function attendanceHandlers(): Record<string, Handler> {
  const incidents = [approved('i-new', 3), approved('i-held', 4)];
  return {
    GetClasses: () => ({ classes: CLASSES }),
    GetAttendanceStats: () => ({ attendanceStats: null }),
    GetAttendanceHeatmap: () => ({ attendanceHeatmap: [] }),
    GetDisciplineIncidents: () => ({ disciplineIncidents: incidents }),
    GetDisciplineIncident: ({ id }) => ({
      disciplineIncident: {
        ...incidents.find((item) => item.id === id),
        sanction: null,
        council: id === 'i-held' ? COUNCIL : null,
      },
    }),
    GetAttendanceSessions: () => ({ attendanceSessions: sessions }),
    GetAttendanceSession: ({ id }) => ({
      attendanceSession: { ...sessions.find((s) => s.id === id), studentAttendances: [] },
    }),
    CreateAttendanceSession: () => {
      const session = { __typename: 'AttendanceSession', id: 'as1', classId: 'c7a', lockedAt: null };
      sessions.push(session);
      return { createAttendanceSession: session };
    },
  };
}
let sessions: Array<Record<string, unknown>> = [];

function scheduleHandlers(): Record<string, Handler> {
  return {
    GetClasses: () => ({ classes: [{ ...CLASSES[0], id: 'c1', name: '7EB A' }] }),
    GetSubjects: () => ({ subjects: [{ __typename: 'Subject', id: 's-math', name: 'Mathématiques' }] }),
    GetTeachers: () => ({
      teachers: { __typename: 'TeacherPage', teachers: [], total: 0, skip: 0, take: 100, hasMore: false },
    }),
    GetRooms: () => ({ rooms: [] }),
    GetTimeConfig: () => ({ timeConfig: null }),
    GetCurrentAcademicYear: () => ({ currentAcademicYear: null }),
    GetSchedules: () => ({ schedules: [{ __typename: 'Schedule', id: 'sched-1', name: 'EDT' }] }),
    GetScheduleSlots: () => ({
      scheduleSlots: [{ __typename: 'ScheduleSlotModel', ...makeSlot({ id: 'a', notes: null }) }],
    }),
    GetScheduleConflicts: () => ({ scheduleConflicts: [] }),
  };
}

function renderWith(page: ReactNode, handlers: Record<string, Handler>) {
  const service = fakeService(handlers, { appDefaults: true });
  render(
    <ApolloProvider client={service.client}>
      <AuthContext.Provider value={auth()}>
        <MemoryRouter>{page}</MemoryRouter>
      </AuthContext.Provider>
    </ApolloProvider>,
  );
  return service;
}

const openIncident = async (studentCard: number) => {
  await userEvent.click(screen.getByRole('tab', { name: /Discipline/ }));
  const cards = await screen.findAllByTestId('incident-card');
  await userEvent.click(within(cards[studentCard]).getByRole('button', { name: 'Voir les détails' }));
  return screen.findByRole('dialog', { name: "Détails de l'incident" });
};

interface RefusedCase {
  name: string;
  operation: string;
  page: 'attendance' | 'schedule';
  /** Opens the dialog, types its values and submits; gives the dialog to look at. */
  submit: () => Promise<HTMLElement>;
  /** What the user typed, still there after the refusal. */
  kept: (dialog: HTMLElement) => void;
}

const CASES: RefusedCase[] = [
  {
    name: 'create incident',
    operation: 'CreateDisciplineIncident',
    page: 'attendance',
    submit: async () => {
      await userEvent.click(screen.getByRole('tab', { name: /Discipline/ }));
      await userEvent.click(await screen.findByRole('button', { name: /Signaler un incident/ }));
      const form = screen.getByRole('region', { name: 'Signaler un incident' });
      await userEvent.selectOptions(within(form).getByLabelText('Élève concerné *'), 's1');
      await userEvent.type(
        within(form).getByLabelText('Description détaillée *'),
        'Vitre cassée dans la cour',
      );
      await userEvent.click(within(form).getByRole('button', { name: /Soumettre l'incident/ }));
      return form;
    },
    kept: (form) =>
      expect(within(form).getByLabelText('Description détaillée *')).toHaveValue('Vitre cassée dans la cour'),
  },
  {
    name: 'issue sanction',
    operation: 'IssueSanction',
    page: 'attendance',
    submit: async () => {
      const details = await openIncident(0);
      await userEvent.click(within(details).getByRole('button', { name: 'Appliquer une sanction' }));
      const dialog = screen.getByRole('dialog', { name: 'Appliquer une sanction' });
      await userEvent.type(within(dialog).getByLabelText('Motif / Description'), 'Vol de téléphone');
      await userEvent.click(within(dialog).getByRole('button', { name: /Appliquer la sanction/ }));
      return dialog;
    },
    kept: (dialog) =>
      expect(within(dialog).getByLabelText('Motif / Description')).toHaveValue('Vol de téléphone'),
  },
  {
    name: 'schedule council',
    operation: 'ScheduleDisciplineCouncil',
    page: 'attendance',
    submit: async () => {
      const details = await openIncident(0);
      await userEvent.click(within(details).getByRole('button', { name: 'Conseil de discipline' }));
      const dialog = screen.getByRole('dialog', { name: 'Conseil de discipline' });
      await userEvent.type(within(dialog).getByLabelText(/Date/), '2099-01-15');
      await userEvent.type(within(dialog).getByLabelText(/Lieu/), 'Salle B');
      await userEvent.click(within(dialog).getByRole('button', { name: 'Jean Mukendi' }));
      await userEvent.click(within(dialog).getByRole('button', { name: /Programmer le conseil/ }));
      return dialog;
    },
    kept: (dialog) => {
      expect(within(dialog).getByLabelText(/Lieu/)).toHaveValue('Salle B');
      expect(within(dialog).getByTestId('participant-t1')).toBeInTheDocument();
    },
  },
  {
    name: 'hold council',
    operation: 'UpdateCouncilStatus',
    page: 'attendance',
    submit: async () => {
      const details = await openIncident(1);
      await userEvent.click(within(details).getByRole('button', { name: 'Conseil de discipline' }));
      const dialog = screen.getByRole('dialog', { name: 'Conseil de discipline' });
      await userEvent.click(await within(dialog).findByRole('button', { name: /Commencer la délibération/ }));
      return dialog;
    },
    kept: (dialog) => {
      expect(within(dialog).getByTestId('status-badge')).toHaveTextContent('Programmé');
      expect(within(dialog).getByLabelText(/Lieu/)).toHaveValue('Salle du conseil');
    },
  },
  {
    name: 'save slot',
    operation: 'UpdateSlot',
    page: 'schedule',
    submit: async () => {
      await userEvent.click(await screen.findByTestId('slot-card-a'));
      const dialog = screen.getByRole('dialog', { name: 'Modifier le créneau' });
      await userEvent.type(
        within(dialog).getByPlaceholderText('Informations supplémentaires...'),
        'Salle 12',
      );
      await userEvent.click(within(dialog).getByRole('button', { name: 'Enregistrer' }));
      return dialog;
    },
    kept: (dialog) =>
      expect(within(dialog).getByPlaceholderText('Informations supplémentaires...')).toHaveValue('Salle 12'),
  },
  {
    name: 'delete slot',
    operation: 'DeleteSlot',
    page: 'schedule',
    submit: async () => {
      await userEvent.click(await screen.findByTestId('slot-card-a'));
      const dialog = screen.getByRole('dialog', { name: 'Modifier le créneau' });
      await userEvent.click(within(dialog).getByRole('button', { name: 'Supprimer' }));
      await userEvent.click(within(dialog).getByRole('button', { name: 'Oui, supprimer' }));
      return dialog;
    },
    kept: (dialog) => expect(within(dialog).getByText('Modifier le créneau')).toBeInTheDocument(),
  },
  {
    name: 'save roll call, first of the day',
    operation: 'SaveStudentAttendances',
    page: 'attendance',
    submit: async () => {
      await userEvent.click(screen.getByRole('tab', { name: "Faire l'appel" }));
      await userEvent.click(await screen.findByRole('button', { name: '7ème année (ex 1ère sec.) A' }));
      const sheet = await screen.findByRole('region', { name: "Feuille d'appel" });
      await userEvent.click(
        within(screen.getByTestId('roll-row-s2')).getByRole('button', { name: 'Absent' }),
      );
      await userEvent.click(within(sheet).getByRole('button', { name: 'Sauvegarder' }));
      return sheet;
    },
    kept: (sheet) => {
      // The created roll call is read back empty; the marks stay as typed and can be sent again.
      expect(screen.getByTestId('roll-row-s2')).toHaveAttribute('data-status', 'ABSENT');
      expect(within(sheet).getByText('1 modification(s) non sauvegardée(s)')).toBeInTheDocument();
      expect(within(sheet).getByRole('button', { name: 'Sauvegarder' })).toBeEnabled();
    },
  },
];

describe('a refused mutation keeps its dialog', () => {
  beforeEach(() => {
    sessions = [];
    useScheduleStore.setState({ filters: { ...DEFAULT_SCHEDULE_FILTERS }, selectedSlotIds: [] });
  });

  it.each(CASES)('$name: stays open with its values and the service first error', async (item) => {
    const reason = `Refusé : ${item.operation}`;
    const handlers = item.page === 'schedule' ? scheduleHandlers() : attendanceHandlers();
    const service = renderWith(item.page === 'schedule' ? <ScheduleV2 /> : <AttendanceDisciplineV2 />, {
      ...handlers,
      [item.operation]: refuse(reason),
    });
    const dialog = await item.submit();
    expect(await within(dialog).findByRole('alert')).toHaveTextContent(reason);
    expect(dialog).toBeInTheDocument();
    item.kept(dialog);
    expect(service.names().filter((name) => name === item.operation)).toHaveLength(1);
  });
});

describe('an incident report whose answer is lost', () => {
  beforeEach(() => {
    sessions = [];
  });

  // The service stored the report or not; either way the answer never came back.
  it.each([
    { stored: true, unread: false, shown: null },
    { stored: false, unread: false, shown: 'Service injoignable — vérifiez la connexion' },
    { stored: true, unread: true, shown: UNANSWERED_REPORT },
  ])(
    'stored $stored, register unread $unread: it is said whether it was, and nothing is sent twice',
    async ({ stored, unread, shown }) => {
      const register = [approved('i-held', 4)];
      let sentOnce = false;
      const service = renderWith(<AttendanceDisciplineV2 />, {
        ...attendanceHandlers(),
        GetDisciplineIncidents: () =>
          unread && sentOnce ? new Error('Failed to fetch') : { disciplineIncidents: register },
        CreateDisciplineIncident: ({ input }) => {
          sentOnce = true;
          const sent = input as Record<string, string>;
          if (stored)
            register.push({
              ...incident('i-lost', 'REPORTED', 1, sent.studentId),
              date: `${sent.date}T00:00:00.000Z`,
              incidentType: sent.incidentType,
              description: sent.description,
            });
          return new Error('Failed to fetch');
        },
      });
      const form = await CASES[0].submit();
      if (shown) {
        expect(await within(form).findByRole('alert')).toHaveTextContent(shown);
        CASES[0].kept(form);
      } else {
        await vi.waitFor(() =>
          expect(screen.queryByRole('region', { name: 'Signaler un incident' })).toBeNull(),
        );
        expect(await screen.findAllByTestId('incident-card')).toHaveLength(2);
      }
      expect(service.names().filter((name) => name === 'CreateDisciplineIncident')).toHaveLength(1);
    },
  );
});
