import { InMemoryCache } from '@apollo/client';
import { MockedProvider, type MockedResponse } from '@apollo/client/testing';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { GraphQLError } from 'graphql';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TeacherRecord } from '../model/teacher';
import {
  GET_TEACHER_ACCESS_INFO,
  GET_TEACHER_DOCUMENTS,
  REGENERATE_TEACHER_CREDENTIALS,
} from './api/teacherDialogOperations';
import { regenerationAllowed } from './profile/AccessTab';
import { TeacherProfileModal } from './TeacherProfileModal';
import { teacherRecord } from './testTeacher';

const viewerProps = vi.hoisted(() => ({ calls: [] as unknown[] }));
vi.mock('../../app/documents/DocumentViewer', () => ({
  DocumentViewer: (props: { isOpen: boolean; document: unknown; onClose: () => void }) => {
    if (!props.isOpen) return null;
    viewerProps.calls.push(props.document);
    return (
      <div data-testid="viewer">
        <button type="button" onClick={props.onClose}>
          close-viewer
        </button>
      </div>
    );
  },
}));

const doc = (id: string, fields: Record<string, unknown> = {}) => ({
  __typename: 'TeacherDocument',
  id,
  teacherId: 't-1',
  type: 'DIPLOME',
  name: `Document ${id}`,
  description: null,
  url: `https://files.example/teachers/${id}.pdf`,
  fileSize: null,
  mimeType: 'application/pdf',
  uploadedAt: null,
  expiresAt: null,
  uploadedBy: null,
  isVerified: false,
  verifiedAt: null,
  verifiedBy: null,
  isExpired: false,
  isExpiringSoon: false,
  createdAt: null,
  updatedAt: null,
  ...fields,
});

const documentsMock = (documents: unknown[]): MockedResponse => ({
  request: { query: GET_TEACHER_DOCUMENTS, variables: { teacherId: 't-1' } },
  result: { data: { teacherDocuments: documents } },
});

const access = (fields: Record<string, unknown> = {}) => ({
  __typename: 'TeacherAccessInfo',
  loginId: '4821093756',
  passwordExpiresAt: null,
  canRegenerate: true,
  nextRegenerationAt: null,
  ...fields,
});

const accessMock = (info: unknown = access()): MockedResponse => ({
  request: { query: GET_TEACHER_ACCESS_INFO, variables: { teacherId: 't-1' } },
  result: { data: { teacherAccessInfo: info } },
});

const regenerateMock = (result: MockedResponse['result']): MockedResponse => ({
  request: { query: REGENERATE_TEACHER_CREDENTIALS, variables: { teacherId: 't-1' } },
  result,
});

const REGENERATED = {
  data: {
    regenerateTeacherCredentials: {
      __typename: 'TeacherCredentialsResult',
      teacher: null,
      loginId: '4821093756',
      provisionalPassword: '739104',
      passwordExpiresAt: new Date(2026, 0, 5, 9, 30).toISOString(),
    },
  },
};

function renderProfile(
  mocks: MockedResponse[],
  teacher: TeacherRecord = teacherRecord(),
  extra: { onEdit?: () => void } = {},
) {
  const onClose = vi.fn();
  const cache = new InMemoryCache();
  const ui = (isOpen: boolean) => (
    <MockedProvider mocks={mocks} cache={cache}>
      <TeacherProfileModal isOpen={isOpen} onClose={onClose} teacher={teacher} {...extra} />
    </MockedProvider>
  );
  const view = render(ui(true));
  return {
    ...view,
    onClose,
    cache,
    reopen: () => {
      view.rerender(ui(false));
      view.rerender(ui(true));
    },
  };
}

beforeEach(() => {
  viewerProps.calls = [];
});

afterEach(() => {
  delete window.__BELVAREN__;
});

describe('TeacherProfileModal frame', () => {
  it('draws nothing while closed', () => {
    const { container } = render(
      <MockedProvider mocks={[]}>
        <TeacherProfileModal isOpen={false} onClose={vi.fn()} teacher={teacherRecord()} />
      </MockedProvider>,
    );
    expect(container).toBeEmptyDOMElement();
    expect(screen.queryByText('Profil enseignant')).not.toBeInTheDocument();
  });

  it('closes with the close button and the backdrop', () => {
    const { onClose } = renderProfile([documentsMock([]), accessMock()]);
    fireEvent.click(screen.getByRole('button', { name: 'Fermer' }));
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it.each([
    ['Emploi du temps', 'Aucun emploi du temps disponible'],
    ['Attributions', 'Aucune attribution'],
    ['Présences', 'Aucun historique de présence'],
    ['Performance', 'Aucune donnée de performance disponible'],
  ])('shows the empty state of %s', (tab, text) => {
    renderProfile([documentsMock([]), accessMock()]);
    fireEvent.click(screen.getByRole('tab', { name: tab }));
    expect(screen.getByText(text)).toBeInTheDocument();
  });
});

describe('TeacherProfileModal general information', () => {
  it('shows initials, the contract rows present and the workload of an overloaded teacher', async () => {
    renderProfile(
      [documentsMock([]), accessMock()],
      teacherRecord({
        contractStartDate: '',
        contractEndDate: '2026-07-31',
        currentHoursPerWeek: 30,
        maxHoursPerWeek: 24,
      }),
    );
    expect(screen.getByTestId('profile-initials')).toHaveTextContent('JK');
    expect(screen.getByText('Kabila Mutombo Jean')).toBeInTheDocument();
    expect(screen.getByText('Actif')).toBeInTheDocument();
    expect(screen.getByText('Enseignant titulaire')).toBeInTheDocument();
    expect(screen.getByText('CDI (Contrat à Durée Indéterminée)')).toBeInTheDocument();
    expect(screen.queryByText('Date début')).not.toBeInTheDocument();
    expect(screen.getByText('31/07/2026')).toBeInTheDocument();
    expect(within(screen.getByTestId('hours-current')).getByText('30h').className).toContain('text-red-600');
    expect(within(screen.getByTestId('hours-remaining')).getByText('0h').className).toContain(
      'text-orange-600',
    );
    const bar = screen.getByTestId('hours-bar');
    expect(bar.style.width).toBe('100%');
    expect(bar.className).toContain('bg-red-500');
    expect(screen.getByText('Aucune spécialisation')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Modifier' })).not.toBeInTheDocument();
  });

  it('lists specializations and calls onEdit with the teacher', () => {
    const onEdit = vi.fn();
    const teacher = teacherRecord({
      specializations: [
        {
          id: 's0',
          subjectId: '',
          subjectName: 'Mathématiques',
          subjectCode: '',
          isPrimary: true,
          level: 'EXPERT',
          cycles: ['CTEB', 'HUMANITES'],
          niveaux: ['7EB', '8EB'],
        },
      ],
    });
    renderProfile([documentsMock([]), accessMock()], teacher, { onEdit });
    expect(screen.getByText('(EXPERT)')).toBeInTheDocument();
    expect(screen.getByText('CTEB, HUMANITES | 2 niveau(x)')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Modifier' }));
    expect(onEdit).toHaveBeenCalledWith(teacher);
  });
});

describe('TeacherProfileModal documents', () => {
  it('shows loading, then each row with its label, size and expiry state', async () => {
    renderProfile([
      documentsMock([
        doc('d1', { fileSize: 2048, isExpired: true, isExpiringSoon: true }),
        doc('d2', { type: 'AUTRE_CHOSE', url: null }),
      ]),
      accessMock(),
    ]);
    expect(screen.getByText('Chargement des documents...')).toBeInTheDocument();
    const rows = await screen.findAllByTestId('document-row');
    expect(screen.getByTestId('documents-count')).toHaveTextContent('2');
    expect(within(rows[0]).getByText('Diplôme')).toBeInTheDocument();
    expect(within(rows[0]).getByText('2.0 Ko')).toBeInTheDocument();
    expect(within(rows[0]).getByText('Expiré')).toBeInTheDocument();
    expect(within(rows[0]).queryByText('Expire bientôt')).not.toBeInTheDocument();
    expect(rows[0].className).toContain('bg-red-50');
    expect(within(rows[1]).getByText('AUTRE_CHOSE')).toBeInTheDocument();
    expect(within(rows[1]).getByText('URL manquante')).toBeInTheDocument();
    expect(within(rows[1]).queryByRole('button')).not.toBeInTheDocument();
  });

  it.each([
    ['a refusal', new GraphQLError('Dossier verrouillé'), 'Erreur: Dossier verrouillé'],
    ['no answer', new Error('réseau'), 'Service injoignable — vérifiez la connexion'],
  ])(
    'names %s of the documents instead of "Aucun document", and Réessayer reads them',
    async (_what, failure, reason) => {
      const refused: MockedResponse =
        failure instanceof GraphQLError
          ? { request: documentsMock([]).request, result: { errors: [failure] } }
          : { request: documentsMock([]).request, error: failure };
      renderProfile([refused, accessMock(), documentsMock([doc('d1')])]);
      const failed = await screen.findByRole('alert');
      expect(failed).toHaveTextContent('Documents non chargés');
      expect(failed).toHaveTextContent(reason);
      expect(screen.queryByText('Aucun document')).not.toBeInTheDocument();
      await userEvent.click(within(failed).getByRole('button', { name: 'Réessayer' }));
      expect(await screen.findByText('Document d1')).toBeInTheDocument();
    },
  );

  it("falls back to the record's documents, whose expiry follows from the date", async () => {
    const soon = new Date(Date.now() + 10 * 86_400_000).toISOString();
    const past = new Date(Date.now() - 2 * 86_400_000).toISOString();
    const teacher = teacherRecord({
      documents: [
        { id: 'r1', name: 'Contrat', type: 'CONTRAT', url: 'https://files.example/c.pdf', expiresAt: soon },
        {
          id: 'r2',
          name: 'Casier',
          type: 'CASIER_JUDICIAIRE',
          url: 'https://files.example/k.pdf',
          expiresAt: past,
        },
      ],
    });
    renderProfile(
      [{ request: documentsMock([]).request, error: new Error('réseau') }, accessMock()],
      teacher,
    );
    await waitFor(() => expect(screen.queryByText('Chargement des documents...')).not.toBeInTheDocument());
    const rows = screen.getAllByTestId('document-row');
    expect(within(rows[0]).getByText('Expire bientôt')).toBeInTheDocument();
    expect(rows[0].className).toContain('bg-orange-50');
    expect(within(rows[1]).getByText('Expiré')).toBeInTheDocument();
  });

  it('opens the viewer with the document and forgets it on closing', async () => {
    renderProfile([documentsMock([doc('d1')]), accessMock()]);
    fireEvent.click(await screen.findByRole('button', { name: 'Voir le document' }));
    expect(viewerProps.calls.at(-1)).toEqual({
      url: 'https://files.example/teachers/d1.pdf',
      name: 'Document d1',
      mimeType: 'application/pdf',
      type: 'DIPLOME',
    });
    fireEvent.click(screen.getByText('close-viewer'));
    expect(screen.queryByTestId('viewer')).not.toBeInTheDocument();
  });

  it('downloads one document at a time, marks it, and hands a failure to the opener', async () => {
    let release: (value: unknown) => void = () => {};
    const calls: string[] = [];
    window.__BELVAREN__ = {
      listen: vi.fn(),
      invoke: vi.fn(async (cmd: string, args?: object) => {
        calls.push(cmd);
        const a = (args ?? {}) as { clientConfig?: { url: string }; rid?: number };
        if (cmd === 'plugin:http|fetch') return a.clientConfig!.url.includes('d1') ? 1 : 10;
        if (cmd === 'plugin:http|fetch_send') {
          if (a.rid === 1) return new Promise((resolve) => (release = resolve));
          return { status: 403, statusText: 'Forbidden', headers: [], rid: 11 };
        }
        if (cmd === 'plugin:http|fetch_read_body') return { data: btoa('%PDF'), done: true };
        return null;
      }),
    };
    URL.createObjectURL = vi.fn(() => 'blob:x');
    URL.revokeObjectURL = vi.fn();
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => {});
    renderProfile([documentsMock([doc('d1'), doc('d2')]), accessMock()]);
    const rows = await screen.findAllByTestId('document-row');
    fireEvent.click(within(rows[0]).getByRole('button', { name: 'Télécharger' }));
    fireEvent.click(within(rows[1]).getByRole('button', { name: 'Télécharger' }));
    await waitFor(() => expect(calls).toContain('plugin:http|fetch_send'));
    expect(calls.filter((c) => c === 'plugin:http|fetch')).toHaveLength(1);
    await act(async () =>
      release({ status: 200, statusText: 'OK', headers: [['content-type', 'application/pdf']], rid: 2 }),
    );
    expect(await within(rows[0]).findByRole('button', { name: 'Téléchargé !' })).toBeInTheDocument();
    expect(click).toHaveBeenCalledTimes(1);

    fireEvent.click(within(rows[1]).getByRole('button', { name: 'Télécharger' }));
    await waitFor(() => expect(calls.at(-1)).toBe('plugin:opener|open_url'));
    expect(within(rows[1]).getByRole('button', { name: 'Télécharger' })).toBeEnabled();
    expect(click).toHaveBeenCalledTimes(1);
  });
});

async function openAccess(mocks: MockedResponse[]) {
  const view = renderProfile(mocks);
  fireEvent.click(screen.getByRole('tab', { name: 'Accès' }));
  return view;
}

describe('TeacherProfileModal access', () => {
  it('shows the permanent identifier and the notice before any regeneration', async () => {
    await openAccess([documentsMock([]), accessMock()]);
    expect(screen.getByText("Chargement des informations d'accès...")).toBeInTheDocument();
    expect(await screen.findByTestId('access-login-id')).toHaveTextContent('4821093756');
    expect(screen.getByText('Code: ENS-001')).toBeInTheDocument();
    expect(screen.getByText(/n'est visible qu'au moment de sa génération/)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Générer un nouveau mot de passe' })).toBeEnabled();
    expect(screen.getByTestId('account-status')).toHaveTextContent('Actif');
    expect(screen.getByText('20 août 2024')).toBeInTheDocument();
  });

  it('names a refused access read instead of an account without login, and Réessayer reads it', async () => {
    await openAccess([
      documentsMock([]),
      { request: accessMock().request, result: { errors: [new GraphQLError('Accès au portail suspendu')] } },
      accessMock(),
    ]);
    const failed = await screen.findByRole('alert');
    expect(failed).toHaveTextContent('Erreur: Accès au portail suspendu');
    expect(screen.queryByText('Non disponible')).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /Génération/ })).not.toBeInTheDocument();
    await userEvent.click(within(failed).getByRole('button', { name: 'Réessayer' }));
    expect(await screen.findByTestId('access-login-id')).toHaveTextContent('4821093756');
  });

  it.each([
    [90 * 60_000, '1h 30min'],
    [45 * 60_000, '45 minutes'],
  ])('counts down a regeneration %i ms away', async (offset, remaining) => {
    const next = new Date(Date.now() + offset + 20_000).toISOString();
    await openAccess([
      documentsMock([]),
      accessMock(access({ canRegenerate: false, nextRegenerationAt: next })),
    ]);
    const wait = await screen.findByTestId('regeneration-wait');
    expect(within(wait).getByText(remaining)).toBeInTheDocument();
    expect(wait).toHaveTextContent('(le ');
    expect(screen.getByRole('button', { name: 'Génération temporairement indisponible' })).toBeDisabled();
  });

  it('allows a regeneration once the moment named for it is past', async () => {
    const past = new Date(Date.now() - 60_000).toISOString();
    await openAccess([
      documentsMock([]),
      accessMock(access({ canRegenerate: false, nextRegenerationAt: past })),
    ]);
    expect(await screen.findByRole('button', { name: 'Générer un nouveau mot de passe' })).toBeEnabled();
    expect(screen.queryByTestId('regeneration-wait')).not.toBeInTheDocument();
  });

  it('shows an issued password across tabs, refetches access, and forgets it on closing', async () => {
    const ui = userEvent.setup();
    const { reopen, cache } = await openAccess([
      documentsMock([]),
      accessMock(),
      regenerateMock(REGENERATED),
      accessMock(
        access({ canRegenerate: false, nextRegenerationAt: new Date(Date.now() + 86_400_000).toISOString() }),
      ),
    ]);
    await ui.click(await screen.findByRole('button', { name: 'Générer un nouveau mot de passe' }));
    expect(await screen.findByTestId('access-password')).toHaveTextContent('739104');
    expect(screen.getByText('lundi 5 janvier 2026 à 09:30')).toBeInTheDocument();
    expect(
      screen.getByText('Ce mot de passe ne sera plus visible après fermeture de cette page'),
    ).toBeInTheDocument();
    expect(screen.getByTestId('access-login-id')).toHaveTextContent('4821093756');
    expect(JSON.stringify(cache.extract())).not.toContain('739104');

    await ui.click(screen.getByRole('tab', { name: 'Infos générales' }));
    await ui.click(screen.getByRole('tab', { name: 'Accès' }));
    expect(screen.getByTestId('access-password')).toHaveTextContent('739104');

    const sheet = { document: { write: vi.fn(), close: vi.fn() }, print: vi.fn() };
    vi.spyOn(window, 'open').mockReturnValue(sheet as unknown as Window);
    await ui.click(screen.getByRole('button', { name: 'Imprimer les identifiants' }));
    expect(sheet.document.write.mock.calls[0][0]).toContain('739104');

    reopen();
    fireEvent.click(screen.getByRole('tab', { name: 'Accès' }));
    expect(await screen.findByText(/n'est visible qu'au moment de sa génération/)).toBeInTheDocument();
    expect(screen.queryByTestId('access-password')).not.toBeInTheDocument();
  });

  it.each([
    [
      'the first error message',
      { errors: [new GraphQLError('Trop tôt'), new GraphQLError('Autre')] },
      'Trop tôt',
    ],
    [
      'the fixed text without a message',
      { errors: [new GraphQLError('')] },
      'Erreur lors de la régénération des identifiants',
    ],
  ])('shows %s in red and keeps the notice', async (_name, result, text) => {
    const ui = userEvent.setup();
    await openAccess([documentsMock([]), accessMock(), regenerateMock(result)]);
    await ui.click(await screen.findByRole('button', { name: 'Générer un nouveau mot de passe' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(text);
    expect(screen.queryByTestId('access-password')).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Générer un nouveau mot de passe' })).toBeEnabled();
  });
});

describe('whether a new password may be issued', () => {
  const now = Date.parse('2026-01-05T10:00:00.000Z');
  it.each<[string, { canRegenerate: boolean | null; nextRegenerationAt: string | null } | null, boolean]>([
    ['the service allows it', { canRegenerate: true, nextRegenerationAt: null }, true],
    [
      'the waiting time has passed since the answer',
      { canRegenerate: false, nextRegenerationAt: '2026-01-05T09:59:00.000Z' },
      true,
    ],
    [
      'the waiting time runs',
      { canRegenerate: false, nextRegenerationAt: '2026-01-05T11:00:00.000Z' },
      false,
    ],
    ['refused without a time', { canRegenerate: false, nextRegenerationAt: null }, false],
    ['an unreadable time', { canRegenerate: null, nextRegenerationAt: 'bientôt' }, false],
    ['nothing known', null, false],
  ])('%s', (_, info, expected) => {
    expect(regenerationAllowed(info, now)).toBe(expected);
  });
});
