import { MockedProvider, type MockedResponse } from '@apollo/client/testing';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { AuthContext, type AuthContextValue } from '../../app/session/AuthContext';
import { useUIStore } from '../../app/stores/useUIStore';
import { GET_PARENTS, UPDATE_PARENT, type ParentRow } from '../parents/api/parentOperations';
import { forgetKeptParents } from '../parents/hooks/useParents';
import { DEFAULT_PARENT_FILTERS, useParentStore } from '../parents/stores/parentStore';
import { PARENT_NOT_SAVED, ParentsV2 } from './ParentsV2';

vi.mock('../../app/layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <>{children}</>,
}));

const profileCalls: unknown[] = [];
vi.mock('../components/StudentProfileModal', () => ({
  StudentProfileModal: (props: { student: unknown; onClose: () => void; classes: unknown }) => {
    profileCalls.push(props);
    return (
      <div role="dialog" aria-label="student-profile">
        <button type="button" onClick={props.onClose}>
          close-student
        </button>
      </div>
    );
  },
}));

const SCHOOL = { id: 'sch-lumiere', schoolCode: 'LUM', name: 'Lumière', plan: 'PREMIUM' };
const auth = (school: typeof SCHOOL | null): AuthContextValue => ({
  user: null,
  school,
  token: 't',
  loading: false,
  error: null,
  login: async () => {},
  logout: () => {},
  isAuthenticated: true,
  hasPageAccess: () => true,
});

const FIELDS = {
  parentId10: null,
  postName: null,
  gender: 'M',
  email: null,
  address: null,
  streetNumber: null,
  streetName: null,
  neighborhood: null,
  commune: null,
  city: null,
  birthDate: null,
  profession: null,
  employer: null,
  nationalId: null,
  nationalIdType: null,
  schoolId: 'sch-lumiere',
  createdAt: '2025-09-01T10:00:00.000Z',
  updatedAt: null,
};

const parentRow = (id: string, lastName: string, fields: Partial<ParentRow> = {}): ParentRow =>
  ({
    __typename: 'Parent',
    id,
    firstName: `Prénom ${id}`,
    lastName,
    phone: '0812345678',
    ...FIELDS,
    studentLinks: [],
    ...fields,
  }) as ParentRow;

const childLink = (id: string, firstName: string) => ({
  __typename: 'ParentStudentLink',
  id: `l-${id}`,
  relationship: 'MERE',
  student: {
    __typename: 'Student',
    id,
    firstName,
    lastName: 'KABILA',
    studentCode: `EL-${id}`,
    class: { __typename: 'Class', id: 'c1', name: '1ère A', niveau: '1ERE_PRIMAIRE' },
  },
});

const ROWS = [
  parentRow('p1', 'KABILA', { studentLinks: [childLink('s1', 'Marie'), childLink('s2', 'Paul')] as never }),
  parentRow('p2', 'AMISI', { email: 'amisi@example.com' }),
  parentRow('p3', 'MBUYI'),
];

const parentsMock = (rows: ParentRow[] = ROWS): MockedResponse => ({
  request: { query: GET_PARENTS, variables: { schoolId: 'sch-lumiere' } },
  result: { data: { parents: rows } },
});

function renderPage(mocks: MockedResponse[], school: typeof SCHOOL | null = SCHOOL) {
  return render(
    <MockedProvider mocks={mocks}>
      <AuthContext.Provider value={auth(school)}>
        <ParentsV2 />
      </AuthContext.Provider>
    </MockedProvider>,
  );
}

beforeEach(() => {
  forgetKeptParents(SCHOOL.id);
  localStorage.clear();
  profileCalls.length = 0;
  useUIStore.setState({ notifications: [] });
  useParentStore.setState({
    parents: [],
    selectedParentIds: new Set(),
    viewMode: 'grid',
    filters: { ...DEFAULT_PARENT_FILTERS },
    sort: { field: 'lastName', direction: 'asc' },
    pagination: { page: 1, pageSize: 20 },
  });
});

const cardNames = () => screen.getAllByTestId(/^parent-card-/).map((c) => c.getAttribute('data-testid'));

describe('parents page', () => {
  it('lists the school parents by last name with counts, and searches them', async () => {
    renderPage([parentsMock()]);
    expect(screen.getByTestId('parents-skeleton')).toBeInTheDocument();
    expect(await screen.findByText('Gestion des Parents')).toBeInTheDocument();
    expect(screen.getByText('3 parents')).toBeInTheDocument();
    expect(within(screen.getByTestId('stat-total')).getByText('3')).toBeInTheDocument();
    expect(within(screen.getByTestId('stat-active')).getByText('1')).toBeInTheDocument();
    expect(cardNames()).toEqual(['parent-card-p2', 'parent-card-p1', 'parent-card-p3']);
    const card = screen.getByTestId('parent-card-p1');
    expect(within(card).getByText('2 enfants')).toBeInTheDocument();
    expect(within(card).getByText('Marie KABILA (1ère Primaire)')).toBeInTheDocument();

    await userEvent.type(
      screen.getByPlaceholderText('Rechercher par nom, téléphone, email ou enfant...'),
      'paul',
    );
    expect(cardNames()).toEqual(['parent-card-p1']);
    expect(screen.getByText('1 parent trouvé')).toBeInTheDocument();
    await userEvent.type(screen.getByPlaceholderText(/Rechercher/), 'zzz');
    expect(screen.getByText('Aucun parent trouvé')).toBeInTheDocument();
    expect(screen.getByText('Aucun résultat pour votre recherche')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Réinitialiser les filtres' }));
    expect(cardNames()).toHaveLength(3);

    fireEvent.click(screen.getByRole('button', { name: /Multi-enfants/ }));
    expect(cardNames()).toEqual(['parent-card-p1']);
    fireEvent.click(screen.getByRole('button', { name: /Masquer les statistiques/ }));
    expect(screen.queryByTestId('stat-total')).not.toBeInTheDocument();
  });

  it('shows the empty state without a school and sends nothing', async () => {
    renderPage([], null);
    expect(
      await screen.findByText("Les parents sont ajoutés via le wizard d'inscription des élèves"),
    ).toBeInTheDocument();
    expect(screen.getByText('0 parent')).toBeInTheDocument();
  });

  it('shows the error banner and retries', async () => {
    renderPage([
      { request: { query: GET_PARENTS, variables: { schoolId: 'sch-lumiere' } }, error: new Error('down') },
      parentsMock(),
    ]);
    expect(await screen.findByText(/Erreur lors du chargement des parents/)).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    await waitFor(() => expect(cardNames()).toHaveLength(3));
  });

  it("names the service's refusal and shows no empty school under it", async () => {
    renderPage([
      {
        request: { query: GET_PARENTS, variables: { schoolId: 'sch-lumiere' } },
        result: { errors: [{ message: 'Accès refusé' }] } as never,
      },
    ]);
    expect(await screen.findByRole('alert')).toHaveTextContent('Erreur: Accès refusé');
    expect(screen.queryByText('Aucun parent trouvé')).toBeNull();
    expect(screen.queryByTestId('stat-total')).toBeNull();
  });

  it('pages 45 parents by 20 and selects the rows shown from the table box', async () => {
    const rows = Array.from({ length: 45 }, (_, i) =>
      parentRow(`p${String(i).padStart(2, '0')}`, `NOM${String(i).padStart(2, '0')}`),
    );
    renderPage([parentsMock(rows)]);
    await screen.findByText('45 parents');
    const pager = screen.getByRole('navigation', { name: 'Pagination' });
    expect(
      within(pager)
        .getAllByRole('button', { name: /^\d+$/ })
        .map((b) => b.textContent),
    ).toEqual(['1', '2', '3']);
    fireEvent.click(within(pager).getByRole('button', { name: '3' }));
    expect(screen.getByText('Affichage 41 - 45 sur 45')).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: 'Tableau' }));
    fireEvent.click(screen.getAllByRole('checkbox', { name: /^Sélectionner/ })[0]);
    const all = screen.getByRole('checkbox', { name: 'Tout sélectionner' });
    expect(all).not.toBeChecked();
    fireEvent.click(all);
    expect(screen.getByText('5 sélectionné(s)')).toBeInTheDocument();
    expect(all).toBeChecked();
    fireEvent.click(all);
    expect(screen.queryByText(/sélectionné\(s\)/)).not.toBeInTheDocument();

    fireEvent.change(within(pager).getByRole('combobox'), { target: { value: '50' } });
    expect(screen.queryByRole('navigation', { name: 'Pagination' })).not.toBeInTheDocument();
    expect(useParentStore.getState().pagination).toEqual({ page: 1, pageSize: 50 });
  });

  it('opens a profile from the list view by keyboard, and its box only selects', async () => {
    const user = userEvent.setup();
    renderPage([parentsMock()]);
    await screen.findByTestId('parent-card-p2');
    fireEvent.click(screen.getByRole('button', { name: 'Liste' }));
    const row = screen.getByTestId('parent-row-p2');

    await user.click(within(row).getByRole('checkbox'));
    expect(useParentStore.getState().selectedParentIds).toEqual(new Set(['p2']));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();

    await user.tab();
    expect(within(row).getByRole('button')).toHaveFocus();
    await user.keyboard('{Enter}');
    expect(await screen.findByRole('dialog', { name: /AMISI/ })).toBeInTheDocument();
  });

  it('saves an edit, notifies, closes and asks for the parents again', async () => {
    // Only a fresh GetParents brings the renamed p3.
    const updated = [
      parentRow('p2', 'AMISI', { email: 'nouveau@example.com' }),
      ROWS[0],
      parentRow('p3', 'MBUYI-LUKUSA'),
    ];
    const input = {
      firstName: 'Prénom p2',
      lastName: 'AMISI',
      postName: '',
      gender: 'M',
      phone: '0812345678',
      email: 'nouveau@example.com',
      address: '',
      profession: '',
      employer: '',
      nationalId: '',
      nationalIdType: '',
    };
    renderPage([
      parentsMock(),
      {
        request: { query: UPDATE_PARENT, variables: { id: 'p2', input } },
        result: {
          data: {
            updateParent: {
              __typename: 'Parent',
              ...FIELDS,
              id: 'p2',
              firstName: 'Prénom p2',
              lastName: 'AMISI',
              email: 'nouveau@example.com',
              phone: '0812345678',
            },
          },
        },
      },
      parentsMock(updated),
    ]);
    const card = await screen.findByTestId('parent-card-p2');
    fireEvent.click(within(card).getByRole('button', { name: 'Actions' }));
    fireEvent.click(within(card).getByRole('menuitem', { name: /Modifier/ }));
    fireEvent.click(screen.getByRole('tab', { name: /Contact/ }));
    const email = screen.getByLabelText(/Email/);
    await userEvent.clear(email);
    await userEvent.type(email, 'nouveau@example.com');
    fireEvent.click(screen.getByRole('button', { name: /Modifier/ }));
    await waitFor(() => expect(screen.queryByText('Modifier le parent')).not.toBeInTheDocument());
    expect(useUIStore.getState().notifications.map((n) => [n.type, n.message])).toEqual([
      ['success', 'Parent modifié avec succès'],
    ]);
    expect(within(screen.getByTestId('parent-card-p2')).getByText('nouveau@example.com')).toBeInTheDocument();
    expect(await within(screen.getByTestId('parent-card-p3')).findByText(/MBUYI-LUKUSA/)).toBeInTheDocument();
  });

  it.each([
    ['GraphQL errors', { errors: [{ message: 'Téléphone déjà utilisé' }] }, 'Erreur: Téléphone déjà utilisé'],
    [
      'a refusal inside the data',
      { data: { updateParent: { __typename: 'Parent', id: 'p3', success: false, error: 'Parent archivé' } } },
      'Erreur: Parent archivé',
    ],
    ['an answer without the parent', { data: { updateParent: null } }, PARENT_NOT_SAVED],
  ])('names %s in the dialog, which stays open with what was typed', async (_case, result, reason) => {
    renderPage([
      parentsMock(),
      {
        request: { query: UPDATE_PARENT },
        variableMatcher: () => true,
        result,
      } as MockedResponse,
    ]);
    fireEvent.click(within(await screen.findByTestId('parent-card-p3')).getAllByRole('button')[0]);
    fireEvent.click(screen.getByRole('button', { name: /Modifier/ }));
    const dialog = await screen.findByRole('dialog', { name: 'Modifier le parent' });
    const firstName = within(dialog).getByLabelText(/Prénom/);
    await userEvent.clear(firstName);
    await userEvent.type(firstName, 'Josée');
    fireEvent.click(within(dialog).getByRole('button', { name: /^Modifier$/ }));

    expect(await within(dialog).findByRole('alert')).toHaveTextContent(reason);
    expect(within(dialog).getByLabelText(/Prénom/)).toHaveValue('Josée');
    expect(useUIStore.getState().notifications.filter((n) => n.type === 'success')).toEqual([]);
    expect(screen.getByTestId('parent-card-p3')).not.toHaveTextContent('Josée');

    // A fresh opening starts without the earlier refusal.
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    fireEvent.click(within(dialog).getByRole('button', { name: 'Annuler' }));
    const card = screen.getByTestId('parent-card-p3');
    fireEvent.click(within(card).getByRole('button', { name: 'Actions' }));
    fireEvent.click(within(card).getByRole('menuitem', { name: /Modifier/ }));
    const reopened = await screen.findByRole('dialog', { name: 'Modifier le parent' });
    expect(within(reopened).queryByRole('alert')).not.toBeInTheDocument();
  });

  it("opens a child's student profile above the parent profile", async () => {
    renderPage([parentsMock()]);
    fireEvent.click(within(await screen.findByTestId('parent-card-p1')).getAllByRole('button')[0]);
    fireEvent.click(screen.getByRole('tab', { name: /Enfants/ }));
    fireEvent.click(
      within(screen.getByTestId('parent-child-s2')).getByRole('button', { name: /Voir le profil/ }),
    );
    expect(screen.getByRole('dialog', { name: 'student-profile' })).toBeInTheDocument();
    expect(profileCalls.at(-1)).toMatchObject({
      student: {
        id: 's2',
        studentCode: 'EL-s2',
        firstName: 'Paul',
        lastName: 'KABILA',
        status: 'ACTIF',
        children: [],
      },
      isOpen: true,
      classes: [{ id: 'c1', name: '1ère A', niveau: '1ERE_PRIMAIRE' }],
    });
    fireEvent.click(screen.getByRole('button', { name: 'close-student' }));
    expect(screen.queryByRole('dialog', { name: 'student-profile' })).not.toBeInTheDocument();
    expect(screen.getByRole('dialog', { name: /Profil de KABILA/ })).toBeInTheDocument();
  });
});
