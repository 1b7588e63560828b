import { MockedProvider, type MockedResponse } from '@apollo/client/testing';
import { fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { GET_STUDENT } from '../api/studentOperations';
import type { PaymentFormState, StudentListRecord } from '../types/students';
import {
  EnrollmentValidationDialog,
  findPendingEnrollment,
  INITIAL_PAYMENT_FORM,
} from './EnrollmentValidationDialog';
import { StudentGridView } from './list/StudentList';
import { StudentAvatar } from './StudentAvatar';
import { sameCard, StudentCard } from './StudentCard';
import { StudentProfileModal } from './StudentProfileModal';
import { formatFrenchDate, formatFrenchShortDate } from './studentDisplay';

vi.mock('../credentials/components/TabAccess', () => ({ TabAccess: () => <p>access tab</p> }));

const link = (id: string, lastName: string) => ({
  id,
  parentId: `p${id}`,
  relationship: 'PERE',
  parent: { id: `p${id}`, firstName: 'Paul', lastName },
});

const student: StudentListRecord = {
  id: 's1',
  studentCode: 'EL001',
  firstName: 'Élodie',
  lastName: 'MBUYI',
  gender: 'F',
  birthDate: '2012-03-15',
  parentLinks: [link('1', 'A'), link('2', 'B'), link('3', 'C')],
  status: 'NOUVEAU',
  entryMotif: 'TRANSFERT',
  enrollmentHistory: [
    { id: 'e0', status: 'VALIDEE' },
    { id: 'e1', status: 'EN_ATTENTE' },
  ],
};

describe('avatar and card', () => {
  it('shows initials with accents on the gradient of the gender', () => {
    const { rerender } = render(<StudentAvatar firstName="Élodie" lastName="Ngoy" gender="F" />);
    expect(screen.getByTestId('avatar-initials')).toHaveTextContent('ÉN');
    expect(screen.getByTestId('avatar-initials')).toHaveAttribute('data-gradient', 'pink');
    rerender(<StudentAvatar firstName="Ali" lastName="Zola" />);
    expect(screen.getByTestId('avatar-initials')).toHaveAttribute('data-gradient', 'blue');
  });

  it('falls back to the initials when the photo fails to load', () => {
    render(<StudentAvatar firstName="Ali" lastName="Zola" photoUrl="https://x/a.jpg" />);
    expect(screen.getByTestId('avatar-placeholder')).toBeInTheDocument();
    fireEvent.error(screen.getByRole('img', { name: 'Ali Zola' }));
    expect(screen.getByTestId('avatar-initials')).toHaveTextContent('AZ');
  });

  it('shows two parent chips and +1, the motive icon, and a menu with the actions', async () => {
    const onDelete = vi.fn();
    render(<StudentCard student={student} onView={() => {}} onEdit={() => {}} onDelete={onDelete} />);
    expect(screen.getByText('A Paul')).toBeInTheDocument();
    expect(screen.getByText('+1')).toHaveAttribute('title', 'C Paul');
    expect(screen.getByTestId('entry-motif-icon')).toHaveAttribute('title', 'Transfert');
    await userEvent.click(screen.getByRole('button', { name: "Plus d'actions" }));
    await userEvent.click(screen.getByRole('menuitem', { name: 'Supprimer' }));
    expect(onDelete).toHaveBeenCalledWith(student);
    expect(screen.queryByRole('menu')).not.toBeInTheDocument();
  });

  it('draws again only for the fields that matter', () => {
    const dated = { ...student, updatedAt: '2025-01-10T08:00:00.000Z' };
    const base = { student: dated, isSelected: false };
    expect(sameCard(base, { ...base, onView: () => {}, student: { ...dated, firstName: 'X' } })).toBe(true);
    expect(sameCard(base, { ...base, isSelected: true })).toBe(false);
    expect(sameCard(base, { ...base, student: { ...dated, status: 'ACTIF' } })).toBe(false);
    // The list answer has no update time: only the same record counts as unchanged,
    // so an edited name or photo shows once the list is answered again.
    const listed = { ...student, updatedAt: undefined };
    expect(sameCard({ student: listed }, { student: listed, onView: () => {} })).toBe(true);
    expect(sameCard({ student: listed }, { student: { ...listed, firstName: 'X' } })).toBe(false);
  });

  it('a card drawn for another student shows that student with its menu closed', async () => {
    const other = { ...student, id: 's2', firstName: 'Paul', lastName: 'KABILA', birthDate: '2010-12-01' };
    const actions = { selected: new Set<string>(), onToggle: () => {}, onView: () => {}, onEdit: () => {} };
    const onDelete = vi.fn();
    const { rerender } = render(<StudentGridView students={[student]} {...actions} onDelete={onDelete} />);
    expect(screen.getByText('15 mars 2012')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: "Plus d'actions" }));
    expect(screen.getByRole('menu')).toBeInTheDocument();
    rerender(<StudentGridView students={[other]} {...actions} onDelete={onDelete} />);
    expect(screen.getByRole('heading', { name: 'KABILA Paul' })).toBeInTheDocument();
    expect(screen.getByText('01 déc. 2010')).toBeInTheDocument();
    expect(screen.queryByRole('menu')).not.toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: "Plus d'actions" }));
    await userEvent.click(screen.getByRole('menuitem', { name: 'Supprimer' }));
    expect(onDelete).toHaveBeenCalledWith(other);
  });

  it.each([
    ['2010-03-05', '05/03/2010', '05 mars 2010'],
    ['2012-12-31T00:00:00', '31/12/2012', '31 déc. 2012'],
    ['pas une date', '', ''],
    [null, '', ''],
  ])('writes the day %s as %j and %j', (value, numeric, short) => {
    expect(formatFrenchDate(value)).toBe(numeric);
    expect(formatFrenchShortDate(value)).toBe(short);
  });

  it('a card of a new pupil without parents', () => {
    render(<StudentCard student={{ ...student, entryMotif: 'NOUVEAU', parentLinks: [] }} />);
    expect(screen.getByText('Aucun parent lié')).toBeInTheDocument();
    expect(screen.queryByTestId('entry-motif-icon')).not.toBeInTheDocument();
  });
});

function detailMock(fields: Record<string, unknown> = {}): MockedResponse {
  return {
    request: { query: GET_STUDENT, variables: { id: 's1' } },
    result: {
      data: {
        student: {
          __typename: 'Student',
          ...Object.fromEntries(
            [
              'studentCode',
              'firstName',
              'lastName',
              'postName',
              'gender',
              'birthDate',
              'birthPlace',
              'birthProvince',
              'nationality',
              'birthCertificateNumber',
              'address',
              'commune',
              'city',
              'province',
              'status',
              'entryMotif',
              'entryDate',
              'academicYear',
              'previousSchool',
              'previousResult',
              'previousClass',
              'schoolId',
              'bloodGroup',
              'allergies',
              'medicalConditions',
              'emergencyContact',
              'photo',
              'enrolledBy',
              'enrolledAt',
              'lastReenrollment',
              'notes',
              'fullName',
              'age',
              'createdAt',
              'updatedAt',
            ].map((k) => [k, null]),
          ),
          id: 's1',
          firstName: 'Élodie',
          lastName: 'MBUYI',
          address: '3 rue du Lac',
          gender: 'F',
          birthDate: '2012-03-15',
          class: {
            __typename: 'Class',
            id: 'c1',
            name: '5A',
            niveau: '5EME_PRIMAIRE',
            section: null,
            division: 'B',
          },
          parentLinks: [
            {
              __typename: 'ParentLink',
              id: 'l1',
              parentId: 'p1',
              relationship: 'MERE',
              parent: {
                __typename: 'Parent',
                id: 'p1',
                firstName: 'Rose',
                lastName: 'MBUYI',
                postName: null,
                phone: '+243810000000',
                email: null,
                address: '3 rue du Lac',
                profession: null,
              },
            },
          ],
          enrollmentHistory: [
            {
              __typename: 'Enrollment',
              id: 'e1',
              type: 'INSCRIPTION',
              status: 'EN_ATTENTE',
              academicYear: '2024-2025',
              fromClassName: null,
              toClassName: null,
              motif: null,
              previousResult: null,
              decision: 'AJOURNÉ',
              createdAt: null,
            },
          ],
          ...fields,
        },
      },
    },
  };
}

describe('StudentProfileModal', () => {
  const short = { id: 's1', studentCode: 'EL001', firstName: 'Élodie', lastName: 'MBUYI', status: 'NOUVEAU' };

  it('from a short record shows "--" until the detail arrives, then its age, gender and class', async () => {
    render(
      <MockedProvider mocks={[detailMock()]}>
        <StudentProfileModal student={short} isOpen onClose={() => {}} onNotify={() => {}} />
      </MockedProvider>,
    );
    expect(screen.getAllByText('--')).toHaveLength(3);
    expect(screen.queryByRole('button', { name: 'Valider' })).not.toBeInTheDocument();
    expect(await screen.findByText('Fille')).toBeInTheDocument();
    // The class reads with its division, in the header and in Infos générales.
    expect(screen.getByRole('banner')).toHaveTextContent('5ème Primaire B');
    expect(screen.getAllByText('5ème Primaire B').length).toBeGreaterThan(1);
    expect(screen.getByText("Même adresse que l'élève")).toBeInTheDocument();
    fireEvent.click(screen.getByRole('tab', { name: /Parcours/ }));
    const row = screen.getAllByRole('row')[1];
    expect(within(row).getAllByRole('cell')[2]).toHaveTextContent('-');
    expect(within(row).getByText('AJOURNÉ').className).toContain('yellow');
  });

  it('offers Valider for a pending student when the caller allows it, closing first', async () => {
    const calls: string[] = [];
    render(
      <MockedProvider mocks={[detailMock()]}>
        <StudentProfileModal
          student={student}
          isOpen
          onClose={() => calls.push('close')}
          onValidate={(s) => calls.push(`validate ${s.id}`)}
          onNotify={() => {}}
        />
      </MockedProvider>,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Valider' }));
    expect(calls).toEqual(['close', 'validate s1']);
  });

  it('falls back to the given record when the detail fails', async () => {
    render(
      <MockedProvider mocks={[{ request: detailMock().request, error: new Error('réseau') }]}>
        <StudentProfileModal student={student} isOpen onClose={() => {}} onNotify={() => {}} />
      </MockedProvider>,
    );
    expect(await screen.findByText('Identité')).toBeInTheDocument();
    expect(screen.getAllByText('MBUYI Élodie').length).toBeGreaterThan(0);
    // The failure says why, offers another try, and the edit form stays shut.
    expect(screen.getByRole('alert')).toHaveTextContent('Service injoignable');
    expect(screen.getByRole('button', { name: 'Réessayer' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Modifier' })).toBeDisabled();
    fireEvent.click(screen.getByRole('tab', { name: /Parcours/ }));
    expect(screen.getByText('Aucun historique')).toBeInTheDocument();
  });
});

function ValidationHarness({
  onConfirm,
  onClose = () => {},
  loading = false,
}: {
  onConfirm: () => void;
  onClose?: () => void;
  loading?: boolean;
}) {
  const [payment, setPayment] = useState<PaymentFormState>({
    ...INITIAL_PAYMENT_FORM,
    ...(loading ? { enrollmentFee: 50, paymentReference: 'REC-1' } : {}),
  });
  return (
    <EnrollmentValidationDialog
      isOpen
      onClose={onClose}
      student={student}
      payment={payment}
      onPaymentChange={setPayment}
      onConfirm={onConfirm}
      loading={loading}
    />
  );
}

describe('EnrollmentValidationDialog', () => {
  it('finds the first pending entry', () => {
    expect(findPendingEnrollment(student)?.id).toBe('e1');
    expect(findPendingEnrollment({ enrollmentHistory: [{ id: 'x', status: 'VALIDEE' }] })).toBeUndefined();
  });

  it('needs an amount and a reference; the placeholder follows the mode', async () => {
    const onConfirm = vi.fn();
    render(<ValidationHarness onConfirm={onConfirm} />);
    const button = screen.getByRole('button', { name: "Valider l'inscription" });
    const amount = screen.getByLabelText('Montant (USD) *');
    const reference = screen.getByLabelText('Référence *');
    expect(reference).toHaveAttribute('placeholder', 'N° du reçu');
    await userEvent.type(reference, 'R-1');
    expect(button).toBeDisabled();
    await userEvent.type(amount, '50');
    expect(button).toBeEnabled();
    await userEvent.clear(amount);
    expect(button).toBeDisabled();
    await userEvent.selectOptions(screen.getByLabelText('Mode *'), 'MOBILE_MONEY');
    expect(reference).toHaveAttribute('placeholder', 'N° de transaction (ex: MPSA-...)');
    expect(reference).toHaveValue('R-1');
    await userEvent.type(amount, '25');
    await userEvent.click(button);
    expect(onConfirm).toHaveBeenCalledTimes(1);
  });

  it('neither closes nor takes input while the validation runs, so a refusal finds the payment typed', async () => {
    const onClose = vi.fn();
    render(<ValidationHarness onConfirm={() => {}} onClose={onClose} loading />);
    const dialog = screen.getByRole('dialog');
    await userEvent.keyboard('{Escape}');
    await userEvent.click(within(dialog).getByRole('button', { name: 'Annuler' }));
    await userEvent.click(screen.getByTestId('modal-backdrop'));
    const close = within(dialog).queryByRole('button', { name: 'Fermer' });
    if (close) await userEvent.click(close);
    expect(onClose).not.toHaveBeenCalled();
    for (const label of ['Montant (USD) *', 'Mode *', 'Référence *'])
      expect(screen.getByLabelText(label)).toBeDisabled();
    expect(screen.getByLabelText('Référence *')).toHaveValue('REC-1');
  });
});
