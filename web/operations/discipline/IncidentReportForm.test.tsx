import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { ReportableStudent } from './api/disciplineOperations';
import { IncidentReportForm, validateReport } from './IncidentReportForm';

const students: ReportableStudent[] = [
  {
    id: 's1',
    name: 'Élodie Kanku Mbuyi',
    matricule: 'EL001',
    classId: 'c1',
    className: '6ème A',
    previousIncidents: 0,
    previousSanctions: [],
  },
  {
    id: 's2',
    name: 'Jean Kabila',
    matricule: 'EL002',
    classId: 'c2',
    className: '5ème B',
    previousIncidents: 2,
    previousSanctions: ['EXCLUSION_1D'],
  },
];

function renderForm() {
  const onSubmit = vi.fn();
  const onCancel = vi.fn();
  render(
    <IncidentReportForm
      students={students}
      reporterName="admin@lumiere.cd"
      reporterRole="ADMIN"
      onSubmit={onSubmit}
      onCancel={onCancel}
    />,
  );
  return { onSubmit, onCancel, user: userEvent.setup() };
}

const submitButton = () => screen.getByRole('button', { name: /Soumettre l'incident/ });
const description = () => screen.getByLabelText('Description détaillée *');

describe('report checks', () => {
  it.each([
    { text: 'x'.repeat(19), fails: true },
    { text: 'x'.repeat(20), fails: false },
    { text: ' '.repeat(20), fails: false },
  ])('a description of $text.length characters fails: $fails', ({ text, fails }) => {
    const errors = validateReport({ studentId: 's1', date: '2025-03-05', time: '10:00', description: text });
    expect(Boolean(errors.description)).toBe(fails);
  });

  it('reports every missing value at once', () => {
    expect(validateReport({ studentId: '', date: '', time: '', description: '' })).toEqual({
      student: 'Veuillez sélectionner un élève',
      date: 'La date est requise',
      time: "L'heure est requise",
      description: 'La description doit contenir au moins 20 caractères',
    });
  });
});

describe('IncidentReportForm', () => {
  it('with only the defaults, shows the student and description messages and sends nothing', async () => {
    const { onSubmit, user } = renderForm();
    await user.click(submitButton());
    // Each message is said with its field.
    expect(screen.getByLabelText('Élève concerné *')).toHaveAccessibleDescription(
      'Veuillez sélectionner un élève',
    );
    expect(description()).toHaveAccessibleDescription('La description doit contenir au moins 20 caractères');
    expect(screen.getAllByRole('alert').map((a) => a.textContent)).toEqual([
      'Veuillez sélectionner un élève',
      'La description doit contenir au moins 20 caractères',
    ]);
    expect(screen.queryByText('La date est requise')).toBeNull();
    expect(screen.queryByText("L'heure est requise")).toBeNull();
    expect(onSubmit).not.toHaveBeenCalled();

    // Changing a value clears that value's message only.
    await user.type(description(), 'a');
    expect(screen.queryByText('La description doit contenir au moins 20 caractères')).toBeNull();
    expect(description()).not.toHaveAttribute('aria-describedby');
    expect(screen.getByText('Veuillez sélectionner un élève')).toBeInTheDocument();
  });

  it('reports without place, witnesses or evidence, leaving those fields out', async () => {
    const { onSubmit, user } = renderForm();
    await user.selectOptions(screen.getByLabelText('Élève concerné *'), 's1');
    fireEvent.change(screen.getByLabelText(/Date \*/), { target: { value: '2025-03-05' } });
    fireEvent.change(screen.getByLabelText(/Heure \*/), { target: { value: '09:15' } });
    fireEvent.change(description(), { target: { value: 'Bavardages répétés en cours' } });
    await user.click(submitButton());
    expect(onSubmit).toHaveBeenCalledWith(
      {
        studentId: 's1',
        classId: 'c1',
        date: '2025-03-05',
        time: '09:15',
        incidentType: 'INDISCIPLINE',
        severity: 1,
        description: 'Bavardages répétés en cours',
      },
      [],
    );
  });

  it('sets the gravity from the type and shows the director notice from gravity 3', async () => {
    const { user } = renderForm();
    const pressed = () =>
      screen.getAllByRole('button', { pressed: true }).map((button) => button.textContent);
    await user.click(screen.getByRole('button', { name: /^Vol/ }));
    expect(pressed()).toContain('3Grave');
    expect(screen.getByTestId('director-notice')).toHaveTextContent(
      "Niveau 3 : Cet incident nécessitera l'approbation du directeur.",
    );
    expect(screen.getByTestId('director-notice')).not.toHaveTextContent('conseil');
    await user.click(screen.getByRole('button', { name: /^Harcèlement/ }));
    expect(screen.getByTestId('director-notice')).toHaveTextContent(
      'Un conseil de discipline pourra être convoqué.',
    );
    await user.click(screen.getByRole('button', { name: /^Indiscipline/ }));
    expect(pressed()).toContain('1Faible');
    expect(screen.queryByTestId('director-notice')).toBeNull();

    // A gravity chosen afterwards keeps the type.
    await user.click(screen.getByRole('button', { name: /^Fraude/ }));
    await user.click(screen.getByRole('button', { name: 'Niveau 4 - Très grave' }));
    expect(pressed()).toEqual(expect.arrayContaining([expect.stringContaining('Fraude'), '4Très grave']));
  });

  it('offers only the first nine types', () => {
    renderForm();
    expect(screen.getAllByText(/Gravité par défaut:/)).toHaveLength(9);
    for (const label of ['Téléphone', 'Tabagisme', 'Retards répétés', 'Absences injustifiées', 'Autre'])
      expect(screen.queryByRole('button', { name: new RegExp(`^${label}`) })).toBeNull();
  });

  it('adds trimmed witnesses by button or Enter, twice if asked, and removes by position', async () => {
    const { onSubmit, user } = renderForm();
    const field = screen.getByPlaceholderText('Nom du témoin...');
    await user.type(field, '   ');
    await user.click(screen.getByRole('button', { name: 'Ajouter' }));
    expect(screen.queryByRole('list', { name: 'Témoins' })).toBeNull();
    await user.type(field, '  Ana Mwamba  {Enter}');
    await user.type(field, 'Ana Mwamba');
    await user.click(screen.getByRole('button', { name: 'Ajouter' }));
    await user.type(field, 'Marc');
    await user.click(screen.getByRole('button', { name: 'Ajouter' }));
    expect(field).toHaveValue('');
    const list = screen.getByRole('list', { name: 'Témoins' });
    expect(
      within(list)
        .getAllByRole('listitem')
        .map((item) => item.textContent),
    ).toEqual(['Ana Mwamba', 'Ana Mwamba', 'Marc']);
    await user.click(within(list).getAllByRole('button', { name: 'Retirer Ana Mwamba' })[0]);

    await user.selectOptions(screen.getByLabelText('Élève concerné *'), 's2');
    fireEvent.change(description(), { target: { value: 'x'.repeat(20) } });
    await user.type(screen.getByLabelText("Lieu de l'incident"), ' Cour ');
    await user.click(submitButton());
    expect(onSubmit.mock.calls[0][0]).toMatchObject({ witnesses: ['Ana Mwamba', 'Marc'], location: 'Cour' });
  });

  it('hands the page the picked and dropped evidence files, leaving out what is neither image nor PDF', async () => {
    const { onSubmit, user } = renderForm();
    const input = screen.getByTestId('evidence-input');
    await user.upload(input, [
      new File(['a'], 'photo.jpg', { type: 'image/jpeg' }),
      new File(['b'], 'pv.pdf', { type: 'application/pdf' }),
    ]);
    const dropped = [
      new File(['c'], 'autre.png', { type: 'image/png' }),
      new File(['d'], 'notes.txt', { type: 'text/plain' }),
    ];
    const zone = screen.getByTestId('evidence-zone');
    fireEvent.dragOver(zone, { dataTransfer: { types: ['Files'], files: dropped } });
    fireEvent.drop(zone, { dataTransfer: { types: ['Files'], files: dropped } });
    expect(screen.getByText("+ Ajouter d'autres fichiers")).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Retirer pv.pdf' }));

    await user.selectOptions(screen.getByLabelText('Élève concerné *'), 's1');
    fireEvent.change(description(), { target: { value: 'x'.repeat(20) } });
    await user.click(submitButton());
    expect(onSubmit.mock.calls[0][0].evidenceUrls).toBeUndefined();
    expect((onSubmit.mock.calls[0][1] as File[]).map((file) => file.name)).toEqual([
      'photo.jpg',
      'autre.png',
    ]);
  });

  it('suggests a sanction only once a student is chosen, from gravity and history', async () => {
    const { user } = renderForm();
    expect(screen.queryByTestId('sanction-suggestion')).toBeNull();
    await user.selectOptions(screen.getByLabelText('Élève concerné *'), 's1');
    const expected = ['Avertissement oral', 'Retenue', 'Exclusion 1 jour', 'Exclusion 1 semaine'];
    for (const [index, label] of expected.entries()) {
      await user.click(screen.getByRole('button', { name: new RegExp(`^Niveau ${index + 1} - `) }));
      expect(screen.getByTestId('sanction-suggestion')).toHaveTextContent(label);
    }
    await user.selectOptions(screen.getByLabelText('Élève concerné *'), 's2');
    expect(screen.getByText('Cet élève a 2 incident(s) précédent(s)')).toBeInTheDocument();
    expect(screen.getByTestId('sanction-suggestion')).toHaveTextContent('Exclusion 1 semaine');
    await user.click(screen.getByRole('button', { name: 'Niveau 1 - Faible' }));
    expect(screen.getByTestId('sanction-suggestion')).toHaveTextContent('Exclusion 3 jours');
  });

  it('cannot be closed while the report is being sent, and closes again once it is refused', async () => {
    const { onSubmit, onCancel, user } = renderForm();
    let answer: (refused: string | null) => void = () => undefined;
    onSubmit.mockReturnValue(new Promise<string | null>((resolve) => (answer = resolve)));
    await user.selectOptions(screen.getByLabelText('Élève concerné *'), 's1');
    fireEvent.change(description(), { target: { value: 'x'.repeat(20) } });
    await user.click(submitButton());
    for (const name of ['Annuler', 'Fermer']) {
      expect(screen.getByRole('button', { name })).toBeDisabled();
      await user.click(screen.getByRole('button', { name }));
    }
    expect(onCancel).not.toHaveBeenCalled();
    await act(async () => answer('Registre verrouillé'));
    expect(screen.getByRole('alert')).toHaveTextContent('Registre verrouillé');
    await user.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it('shows the reporter and cancels from both buttons', async () => {
    const { onCancel, user } = renderForm();
    expect(screen.getByText('Signalé par admin@lumiere.cd (ADMIN)')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Annuler' }));
    await user.click(screen.getByRole('button', { name: 'Fermer' }));
    expect(onCancel).toHaveBeenCalledTimes(2);
  });
});
