import type { MockedResponse } from '@apollo/client/testing';
import { MockedProvider } from '@apollo/client/testing';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { GET_PARENT_ACCESS_INFO, REGENERATE_CREDENTIALS } from '../../credentials/api/credentialOperations';
import type { ParentRow } from '../api/parentOperations';
import type { Parent } from '../types/parents';
import { mapParentRow } from '../utils/parentRecords';
import { ParentFormModal } from './ParentFormModal';
import { ParentProfileModal, parentAddressText } from './ParentProfileModal';

const make = (fields: Partial<ParentRow> = {}): Parent =>
  mapParentRow({
    id: 'p1',
    firstName: 'Joseph',
    lastName: 'KABILA',
    postName: 'MWANZA',
    gender: 'M',
    phone: '243812345678',
    email: 'joseph@example.com',
    createdAt: '2025-09-01T10:00:00.000Z',
    studentLinks: [
      {
        id: 'l1',
        relationship: 'PERE',
        student: {
          id: 's1',
          firstName: 'Marie',
          lastName: 'KABILA',
          studentCode: 'EL-001',
          class: { id: 'c1', name: '1ère A', niveau: '1ERE_PRIMAIRE' },
        },
      },
    ],
    ...fields,
  });

describe('parent profile', () => {
  it.each<[string, Partial<ParentRow>, string]>([
    [
      'street name and city, no number',
      { streetName: 'Av. Kasa-Vubu', city: 'Kinshasa', address: 'ignoré' },
      'Av. Kasa-Vubu, Kinshasa',
    ],
    [
      'every structured part',
      {
        streetNumber: '12',
        streetName: 'Av. X',
        neighborhood: 'Matonge',
        commune: 'Kalamu',
        city: 'Kinshasa',
      },
      'N°12, Av. X, Q/Matonge, C/Kalamu, Kinshasa',
    ],
    ['only the free text', { address: '5 rue de la Paix' }, '5 rue de la Paix'],
    ['nothing', {}, ''],
  ])('address with %s', (_name, fields, text) => {
    expect(parentAddressText(make(fields))).toBe(text);
  });

  const open = (parent: Parent, extra: Partial<Parameters<typeof ParentProfileModal>[0]> = {}) =>
    render(
      <MockedProvider mocks={[]}>
        <ParentProfileModal
          isOpen
          parent={parent}
          onClose={() => {}}
          onEdit={() => {}}
          onViewChild={() => {}}
          {...extra}
        />
      </MockedProvider>,
    );

  it('shows identity, contact and no address panel when there is none', () => {
    open(make({ gender: 'X', profession: 'Comptable', birthDate: '1980-04-02T00:00:00.000Z' }));
    expect(screen.getByRole('heading', { name: 'KABILA MWANZA Joseph' })).toBeInTheDocument();
    expect(screen.getAllByText('+243 81 234 5678')).toHaveLength(2);
    expect(screen.getByText('1 enfant')).toBeInTheDocument();
    expect(screen.getByText('Femme')).toBeInTheDocument();
    expect(screen.getByText('Comptable')).toBeInTheDocument();
    expect(screen.getByText('02/04/1980')).toBeInTheDocument();
    expect(screen.queryByText('Employeur')).not.toBeInTheDocument();
    expect(screen.queryByText('Adresse')).not.toBeInTheDocument();
  });

  it.each([
    [0, '0 enfant'],
    [2, '2 enfants'],
  ])('counts %i children as %s', (n, text) => {
    const links = Array.from({ length: n }, (_, i) => ({
      id: `l${i}`,
      relationship: 'MERE',
      student: { id: `s${i}`, firstName: 'A', lastName: 'B' },
    }));
    open(make({ studentLinks: links }));
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it('lists children with their flags and opens one by its student id', () => {
    const onViewChild = vi.fn();
    open(make(), { onViewChild });
    fireEvent.click(screen.getByRole('tab', { name: /Enfants/ }));
    const row = screen.getByTestId('parent-child-s1');
    expect(within(row).getByText('KABILA Marie')).toBeInTheDocument();
    expect(within(row).getByText('Père • 1ère A')).toBeInTheDocument();
    expect(within(row).getByText('EL-001')).toBeInTheDocument();
    expect(within(row).getByText('Récupération')).toHaveAttribute('data-state', 'off');
    expect(within(row).getByText('Notifications')).toHaveAttribute('data-state', 'on');
    fireEvent.click(within(row).getByRole('button', { name: /Voir le profil/ }));
    expect(onViewChild).toHaveBeenCalledWith('s1');
  });

  it('says when there is no child or history', () => {
    open(make({ studentLinks: [] }));
    fireEvent.click(screen.getByRole('tab', { name: /Enfants/ }));
    expect(screen.getByText('Aucun enfant lié')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('tab', { name: /Historique/ }));
    expect(screen.getByText('Aucun historique disponible')).toBeInTheDocument();
  });

  it('edits and closes through its buttons and backdrop', () => {
    const onEdit = vi.fn();
    const onClose = vi.fn();
    const parent = make();
    open(parent, { onEdit, onClose });
    fireEvent.click(screen.getByRole('button', { name: /Modifier/ }));
    expect(onEdit).toHaveBeenCalledWith(parent);
    fireEvent.click(screen.getByRole('button', { name: 'Fermer' }));
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it('reopens for another parent on the Accès tab and loads that parent', async () => {
    const access = (parentId: string, loginId: string): MockedResponse => ({
      request: { query: GET_PARENT_ACCESS_INFO, variables: { parentId } },
      result: {
        data: {
          parentAccessInfo: {
            __typename: 'ParentAccessInfo',
            loginId,
            hasCredentials: true,
            passwordExpiresAt: null,
            canRegenerate: true,
            nextRegenerationAt: null,
            children: [],
          },
        },
      },
    });
    const first = make();
    const second = make({ id: 'p2', firstName: 'Anne', lastName: 'MBUYI', postName: null });
    const ui = (parent: Parent, isOpen: boolean) => (
      <MockedProvider mocks={[access('p1', '1111111111'), access('p2', '2222222222')]}>
        <ParentProfileModal
          isOpen={isOpen}
          parent={parent}
          onClose={() => {}}
          onEdit={() => {}}
          onViewChild={() => {}}
        />
      </MockedProvider>
    );
    const { rerender } = render(ui(first, true));
    fireEvent.click(screen.getByRole('tab', { name: /Accès/ }));
    expect(await screen.findByText('1111111111')).toBeInTheDocument();
    rerender(ui(first, false));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    rerender(ui(second, true));
    expect(screen.getByRole('tab', { name: /Accès/ })).toHaveAttribute('aria-selected', 'true');
    expect(await screen.findByText('2222222222')).toBeInTheDocument();
    expect(screen.getByText('MBUYI Anne', { selector: 'p' })).toBeInTheDocument();
  });
});

describe('parent profile while a password is being issued', () => {
  it('stays open on Accès until the answer, whatever closes or leaves it', async () => {
    const onClose = vi.fn();
    const mocks: MockedResponse[] = [
      {
        request: { query: GET_PARENT_ACCESS_INFO, variables: { parentId: 'p1' } },
        result: {
          data: {
            parentAccessInfo: {
              loginId: '1111111111',
              hasCredentials: true,
              passwordExpiresAt: null,
              canRegenerate: true,
              nextRegenerationAt: null,
              children: [],
            },
          },
        },
      },
      {
        request: {
          query: REGENERATE_CREDENTIALS,
          variables: { input: { entityId: 'p1', entityType: 'PARENT' } },
        },
        delay: 200,
        result: {
          data: {
            regenerateCredentials: {
              loginId10: '1111111111',
              provisionalPassword: '482913',
              passwordExpiresAt: '2026-03-05T09:07:00.000Z',
              role: 'PARENT',
              fullName: 'KABILA Jean',
            },
          },
        },
      },
    ];
    render(
      <MockedProvider mocks={mocks} addTypename={false}>
        <ParentProfileModal
          isOpen
          parent={make()}
          onClose={onClose}
          onEdit={() => {}}
          onViewChild={() => {}}
        />
      </MockedProvider>,
    );
    fireEvent.click(screen.getByRole('tab', { name: /Accès/ }));
    fireEvent.click(await screen.findByRole('button', { name: /Régénérer le mot de passe/ }));

    fireEvent.keyDown(document, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: /^Fermer$/ }));
    fireEvent.click(screen.getByRole('tab', { name: /Aperçu/ }));
    expect(onClose).not.toHaveBeenCalled();
    expect(await screen.findByText('482913', undefined, { timeout: 3000 })).toBeInTheDocument();

    // Once answered, the profile closes again, Escape included.
    await waitFor(() => expect(screen.getByRole('tab', { name: /Aperçu/ })).toBeEnabled());
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe('parent edit dialog', () => {
  const openForm = (parent: Parent, onSubmit = vi.fn(), onClose = vi.fn()) => {
    const view = render(
      <ParentFormModal isOpen parent={parent} onSubmit={onSubmit} onClose={onClose} isLoading={false} />,
    );
    return { onSubmit, onClose, ...view };
  };

  it('sends every value as typed, spaces and unknown profession kept', async () => {
    const { onSubmit } = openForm(make({ profession: 'Astronaute', nationalIdType: 'CNI', address: null }));
    expect(screen.getByLabelText(/Profession/)).toHaveValue('Astronaute');
    const last = screen.getByLabelText(/^Nom/);
    await userEvent.clear(last);
    await userEvent.type(last, '  MBUYI  ');
    fireEvent.click(screen.getByRole('button', { name: /Modifier/ }));
    expect(onSubmit).toHaveBeenCalledWith({
      lastName: '  MBUYI  ',
      postName: 'MWANZA',
      firstName: 'Joseph',
      gender: 'M',
      profession: 'Astronaute',
      employer: '',
      nationalId: '',
      phone: '243812345678',
      email: 'joseph@example.com',
      address: '',
      nationalIdType: 'CNI',
    });
  });

  it('moves to Contact when only the e-mail fails, to Informations when a name fails', async () => {
    const { onSubmit } = openForm(make({ email: 'joseph@example' }));
    fireEvent.click(screen.getByRole('button', { name: /Modifier/ }));
    expect(screen.getByRole('tab', { name: /Contact/ })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByLabelText(/Email/)).toHaveAccessibleDescription('Email invalide');
    await userEvent.clear(screen.getByLabelText(/Email/));
    await userEvent.clear(screen.getByLabelText(/Téléphone/));
    await userEvent.type(screen.getByLabelText(/Téléphone/), '08123456789');
    fireEvent.click(screen.getByRole('tab', { name: /Informations/ }));
    await userEvent.clear(screen.getByLabelText(/^Prénom/));
    fireEvent.click(screen.getByRole('tab', { name: /Contact/ }));
    fireEvent.click(screen.getByRole('button', { name: /Modifier/ }));
    expect(screen.getByRole('tab', { name: /Informations/ })).toHaveAttribute('aria-selected', 'true');
    expect(screen.getByLabelText(/^Prénom/)).toHaveAccessibleDescription('Le prénom est requis');
    fireEvent.click(screen.getByRole('tab', { name: /Contact/ }));
    expect(screen.getByLabelText(/Téléphone/)).toHaveAccessibleDescription('Numéro de téléphone invalide');
    expect(screen.queryByText('Email invalide')).not.toBeInTheDocument();
    expect(onSubmit).not.toHaveBeenCalled();
  });

  it('shows the child links for display, or how children get linked', () => {
    const first = openForm(make());
    fireEvent.click(screen.getByRole('tab', { name: /Enfants/ }));
    expect(screen.getByText('KABILA Marie')).toBeInTheDocument();
    expect(screen.getByText('1ère Primaire')).toBeInTheDocument();
    expect(screen.getByText('Père')).toBeInTheDocument();
    first.unmount();
    openForm(make({ studentLinks: [] }));
    fireEvent.click(screen.getByRole('tab', { name: /Enfants/ }));
    expect(screen.getByText("Les enfants sont liés lors de l'inscription de l'élève")).toBeInTheDocument();
  });

  it('asks before dropping typed values, and drops them once closed and reopened', async () => {
    const parent = make();
    const onClose = vi.fn();
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    const { rerender } = render(
      <ParentFormModal isOpen parent={parent} onSubmit={() => {}} onClose={onClose} />,
    );
    await userEvent.type(screen.getByLabelText(/^Nom/), 'XYZ');
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(confirm).toHaveBeenCalledWith('Les informations saisies seront perdues. Fermer quand même ?');
    expect(onClose).not.toHaveBeenCalled();
    confirm.mockReturnValue(true);
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(onClose).toHaveBeenCalled();
    confirm.mockRestore();
    rerender(<ParentFormModal isOpen={false} parent={parent} onSubmit={() => {}} onClose={onClose} />);
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    rerender(<ParentFormModal isOpen parent={parent} onSubmit={() => {}} onClose={onClose} />);
    expect(screen.getByLabelText(/^Nom/)).toHaveValue('KABILA');
  });

  it('disables saving and closing while the request runs', () => {
    const onClose = vi.fn();
    render(<ParentFormModal isOpen parent={make()} onSubmit={() => {}} onClose={onClose} isLoading />);
    expect(screen.getByRole('button', { name: /Enregistrement.../ })).toBeDisabled();
    expect(screen.getByRole('button', { name: 'Annuler' })).toBeDisabled();
    fireEvent.keyDown(document, { key: 'Escape' });
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    expect(onClose).not.toHaveBeenCalled();
  });
});
