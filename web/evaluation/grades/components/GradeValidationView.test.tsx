import { useQuery, type Operation } from '@apollo/client';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it } from 'vitest';
import { GET_GRADES_DASHBOARD } from '../api/gradesOperations';
import { deferred, fakeService, GraphErrors } from '../../../test/fakeService';
import { gridEntry, schoolClass, summary } from '../test/gradesFixtures';
import { GradeValidationView, type GradeValidationViewProps } from './GradeValidationView';

const PERIOD = { id: 'sp-6', name: '6ème Période' };
const CLASSES = [
  schoolClass('c1', '6EME_PRIMAIRE A', {
    titulaire: { firstName: 'Jean', lastName: 'Mukendi', postName: 'Kasa' },
  }),
  schoolClass('c2', '7EME B', { _count: null, students: [{}, {}, {}], titulaire: null }),
];

type Grids = Record<string, ReturnType<typeof gridEntry>[]>;
const GRIDS: Grids = {
  c1: [
    gridEntry('cs-1', 'Français', 'PRE_VALIDE', { comment: 'Résultats conformes' }),
    gridEntry('cs-2', 'Math', 'PRE_VALIDE', { validationStatusId: null }),
  ],
  c2: [
    gridEntry('cs-3', 'Anglais', 'EN_ATTENTE', { teacherName: null }),
    gridEntry('cs-4', 'Éveil', 'DRÔLE'),
  ],
};

/** The page's dashboard, so that a refetch of its document can be seen. */
function DashboardProbe() {
  useQuery(GET_GRADES_DASHBOARD, {
    variables: {
      input: { schoolId: 's', periodId: 'sp-6' },
      studentsInput: { schoolId: 's', periodId: 'sp-6', limit: 5 },
    },
  });
  return null;
}

function setup({
  grids = GRIDS,
  mutation = () => ({ ok: { __typename: 'GradeValidationStatus', id: 'v', status: 'VALIDE' } }),
  props = {},
}: {
  grids?: Grids | ((classId: string) => unknown);
  mutation?: (op: Operation) => unknown;
  props?: Partial<GradeValidationViewProps>;
} = {}) {
  const stub = fakeService(
    (op) => {
      if (op.operationName === 'GetGradesValidationGrid') {
        const classId = op.variables.classId as string;
        return typeof grids === 'function' ? grids(classId) : { gradeValidationGrid: grids[classId] ?? [] };
      }
      if (op.operationName === 'GetGradesDashboard') return null;
      return mutation(op);
    },
    { appDefaults: true, appCache: true },
  );
  render(
    stub.wrap(
      <>
        <DashboardProbe />
        <GradeValidationView period={PERIOD} classes={CLASSES} {...props} />
      </>,
    ),
  );
  return stub;
}

const block = (id: string) => screen.getByTestId(`validation-class-${id}`);
const tile = (status: string) => screen.getByTestId(`validation-tile-${status}`);
const cellCodes = (id: string) =>
  within(block(id))
    .queryAllByTestId('validation-cell')
    .map((b) => b.textContent);
const panel = () => screen.getByRole('dialog');

describe('grade validation view', () => {
  it('loads one grid per class and shows the classes, cells, counts and titular', async () => {
    const stub = setup();
    await screen.findByText('FRAN');
    expect(stub.sent('GetGradesValidationGrid')).toEqual([
      { classId: 'c1', periodId: 'sp-6' },
      { classId: 'c2', periodId: 'sp-6' },
    ]);
    expect(screen.getByText('Validation par classe — 6ème Période')).toBeInTheDocument();
    expect(screen.getByTestId('validation-class-count')).toHaveTextContent('2 classes');
    expect(within(block('c1')).getByText('6ème Primaire A')).toBeInTheDocument();
    expect(within(block('c1')).getByText('2 élèves')).toBeInTheDocument();
    expect(within(block('c2')).getByText('3 élèves')).toBeInTheDocument();
    expect(cellCodes('c1')).toEqual(['🔵FRAN', '🔵Math']);
    // An unknown service status reads as incomplete.
    expect(within(block('c2')).getByTitle('Éveil — Incomplet')).toBeInTheDocument();
    // Without a summary the tiles count the loaded entries.
    expect(tile('PRE_VALIDATED')).toHaveTextContent('2');
    expect(tile('INCOMPLETE')).toHaveTextContent('1');
    expect(tile('PENDING')).toHaveTextContent('1');

    expect(within(block('c1')).getByRole('button', { name: 'Valider tout' })).toBeEnabled();
    const c2All = within(block('c2')).getByRole('button', { name: 'Valider tout' });
    expect(c2All).toBeDisabled();
    expect(c2All).toHaveAttribute('title', 'Toutes les matières doivent être pré-validées par le titulaire');

    fireEvent.click(within(block('c1')).getByTitle('Français — Pré-validé'));
    const dialog = panel();
    expect(within(dialog).getByText('6ème Primaire A — Français')).toBeInTheDocument();
    expect(within(dialog).getByText('6/8 élèves notés')).toBeInTheDocument();
    expect(within(dialog).getByTestId('detail-percentage')).toHaveTextContent('75%');
    expect(within(dialog).getByText('Mukendi Jean Kasa')).toBeInTheDocument();
    expect(within(dialog).getByText('Résultats conformes')).toBeInTheDocument();
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();

    fireEvent.click(within(block('c2')).getByTitle('Anglais — En attente'));
    // Neither a teacher nor a titular.
    expect(within(panel()).getAllByText('Non assigné')).toHaveLength(2);
    expect(within(panel()).queryByRole('button', { name: 'Valider cette matière' })).not.toBeInTheDocument();
    expect(within(panel()).getByRole('button', { name: 'Renvoyer pour correction' })).toBeInTheDocument();
    expect(within(panel()).queryByText('Commentaire titulaire')).not.toBeInTheDocument();
  });

  it('shows the school-wide summary in the tiles when the page gives one', async () => {
    setup({ props: { validationSummary: summary({ validated: 40, incomplete: 9 }) } });
    await screen.findByText('FRAN');
    expect(tile('VALIDATED')).toHaveTextContent('40');
    expect(tile('INCOMPLETE')).toHaveTextContent('9');
    expect(tile('PRE_VALIDATED')).toHaveTextContent('3');
  });

  it('filters by status, class and subject and offers subjects by code units', async () => {
    setup({ grids: { ...GRIDS, c3: [] } });
    await screen.findByText('FRAN');
    fireEvent.click(screen.getByRole('button', { name: /Filtres/ }));
    expect(screen.queryByText('Actifs')).not.toBeInTheDocument();
    const subject = screen.getByLabelText('Matière');
    expect(
      within(subject)
        .getAllByRole('option')
        .map((o) => o.textContent),
    ).toEqual(['Toutes les matières', 'Anglais', 'Français', 'Math', 'Éveil']);
    expect(
      within(screen.getByLabelText('Classe'))
        .getAllByRole('option')
        .map((o) => o.textContent),
    ).toEqual(['Toutes les classes', '6EME_PRIMAIRE A', '7EME B']);

    fireEvent.change(screen.getByLabelText('Statut'), { target: { value: 'PENDING' } });
    expect(screen.getByText('Actifs')).toBeInTheDocument();
    expect(screen.queryByTestId('validation-class-c1')).not.toBeInTheDocument();
    expect(cellCodes('c2')).toEqual(['🟡ANGL']);
    expect(screen.getByTestId('validation-class-count')).toHaveTextContent(/^1 classe$/);

    fireEvent.change(screen.getByLabelText('Classe'), { target: { value: 'c1' } });
    expect(screen.getByText('Aucune classe ne correspond aux filtres sélectionnés.')).toBeInTheDocument();
    expect(screen.getByTestId('validation-class-count')).toHaveTextContent(/^0 classe$/);

    fireEvent.change(screen.getByLabelText('Statut'), { target: { value: 'ALL' } });
    fireEvent.change(screen.getByLabelText('Matière'), { target: { value: 'Math' } });
    expect(cellCodes('c1')).toEqual(['🔵Math']);
  });

  it('validates a subject, then reloads the grids and refetches the dashboard', async () => {
    let round = 0;
    const stub = setup({
      grids: (classId) => ({
        gradeValidationGrid:
          classId === 'c1' && round > 0 ? [gridEntry('cs-1', 'Français', 'VALIDE')] : GRIDS[classId],
      }),
      mutation: () => {
        round += 1;
        return { gradeValidate: { __typename: 'GradeValidationStatus', id: 'val-cs-1', status: 'VALIDE' } };
      },
    });
    await screen.findByText('FRAN');
    const dashboards = stub.sent('GetGradesDashboard').length;
    fireEvent.click(within(block('c1')).getByTitle('Français — Pré-validé'));
    fireEvent.click(within(panel()).getByRole('button', { name: 'Valider cette matière' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(stub.sent('GradeValidate')[0]).toEqual({ input: { validationStatusId: 'val-cs-1' } });
    await screen.findByTitle('Français — Validé');
    await waitFor(() => expect(stub.sent('GetGradesDashboard').length).toBe(dashboards + 1));
    expect(stub.sent('GetGradesValidationGrid')).toHaveLength(4);
  });

  it('sends nothing for a subject without a validation record', async () => {
    const stub = setup();
    await screen.findByText('FRAN');
    fireEvent.click(within(block('c1')).getByTitle('Math — Pré-validé'));
    fireEvent.click(within(panel()).getByRole('button', { name: 'Valider cette matière' }));
    await new Promise((r) => setTimeout(r, 20));
    expect(stub.names()).not.toContain('GradeValidate');
    expect(panel()).toBeInTheDocument();
  });

  it('returns a subject with the trimmed reason; a refusal shows its reason and keeps the typed reason', async () => {
    let fail = true;
    const stub = setup({
      mutation: () =>
        fail
          ? new GraphErrors(['Des notes manquent encore en Anglais'])
          : {
              gradeReject: {
                __typename: 'GradeValidationStatus',
                id: 'val-cs-3',
                status: 'RENVOYE',
                comment: 'x',
              },
            },
    });
    await screen.findByText('FRAN');
    fireEvent.click(within(block('c2')).getByTitle('Anglais — En attente'));
    await userEvent.click(within(panel()).getByRole('button', { name: 'Renvoyer pour correction' }));
    const reason = within(panel()).getByPlaceholderText('Indiquez le motif du renvoi...');
    expect(reason).toHaveFocus();
    expect(
      within(panel()).queryByRole('button', { name: 'Renvoyer pour correction' }),
    ).not.toBeInTheDocument();
    const confirm = within(panel()).getByRole('button', { name: 'Confirmer le renvoi' });
    await userEvent.type(reason, '   ');
    expect(confirm).toBeDisabled();
    await userEvent.type(reason, ' Notes manquantes  ');
    await userEvent.click(confirm);

    await waitFor(() => expect(stub.sent('GradeReject')).toHaveLength(1));
    expect(stub.sent('GradeReject')[0]).toEqual({
      input: { validationStatusId: 'val-cs-3', comment: 'Notes manquantes' },
    });
    expect(await within(panel()).findByRole('alert')).toHaveTextContent(
      'Des notes manquent encore en Anglais',
    );
    expect(within(panel()).getByPlaceholderText('Indiquez le motif du renvoi...')).toHaveValue(
      '    Notes manquantes  ',
    );
    expect(stub.sent('GetGradesValidationGrid')).toHaveLength(2);

    fail = false;
    await userEvent.click(within(panel()).getByRole('button', { name: 'Confirmer le renvoi' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    await waitFor(() => expect(stub.sent('GetGradesValidationGrid')).toHaveLength(4));
  });

  it.each([
    [
      'answered with errors',
      new GraphErrors(['Des notes manquent encore en Français']),
      'Des notes manquent encore en Français',
    ],
    ['without an answer', new Error('Service injoignable'), 'Service injoignable'],
  ])('shows why a validation was refused (%s) and keeps the panel', async (_n, answer, text) => {
    const stub = setup({ mutation: () => answer });
    await screen.findByText('FRAN');
    fireEvent.click(within(block('c1')).getByTitle('Français — Pré-validé'));
    fireEvent.click(within(panel()).getByRole('button', { name: 'Valider cette matière' }));
    expect(await within(panel()).findByRole('alert')).toHaveTextContent(text);
    expect(stub.sent('GetGradesValidationGrid')).toHaveLength(2);
  });

  it('shows under its class why "Valider tout" was refused', async () => {
    setup({
      mutation: () =>
        new GraphErrors(['Toutes les matières doivent être pré-validées par le titulaire (Math)']),
    });
    await screen.findByText('FRAN');
    fireEvent.click(within(block('c1')).getByRole('button', { name: 'Valider tout' }));
    expect(await within(block('c1')).findByRole('alert')).toHaveTextContent(
      'Toutes les matières doivent être pré-validées par le titulaire (Math)',
    );
  });

  it('validates a whole class once all its subjects are pre-validated', async () => {
    const stub = setup();
    await screen.findByText('FRAN');
    fireEvent.click(within(block('c1')).getByRole('button', { name: 'Valider tout' }));
    await waitFor(() => expect(stub.sent('GetGradesValidationGrid')).toHaveLength(4));
    expect(stub.sent('GradeValidateAll')[0]).toEqual({ input: { classId: 'c1', periodId: 'sp-6' } });
  });

  it('sends "Valider tout" once while it runs, so no "already validated" refusal follows a validation that worked', async () => {
    const held = deferred<unknown>();
    let calls = 0;
    const stub = setup({
      // The service takes the first and refuses any later one: nothing is left to validate.
      mutation: () =>
        calls++ === 0
          ? held.promise
          : new GraphErrors(['Aucune matière pré-validée à valider dans cette classe']),
    });
    await screen.findByText('FRAN');
    const all = within(block('c1')).getByRole('button', { name: 'Valider tout' });
    fireEvent.click(all);
    fireEvent.click(all);
    await waitFor(() => expect(all).toBeDisabled());
    held.resolve({ ok: { __typename: 'GradeValidationStatus', id: 'v', status: 'VALIDE' } });
    await waitFor(() => expect(stub.sent('GetGradesValidationGrid')).toHaveLength(4));
    expect(stub.sent('GradeValidateAll')).toHaveLength(1);
    expect(within(block('c1')).queryByRole('alert')).toBeNull();
  });

  it('names a refused grid instead of showing no subjects, and "Réessayer" reads it again', async () => {
    let refusing = true;
    setup({
      grids: (classId) =>
        refusing && classId === 'c2'
          ? new GraphErrors(['Lecture refusée'])
          : { gradeValidationGrid: GRIDS[classId] },
    });
    const failure = await screen.findByRole('alert');
    expect(failure).toHaveTextContent("Les grilles de validation n'ont pas pu être chargées");
    expect(failure).toHaveTextContent('Erreur: Lecture refusée');
    expect(screen.queryByText('Aucune classe ne correspond aux filtres sélectionnés.')).toBeNull();
    refusing = false;
    fireEvent.click(within(failure).getByRole('button', { name: 'Réessayer' }));
    expect(await screen.findByText('FRAN')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('keeps the grids when a load fails outright, and says why', async () => {
    let down = false;
    const stub = setup({
      grids: (classId) =>
        down && classId === 'c2' ? new Error('network down') : { gradeValidationGrid: GRIDS[classId] },
    });
    await screen.findByText('FRAN');
    down = true;
    fireEvent.click(within(block('c1')).getByRole('button', { name: 'Valider tout' }));
    await waitFor(() => expect(stub.sent('GetGradesValidationGrid')).toHaveLength(4));
    await new Promise((r) => setTimeout(r, 20));
    expect(cellCodes('c1')).toEqual(['🔵FRAN', '🔵Math']);
    expect(screen.queryByLabelText('Chargement')).not.toBeInTheDocument();
    expect(screen.getByText("Les grilles de validation n'ont pas pu être chargées")).toBeInTheDocument();
  });

  it('sends nothing for an empty class list', async () => {
    const stub = setup({ props: { classes: [] } });
    expect(screen.getByText('Aucune classe ne correspond aux filtres sélectionnés.')).toBeInTheDocument();
    expect(screen.getByTestId('validation-class-count')).toHaveTextContent(/^0 classe$/);
    await new Promise((r) => setTimeout(r, 20));
    expect(stub.names()).not.toContain('GetGradesValidationGrid');
  });
});
