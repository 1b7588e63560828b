import { useQuery, type Operation } from '@apollo/client';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { GET_GRADES_DASHBOARD } from '../api/gradesOperations';
import { deferred, fakeService, GraphErrors } from '../../../test/fakeService';
import { gridEntry, schoolClass } from '../test/gradesFixtures';
import { BulletinsView, type BulletinsViewProps } from './BulletinsView';

const PERIOD = { id: 'sp-4', name: '4ème Période', termId: 'trm-2', academicYearId: 'ay-2024' };
const CLASSES = [
  schoolClass('c1', '6EME_PRIMAIRE A'),
  schoolClass('c2', '7EME B'),
  schoolClass('c3', '8EME C'),
];

const bulletin = (id: string, status: string) => ({
  __typename: 'GradeBulletin',
  id,
  studentId: `stu-${id}`,
  studentName: 'Élève',
  classId: 'c',
  periodId: 'sp-4',
  termId: null,
  semesterId: null,
  academicYearId: null,
  level: 'PERIOD',
  status,
  pdfUrl: null,
  publishedAt: null,
  publishedBy: null,
  createdAt: null,
  updatedAt: null as string | null,
});

const GRIDS: Record<string, ReturnType<typeof gridEntry>[]> = {
  c1: [gridEntry('a', 'Math', 'VALIDE'), gridEntry('b', 'Français', 'VALIDE')],
  c2: [gridEntry('c', 'Math', 'VALIDE'), gridEntry('d', 'Français', 'PRE_VALIDE')],
  c3: [gridEntry('e', 'Math', 'VALIDE')],
};
const BULLETINS: Record<string, ReturnType<typeof bulletin>[]> = {
  c1: [bulletin('1', 'GENERE'), bulletin('2', 'PUBLIE')],
  c2: [bulletin('3', 'PUBLIE')],
  c3: [bulletin('4', 'PUBLIE'), bulletin('5', 'PUBLIE')],
};

function DashboardProbe() {
  useQuery(GET_GRADES_DASHBOARD, {
    variables: {
      input: { schoolId: 's', periodId: 'sp-4' },
      studentsInput: { schoolId: 's', periodId: 'sp-4', limit: 5 },
    },
  });
  return null;
}

function setup({
  mutation = () => ({}),
  props = {},
  grids = (classId) => GRIDS[classId],
  bulletins = BULLETINS,
  down = () => false,
  refuse = () => false,
}: {
  /** The service refuses this read. */
  refuse?: (op: Operation) => boolean;
  /** The link is down: nothing is answered. */
  down?: () => boolean;
  mutation?: (op: Operation) => unknown;
  props?: Partial<BulletinsViewProps>;
  grids?: (classId: string, periodId: string) => ReturnType<typeof gridEntry>[] | undefined;
  bulletins?: Record<string, ReturnType<typeof bulletin>[]>;
} = {}) {
  const stub = fakeService(
    (op) => {
      if (down()) return new Error('Service injoignable');
      if (refuse(op)) return new GraphErrors(['Lecture refusée']);
      const classId = op.variables.classId as string;
      if (op.operationName === 'GetGradesValidationGrid')
        return { gradeValidationGrid: grids(classId, op.variables.periodId as string) ?? [] };
      if (op.operationName === 'GetGradesClassBulletins')
        return { gradeClassBulletins: bulletins[classId] ?? [] };
      if (op.operationName === 'GetGradesDashboard') return null;
      return mutation(op);
    },
    { appDefaults: true, appCache: true },
  );
  render(
    stub.wrap(
      <>
        <DashboardProbe />
        <BulletinsView period={PERIOD} classes={CLASSES} {...props} />
      </>,
    ),
  );
  return stub;
}

const row = (id: string) => screen.getByTestId(`bulletin-class-${id}`);
const loaded = () =>
  waitFor(() =>
    expect(within(row('c1')).getByTestId('bulletin-counts')).toHaveTextContent('2 générés • 1 publiés'),
  );
const settle = () => new Promise((r) => setTimeout(r, 20));
const levelButton = (label: RegExp) => screen.getByRole('button', { name: label });

describe('report cards by class', () => {
  it('loads every class at the chosen level and shows its state, indicators and actions', async () => {
    const stub = setup();
    await loaded();
    expect(stub.sent('GetGradesClassBulletins')).toEqual(
      CLASSES.map((c) => ({ classId: c.id, level: 'PERIOD' })),
    );
    expect(stub.sent('GetGradesValidationGrid')).toEqual(
      CLASSES.map((c) => ({ classId: c.id, periodId: 'sp-4' })),
    );
    expect(screen.getByText('Génération — Période • 4ème Période')).toBeInTheDocument();
    expect(screen.getByTestId('bulletins-class-count')).toHaveTextContent('3 classes');
    expect(screen.queryByTestId('decisions-card')).not.toBeInTheDocument();

    const c1 = within(row('c1'));
    expect(c1.getByText('6ème Primaire A')).toBeInTheDocument();
    expect(c1.getByTestId('bulletin-state')).toHaveTextContent('À vérifier');
    expect(c1.getByTestId('subjects-indicator')).toHaveTextContent('2/2 matières validées');
    expect(c1.queryByText(/Appréciations/)).not.toBeInTheDocument();
    expect(c1.getByRole('button', { name: 'Générer' })).toHaveAttribute('title', 'Générer les bulletins');
    expect(c1.getByRole('button', { name: 'Publier' })).toHaveAttribute(
      'title',
      'Publier et notifier les parents',
    );

    // Published cards, but one subject not validated any more.
    const c2 = within(row('c2'));
    expect(c2.getByTestId('bulletin-state')).toHaveTextContent('Non prêt');
    expect(c2.getByRole('button', { name: 'Générer' })).toBeDisabled();
    expect(c2.getByRole('button', { name: 'Générer' })).toHaveAttribute(
      'title',
      'Toutes les matières doivent être validées',
    );
    expect(c2.getByRole('button', { name: 'Publier' })).toBeEnabled();

    const c3 = within(row('c3'));
    expect(c3.getByTestId('bulletin-state')).toHaveTextContent('Publié');
    expect(c3.getByRole('button', { name: 'Publié' })).toBeDisabled();
    expect(c3.getByRole('button', { name: 'Publié' })).toHaveAttribute('title', 'Déjà publié');
  });

  it.each([
    [/^Trimestre\/Semestre/, 'TERM', { termId: 'trm-2' }, true, false],
    [/^Fin d'année/, 'YEAR', { academicYearId: 'ay-2024' }, true, true],
    [/^Période/, 'PERIOD', { periodId: 'sp-4' }, false, false],
  ])(
    'the level %s sends %s with its period reference',
    async (label, sent, reference, appreciations, decisions) => {
      const stub = setup({ mutation: () => ({ gradeGenerateBulletins: { success: true } }) });
      await loaded();
      fireEvent.click(levelButton(label));
      await waitFor(() =>
        expect(stub.sent('GetGradesClassBulletins').some((v) => v.level === sent)).toBe(true),
      );
      expect(within(row('c1')).queryByText(/^Appréciations : /) !== null).toBe(appreciations);
      expect(within(row('c1')).queryByText(/^Décisions : /) !== null).toBe(decisions);
      if (decisions) {
        const card = within(screen.getByTestId('decisions-card'));
        expect(card.getByText('Saisie des décisions du conseil')).toBeInTheDocument();
        expect(card.getAllByText('À compléter')).toHaveLength(3);
      }
      await waitFor(() => expect(within(row('c1')).getByRole('button', { name: 'Générer' })).toBeEnabled());
      fireEvent.click(within(row('c1')).getByRole('button', { name: 'Générer' }));
      await waitFor(() => expect(stub.sent('GradeGenerateBulletins')).toHaveLength(1));
      expect(stub.sent('GradeGenerateBulletins')[0]).toEqual({
        input: { classId: 'c1', level: sent, ...reference },
      });
    },
  );

  it('generates for every class, shows each refusal under its class, errors and refusals in the data alike, then reloads', async () => {
    const errorLog = vi.spyOn(console, 'error').mockImplementation(() => {});
    const answers: Record<string, unknown> = {
      c1: { gradeGenerateBulletins: { success: true, generated: 2, skipped: 0, error: null } },
      c2: new GraphErrors(['Classe non prête']),
      c3: {
        gradeGenerateBulletins: {
          success: false,
          generated: 0,
          skipped: 0,
          error: 'Toutes les matières doivent être validées avant la génération des bulletins',
        },
      },
    };
    const stub = setup({ mutation: (op) => answers[(op.variables.input as { classId: string }).classId] });
    await loaded();
    const loads = stub.sent('GetGradesClassBulletins').length;
    fireEvent.click(screen.getByRole('button', { name: /Tout générer/ }));
    await waitFor(() => expect(stub.sent('GetGradesClassBulletins').length).toBe(loads + 3));
    expect(stub.sent('GradeGenerateBulletins').map((v) => (v.input as { classId: string }).classId)).toEqual([
      'c1',
      'c2',
      'c3',
    ]);
    expect(errorLog).toHaveBeenCalledWith('Generate error:', expect.anything());
    expect(within(row('c1')).queryByRole('alert')).toBeNull();
    expect(within(row('c2')).getByRole('alert')).toHaveTextContent('Erreur: Classe non prête');
    expect(within(row('c3')).getByRole('alert')).toHaveTextContent(
      'Erreur: Toutes les matières doivent être validées avant la génération des bulletins',
    );
    expect(
      screen.getByText('2 classe(s) sur 3 refusée(s) : voir le motif sous chaque classe'),
    ).toBeInTheDocument();
  });

  it('shows the refusal of one class generated alone, and offers no generation for a class without pupils', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const classes = [
      schoolClass('c1', '6EME_PRIMAIRE A', { _count: { students: 3 } }),
      schoolClass('c2', '7EME B', { _count: { students: 0 }, students: [] }),
    ];
    setup({
      props: { classes },
      grids: (classId) => (classId === 'c2' ? [gridEntry('c', 'Math', 'VALIDE')] : GRIDS[classId]),
      mutation: () => ({ gradeGenerateBulletins: { success: false, error: 'Aucun élève noté' } }),
    });
    await loaded();
    expect(within(row('c2')).getByRole('button', { name: 'Générer' })).toBeDisabled();
    expect(within(row('c2')).getByRole('button', { name: 'Générer' })).toHaveAttribute(
      'title',
      'Aucun élève dans cette classe',
    );
    fireEvent.click(within(row('c1')).getByRole('button', { name: 'Générer' }));
    expect(await within(row('c1')).findByRole('alert')).toHaveTextContent('Erreur: Aucun élève noté');
  });

  it('sends a generation or a publication once while it runs: a second press and the other runs send nothing', async () => {
    let held = deferred<unknown>();
    const stub = setup({ mutation: () => held.promise });
    await loaded();
    const c1 = within(row('c1'));
    fireEvent.click(c1.getByRole('button', { name: 'Générer' }));
    fireEvent.click(c1.getByRole('button', { name: 'Générer' }));
    fireEvent.click(screen.getByRole('button', { name: /Tout générer/ }));
    await waitFor(() => expect(c1.getByRole('button', { name: 'Générer' })).toBeDisabled());
    expect(screen.getByRole('button', { name: /Par classe/ })).toBeDisabled();
    expect(c1.getByRole('button', { name: 'Publier' })).toBeDisabled();
    held.resolve({ gradeGenerateBulletins: { success: true, generated: 1, skipped: 0, error: null } });
    await waitFor(() => expect(c1.getByRole('button', { name: 'Générer' })).toBeEnabled());
    expect(stub.sent('GradeGenerateBulletins')).toHaveLength(1);

    held = deferred<unknown>();
    fireEvent.click(c1.getByRole('button', { name: 'Publier' }));
    fireEvent.click(c1.getByRole('button', { name: 'Publier' }));
    await settle();
    held.resolve({ gradePublishClassBulletins: [] });
    await waitFor(() => expect(c1.getByRole('button', { name: 'Publier' })).toBeEnabled());
    expect(stub.sent('GradePublishClassBulletins')).toHaveLength(1);
  });

  describe('a run cut by a lost connection', () => {
    const ok = { gradeGenerateBulletins: { success: true, generated: 1, skipped: 0, error: null } };
    const validated = (classId: string) => [gridEntry(`${classId}-m`, 'Math', 'VALIDE')];
    const classOf = (op: Operation) => (op.variables.input as { classId: string }).classId;

    it('reads the state again, names what was generated and what was not, and goes on with the rest', async () => {
      const cards = { c1: [], c2: [bulletin('3', 'GENERE')], c3: [] } as Record<
        string,
        ReturnType<typeof bulletin>[]
      >;
      const stub = setup({
        grids: validated,
        bulletins: cards,
        mutation: (op) => {
          // c2 is stored by the service, and its answer lost on the way back.
          if (classOf(op) === 'c2') {
            cards.c2 = [{ ...bulletin('3', 'GENERE'), updatedAt: '2025-03-01T10:00:00Z' }];
            return new Error('Service injoignable');
          }
          return ok;
        },
      });
      await waitFor(() =>
        expect(within(row('c2')).getByTestId('bulletin-counts')).toHaveTextContent('1 générés'),
      );
      fireEvent.click(screen.getByRole('button', { name: /Tout générer/ }));
      const cut = await screen.findByTestId('cut-run');
      await waitFor(() =>
        expect(cut).toHaveTextContent('Bulletins générés : 6ème Primaire A, 7ème année (ex 1ère sec.) B.'),
      );
      expect(cut).toHaveTextContent('La génération a été interrompue : Service injoignable');
      expect(cut).toHaveTextContent('Non générés : 8ème année (ex 2ème sec.) C.');
      const resume = within(cut).getByRole('button', { name: 'Reprendre la génération (1 classe(s))' });
      await waitFor(() => expect(resume).toBeEnabled());
      fireEvent.click(resume);
      await waitFor(() => expect(screen.queryByTestId('cut-run')).toBeNull());
      // The lost class is not sent again: the service had stored it.
      await waitFor(() => expect(stub.sent('GradeGenerateBulletins')).toHaveLength(3));
      expect(
        stub.sent('GradeGenerateBulletins').map((v) => (v.input as { classId: string }).classId),
      ).toEqual(['c1', 'c2', 'c3']);
    });

    it('says the lost class is unknown while the state cannot be read, and offers to read it again', async () => {
      let linkDown = false;
      const stub = setup({
        grids: validated,
        bulletins: {},
        down: () => linkDown,
        mutation: (op) => {
          if (classOf(op) === 'c1') return ok;
          linkDown = true;
          return new Error('Service injoignable');
        },
      });
      await waitFor(() => expect(within(row('c3')).getByRole('button', { name: 'Générer' })).toBeEnabled());
      fireEvent.click(screen.getByRole('button', { name: /Tout générer/ }));
      const cut = await screen.findByTestId('cut-run');
      await waitFor(() =>
        expect(cut).toHaveTextContent(
          "État inconnu : 7ème année (ex 1ère sec.) B (l'état n'a pas pu être relu).",
        ),
      );
      expect(cut).toHaveTextContent('Bulletins générés : 6ème Primaire A.');
      expect(cut).toHaveTextContent('Non envoyées : 8ème année (ex 2ème sec.) C.');
      expect(within(cut).queryByRole('button', { name: /Reprendre/ })).toBeNull();

      linkDown = false;
      fireEvent.click(within(cut).getByRole('button', { name: "Relire l'état" }));
      await waitFor(() =>
        expect(cut).toHaveTextContent(
          'Non générés : 7ème année (ex 1ère sec.) B, 8ème année (ex 2ème sec.) C.',
        ),
      );
      expect(
        within(cut).getByRole('button', { name: 'Reprendre la génération (2 classe(s))' }),
      ).toBeEnabled();
      expect(stub.sent('GradeGenerateBulletins')).toHaveLength(2);
    });
  });

  // c1: 4 pupils, 3 marked, one card published; c2 not validated; c3: 2 pupils, both marked.
  const RUN_CLASSES = [
    schoolClass('c1', '6EME_PRIMAIRE A', { niveau: '6EME_PRIMAIRE', _count: { students: 4 } }),
    schoolClass('c2', '7EME B', { niveau: '6EME_PRIMAIRE', _count: { students: 5 } }),
    schoolClass('c3', '6EME_PRIMAIRE C', { niveau: '6EME_PRIMAIRE', _count: { students: 2 } }),
    schoolClass('c4', '8EME D', { niveau: '8EME' }),
  ];
  const RUN_GRIDS: Record<string, ReturnType<typeof gridEntry>[]> = {
    c1: [
      gridEntry('a', 'Math', 'VALIDE', { totalStudents: 4, studentsWithScores: 3 }),
      gridEntry('b', 'Français', 'VALIDE', { totalStudents: 4, studentsWithScores: 2 }),
    ],
    c2: [gridEntry('c', 'Math', 'PRE_VALIDE', { totalStudents: 5, studentsWithScores: 5 })],
    c3: [gridEntry('e', 'Math', 'VALIDE', { totalStudents: 2, studentsWithScores: 2 })],
    c4: [gridEntry('f', 'Math', 'VALIDE')],
  };
  it.each([
    ['Par classe', 'Classe', 'class:c3', ['c3'], '2 bulletins seront générés (1 classe)'],
    [
      'Par niveau',
      'Niveau',
      'level:6EME_PRIMAIRE',
      ['c1', 'c3'],
      '4 bulletins seront générés (2 classes) ; ignorés : 1 élève sans note, 1 élève au bulletin déjà publié ; 1 classe sans toutes ses matières validées est ignorée.',
    ],
  ])(
    '"%s" generates for the chosen %s only, after naming how many pupils get a report card',
    async (button, field, value, sentFor, summary) => {
      const stub = setup({
        props: { classes: RUN_CLASSES },
        grids: (classId) => RUN_GRIDS[classId],
        bulletins: { c1: [bulletin('2', 'PUBLIE')] },
        mutation: () => ({ gradeGenerateBulletins: { success: true } }),
      });
      await waitFor(() =>
        expect(within(row('c1')).getByTestId('bulletin-counts')).toHaveTextContent('1 générés • 1 publiés'),
      );
      fireEvent.click(screen.getByRole('button', { name: new RegExp(button) }));
      const dialog = screen.getByRole('dialog');
      expect(within(dialog).getByRole('button', { name: 'Générer' })).toBeDisabled();
      fireEvent.change(within(dialog).getByLabelText(field), { target: { value } });
      expect(within(dialog).getByTestId('bulletin-run-summary')).toHaveTextContent(summary);
      expect(stub.sent('GradeGenerateBulletins')).toHaveLength(0);
      fireEvent.click(within(dialog).getByRole('button', { name: 'Générer' }));
      await waitFor(() => expect(stub.sent('GradeGenerateBulletins')).toHaveLength(sentFor.length));
      expect(
        stub.sent('GradeGenerateBulletins').map((v) => (v.input as { classId: string }).classId),
      ).toEqual(sentFor);
    },
  );

  // 4ème Période is validated everywhere; 3ème (same term) only in c1; 1ère (another term) nowhere.
  const YEAR = [
    { id: 'sp-1', name: '1ère Période', termId: 'trm-1', academicYearId: 'ay-2024' },
    { id: 'sp-3', name: '3ème Période', termId: 'trm-2', academicYearId: 'ay-2024' },
    PERIOD,
  ];
  const yearGrid = (classId: string, periodId: string) => {
    const validated = periodId === 'sp-4' || (periodId === 'sp-3' && classId === 'c1');
    return [gridEntry(`${classId}-m`, 'Math', validated ? 'VALIDE' : 'PRE_VALIDE')];
  };
  const late = (names: string) => `Toutes les matières doivent être validées, aussi en ${names}`;
  it.each([
    [/^Période/, { c1: null, c3: null }, []],
    [/^Trimestre/, { c1: null, c3: late('3ème Période') }, ['sp-3']],
    [/^Fin d'année/, { c1: late('1ère Période'), c3: late('1ère Période, 3ème Période') }, ['sp-1', 'sp-3']],
  ] as const)(
    'at the level %s, "Générer" waits for every period the report card covers',
    async (levelName, refusals, otherPeriods) => {
      const stub = setup({ props: { periods: YEAR }, grids: yearGrid });
      await loaded();
      fireEvent.click(levelButton(levelName));
      for (const [id, refusal] of Object.entries(refusals)) {
        const button = within(row(id)).getByRole('button', { name: 'Générer' });
        await waitFor(() => expect(button).toHaveAttribute('title', refusal ?? 'Générer les bulletins'));
        if (refusal) expect(button).toBeDisabled();
        else expect(button).toBeEnabled();
      }
      const asked = new Set(stub.sent('GetGradesValidationGrid').map((v) => v.periodId));
      for (const id of otherPeriods) expect(asked).toContain(id);
      // The indicators stay those of the selected period.
      expect(within(row('c3')).getByTestId('subjects-indicator')).toHaveTextContent('1/1 matières validées');
    },
  );

  it('acts on nothing of the former period while the new one loads', async () => {
    const held = deferred<unknown>();
    const stub = fakeService(
      (op) => {
        if (op.operationName === 'GetGradesValidationGrid')
          return op.variables.periodId === 'sp-4'
            ? { gradeValidationGrid: GRIDS.c1 }
            : held.promise.then(() => ({ gradeValidationGrid: [gridEntry('a', 'Math', 'PRE_VALIDE')] }));
        if (op.operationName === 'GetGradesClassBulletins') return { gradeClassBulletins: [] };
        return {};
      },
      { appDefaults: true, appCache: true },
    );
    const classes = [CLASSES[0]];
    const view = render(stub.wrap(<BulletinsView period={PERIOD} classes={classes} />));
    const button = () => within(row('c1')).getByRole('button', { name: 'Générer' });
    await waitFor(() => expect(button()).toBeEnabled());
    view.rerender(
      stub.wrap(<BulletinsView period={{ ...PERIOD, id: 'sp-5', name: '5ème Période' }} classes={classes} />),
    );
    // The former period's validated grid is not this period's.
    expect(button()).toBeDisabled();
    expect(within(row('c1')).getByTestId('subjects-indicator')).toHaveTextContent('0/0 matières validées');
    held.resolve({});
    await waitFor(() =>
      expect(within(row('c1')).getByTestId('subjects-indicator')).toHaveTextContent('0/1 matières validées'),
    );
    expect(button()).toBeDisabled();
  });

  it('counts only the report cards of the chosen period', async () => {
    // The answers hold the cards of "4ème Période"; on "6ème Période" nothing was generated yet.
    setup({ props: { period: { ...PERIOD, id: 'sp-6', name: '6ème Période' } } });
    await waitFor(() =>
      expect(within(row('c3')).getByTestId('subjects-indicator')).toHaveTextContent('0/0 matières validées'),
    );
    for (const id of ['c1', 'c2', 'c3']) {
      expect(within(row(id)).getByTestId('bulletin-counts')).toHaveTextContent('0 générés • 0 publiés');
      expect(within(row(id)).queryByRole('button', { name: 'Publier' })).not.toBeInTheDocument();
    }
  });

  type Cards = Record<string, ReturnType<typeof bulletin>[]>;
  const publishAll = (cards: Cards) => {
    cards.c1 = cards.c1.map((card) => ({ ...card, status: 'PUBLIE' }));
  };
  it.each<[string, (cards: Cards) => unknown, number, number, string | null]>([
    ['succeeds', () => ({ gradePublishClassBulletins: [] }), 1, 1, null],
    [
      'answers with errors',
      () => new GraphErrors(['Aucun bulletin généré à publier']),
      0,
      0,
      'Aucun bulletin généré à publier',
    ],
    [
      'gets no answer and was not stored',
      () => new Error('Service injoignable'),
      1,
      0,
      "La publication n'a pas été enregistrée.",
    ],
    [
      'gets no answer but was stored',
      (cards) => {
        publishAll(cards);
        return new Error('Service injoignable');
      },
      1,
      1,
      'La publication a pourtant été enregistrée.',
    ],
  ])(
    'a publication that %s reloads and refetches the dashboard accordingly, and says what happened',
    async (_w, answer, reloads, dashboardReloads, notice) => {
      const cards: Cards = { ...BULLETINS };
      const stub = setup({ bulletins: cards, mutation: () => answer(cards) });
      await loaded();
      const loads = stub.sent('GetGradesClassBulletins').length;
      const dashboards = stub.sent('GetGradesDashboard').length;
      fireEvent.click(within(row('c1')).getByRole('button', { name: 'Publier' }));
      await waitFor(() => expect(stub.sent('GradePublishClassBulletins')).toHaveLength(1));
      expect(stub.sent('GradePublishClassBulletins')[0]).toEqual({
        input: { classId: 'c1', periodId: 'sp-4' },
      });
      await settle();
      expect(stub.sent('GetGradesClassBulletins')).toHaveLength(loads + 3 * reloads);
      expect(stub.sent('GetGradesDashboard')).toHaveLength(dashboards + dashboardReloads);
      if (notice) expect(within(row('c1')).getByRole('alert')).toHaveTextContent(notice);
      else expect(screen.queryByRole('alert')).not.toBeInTheDocument();
    },
  );

  it('says a publication without an answer could not be checked while the state cannot be read', async () => {
    let linkDown = false;
    setup({
      down: () => linkDown,
      mutation: () => {
        linkDown = true;
        return new Error('Service injoignable');
      },
    });
    await loaded();
    fireEvent.click(within(row('c1')).getByRole('button', { name: 'Publier' }));
    expect(await within(row('c1')).findByRole('alert')).toHaveTextContent(
      "L'état n'a pas pu être relu : vérifiez avant de publier à nouveau.",
    );
  });

  it.each(['GetGradesClassBulletins', 'GetGradesValidationGrid'])(
    'names a refused %s instead of showing the classes as not ready, and "Réessayer" reads it again',
    async (operation) => {
      let refusing = true;
      setup({ refuse: (op) => refusing && op.operationName === operation });
      const failure = await screen.findByRole('alert');
      expect(failure).toHaveTextContent("L'état des bulletins n'a pas pu être chargé");
      expect(failure).toHaveTextContent('Erreur: Lecture refusée');
      refusing = false;
      fireEvent.click(within(failure).getByRole('button', { name: 'Réessayer' }));
      await loaded();
      expect(screen.queryByRole('alert')).toBeNull();
    },
  );

  it('opens the preview notice, which only its close button closes', async () => {
    const print = vi.spyOn(window, 'print').mockImplementation(() => {});
    setup();
    await loaded();
    fireEvent.click(within(row('c1')).getByRole('button', { name: 'Prévisualiser' }));
    const overlay = screen.getByRole('dialog', { name: 'Bulletin Officiel RDC — Prévisualisation' });
    expect(overlay).toHaveTextContent(
      'La prévisualisation avec les vraies données élèves sera disponible prochainement.',
    );
    fireEvent.click(overlay);
    fireEvent.click(within(overlay).getByText(/disponible prochainement/));
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    fireEvent.click(within(overlay).getByRole('button', { name: 'Imprimer' }));
    expect(print).toHaveBeenCalled();
    fireEvent.click(within(overlay).getByRole('button', { name: 'Fermer la prévisualisation' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('sends nothing with an empty class list, even from the large buttons', async () => {
    const stub = setup({ props: { classes: [] } });
    expect(screen.getByTestId('bulletins-class-count')).toHaveTextContent('0 classes');
    fireEvent.click(screen.getByRole('button', { name: /Tout générer/ }));
    await settle();
    expect(stub.names().filter((n) => n !== 'GetGradesDashboard')).toEqual([]);
  });

  it('shows a class without grid entries as not ready with 0 of 0 subjects', async () => {
    setup({ props: { classes: [schoolClass('c9', 'Nouvelle classe')] } });
    await waitFor(() =>
      expect(within(row('c9')).getByTestId('subjects-indicator')).toHaveTextContent('0/0 matières validées'),
    );
    expect(within(row('c9')).getByTestId('bulletin-state')).toHaveTextContent('Non prêt');
    expect(within(row('c9')).getByRole('button', { name: 'Générer' })).toBeDisabled();
    expect(within(row('c9')).queryByRole('button', { name: 'Prévisualiser' })).not.toBeInTheDocument();
  });
});
