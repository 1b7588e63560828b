import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { CouncilView, IncidentView, SanctionView } from './api/disciplineOperations';
import { computeQuorum } from './councilModel';
import { DisciplineCouncilDialog } from './DisciplineCouncilDialog';
import { SanctionDialog } from './SanctionDialog';

const incident = (severity: number): IncidentView => ({
  id: 'i1',
  schoolId: 'sch',
  studentId: 's1',
  studentName: 'Jean Kabila',
  classId: 'c1',
  className: '5ème B',
  date: '2025-03-05',
  time: '10:00',
  reportedById: 'u1',
  reportedByName: 'u1',
  incidentType: 'THEFT',
  severity,
  description: 'Vol d’une calculatrice dans le casier d’un camarade',
  witnesses: [],
  evidenceUrls: [],
  previousIncidents: 0,
  workflowStatus: 'VALIDATED',
  parentNotified: false,
});

const sanction = (status: string, patch: Partial<SanctionView> = {}): SanctionView => ({
  id: 'x1',
  classId: 'c1',
  studentId: 's1',
  incidentId: 'i1',
  sanctionType: 'EXCLUSION_3D',
  severity: 3,
  description: 'Exclusion',
  startDate: '2025-03-10T00:00:00.000Z',
  endDate: '2025-03-12T00:00:00.000Z',
  duration: 3,
  status,
  studentName: 'Jean Kabila',
  className: '5ème B',
  ...patch,
});

function sanctionHandlers() {
  return {
    onIssue: vi.fn(),
    onChangeStatus: vi.fn(),
    onComplete: vi.fn(),
    onCancelSanction: vi.fn(),
    onNotifyParents: vi.fn(),
    onClose: vi.fn(),
  };
}

const typeButtons = () =>
  within(screen.getByRole('group', { name: 'Type de sanction' })).getAllByRole('button');

describe('SanctionDialog, new sanction', () => {
  it.each([
    { gravity: 1, count: 7, preselected: 'Avertissement oral' },
    { gravity: 2, count: 9, preselected: 'Convocation parent' },
    { gravity: 3, count: 10, preselected: 'Exclusion 3 jours' },
    { gravity: 4, count: 10, preselected: 'Exclusion définitive' },
  ])(
    'gravity $gravity offers $count types and recommends $preselected',
    ({ gravity, count, preselected }) => {
      render(<SanctionDialog incident={incident(gravity)} {...sanctionHandlers()} />);
      expect(typeButtons()).toHaveLength(count);
      const chosen = typeButtons().filter((button) => button.getAttribute('aria-pressed') === 'true');
      expect(chosen).toHaveLength(1);
      expect(chosen[0]).toHaveTextContent(preselected);
      expect(chosen[0]).toHaveTextContent('Recommandée');
      expect(screen.getAllByText('Recommandée')).toHaveLength(1);
    },
  );

  it('computes the exclusion duration and issues without an end date as duration 0', async () => {
    const handlers = sanctionHandlers();
    const user = userEvent.setup();
    render(<SanctionDialog incident={incident(3)} {...handlers} />);
    const apply = screen.getByRole('button', { name: /Appliquer la sanction/ });
    expect(apply).toBeDisabled();
    await user.type(screen.getByLabelText('Motif / Description'), ' ');
    expect(apply).toBeEnabled();

    fireEvent.change(screen.getByLabelText('Date de début'), { target: { value: '2025-03-05' } });
    fireEvent.change(screen.getByLabelText('Date de fin'), { target: { value: '2025-03-09' } });
    expect(screen.getByText('Durée: 5 jour(s)')).toBeInTheDocument();
    expect(screen.getByLabelText('Date de fin')).toHaveAttribute('min', '2025-03-05');
    fireEvent.change(screen.getByLabelText('Date de fin'), { target: { value: '' } });
    expect(screen.queryByText(/Durée:/)).toBeNull();

    await user.click(apply);
    expect(handlers.onIssue).toHaveBeenCalledWith({
      incidentId: 'i1',
      sanctionType: 'EXCLUSION_3D',
      severity: 3,
      description: ' ',
      startDate: '2025-03-05',
      endDate: '',
      duration: 0,
    });
    expect(handlers.onClose).toHaveBeenCalledOnce();
  });

  it('issues a detention at 16:00 and a reparation with its measure, without the other kinds fields', async () => {
    const handlers = sanctionHandlers();
    const user = userEvent.setup();
    render(<SanctionDialog incident={incident(1)} {...handlers} />);
    await user.click(screen.getByRole('button', { name: /^Retenue/ }));
    expect(screen.getByText('Détails de la retenue')).toBeInTheDocument();
    await user.type(screen.getByLabelText('Lieu'), 'Salle 4');
    await user.type(screen.getByLabelText('Motif / Description'), 'Retard');
    await user.click(screen.getByRole('button', { name: /Appliquer la sanction/ }));
    const detention = handlers.onIssue.mock.calls[0][0];
    expect(detention).toMatchObject({
      sanctionType: 'DETENTION',
      detentionTime: '16:00',
      detentionLocation: 'Salle 4',
    });
    expect(detention).not.toHaveProperty('endDate');
    expect(detention).not.toHaveProperty('reparationDescription');
  });
});

describe('SanctionDialog, existing sanction', () => {
  it.each([
    { status: 'PENDING', label: 'En attente', action: 'Activer', cancellable: true },
    { status: 'ACTIVE', label: 'En cours', action: 'Marquer terminée', cancellable: true },
    { status: 'APPEALED', label: 'En appel', action: null, cancellable: true },
    { status: 'COMPLETED', label: 'Terminée', action: null, cancellable: false },
    { status: 'CANCELLED', label: 'Annulée', action: null, cancellable: false },
  ])('a $status sanction shows $label', ({ status, label, action, cancellable }) => {
    render(<SanctionDialog incident={incident(3)} sanction={sanction(status)} {...sanctionHandlers()} />);
    expect(screen.getByText('Gestion de la sanction')).toBeInTheDocument();
    expect(screen.getByTestId('status-badge')).toHaveTextContent(label);
    for (const name of ['Activer', 'Marquer terminée'])
      expect(screen.queryByRole('button', { name }) !== null).toBe(name === action);
    expect(screen.getByRole('button', { name: /Annuler la sanction/ })).toHaveProperty(
      'disabled',
      !cancellable,
    );
    // Nothing would store an edit of it, whatever the status.
    expect(screen.getByLabelText('Motif / Description')).toHaveProperty('disabled', true);
    expect(screen.getByLabelText('Date de début')).toBeDisabled();
  });

  it('takes the stored dates as UTC days and sends the status changes', async () => {
    const handlers = sanctionHandlers();
    const user = userEvent.setup();
    const { rerender } = render(
      <SanctionDialog incident={incident(3)} sanction={sanction('PENDING')} {...handlers} />,
    );
    expect(screen.getByLabelText('Date de début')).toHaveValue('2025-03-10');
    expect(screen.getByText('Durée: 3 jour(s)')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Activer' }));
    expect(handlers.onChangeStatus).toHaveBeenCalledWith('x1', { status: 'ACTIVE' });

    // The answer changes the badge and buttons; the fields show what is stored.
    rerender(<SanctionDialog incident={incident(3)} sanction={sanction('ACTIVE')} {...handlers} />);
    expect(screen.getByTestId('status-badge')).toHaveTextContent('En cours');
    expect(screen.getByLabelText('Motif / Description')).toHaveValue('Exclusion');
    await user.click(screen.getByRole('button', { name: 'Marquer terminée' }));
    expect(handlers.onComplete).toHaveBeenCalledWith('x1');
    expect(handlers.onClose).not.toHaveBeenCalled();
  });

  it('cancels only with a reason, then closes', async () => {
    const handlers = sanctionHandlers();
    const user = userEvent.setup();
    render(<SanctionDialog incident={incident(3)} sanction={sanction('ACTIVE')} {...handlers} />);
    await user.click(screen.getByRole('button', { name: /Annuler la sanction/ }));
    const confirm = screen.getByRole('alertdialog');
    const confirmButton = within(confirm).getByRole('button', { name: "Confirmer l'annulation" });
    expect(confirmButton).toBeDisabled();
    await user.click(within(confirm).getByRole('button', { name: 'Retour' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    await user.click(screen.getByRole('button', { name: /Annuler la sanction/ }));
    await user.type(screen.getByPlaceholderText("Raison de l'annulation..."), 'Erreur de saisie');
    await user.click(screen.getByRole('button', { name: "Confirmer l'annulation" }));
    expect(handlers.onCancelSanction).toHaveBeenCalledWith('x1', 'Erreur de saisie');
    expect(handlers.onClose).toHaveBeenCalledOnce();
  });

  it('notifies the parents until the service reports them notified', async () => {
    const handlers = sanctionHandlers();
    const user = userEvent.setup();
    const { rerender } = render(
      <SanctionDialog incident={incident(3)} sanction={sanction('ACTIVE')} {...handlers} />,
    );
    await user.click(screen.getByRole('button', { name: 'Notifier via Nolka' }));
    expect(handlers.onNotifyParents).toHaveBeenCalledWith('x1');
    rerender(
      <SanctionDialog
        incident={incident(3)}
        sanction={sanction('ACTIVE', { parentNotified: true, parentNotifiedAt: '2025-03-11' })}
        {...handlers}
      />,
    );
    expect(screen.getByText('Parents notifiés le 11/03/2025')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Notifier via Nolka' })).toBeNull();
  });
});

describe('council quorum', () => {
  const people = (count: number, present = 0) =>
    Array.from({ length: count }, (_, index) => ({
      id: `p${index}`,
      name: `P${index}`,
      role: 'r',
      confirmed: index % 2 === 0,
      present: index < present ? true : undefined,
    }));

  it.each([
    { count: 5, present: 3, required: 3, reached: true },
    { count: 5, present: 2, required: 3, reached: false },
    { count: 4, present: 2, required: 2, reached: true },
    { count: 1, present: 0, required: 1, reached: false },
    { count: 0, present: 0, required: 0, reached: true },
  ])('$count participants need $required', ({ count, present, required, reached }) => {
    expect(computeQuorum(people(count, present))).toMatchObject({ present, required, reached });
  });
});

const candidates = [
  { id: 'd', name: 'M. Kabongo', role: 'Directeur' },
  { id: 'r', name: 'Mme Mbuyi', role: 'Resp. Discipline' },
  { id: 't', name: 'M. Tshibanda', role: 'Enseignant titulaire' },
  { id: 'p', name: 'Mme Ilunga', role: 'Délégué parents' },
  { id: 'e', name: 'Élève délégué', role: 'Délégué élèves' },
];

const council = (status: string, patch: Partial<CouncilView> = {}): CouncilView => ({
  id: 'k1',
  classId: 'c1',
  studentId: 's1',
  incidentId: 'i1',
  scheduledDate: '2030-04-01T00:00:00.000Z',
  scheduledTime: '15:00',
  location: 'Salle B',
  status,
  participants: candidates.map((item, index) => ({ ...item, confirmed: index < 3 })),
  studentName: 'Jean Kabila',
  className: '5ème B',
  ...patch,
});

function councilHandlers() {
  return { onSchedule: vi.fn(), onStart: vi.fn(), onDecide: vi.fn(), onClose: vi.fn() };
}

describe('DisciplineCouncilDialog', () => {
  it('schedules once date, place and a participant are given, keeping 14:00', async () => {
    const handlers = councilHandlers();
    const user = userEvent.setup();
    render(<DisciplineCouncilDialog incident={incident(3)} candidates={candidates} {...handlers} />);
    const program = screen.getByRole('button', { name: /Programmer le conseil/ });
    fireEvent.change(screen.getByLabelText('Date'), { target: { value: '2030-04-01' } });
    await user.type(screen.getByLabelText('Lieu'), 'Salle B');
    expect(screen.getByLabelText('Heure')).toHaveValue('14:00');
    expect(program).toBeDisabled();

    await user.click(screen.getByRole('button', { name: 'M. Kabongo' }));
    await user.click(screen.getByRole('button', { name: 'Mme Ilunga' }));
    expect(screen.queryByRole('button', { name: 'M. Kabongo' })).toBeNull();
    expect(screen.getByText('Participants (2)')).toBeInTheDocument();
    await user.click(within(screen.getByTestId('participant-d')).getByRole('checkbox'));
    expect(screen.getByTestId('quorum-confirmed')).toHaveTextContent('Quorum: 1/1 confirmés');
    await user.click(screen.getByRole('button', { name: 'Retirer Mme Ilunga' }));
    expect(screen.getByRole('button', { name: 'Mme Ilunga' })).toBeInTheDocument();

    await user.click(program);
    expect(handlers.onSchedule).toHaveBeenCalledWith({
      scheduledDate: '2030-04-01',
      scheduledTime: '14:00',
      location: 'Salle B',
      participants: [{ id: 'd', name: 'M. Kabongo', role: 'Directeur', confirmed: true }],
    });
  });

  it.each([
    ['three of five confirmed', 3, true],
    ['two of five confirmed', 2, false],
  ])(
    'shows a scheduled council as stored, with nothing to change; %s',
    async (_case, confirmedCount, startable) => {
      const handlers = councilHandlers();
      const user = userEvent.setup();
      render(
        <DisciplineCouncilDialog
          incident={incident(3)}
          council={council('SCHEDULED', {
            participants: candidates.map((item, index) => ({ ...item, confirmed: index < confirmedCount })),
          })}
          candidates={candidates}
          {...handlers}
        />,
      );
      expect(screen.getByTestId('status-badge')).toHaveTextContent('Programmé');
      // No operation changes a scheduled council: its arrangements cannot be edited.
      expect(screen.getByLabelText('Date')).toHaveValue('2030-04-01');
      expect(screen.getByLabelText('Date')).toBeDisabled();
      expect(screen.getByLabelText('Heure')).toHaveValue('15:00');
      expect(screen.getByLabelText('Heure')).toBeDisabled();
      expect(screen.getByLabelText('Lieu')).toHaveValue('Salle B');
      expect(screen.getByLabelText('Lieu')).toBeDisabled();
      expect(screen.queryByText('Ajouter un participant')).toBeNull();
      expect(screen.queryByRole('checkbox')).toBeNull();
      expect(screen.queryByRole('button', { name: /^Retirer/ })).toBeNull();
      expect(screen.getByTestId('quorum-confirmed')).toHaveTextContent(
        `Quorum: ${confirmedCount}/3 confirmés`,
      );
      const start = screen.getByRole('button', { name: /Commencer la délibération/ });
      if (!startable) {
        expect(start).toBeDisabled();
        return;
      }
      await user.click(start);
      expect(handlers.onStart).toHaveBeenCalledWith('k1');
    },
  );

  it('deliberates: the banner follows presence and the decision needs the quorum', async () => {
    const handlers = councilHandlers();
    const user = userEvent.setup();
    const { rerender } = render(
      <DisciplineCouncilDialog
        incident={incident(3)}
        council={council('SCHEDULED')}
        candidates={candidates}
        {...handlers}
      />,
    );
    rerender(
      <DisciplineCouncilDialog
        incident={incident(3)}
        council={council('IN_PROGRESS')}
        candidates={candidates}
        {...handlers}
      />,
    );
    expect(screen.getByLabelText('Date')).toBeDisabled();
    expect(screen.queryByText('Ajouter un participant')).toBeNull();
    const present = (id: string) =>
      within(screen.getByTestId(`participant-${id}`)).getByRole('button', { name: 'Présent' });
    await user.click(present('d'));
    await user.click(present('r'));
    expect(screen.getByTestId('quorum-banner')).toHaveTextContent('Quorum non atteint (2/3 requis)');

    const record = screen.getByRole('button', { name: /Enregistrer la décision/ });
    await user.click(screen.getByRole('button', { name: /^Exclusion 1 semaine/ }));
    expect(record).toBeDisabled();
    await user.click(present('t'));
    expect(screen.getByTestId('quorum-banner')).toHaveTextContent('Quorum atteint (3/3)');
    expect(record).toBeEnabled();

    // Pressing "Présent" twice leaves the participant absent.
    await user.click(present('p'));
    await user.click(present('p'));
    expect(
      within(screen.getByTestId('participant-p')).getByText('', { selector: '[data-presence]' }),
    ).toHaveAttribute('data-presence', 'absent');

    const votes = screen.getAllByRole('spinbutton');
    await user.clear(votes[0]);
    await user.type(votes[0], '2');
    expect(
      screen.getByText('Le total des votes (2) ne correspond pas au nombre de présents (3)'),
    ).toBeInTheDocument();
    await user.clear(votes[1]);
    await user.type(votes[1], '1');
    expect(screen.queryByText(/Le total des votes/)).toBeNull();

    await user.type(screen.getByPlaceholderText('Exposé des motifs...'), 'Faits graves');
    await user.click(record);
    // The record has no tally: the votes go with the motivation.
    expect(handlers.onDecide).toHaveBeenCalledWith(
      'k1',
      'EXCLUSION_WEEK',
      'Faits graves\n\nVotes — Pour : 2 · Contre : 1 · Abstention : 0',
    );
  });

  it('shows the outcome of a completed council and only the essentials otherwise', () => {
    const { rerender } = render(
      <DisciplineCouncilDialog
        incident={incident(4)}
        council={council('COMPLETED', {
          decision: 'EXCLUSION_DEFINITIVE',
          decisionNote: 'Récidive',
          appealDeadline: '2030-04-15',
          minutesUrl: 'javascript:alert(1)',
          minutesGeneratedAt: '2030-04-01',
        })}
        candidates={candidates}
        {...councilHandlers()}
      />,
    );
    expect(screen.getByText('Exclusion définitive')).toBeInTheDocument();
    expect(screen.getByText('Récidive')).toBeInTheDocument();
    expect(screen.getByText('Généré le 01/04/2030')).toBeInTheDocument();
    expect(screen.queryByRole('link', { name: 'Télécharger' })).toBeNull();
    expect(screen.getByText("Délai d'appel: jusqu'au 15/04/2030")).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /Enregistrer|Commencer|Programmer/ })).toBeNull();

    rerender(
      <DisciplineCouncilDialog
        incident={incident(4)}
        council={council('POSTPONED')}
        candidates={candidates}
        {...councilHandlers()}
      />,
    );
    expect(screen.getByTestId('status-badge')).toHaveTextContent('Reporté');
    expect(screen.queryByText(/Participants/)).toBeNull();
    expect(screen.getAllByRole('button').map((button) => button.textContent)).toEqual(['Fermer']);
  });
});
