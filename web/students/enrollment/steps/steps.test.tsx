import { MockedProvider } from '@apollo/client/testing';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useCallback, useReducer } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { SetEnrollmentField, SetNewParentField } from '../enrollmentTypes';
import {
  ENROLLMENT_RELATIONSHIP_OPTIONS,
  INITIAL_ENROLLMENT_FORM,
  enrollmentFormReducer,
  type EnrollmentFormData,
} from '../formModel';
import { parentWithPhone, searchEnrollmentParents, type EnrollmentParentRow } from '../parentSearch';
import type { EnrollmentClass } from '../schoolingOptions';
import { Step1Identity } from './Step1Identity';
import { Step2Scolarite } from './Step2Scolarite';
import { Step3Parent } from './Step3Parent';
import { Step4Payment } from './Step4Payment';
import { Step5Recap } from './Step5Recap';

let latest: EnrollmentFormData;

function Harness({
  initial,
  render: draw,
}: {
  initial: Partial<EnrollmentFormData>;
  render: (
    form: EnrollmentFormData,
    setField: SetEnrollmentField,
    setParent: SetNewParentField,
  ) => React.ReactNode;
}) {
  const [form, dispatch] = useReducer(enrollmentFormReducer, { ...INITIAL_ENROLLMENT_FORM, ...initial });
  latest = form;
  const setField: SetEnrollmentField = useCallback(
    (field, value) => dispatch({ type: 'SET_FIELD', field, value }),
    [],
  );
  const setParent: SetNewParentField = useCallback(
    (field, value) => dispatch({ type: 'SET_NEW_PARENT_FIELD', field, value }),
    [],
  );
  return <>{draw(form, setField, setParent)}</>;
}

const mount = (
  initial: Partial<EnrollmentFormData>,
  draw: (
    form: EnrollmentFormData,
    setField: SetEnrollmentField,
    setParent: SetNewParentField,
  ) => React.ReactNode,
) =>
  render(
    <MockedProvider mocks={[]} addTypename={false}>
      <Harness initial={initial} render={draw} />
    </MockedProvider>,
  );

const leave = (element: HTMLElement, value: string) => {
  fireEvent.change(element, { target: { value } });
  fireEvent.blur(element);
};

beforeEach(() => {
  vi.spyOn(console, 'warn').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('Step1Identity', () => {
  it('upper-cases, capitalises and restores the nationality when fields are left', () => {
    mount({}, (form, setField) => <Step1Identity form={form} setField={setField} errors={{}} />);
    const lastName = screen.getByPlaceholderText('KABONGO');
    leave(lastName, 'kabila');
    expect(lastName).toHaveValue('KABILA');
    leave(screen.getByPlaceholderText('Jean-Pierre'), 'marie-claire');
    leave(screen.getByLabelText('Nationalité'), '');
    expect(latest).toMatchObject({
      lastName: 'KABILA',
      firstName: 'Marie-claire',
      nationality: 'Congolaise',
    });
    expect(screen.getByLabelText('Nationalité')).toHaveValue('Congolaise');
    expect(within(screen.getByTestId('photo-placeholder')).getByText('MK')).toBeInTheDocument();
  });

  it('shows errors under the name and birth date fields', () => {
    mount({}, (form, setField) => (
      <Step1Identity
        form={form}
        setField={setField}
        errors={{
          lastName: 'Le nom doit contenir au moins 2 caractères',
          birthDate: 'Date de naissance invalide',
        }}
      />
    ));
    expect(screen.getByText('Le nom doit contenir au moins 2 caractères')).toBeInTheDocument();
    expect(screen.getByText('Date de naissance invalide')).toBeInTheDocument();
  });
});

describe('Step2Scolarite', () => {
  const classes: EnrollmentClass[] = [
    { id: 'c-a', name: '3ème Primaire A', cycle: 'PRIMAIRE', niveau: '3EME_PRIMAIRE', division: 'a' },
    { id: 'c-A', name: '3ème Primaire A bis', cycle: 'PRIMAIRE', niveau: '3EME_PRIMAIRE', division: 'A' },
  ];
  const draw = (form: EnrollmentFormData, setField: SetEnrollmentField) => (
    <Step2Scolarite form={form} setField={setField} errors={{}} classes={classes} />
  );

  it('finds the first class of the chosen division and empties it when the level changes', async () => {
    mount({ cycle: 'PRIMAIRE' }, draw);
    fireEvent.change(screen.getByLabelText(/Niveau/), { target: { value: '3EME_PRIMAIRE' } });
    const division = screen.getByLabelText(/^Classe/);
    expect(
      within(division)
        .getAllByRole('option')
        .map((o) => o.textContent),
    ).toEqual(['Sélectionner la classe', 'A']);
    fireEvent.change(division, { target: { value: 'A' } });
    expect(await screen.findByText('3ème Primaire A')).toBeInTheDocument();
    expect(latest.classId).toBe('c-a');

    fireEvent.change(screen.getByLabelText(/Niveau/), { target: { value: '4EME_PRIMAIRE' } });
    expect(latest).toMatchObject({ niveau: '4EME_PRIMAIRE', division: '', classId: '' });
  });

  it('offers a free text division for a level without classes and never finds a class', () => {
    mount({ cycle: 'PRIMAIRE', niveau: '6EME_PRIMAIRE' }, draw);
    const division = screen.getByPlaceholderText('A, B, C...');
    fireEvent.change(division, { target: { value: 'b' } });
    expect(division).toHaveValue('B');
    fireEvent.blur(division);
    expect(latest.division).toBe('B');
    expect(
      screen.getByText("Aucune classe correspondante. Vérifiez les informations ou créez la classe d'abord."),
    ).toBeInTheDocument();
    expect(latest.classId).toBe('');
  });

  it('shows the former schooling only for a motive other than NOUVEAU, and the missing-section notice', () => {
    mount({ cycle: 'HUMANITES' }, draw);
    expect(screen.queryByText('Parcours antérieur')).not.toBeInTheDocument();
    expect(screen.getByText(/Aucune section disponible/)).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText(/Motif d'entrée/), { target: { value: 'TRANSFERT' } });
    expect(screen.getByText('Parcours antérieur')).toBeInTheDocument();
  });
});

describe('Step3Parent', () => {
  const rows: EnrollmentParentRow[] = [
    { id: 'p1', firstName: 'Joseph', lastName: 'KABILA', phone: '0810000001' },
    { id: 'p2', firstName: 'Rose', lastName: 'MBALA', phone: null },
  ];
  function draw(search = '') {
    return (form: EnrollmentFormData, setField: SetEnrollmentField, setParent: SetNewParentField) => (
      <Step3Parent
        form={form}
        setField={setField}
        setNewParentField={setParent}
        errors={{}}
        parents={searchEnrollmentParents(rows, search)}
        selectedParent={rows.find((r) => r.id === form.parentId)}
        loading={false}
        search={search}
        onSearchChange={() => {}}
        relationshipOptions={ENROLLMENT_RELATIONSHIP_OPTIONS}
      />
    );
  }

  it('selects a listed parent and drops it when switching modes', () => {
    mount({}, draw());
    expect(screen.getByText('Pas de téléphone')).toBeInTheDocument();
    fireEvent.click(screen.getByText('Joseph KABILA'));
    expect(latest.parentId).toBe('p1');
    expect(screen.getByTestId('selected-parent')).toHaveTextContent('JK');

    fireEvent.click(screen.getByRole('button', { name: /Nouveau parent/ }));
    fireEvent.click(screen.getByRole('button', { name: /Parent existant/ }));
    expect(latest.parentId).toBe('');
    expect(screen.queryByTestId('selected-parent')).not.toBeInTheDocument();
  });

  it.each([
    ['zzz', 'Aucun parent trouvé'],
    ['', 'Tapez pour rechercher'],
  ])('an empty list with search %j says %j', (search, text) => {
    render(
      <Step3Parent
        form={INITIAL_ENROLLMENT_FORM}
        setField={() => {}}
        setNewParentField={() => {}}
        errors={{}}
        parents={[]}
        selectedParent={undefined}
        loading={false}
        search={search}
        onSearchChange={() => {}}
        relationshipOptions={ENROLLMENT_RELATIONSHIP_OPTIONS}
      />,
    );
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it('a failed read of the parents shows its reason and "Réessayer", never "Aucun parent trouvé"', () => {
    const onRetry = vi.fn();
    render(
      <Step3Parent
        form={INITIAL_ENROLLMENT_FORM}
        setField={() => {}}
        setNewParentField={() => {}}
        errors={{}}
        parents={[]}
        selectedParent={undefined}
        loading={false}
        loadError="Service injoignable — vérifiez la connexion"
        onRetry={onRetry}
        search="kab"
        onSearchChange={() => {}}
        relationshipOptions={ENROLLMENT_RELATIONSHIP_OPTIONS}
      />,
    );
    expect(screen.getByRole('alert')).toHaveTextContent('Service injoignable — vérifiez la connexion');
    expect(screen.queryByText('Aucun parent trouvé')).not.toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    expect(onRetry).toHaveBeenCalledTimes(1);
  });

  it('offers the parent of the school with the same phone before a new one is created', () => {
    mount(
      {
        createNewParent: true,
        newParent: { ...INITIAL_ENROLLMENT_FORM.newParent, phone: '+243 810 000 001' },
      },
      (form, setField, setParent) => (
        <Step3Parent
          form={form}
          setField={setField}
          setNewParentField={setParent}
          errors={{}}
          parents={rows}
          allParents={rows}
          selectedParent={rows.find((r) => r.id === form.parentId)}
          loading={false}
          search=""
          onSearchChange={() => {}}
          relationshipOptions={ENROLLMENT_RELATIONSHIP_OPTIONS}
        />
      ),
    );
    expect(screen.getByTestId('same-phone-parent')).toHaveTextContent('KABILA Joseph');
    fireEvent.click(screen.getByRole('button', { name: 'Choisir ce parent' }));
    expect(latest).toMatchObject({ createNewParent: false, parentId: 'p1' });
  });

  it.each([
    ['0810000001', 'p1'],
    ['+243 81 000 0001', 'p1'],
    ['0810000002', undefined],
    ['123', undefined],
  ])('phone %s matches parent %s', (phone, id) => {
    expect(parentWithPhone(rows, phone)?.id).toBe(id);
  });

  it('empties the id number with its type and keeps the number disabled until a type is chosen', () => {
    mount(
      {
        createNewParent: true,
        newParent: { ...INITIAL_ENROLLMENT_FORM.newParent, nationalId: 'CE-123456789' },
      },
      draw(),
    );
    const number = screen.getByLabelText('N° de pièce');
    expect(number).toBeEnabled();
    fireEvent.change(screen.getByLabelText('Type de pièce'), { target: { value: '' } });
    expect(latest.newParent).toMatchObject({ nationalIdType: '', nationalId: '' });
    expect(screen.getByLabelText('N° de pièce')).toBeDisabled();
    expect(screen.getByLabelText('N° de pièce')).toHaveValue('');
  });

  it('sets the relationship and the parent address choice', () => {
    mount({ createNewParent: true }, draw());
    fireEvent.click(screen.getByRole('button', { name: 'Tutrice' }));
    fireEvent.click(screen.getByRole('button', { name: /Adresse différente/ }));
    expect(latest).toMatchObject({ parentRelationship: 'TUTRICE', parentSameAddress: false });
    expect(screen.getByPlaceholderText('12')).toBeInTheDocument();
  });
});

describe('Step4Payment', () => {
  const draw = (form: EnrollmentFormData, setField: SetEnrollmentField) => (
    <Step4Payment form={form} setField={setField} errors={{}} />
  );

  it('stores each amount keystroke, shows nothing for 0 and follows the mode placeholder', () => {
    mount({ paymentAmount: 25 }, draw);
    const amount = screen.getByPlaceholderText('0');
    fireEvent.change(amount, { target: { value: '' } });
    expect(latest.paymentAmount).toBe(0);
    expect(amount).toHaveValue(null);
    fireEvent.change(amount, { target: { value: '40' } });
    expect(latest.paymentAmount).toBe(40);

    expect(screen.getByPlaceholderText('N° du reçu')).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText(/Mode de paiement/), { target: { value: 'MOBILE_MONEY' } });
    fireEvent.change(screen.getByPlaceholderText('N° de transaction (ex: MPSA-...)'), {
      target: { value: 'MP-1' },
    });
    expect(latest.paymentReference).toBe('MP-1');
  });

  it('ties the amount and reference errors to their fields and announces them', () => {
    mount({ paymentReceived: true }, (form, setField) => (
      <Step4Payment
        form={form}
        setField={setField}
        errors={{
          enrollmentFee: 'Le montant est requis',
          paymentReference: 'La référence de paiement est requise',
        }}
      />
    ));
    expect(screen.getByLabelText(/Montant/)).toHaveAccessibleDescription('Le montant est requis');
    expect(screen.getByLabelText(/Référence/)).toHaveAccessibleDescription(
      'La référence de paiement est requise',
    );
    expect(screen.getAllByRole('alert')).toHaveLength(2);
  });

  it('hides the details for a deferred payment but keeps them in the form', () => {
    mount({ paymentAmount: 25, paymentReference: 'R' }, draw);
    fireEvent.click(screen.getByRole('button', { name: /Paiement différé/ }));
    expect(screen.queryByPlaceholderText('0')).not.toBeInTheDocument();
    expect(screen.getByText('Paiement différé :')).toBeInTheDocument();
    expect(latest).toMatchObject({ paymentReceived: false, paymentAmount: 25, paymentReference: 'R' });
  });
});

describe('Step5Recap', () => {
  const recap = (form: Partial<EnrollmentFormData>, selectedParent?: EnrollmentParentRow) =>
    render(
      <MockedProvider mocks={[]} addTypename={false}>
        <Step5Recap
          form={{ ...INITIAL_ENROLLMENT_FORM, lastName: 'KABILA', firstName: 'Grâce', ...form }}
          selectedParent={selectedParent}
          selectedClass={undefined}
        />
      </MockedProvider>,
    );

  it('writes the pupil, schooling and received payment', () => {
    recap({
      postName: 'MUTOMBO',
      gender: 'F',
      birthDate: '2016-03-04',
      birthPlace: 'Kinshasa',
      birthProvince: 'Kinshasa',
      streetNumber: '12',
      neighborhood: 'Matonge',
      cycle: 'PRIMAIRE',
      niveau: '3EME_PRIMAIRE',
      division: 'A',
      entryMotif: 'TRANSFERT',
      paymentAmount: 1250.5,
      paymentMode: 'BANK_TRANSFER',
    });
    expect(screen.getByText("L'élève sera inscrit en 3ème Primaire A")).toBeInTheDocument();
    expect(screen.getByText('KABILA MUTOMBO Grâce')).toBeInTheDocument();
    expect(screen.getByText('Féminin')).toBeInTheDocument();
    expect(screen.getByText('04/03/2016')).toBeInTheDocument();
    expect(screen.getByText('Kinshasa, Kinshasa')).toBeInTheDocument();
    expect(screen.getByText('N°12, Q/Matonge')).toBeInTheDocument();
    expect(screen.getByText('Transfert')).toBeInTheDocument();
    expect(screen.getByText('Virement bancaire')).toBeInTheDocument();
    // The French grouping space is normalised to a plain space when matching.
    expect(screen.getByText('1 250,5 USD')).toBeInTheDocument();
    expect(screen.getByText('Aucun parent sélectionné')).toBeInTheDocument();
  });

  it('omits the amount line at 0 and the address line of a parent with only a neighbourhood', () => {
    recap({ paymentAmount: 0 }, { id: 'p1', firstName: 'Joseph', lastName: 'KABILA', neighborhood: 'Yolo' });
    expect(screen.queryByText('Montant:')).not.toBeInTheDocument();
    expect(screen.queryByText(/📍/)).not.toBeInTheDocument();
    expect(screen.getByText("L'élève sera inscrit en classe sélectionnée")).toBeInTheDocument();
  });

  it('describes a new parent at the pupil address and a deferred payment', () => {
    recap({
      createNewParent: true,
      paymentReceived: false,
      parentRelationship: 'MERE',
      newParent: {
        ...INITIAL_ENROLLMENT_FORM.newParent,
        firstName: 'Rose',
        lastName: 'MBALA',
        phone: '081',
        nationalId: 'CE-1',
      },
    });
    expect(screen.getByText("L'inscription sera en attente de paiement")).toBeInTheDocument();
    expect(screen.getByText('Mère')).toBeInTheDocument();
    expect(screen.getByText("Carte d'électeur — CE-1")).toBeInTheDocument();
    expect(screen.getByText("📍 Même adresse que l'élève")).toBeInTheDocument();
    expect(screen.getByText('Nouveau')).toBeInTheDocument();
    expect(
      screen.getByText("L'inscription sera en attente jusqu'à réception du paiement"),
    ).toBeInTheDocument();
  });
});
