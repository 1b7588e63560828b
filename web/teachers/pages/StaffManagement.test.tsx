import { SERVICE_UNREACHABLE } from '../../app/requests/outcome';
import { MockedProvider, type MockedResponse } from '@apollo/client/testing';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { GraphQLError } from 'graphql';
import type { ReactNode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { AuthContext, type AuthContextValue } from '../../app/session/AuthContext';
import { runSessionEndCleanups } from '../../app/session/sessionEnd';
import { SCHOOL_STAFF_USERS, UPDATE_STAFF_PERMISSIONS, type StaffUser } from '../staff/api/staffOperations';
import { StaffManagement } from './StaffManagement';

vi.mock('../../app/layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <>{children}</>,
}));

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }));
vi.mock('react-hot-toast', () => ({ default: toasts }));

const auth = (schoolId: string | null): AuthContextValue => ({
  user: null,
  school: schoolId ? ({ id: schoolId, name: 'Lumière' } as AuthContextValue['school']) : null,
  token: 't',
  loading: false,
  error: null,
  login: async () => {},
  logout: () => {},
  isAuthenticated: true,
  hasPageAccess: () => true,
});

const staffUser = (id: string, fields: Partial<StaffUser> = {}): StaffUser & { __typename: string } => ({
  __typename: 'StaffUser',
  id,
  firstName: 'Grâce',
  lastName: 'Mbuyi',
  email: 'grace@lumiere.cd',
  phone: '0812345678',
  jobTitle: 'Secrétaire',
  allowedPages: ['students'],
  isActive: true,
  createdAt: '2025-03-05T10:00:00.000Z',
  ...fields,
});

const staffQuery = (users: StaffUser[]): MockedResponse => ({
  request: { query: SCHOOL_STAFF_USERS, variables: { schoolId: 'sch-lumiere' } },
  result: { data: { schoolStaffUsers: users } },
});

const updateMock = (allowedPages: string[], result: MockedResponse['result']): MockedResponse => ({
  request: { query: UPDATE_STAFF_PERMISSIONS, variables: { input: { userId: 'u1', allowedPages } } },
  result,
});

function renderPage(mocks: MockedResponse[], schoolId: string | null = 'sch-lumiere') {
  return render(
    <MockedProvider mocks={mocks}>
      <AuthContext.Provider value={auth(schoolId)}>
        <StaffManagement />
      </AuthContext.Provider>
    </MockedProvider>,
  );
}

beforeEach(() => {
  toasts.success.mockReset();
  toasts.error.mockReset();
});

describe('StaffManagement list', () => {
  it.each([
    [[], '0 membres du personnel'],
    [[staffUser('u1')], '1 membre du personnel'],
    [[staffUser('u1'), staffUser('u2', { firstName: 'Paul' })], '2 membres du personnel'],
  ])('counts %# staff users', async (users, line) => {
    renderPage([staffQuery(users)]);
    expect(await screen.findByText(line)).toBeInTheDocument();
    expect(screen.queryAllByTestId('staff-card')).toHaveLength(users.length);
  });

  it('shows placeholders while loading, then the empty state without staff', async () => {
    renderPage([staffQuery([])]);
    expect(screen.getAllByTestId('staff-placeholder')).toHaveLength(3);
    expect(await screen.findByText('Aucun membre du personnel')).toBeInTheDocument();
    expect(
      screen.getByText(
        'Les comptes du personnel sont créés par le super administrateur depuis le portail admin.',
      ),
    ).toBeInTheDocument();
  });

  it.each([
    ['a request that never reached the service', { error: new Error('réseau') }, SERVICE_UNREACHABLE],
    ["the service's refusal", { result: { errors: [{ message: 'Accès refusé' }] } }, 'Erreur: Accès refusé'],
  ])('names %s instead of showing a school without staff', async (_case, answer, reason) => {
    renderPage([{ request: staffQuery([]).request, ...answer } as never]);
    expect(await screen.findByRole('alert')).toHaveTextContent(reason);
    expect(screen.queryByText('Aucun membre du personnel')).toBeNull();
    expect(screen.queryByText(/membres? du personnel/)).toBeNull();
  });

  it('draws a card with its pill, optional fields and page count', async () => {
    renderPage([
      staffQuery([
        staffUser('u1'),
        staffUser('u2', {
          firstName: 'Paul',
          lastName: 'Kasa',
          isActive: false,
          jobTitle: null,
          phone: null,
          allowedPages: null,
        }),
      ]),
    ]);
    const [first, second] = await screen.findAllByTestId('staff-card');
    expect(within(first).getByText('GM')).toBeInTheDocument();
    expect(within(first).getByText('Actif')).toBeInTheDocument();
    expect(within(first).getByText('Secrétaire')).toBeInTheDocument();
    expect(within(first).getByText('1 pages')).toBeInTheDocument();
    expect(within(first).getByText('Créé le 05 mars 2025')).toBeInTheDocument();
    expect(within(second).getByText('Inactif')).toBeInTheDocument();
    expect(within(second).getByText('0 pages')).toBeInTheDocument();
    expect(within(second).queryByText('0812345678')).not.toBeInTheDocument();
  });

  it('sends no query without a school', () => {
    renderPage([], null);
    expect(screen.getByText('0 membres du personnel')).toBeInTheDocument();
    expect(screen.queryByTestId('staff-placeholder')).not.toBeInTheDocument();
  });
});

async function openPermissions(mocks: MockedResponse[], user = staffUser('u1')) {
  const ui = userEvent.setup();
  renderPage([staffQuery([user]), ...mocks]);
  await ui.click(await screen.findByRole('button', { name: 'Permissions' }));
  const dialog = await screen.findByRole('dialog');
  return { ui, dialog };
}

describe('EditPermissionsModal', () => {
  it('starts from the allowed pages and counts the choice', async () => {
    const { dialog } = await openPermissions([]);
    expect(within(dialog).getByText('Permissions de Grâce Mbuyi')).toBeInTheDocument();
    expect(within(dialog).getByText('Secrétaire')).toBeInTheDocument();
    expect(within(dialog).getByRole('button', { name: 'Élèves' })).toHaveAttribute('aria-pressed', 'true');
    expect(within(dialog).getByText('1 page sélectionnée')).toBeInTheDocument();
  });

  it('keeps Enregistrer disabled until the set of pages changes, and with no page', async () => {
    const { ui, dialog } = await openPermissions([]);
    const save = within(dialog).getByRole('button', { name: 'Enregistrer' });
    expect(save).toBeDisabled();
    await ui.click(within(dialog).getByRole('button', { name: 'Élèves' }));
    expect(within(dialog).getByText('0 pages sélectionnées')).toBeInTheDocument();
    expect(save).toBeDisabled();
    await ui.click(within(dialog).getByRole('button', { name: 'Élèves' }));
    expect(save).toBeDisabled();
    await ui.click(within(dialog).getByRole('button', { name: 'Tout sélectionner' }));
    expect(within(dialog).getByText('15 pages sélectionnées')).toBeInTheDocument();
    expect(save).toBeEnabled();
    await ui.click(within(dialog).getByRole('button', { name: 'Tout décocher' }));
    expect(save).toBeDisabled();
  });

  it('saves the keys in the order chosen, toasts, refetches and closes', async () => {
    const refreshed = staffQuery([staffUser('u1', { allowedPages: ['students', 'grades', 'dashboard'] })]);
    const { ui, dialog } = await openPermissions([
      updateMock(['students', 'grades', 'dashboard'], {
        data: {
          updateStaffPermissions: {
            __typename: 'StaffUser',
            id: 'u1',
            allowedPages: ['students', 'grades', 'dashboard'],
          },
        },
      }),
      refreshed,
    ]);
    await ui.click(within(dialog).getByRole('button', { name: 'Notes & Évaluations' }));
    await ui.click(within(dialog).getByRole('button', { name: 'Tableau de bord' }));
    await ui.click(within(dialog).getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(toasts.success).toHaveBeenCalledWith('Permissions mises à jour');
    expect(await screen.findByText('3 pages')).toBeInTheDocument();
  });

  it('stays shut to input while the list is read again after a stored change: nothing is sent twice', async () => {
    const stored = (allowedPages: string[]) => ({
      data: { updateStaffPermissions: { __typename: 'StaffUser', id: 'u1', allowedPages } },
    });
    const { ui, dialog } = await openPermissions([
      { ...updateMock(['students', 'grades'], stored(['students', 'grades'])), maxUsageCount: 2 },
      { ...staffQuery([staffUser('u1', { allowedPages: ['students', 'grades'] })]), delay: 300 },
    ]);
    await ui.click(within(dialog).getByRole('button', { name: 'Notes & Évaluations' }));
    await ui.click(within(dialog).getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() => expect(toasts.success).toHaveBeenCalledTimes(1));
    // The list on its way back: the dialog still shows the choice as sent.
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(within(dialog).getByRole('button', { name: 'Enregistrement...' })).toBeDisabled();
    expect(within(dialog).getByRole('button', { name: 'Classes' })).toBeDisabled();
    expect(within(dialog).getByRole('button', { name: 'Annuler' })).toBeDisabled();
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(toasts.success).toHaveBeenCalledTimes(1);
    expect(await screen.findByText('2 pages')).toBeInTheDocument();
  });

  it('says nothing of a change answered after the session ended', async () => {
    const { ui, dialog } = await openPermissions([
      {
        ...updateMock(['students', 'grades'], {
          data: {
            updateStaffPermissions: {
              __typename: 'StaffUser',
              id: 'u1',
              allowedPages: ['students', 'grades'],
            },
          },
        }),
        delay: 200,
      },
    ]);
    await ui.click(within(dialog).getByRole('button', { name: 'Notes & Évaluations' }));
    await ui.click(within(dialog).getByRole('button', { name: 'Enregistrer' }));
    runSessionEndCleanups();
    await waitFor(() => expect(within(dialog).getByRole('button', { name: 'Enregistrer' })).toBeEnabled());
    expect(toasts.success).not.toHaveBeenCalled();
    expect(toasts.error).not.toHaveBeenCalled();
  });

  it('keeps a key outside the options, sends it back and counts it', async () => {
    const { ui, dialog } = await openPermissions(
      [
        updateMock(['legacy', 'students', 'grades'], {
          data: { updateStaffPermissions: { __typename: 'StaffUser', id: 'u1', allowedPages: ['legacy'] } },
        }),
        staffQuery([staffUser('u1')]),
      ],
      staffUser('u1', { allowedPages: ['legacy', 'students'] }),
    );
    expect(within(dialog).getByText('2 pages sélectionnées')).toBeInTheDocument();
    await ui.click(within(dialog).getByRole('button', { name: 'Notes & Évaluations' }));
    await ui.click(within(dialog).getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() => expect(toasts.success).toHaveBeenCalled());
  });

  it.each([
    ['an answer with errors', { errors: [new GraphQLError('Accès refusé')] }, 'Accès refusé'],
    [
      'an answer without the user',
      { data: { updateStaffPermissions: null } },
      'Erreur lors de la mise à jour des permissions',
    ],
  ])('reports %s in an error toast and stays open', async (_name, result, message) => {
    const { ui, dialog } = await openPermissions([updateMock(['students', 'grades'], result)]);
    await ui.click(within(dialog).getByRole('button', { name: 'Notes & Évaluations' }));
    await ui.click(within(dialog).getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() => expect(toasts.error).toHaveBeenCalledWith(message));
    expect(toasts.success).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(within(dialog).getByText('2 pages sélectionnées')).toBeInTheDocument();
  });

  it('reports a request without answer as an unreachable service', async () => {
    const { ui, dialog } = await openPermissions([
      { request: updateMock(['students', 'grades'], {}).request, error: new Error('Failed to fetch') },
    ]);
    await ui.click(within(dialog).getByRole('button', { name: 'Notes & Évaluations' }));
    await ui.click(within(dialog).getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() =>
      expect(toasts.error).toHaveBeenCalledWith('Service injoignable — vérifiez la connexion'),
    );
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });

  it.each([
    ['Annuler', (dialog: HTMLElement) => within(dialog).getByRole('button', { name: 'Annuler' })],
    ['the close button', (dialog: HTMLElement) => within(dialog).getByRole('button', { name: 'Fermer' })],
    ['the backdrop', () => screen.getByTestId('modal-backdrop')],
  ])('closes with %s once the user agrees to drop the choice, and forgets it', async (_name, target) => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    const { ui, dialog } = await openPermissions([]);
    await ui.click(within(dialog).getByRole('button', { name: 'Classes' }));
    await ui.click(target(dialog));
    expect(confirm).toHaveBeenCalledWith('Les informations saisies seront perdues. Fermer quand même ?');
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    confirm.mockReturnValue(true);
    await ui.click(target(dialog));
    confirm.mockRestore();
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    await ui.click(screen.getByRole('button', { name: 'Permissions' }));
    expect(await screen.findByText('1 page sélectionnée')).toBeInTheDocument();
  });
});
