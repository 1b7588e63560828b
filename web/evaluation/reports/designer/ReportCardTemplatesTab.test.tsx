import {
  ApolloClient,
  ApolloLink,
  ApolloProvider,
  InMemoryCache,
  Observable,
  type FetchResult,
} from '@apollo/client';
import { GraphQLError } from 'graphql';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { typePolicies } from '../../../app/graphql/typePolicies';
import {
  GET_SCHOOL_FOR_TEMPLATE,
  type ReportCardTemplateType,
  type SchoolForTemplate,
} from '../api/templateOperations';
import { storedTemplate } from './designerTestData';
import { ReportCardTemplatesTab } from './ReportCardTemplatesTab';

interface Sent {
  operationName: string;
  variables: Record<string, unknown>;
}

type Handler = (variables: Record<string, unknown>) => FetchResult | Error | Promise<FetchResult>;

const typed = (t: ReportCardTemplateType) => ({ __typename: 'ReportCardTemplateType', ...t });

function serve(handlers: Record<string, Handler>) {
  const sent: Sent[] = [];
  const link = new ApolloLink(
    (operation) =>
      new Observable((observer) => {
        sent.push({ operationName: operation.operationName, variables: operation.variables });
        const handler = handlers[operation.operationName];
        const answer = handler ? handler(operation.variables) : { data: null };
        // Answer on a later turn, as a real service would.
        setTimeout(() => {
          void Promise.resolve(answer).then((a) => {
            if (a instanceof Error) observer.error(a);
            else {
              observer.next(a);
              observer.complete();
            }
          });
        }, 0);
      }),
  );
  const client = new ApolloClient({
    link,
    cache: new InMemoryCache({ typePolicies }),
    defaultOptions: {
      watchQuery: { fetchPolicy: 'cache-and-network', errorPolicy: 'all' },
      query: { fetchPolicy: 'cache-first', errorPolicy: 'all' },
      mutate: { errorPolicy: 'all' },
    },
  });
  render(
    <ApolloProvider client={client}>
      <ReportCardTemplatesTab />
    </ApolloProvider>,
  );
  return { sent, client, of: (name: string) => sent.filter((s) => s.operationName === name) };
}

const SCHOOL: SchoolForTemplate = {
  id: 'sch-lumiere',
  name: 'Complexe Scolaire Lumière',
  address: '12 avenue Kasa-Vubu',
  commune: 'Gombe',
  city: 'Kinshasa',
  phone: '+243 81 000 0000',
  email: 'direction@lumiere.cd',
  motto: 'Savoir et servir',
  logo: null,
  primaryColor: '#1e40af',
  secondaryColor: '#fbbf24',
  accentColor: '#dc2626',
  bulletinFormat: 'competency',
  bulletinShowEvolution: true,
  bulletinShowRank: false,
};

const schoolAnswer = (school: SchoolForTemplate | null = SCHOOL) => ({
  data: { currentSchool: school && { __typename: 'School', ...nulls(SCHOOL_FIELDS), ...school } },
});

const SCHOOL_FIELDS = [
  'name',
  'address',
  'city',
  'province',
  'commune',
  'phone',
  'email',
  'motto',
  'logo',
  'seal',
  'primaryColor',
  'secondaryColor',
  'accentColor',
  'watermarkEnabled',
  'watermarkOpacity',
  'bulletinShowClassAverage',
  'bulletinShowRank',
  'bulletinShowAppreciations',
  'bulletinShowEvolution',
  'bulletinShowAbsences',
  'bulletinAutoSignatures',
  'bulletinQrCodeEnabled',
  'bulletinFormat',
  'bulletinOrientation',
  'bulletinCustomHeader',
  'bulletinGroupByCategory',
  'bulletinShowCoefficients',
  'bulletinShowMaxGrades',
];
const nulls = (keys: string[]) => Object.fromEntries(keys.map((k) => [k, null]));

const CLASS_FIELDS = [
  'code',
  'cycle',
  'niveau',
  'division',
  'effectifMax',
  'isActive',
  'titulaireId',
  'schoolId',
];
const klass = (id: string, name: string, section: string | null) => ({
  __typename: 'Class',
  ...nulls([...CLASS_FIELDS, 'createdAt', 'updatedAt', 'titulaire']),
  id,
  name,
  section,
  students: [],
  classSubjects: [],
  _count: { __typename: 'ClassCount', students: 0, classSubjects: 0 },
});

const listAnswer = (templates: ReportCardTemplateType[]) => ({
  data: {
    reportCardTemplates: {
      __typename: 'ReportCardTemplateList',
      templates: templates.map(typed),
      total: templates.length,
    },
  },
});

function baseHandlers(templates: () => ReportCardTemplateType[]): Record<string, Handler> {
  return {
    GetReportCardTemplates: () => listAnswer(templates()),
    GetSchoolForTemplate: () => schoolAnswer(),
    GetDefaultEducationSystem: () => ({
      data: {
        defaultEducationSystem: {
          __typename: 'EducationSystem',
          id: 'rdc',
          name: 'RDC 2024',
          countryCode: 'CD',
          countryName: 'République Démocratique du Congo',
          language: 'fr',
        },
      },
    }),
    GetClasses: () => ({
      data: {
        classes: [
          klass('c1', '7EME A', null),
          klass('c2', '4EME_TERMINAL B', 'SCIENTIFIQUE'),
          klass('c3', '3EME_TERMINAL A', null),
        ],
      },
    }),
  };
}

const DEFAULT = storedTemplate({ id: 'tpl-def', name: 'Officiel', isDefault: true, appliedToAll: true });
const OTHER = storedTemplate({
  id: 'tpl-2',
  name: 'Bulletin A',
  description: 'Pour le primaire',
  showRank: true,
});

let confirmSpy: ReturnType<typeof vi.spyOn>;
let alertSpy: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  confirmSpy = vi.spyOn(window, 'confirm').mockReturnValue(true);
  alertSpy = vi.spyOn(window, 'alert').mockImplementation(() => {});
});

afterEach(() => {
  delete window.__BELVAREN__;
});

const editor = () => screen.getByRole('dialog', { name: /modèle/ });
const card = (name: string) => screen.getByRole('article', { name });
const nameField = () => within(editor()).getByLabelText('Nom du modèle *');
const tile = (label: string) => within(editor()).getByRole('button', { name: new RegExp(label) });

describe('templates tab', () => {
  it('lists the templates in order, then the official cards; the default has neither set-default nor delete', async () => {
    serve(baseHandlers(() => [DEFAULT, OTHER]));
    expect(await screen.findByText('2 modèle(s) disponible(s)')).toBeInTheDocument();
    expect(screen.getAllByRole('article').map((a) => a.getAttribute('aria-label'))).toEqual([
      'Officiel',
      'Bulletin A',
      'Design Officiel RDC',
      'Design Officiel RDC — Primaire',
    ]);
    const def = card('Officiel');
    expect(within(def).getByText('Par défaut')).toBeInTheDocument();
    expect(within(def).queryByRole('button', { name: 'Définir par défaut' })).toBeNull();
    expect(within(def).queryByRole('button', { name: 'Supprimer' })).toBeNull();
    expect(within(def).getByText('Appliqué à toutes les classes')).toBeInTheDocument();
    expect(within(def).getByText('Aucune description')).toBeInTheDocument();

    const other = card('Bulletin A');
    for (const chip of ['Compétences', 'Officiel RDC Primaire', 'Classement', '2 classe(s) assignée(s)'])
      expect(within(other).getByText(chip)).toBeInTheDocument();
    expect(within(other).queryByText('QR Code')).toBeNull();
    expect(within(other).getByTitle("Couleur d'accent")).toHaveStyle({ background: '#333333' });
  });

  it('names a refused list of templates instead of the empty state, and "Réessayer" reads it', async () => {
    let failing = true;
    const handlers = baseHandlers(() => [storedTemplate({ id: 'tpl-a', name: 'Bulletin A' })]);
    const list = handlers.GetReportCardTemplates;
    handlers.GetReportCardTemplates = (variables) =>
      failing ? { errors: [{ message: 'Modèles indisponibles' }] } : list(variables);
    serve(handlers);
    expect(await screen.findByRole('alert')).toHaveTextContent('Erreur: Modèles indisponibles');
    expect(screen.queryByText('Aucun modèle de bulletin')).toBeNull();
    failing = false;
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    expect(await screen.findByText('Bulletin A')).toBeInTheDocument();
  });

  it('with no template shows the empty state, and "Créer un modèle" opens the secondary official design', async () => {
    serve(baseHandlers(() => []));
    expect(await screen.findByText('Aucun modèle de bulletin')).toBeInTheDocument();
    expect(screen.queryByText('Design Officiel RDC')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Créer un modèle' }));
    expect(within(editor()).getByText('Nouveau modèle de bulletin')).toBeInTheDocument();
    expect(within(editor()).getByText('Officiel RDC — Secondaire (2 semestres)')).toBeInTheDocument();
    expect(within(editor()).getByText('Libertinus Serif (imposée)')).toBeInTheDocument();
    // Outside the desktop shell: the hint, and nothing to show full screen.
    expect(
      within(editor()).getByText("Sélectionnez un design officiel RDC pour voir l'aperçu PDF"),
    ).toBeInTheDocument();
    expect(within(editor()).getByRole('button', { name: 'Plein écran' })).toBeDisabled();
  });

  it("opens a new template on the school's settings and creates it with the name as typed", async () => {
    let templates: ReportCardTemplateType[] = [OTHER];
    const { of } = serve({
      ...baseHandlers(() => templates),
      CreateReportCardTemplate: ({ input }) => {
        templates = [...templates, storedTemplate({ id: 'tpl-new', name: (input as { name: string }).name })];
        return { data: { createReportCardTemplate: typed(templates[1]) } };
      },
    });
    await screen.findByText('1 modèle(s) disponible(s)');
    await waitFor(() => expect(of('GetSchoolForTemplate')).toHaveLength(1));
    await screen.findByText('1 modèle(s) disponible(s)');
    fireEvent.click(screen.getByRole('button', { name: 'Nouveau modèle' }));
    await waitFor(() => expect(within(editor()).getByText('Complexe Scolaire Lumière')).toBeInTheDocument());
    expect(tile('Évolution')).toHaveAttribute('aria-pressed', 'true');
    expect(tile('Classement')).toHaveAttribute('aria-pressed', 'false');
    expect(within(editor()).getByTitle('Couleurs de votre école (Identité & Branding)')).toHaveTextContent(
      'Principal ★',
    );
    expect(within(editor()).getByText('"Savoir et servir"')).toBeInTheDocument();
    expect(within(editor()).getByText('Gombe, Kinshasa')).toBeInTheDocument();

    fireEvent.change(nameField(), { target: { value: '   ' } });
    fireEvent.click(within(editor()).getByRole('button', { name: 'Créer le modèle' }));
    expect(within(editor()).getByText('Le nom du modèle est requis')).toBeInTheDocument();
    expect(of('CreateReportCardTemplate')).toHaveLength(0);
    fireEvent.change(nameField(), { target: { value: '  Bulletin Excellence  ' } });
    expect(within(editor()).queryByText('Le nom du modèle est requis')).toBeNull();

    const before = of('GetReportCardTemplates').length;
    fireEvent.click(within(editor()).getByRole('button', { name: 'Créer le modèle' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(of('CreateReportCardTemplate')[0].variables.input).toMatchObject({
      name: '  Bulletin Excellence  ',
      format: 'COMPETENCY',
      design: 'OFFICIAL_RDC',
      primaryColor: '#1e40af',
      showEvolution: true,
      showRank: false,
      description: null,
      customHeaderText: null,
      appliedToAll: true,
      classIds: [],
    });
    expect(of('GetReportCardTemplates').length).toBe(before + 1);
    expect(await screen.findByText('2 modèle(s) disponible(s)')).toBeInTheDocument();
  });

  it.each([
    ['an answer with errors', { errors: [{ message: 'Nom déjà utilisé' }] }, 'Erreur: Nom déjà utilisé'],
    ['no answer', new Error('Failed to fetch'), 'Service injoignable — vérifiez la connexion'],
  ])('keeps the editor open with its values on %s', async (_case, answer, shown) => {
    const consoleSpy = vi.spyOn(console, 'error').mockImplementation(() => {});
    serve({ ...baseHandlers(() => [OTHER]), UpdateReportCardTemplate: () => answer as FetchResult | Error });
    fireEvent.click(
      await within(await screen.findByRole('article', { name: 'Bulletin A' })).findByText('Modifier'),
    );
    expect(within(editor()).getByText('Modifier le modèle')).toBeInTheDocument();
    fireEvent.change(nameField(), { target: { value: 'Bulletin B' } });
    fireEvent.click(within(editor()).getByRole('button', { name: 'Enregistrer les modifications' }));
    expect(await within(editor()).findByText(shown)).toBeInTheDocument();
    expect(nameField()).toHaveValue('Bulletin B');
    consoleSpy.mockRestore();
  });

  it('cancelling an edit forgets it; reopening shows the stored values', async () => {
    serve(baseHandlers(() => [OTHER]));
    fireEvent.click(
      await within(await screen.findByRole('article', { name: 'Bulletin A' })).findByText('Modifier'),
    );
    fireEvent.change(nameField(), { target: { value: 'Abandon' } });
    fireEvent.click(within(editor()).getByRole('button', { name: 'Annuler' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(within(card('Bulletin A')).getByText('Modifier'));
    expect(nameField()).toHaveValue('Bulletin A');
  });

  it('scope: ticks classes in order, clears them, and sends none once back on all classes', async () => {
    const custom = storedTemplate({
      id: 'tpl-c',
      name: 'Libre',
      design: 'MODERNE',
      appliedToAll: true,
      classIds: [],
    });
    const { of } = serve({
      ...baseHandlers(() => [custom]),
      UpdateReportCardTemplate: () => ({ data: { updateReportCardTemplate: typed(custom) } }),
    });
    fireEvent.click(
      await within(await screen.findByRole('article', { name: 'Libre' })).findByText('Modifier'),
    );
    await waitFor(() => expect(within(editor()).getByLabelText('Format')).toBeInTheDocument());
    fireEvent.click(within(editor()).getByLabelText(/Classes spécifiques/));
    expect(within(editor()).getByText('Classes sélectionnées (0)')).toBeInTheDocument();
    fireEvent.click(within(editor()).getByRole('button', { name: 'Enregistrer les modifications' }));
    expect(within(editor()).getByText('Veuillez sélectionner au moins une classe')).toBeInTheDocument();

    fireEvent.click(within(editor()).getByLabelText('1ère Humanités (ex 3ème sec.) B (SCIENTIFIQUE)'));
    expect(within(editor()).queryByText('Veuillez sélectionner au moins une classe')).toBeNull();
    fireEvent.click(within(editor()).getByLabelText(/^7/));
    expect(within(editor()).getByText('Classes sélectionnées (2)')).toBeInTheDocument();
    fireEvent.click(within(editor()).getByRole('button', { name: 'Tout désélectionner' }));
    expect(within(editor()).getByText('Classes sélectionnées (0)')).toBeInTheDocument();
    fireEvent.click(within(editor()).getByLabelText(/^2/));
    fireEvent.click(within(editor()).getByLabelText(/^1ère/));

    fireEvent.click(within(editor()).getByRole('button', { name: 'Enregistrer les modifications' }));
    await waitFor(() => expect(of('UpdateReportCardTemplate')).toHaveLength(1));
    expect(of('UpdateReportCardTemplate')[0].variables).toMatchObject({
      id: 'tpl-c',
      input: { appliedToAll: false, classIds: ['c3', 'c2'], design: 'MODERNE' },
    });

    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    fireEvent.click(within(card('Libre')).getByText('Modifier'));
    fireEvent.click(within(editor()).getByLabelText(/Classes spécifiques/));
    fireEvent.click(within(editor()).getByLabelText(/^2/));
    fireEvent.click(within(editor()).getByLabelText(/Toutes les classes/));
    fireEvent.click(within(editor()).getByRole('button', { name: 'Enregistrer les modifications' }));
    await waitFor(() => expect(of('UpdateReportCardTemplate')).toHaveLength(2));
    expect(of('UpdateReportCardTemplate')[1].variables.input).toMatchObject({
      appliedToAll: true,
      classIds: [],
    });
  });

  it('scope: names a refused list of classes instead of "Aucune classe disponible", and "Réessayer" reads it', async () => {
    const custom = storedTemplate({ id: 'tpl-c', name: 'Libre', design: 'MODERNE', appliedToAll: true });
    const handlers = baseHandlers(() => [custom]);
    const answer = handlers.GetClasses;
    let refusing = true;
    serve({
      ...handlers,
      GetClasses: (variables) =>
        refusing ? { data: null, errors: [new GraphQLError('Lecture refusée')] } : answer(variables),
    });
    fireEvent.click(
      await within(await screen.findByRole('article', { name: 'Libre' })).findByText('Modifier'),
    );
    await waitFor(() => expect(within(editor()).getByLabelText('Format')).toBeInTheDocument());
    fireEvent.click(within(editor()).getByLabelText(/Classes spécifiques/));
    const failure = await within(editor()).findByText(/Les classes n'ont pas pu être chargées/);
    expect(failure).toHaveTextContent('Erreur: Lecture refusée');
    expect(within(editor()).queryByText('Aucune classe disponible')).toBeNull();
    refusing = false;
    fireEvent.click(within(failure).getByRole('button', { name: 'Réessayer' }));
    expect(await within(editor()).findByLabelText(/^7/)).toBeInTheDocument();
  });

  it('duplicates a template into a new form on specific classes, leaving the source alone', async () => {
    const { of } = serve(baseHandlers(() => [OTHER]));
    fireEvent.click(
      await within(await screen.findByRole('article', { name: 'Bulletin A' })).findByTitle('Dupliquer'),
    );
    expect(within(editor()).getByText('Nouveau modèle de bulletin')).toBeInTheDocument();
    expect(nameField()).toHaveValue('Bulletin A (copie)');
    expect(within(editor()).getByText('Officiel RDC — Secondaire (2 semestres)')).toBeInTheDocument();
    expect(within(editor()).getByLabelText(/Classes spécifiques/)).toBeChecked();
    expect(within(editor()).getByText('Classes sélectionnées (0)')).toBeInTheDocument();
    fireEvent.click(within(editor()).getByRole('button', { name: 'Créer le modèle' }));
    expect(within(editor()).getByText('Veuillez sélectionner au moins une classe')).toBeInTheDocument();
    expect(of('CreateReportCardTemplate')).toHaveLength(0);

    // On the official design the scope stays usable while it names specific classes.
    expect(within(editor()).getByTestId('display-options')).toHaveClass('pointer-events-none');
    expect(within(editor()).getByTestId('scope-block')).not.toHaveClass('pointer-events-none');
    fireEvent.click(within(editor()).getByLabelText(/^7/));
    fireEvent.click(within(editor()).getByRole('button', { name: 'Créer le modèle' }));
    await waitFor(() => expect(of('CreateReportCardTemplate')).toHaveLength(1));
    expect(of('CreateReportCardTemplate')[0].variables.input).toMatchObject({
      name: 'Bulletin A (copie)',
      design: 'OFFICIAL_RDC',
      appliedToAll: false,
      classIds: ['c1'],
    });
  });

  it('the primary official card opens its design even right after another edit', async () => {
    serve(baseHandlers(() => [OTHER]));
    fireEvent.click(
      await within(await screen.findByRole('article', { name: 'Bulletin A' })).findByText('Modifier'),
    );
    fireEvent.click(within(editor()).getByRole('button', { name: 'Annuler' }));
    fireEvent.click(
      within(card('Design Officiel RDC — Primaire')).getByText('Format Ministère', { exact: false }),
    );
    expect(nameField()).toHaveValue('Bulletin Officiel RDC — Primaire');
    expect(within(editor()).getByText('Officiel RDC — Primaire (3 trimestres)')).toBeInTheDocument();
    expect(within(editor()).getByText('Format officiel RDC')).toBeInTheDocument();
    expect(within(editor()).getByTestId('scope-block')).toHaveClass('pointer-events-none');
  });

  it('makes a template the default after confirmation, sending only isDefault', async () => {
    const { of } = serve({
      ...baseHandlers(() => [DEFAULT, OTHER]),
      UpdateReportCardTemplate: () => ({ errors: [{ message: 'Refusé' }], data: null }),
    });
    fireEvent.click(
      await within(await screen.findByRole('article', { name: 'Bulletin A' })).findByText(
        'Définir par défaut',
      ),
    );
    expect(confirmSpy).toHaveBeenCalledWith('Définir "Bulletin A" comme modèle par défaut ?');
    await waitFor(() => expect(alertSpy).toHaveBeenCalledWith('Erreur: Refusé'));
    expect(of('UpdateReportCardTemplate')[0].variables).toEqual({ id: 'tpl-2', input: { isDefault: true } });
  });

  it('a refused delete drops the card at once and brings it back from the service', async () => {
    let deleted = 0;
    const { of } = serve({
      ...baseHandlers(() => [DEFAULT, OTHER]),
      DeleteReportCardTemplate: () => {
        deleted += 1;
        return { data: { deleteReportCardTemplate: null }, errors: [{ message: 'Modèle utilisé' }] };
      },
    });
    const other = await screen.findByRole('article', { name: 'Bulletin A' });
    confirmSpy.mockReturnValueOnce(false);
    fireEvent.click(within(other).getByText('Supprimer'));
    expect(deleted).toBe(0);

    alertSpy.mockImplementation(() => {
      // The alert shows once the list has already lost the card.
      expect(screen.queryByRole('article', { name: 'Bulletin A' })).toBeNull();
    });
    const lists = of('GetReportCardTemplates').length;
    fireEvent.click(within(other).getByText('Supprimer'));
    expect(confirmSpy).toHaveBeenLastCalledWith(
      'Êtes-vous sûr de vouloir supprimer le modèle "Bulletin A" ?',
    );
    await waitFor(() => expect(alertSpy).toHaveBeenCalledWith('Erreur: Modèle utilisé'));
    expect(of('GetReportCardTemplates').length).toBe(lists + 1);
    expect(await screen.findByRole('article', { name: 'Bulletin A' })).toBeInTheDocument();
  });

  it('holds the editor until the school record is in, loads it then, and a later change of the record keeps what was typed', async () => {
    let arrive: (answer: FetchResult) => void = () => {};
    const { client } = serve({
      ...baseHandlers(() => [OTHER]),
      GetSchoolForTemplate: () => new Promise<FetchResult>((resolve) => (arrive = resolve)),
    });
    fireEvent.click(
      within(await screen.findByRole('article', { name: 'Design Officiel RDC — Primaire' })).getByRole(
        'button',
      ),
    );
    expect(within(editor()).getByRole('status')).toHaveTextContent(
      "Chargement des informations de l'école...",
    );
    expect(within(editor()).queryByLabelText('Nom du modèle *')).toBeNull();
    expect(within(editor()).getByRole('button', { name: 'Créer le modèle' })).toBeDisabled();

    await act(async () => arrive(schoolAnswer()));
    await waitFor(() => expect(tile('Classement')).toHaveAttribute('aria-pressed', 'false'));
    expect(nameField()).toHaveValue('Bulletin Officiel RDC — Primaire');
    expect(within(editor()).getByText('Complexe Scolaire Lumière')).toBeInTheDocument();

    fireEvent.change(nameField(), { target: { value: 'Bulletin du primaire' } });
    await act(async () =>
      client.writeQuery({
        query: GET_SCHOOL_FOR_TEMPLATE,
        data: schoolAnswer({ ...SCHOOL, name: 'Lumière II', bulletinShowRank: true }).data,
      }),
    );
    expect(await within(editor()).findByText('Lumière II')).toBeInTheDocument();
    expect(nameField()).toHaveValue('Bulletin du primaire');
    expect(tile('Classement')).toHaveAttribute('aria-pressed', 'false');
  });

  it('names a refused school record in the editor with Réessayer and creates nothing', async () => {
    let refusing = true;
    const { of } = serve({
      ...baseHandlers(() => [OTHER]),
      GetSchoolForTemplate: () => (refusing ? { errors: [{ message: 'Accès refusé' }] } : schoolAnswer()),
    });
    await screen.findByRole('article', { name: 'Bulletin A' });
    fireEvent.click(screen.getByRole('button', { name: /Nouveau modèle/ }));
    expect(await within(editor()).findByRole('alert')).toHaveTextContent('Erreur: Accès refusé');
    expect(within(editor()).getByRole('button', { name: 'Créer le modèle' })).toBeDisabled();
    refusing = false;
    fireEvent.click(within(editor()).getByRole('button', { name: 'Réessayer' }));
    expect(await within(editor()).findByLabelText('Nom du modèle *')).toBeInTheDocument();
    expect(within(editor()).getByText('Complexe Scolaire Lumière')).toBeInTheDocument();
    expect(of('CreateReportCardTemplate')).toHaveLength(0);
  });
});
