import { fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { IncidentView } from './api/disciplineOperations';
import { DisciplineRegister } from './DisciplineRegister';
import { countIncidents, INITIAL_REGISTER_FILTERS, selectShownIncidents } from './registerModel';

function incident(id: string, patch: Partial<IncidentView> = {}): IncidentView {
  return {
    id,
    schoolId: 'sch',
    studentId: `s-${id}`,
    studentName: `Élève ${id}`,
    classId: 'c1',
    className: '6ème A',
    date: '2025-03-10',
    time: '10:00',
    location: null,
    reportedById: 'u1',
    reportedByName: 'u1',
    incidentType: 'INDISCIPLINE',
    severity: 1,
    description: 'Bavardages répétés pendant le cours',
    witnesses: [],
    evidenceUrls: [],
    previousIncidents: 0,
    workflowStatus: 'REPORTED',
    parentNotified: false,
    ...patch,
  };
}

const ids = (list: IncidentView[]) => list.map((item) => item.id);

describe('shown incidents', () => {
  const incidents = [
    incident('a', { studentName: 'Jean Kabila', date: '2025-03-01', severity: 2, workflowStatus: 'CLOSED' }),
    incident('b', { studentName: 'Marie Ngoy', className: '5ème B', date: '2025-03-12', severity: 4 }),
    incident('c', {
      studentName: 'Paul',
      className: '6A',
      description: 'Sans-espace',
      date: '2025-03-12',
      severity: 2,
    }),
    incident('d', { studentName: 'Ana', date: '2025-02-20', severity: 3, workflowStatus: 'APPEALED' }),
  ];

  it.each([
    { search: 'KABILA', expected: ['a'] },
    { search: '5ÈME', expected: ['b'] },
    { search: 'répétés', expected: ['b', 'a', 'd'] },
    { search: ' ', expected: ['b', 'a', 'd'] },
  ])('search "$search" finds $expected', ({ search, expected }) => {
    expect(ids(selectShownIncidents(incidents, { ...INITIAL_REGISTER_FILTERS, search }))).toEqual(expected);
  });

  it.each([
    { sort: 'date' as const, expected: ['b', 'c', 'a', 'd'] },
    { sort: 'severity' as const, expected: ['b', 'd', 'a', 'c'] },
    { sort: 'status' as const, expected: ['b', 'c', 'a', 'd'] },
  ])('sorts by $sort, ties in service order', ({ sort, expected }) => {
    expect(ids(selectShownIncidents(incidents, { ...INITIAL_REGISTER_FILTERS, sort }))).toEqual(expected);
  });

  it('applies the three filters together', () => {
    const filters = { ...INITIAL_REGISTER_FILTERS, severity: 2, status: 'REPORTED' };
    expect(ids(selectShownIncidents(incidents, filters))).toEqual(['c']);
    expect(ids(selectShownIncidents(incidents, { ...INITIAL_REGISTER_FILTERS, type: 'THEFT' }))).toEqual([]);
  });
});

describe('counters', () => {
  it('counts pending, critical and this month over all incidents', () => {
    const now = new Date(2025, 2, 15);
    const counters = countIncidents(
      [
        incident('a', { workflowStatus: 'REPORTED', date: '2025-03-01' }),
        incident('b', { workflowStatus: 'UNDER_REVIEW', date: '2024-03-10' }),
        incident('c', { workflowStatus: 'PENDING_DIRECTOR', severity: 3, date: '2025-02-28' }),
        incident('d', { workflowStatus: 'CLOSED', severity: 4, date: '2025-03-31' }),
        incident('e', { workflowStatus: 'APPEALED', severity: 3, date: '2025-03-05T08:00:00' }),
        incident('f', { workflowStatus: 'VALIDATED', date: 'garbage' }),
      ],
      now,
    );
    expect(counters).toEqual({ total: 6, pending: 3, critical: 2, thisMonth: 3 });
  });
});

describe('DisciplineRegister', () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2025, 2, 15, 12));
  });
  afterEach(() => vi.useRealTimers());

  const incidents = [
    incident('a', { studentName: 'Jean Kabila', workflowStatus: 'UNDER_REVIEW', severity: 2 }),
    incident('b', { studentName: 'Marie Ngoy', workflowStatus: 'PENDING_DIRECTOR', severity: 3 }),
    incident('c', {
      studentName: 'Paul Mukendi',
      workflowStatus: 'SANCTIONED',
      severity: 1,
      parentNotified: true,
    }),
    incident('d', {
      studentName: 'Ana Lukusa',
      workflowStatus: 'VALIDATED',
      severity: 2,
      parentNotified: true,
    }),
  ];

  const card = (name: string) => screen.getByText(name).closest('article') as HTMLElement;

  it.each([
    { role: 'ADMIN' as const, validate: true, approve: true },
    { role: 'DIRECTOR' as const, validate: false, approve: true },
    { role: 'DISCIPLINE_HEAD' as const, validate: true, approve: false },
  ])('offers the workflow actions of the role $role', ({ role, validate, approve }) => {
    const reported = incident('e', { studentName: 'Ruth Nzuzi', workflowStatus: 'REPORTED', severity: 1 });
    render(<DisciplineRegister incidents={[...incidents, reported]} userRole={role} />);
    expect(within(card('Jean Kabila')).queryByRole('button', { name: 'Valider' }) !== null).toBe(validate);
    // A reported incident is validated like one under review.
    expect(within(card('Ruth Nzuzi')).queryByRole('button', { name: 'Valider' }) !== null).toBe(validate);
    expect(within(card('Marie Ngoy')).queryByRole('button', { name: 'Approuver (Directeur)' }) !== null).toBe(
      approve,
    );
    expect(within(card('Marie Ngoy')).queryByRole('button', { name: 'Valider' })).toBeNull();
  });

  it('calls the page back with the incident id for each action', async () => {
    const handlers = {
      onView: vi.fn(),
      onValidate: vi.fn(),
      onApprove: vi.fn(),
      onCloseIncident: vi.fn(),
      onNotifyParents: vi.fn(),
      onReport: vi.fn(),
    };
    const user = userEvent.setup({ advanceTimers: () => {} });
    render(<DisciplineRegister incidents={incidents} {...handlers} />);
    await user.click(within(card('Jean Kabila')).getByRole('button', { name: 'Valider' }));
    await user.click(within(card('Marie Ngoy')).getByRole('button', { name: 'Approuver (Directeur)' }));
    await user.click(within(card('Jean Kabila')).getByRole('button', { name: 'Notifier les parents' }));
    await user.click(within(card('Paul Mukendi')).getByRole('button', { name: 'Voir les détails' }));
    await user.click(screen.getByRole('button', { name: 'Signaler un incident' }));
    expect(handlers.onValidate).toHaveBeenCalledWith('a');
    expect(handlers.onApprove).toHaveBeenCalledWith('b');
    expect(handlers.onNotifyParents).toHaveBeenCalledWith('a');
    expect(handlers.onView).toHaveBeenCalledWith(incidents[2]);
    expect(handlers.onReport).toHaveBeenCalledOnce();

    // Only a sanctioned incident can be closed, from its menu, which then closes.
    await user.click(within(card('Jean Kabila')).getByRole('button', { name: "Plus d'actions" }));
    expect(within(card('Jean Kabila')).queryByRole('menuitem', { name: 'Clôturer le dossier' })).toBeNull();
    await user.click(within(card('Paul Mukendi')).getByRole('button', { name: "Plus d'actions" }));
    expect(screen.getAllByRole('menu')).toHaveLength(1);
    await user.click(screen.getByRole('menuitem', { name: 'Clôturer le dossier' }));
    expect(handlers.onCloseIncident).toHaveBeenCalledWith('c');
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('hides the report button without its handler and the notification once parents are notified', () => {
    const { rerender } = render(<DisciplineRegister incidents={incidents} />);
    expect(screen.queryByRole('button', { name: 'Signaler un incident' })).toBeNull();
    expect(within(card('Jean Kabila')).getByText('Parents non notifiés')).toBeInTheDocument();
    rerender(<DisciplineRegister incidents={incidents.map((item) => ({ ...item, parentNotified: true }))} />);
    expect(within(card('Jean Kabila')).queryByText('Parents non notifiés')).toBeNull();
    expect(within(card('Jean Kabila')).queryByRole('button', { name: 'Notifier les parents' })).toBeNull();
  });

  it('keeps the counters when a filter hides incidents, and the board follows the filters', () => {
    render(<DisciplineRegister incidents={incidents} />);
    const tiles = () => screen.getAllByTestId('register-stat-tile').map((tile) => tile.textContent);
    const before = tiles();
    expect(before).toEqual(['4Total incidents', '2En attente', '1Critiques', '4Ce mois']);
    fireEvent.change(screen.getByLabelText('Gravité'), { target: { value: '3' } });
    expect(tiles()).toEqual(before);
    expect(screen.getAllByTestId('incident-card')).toHaveLength(1);

    fireEvent.click(screen.getByRole('button', { name: 'Kanban' }));
    expect(
      within(screen.getByTestId('board-column-PENDING_DIRECTOR')).getAllByTestId('incident-chip'),
    ).toHaveLength(1);
    expect(
      within(screen.getByTestId('board-column-UNDER_REVIEW')).getByText('Aucun incident'),
    ).toBeInTheDocument();
  });

  it('lists a VALIDATED incident but puts it on no board column', () => {
    render(<DisciplineRegister incidents={[incidents[3]]} />);
    expect(screen.getByText('Ana Lukusa')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Kanban' }));
    expect(screen.queryAllByTestId('incident-chip')).toHaveLength(0);
    expect(screen.getAllByText('Aucun incident')).toHaveLength(5);
  });

  it('shows the empty list and offers the types and statuses in table order', () => {
    render(<DisciplineRegister incidents={[]} />);
    expect(screen.getByText('Aucun incident trouvé')).toBeInTheDocument();
    const types = within(screen.getByLabelText('Type')).getAllByRole('option');
    expect(types).toHaveLength(15);
    expect(types[1]).toHaveTextContent('Indiscipline');
    expect(types[14]).toHaveTextContent('Autre');
    const statuses = within(screen.getByLabelText('Statut')).getAllByRole('option');
    expect(statuses.map((option) => option.textContent)).toEqual([
      'Tous statuts',
      'Signalé',
      'En analyse',
      'Validé',
      'Attente directeur',
      'Approuvé',
      'Sanctionné',
      'Notifié',
      'Clos',
      'En appel',
    ]);
  });
});
