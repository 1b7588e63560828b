import type { MockedResponse } from '@apollo/client/testing';
import { MockedProvider } from '@apollo/client/testing';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import type { DocumentNode, FieldNode, FragmentDefinitionNode } from 'graphql';
import { GraphQLError } from 'graphql';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { GET_CURRENT_ACADEMIC_YEAR } from '../../app/graphql/operations/calendar';
import { STUDENT_BASIC_FIELDS } from '../../app/graphql/operations/fragments';
import { AuthContext, type AuthContextValue } from '../../app/session/AuthContext';
import { runSessionEndCleanups } from '../../app/session/sessionEnd';
import { useUIStore } from '../../app/stores/useUIStore';
import { GET_PARENTS } from '../parents/api/parentOperations';
import {
  CHECK_STUDENT_DUPLICATES,
  ENROLL_STUDENT,
  ENROLL_STUDENT_WITH_PARENT,
} from './api/enrollmentOperations';
import { buildEnrollStudentInput, buildEnrollStudentWithParentInput } from './enrollmentSubmission';
import {
  ENROLLMENT_DRAFT_KEY,
  INITIAL_ENROLLMENT_FORM,
  serializeEnrollmentDraft,
  type EnrollmentFormData,
} from './formModel';
import { StudentEnrollmentWizard } from './StudentEnrollmentWizard';

const SCHOOL = 'sch-lumiere';
const classes = [
  { id: 'cls-p3a', name: '3ème Primaire A', cycle: 'PRIMAIRE', niveau: '3EME_PRIMAIRE', division: 'A' },
];

const auth: AuthContextValue = {
  user: { id: 'u1', email: 'admin@lumiere.cd', role: 'ADMIN', schoolId: SCHOOL },
  school: { id: SCHOOL, schoolCode: 'LUM', name: 'Complexe Lumière' },
  token: 't',
  loading: false,
  error: null,
  login: async () => {},
  logout: () => {},
  isAuthenticated: true,
  hasPageAccess: () => true,
};

const identity: EnrollmentFormData = {
  ...INITIAL_ENROLLMENT_FORM,
  lastName: 'KABILA',
  firstName: 'Grâce',
  birthDate: '2016-03-04',
};

const complete: EnrollmentFormData = {
  ...identity,
  cycle: 'PRIMAIRE',
  niveau: '3EME_PRIMAIRE',
  division: 'A',
  classId: 'cls-p3a',
  academicYear: '2025-2026',
  parentId: 'par-1',
  paymentAmount: 30,
  paymentReference: 'REC-12',
};

/** Null for each field of a fragment, so the mocked answer writes cleanly into the cache. */
function blankFromFragment(doc: DocumentNode): Record<string, unknown> {
  const fragment = doc.definitions.find((d): d is FragmentDefinitionNode => d.kind === 'FragmentDefinition')!;
  return Object.fromEntries(
    fragment.selectionSet.selections
      .filter((s): s is FieldNode => s.kind === 'Field')
      .map((field) => [field.name.value, null]),
  );
}

const parentRow = (id: string, firstName: string, lastName: string, phone: string | null) => ({
  id,
  parentId10: null,
  firstName,
  lastName,
  postName: null,
  gender: 'M',
  phone,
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
  schoolId: SCHOOL,
  createdAt: null,
  updatedAt: null,
  studentLinks: [],
});

const baseMocks = (): MockedResponse[] => [
  {
    request: { query: GET_PARENTS, variables: { schoolId: SCHOOL } },
    result: { data: { parents: [parentRow('par-1', 'Joseph', 'KABILA', '0810000001')] } },
    maxUsageCount: Number.POSITIVE_INFINITY,
  },
  {
    request: { query: GET_CURRENT_ACADEMIC_YEAR, variables: { schoolId: SCHOOL } },
    result: {
      data: {
        currentAcademicYear: {
          id: 'ay-1',
          name: '2025-2026',
          startDate: '2025-09-01',
          endDate: '2026-07-02',
          isCurrent: true,
          schoolId: SCHOOL,
          createdAt: null,
        },
      },
    },
    maxUsageCount: Number.POSITIVE_INFINITY,
  },
];

const duplicateMock = (
  answer: { data?: unknown; errors?: GraphQLError[] },
  birthDate = identity.birthDate,
  onCall?: () => void,
): MockedResponse => ({
  request: {
    query: CHECK_STUDENT_DUPLICATES,
    variables: { schoolId: SCHOOL, firstName: 'Grâce', lastName: 'KABILA', birthDate },
  },
  result: () => {
    onCall?.();
    return answer as never;
  },
});

const noDuplicate = {
  data: { checkStudentDuplicates: { hasDuplicate: false, message: null, potentialDuplicates: [] } },
};

function Harness({ onClose, onSuccess }: { onClose: () => void; onSuccess: () => void }) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Ouvrir
      </button>
      <StudentEnrollmentWizard
        isOpen={open}
        classes={classes}
        onClose={() => {
          onClose();
          setOpen(false);
        }}
        onSuccess={onSuccess}
      />
    </>
  );
}

function renderWizard(mocks: MockedResponse[] = []) {
  const onClose = vi.fn();
  const onSuccess = vi.fn();
  const view = render(
    <MockedProvider mocks={[...baseMocks(), ...mocks]} addTypename={false}>
      <AuthContext.Provider value={auth}>
        <Harness onClose={onClose} onSuccess={onSuccess} />
      </AuthContext.Provider>
    </MockedProvider>,
  );
  return { ...view, onClose, onSuccess };
}

const notifications = () => useUIStore.getState().notifications.map((n) => `${n.type}:${n.message}`);
const storeDraft = (form: EnrollmentFormData, step: number) =>
  localStorage.setItem(ENROLLMENT_DRAFT_KEY, serializeEnrollmentDraft(form, step));
const storedDraft = () => JSON.parse(localStorage.getItem(ENROLLMENT_DRAFT_KEY) ?? 'null');
const next = () => fireEvent.click(screen.getByRole('button', { name: /Suivant/ }));
const counter = () => screen.getByTestId('enrollment-step-counter').textContent;

beforeEach(() => {
  localStorage.clear();
  useUIStore.getState().clearNotifications();
  vi.spyOn(console, 'warn').mockImplementation(() => {});
});

afterEach(() => {
  localStorage.clear();
});

describe('StudentEnrollmentWizard: steps and checks', () => {
  it('refuses an empty identity step with the first message and shows messages under the fields', async () => {
    renderWizard();
    next();
    expect(counter()).toBe('1/5');
    expect(notifications()).toEqual(['error:Le nom doit contenir au moins 2 caractères']);
    expect(screen.getByText('Le prénom doit contenir au moins 2 caractères')).toBeInTheDocument();
    expect(screen.getByText('La date de naissance est requise')).toBeInTheDocument();
  });

  it('stops once on an identical pupil, moves on without a new request, and checks again after a date change', async () => {
    const calls = vi.fn();
    const exact = {
      data: { checkStudentDuplicates: { hasDuplicate: true, message: 'x', potentialDuplicates: [] } },
    };
    storeDraft(identity, 1);
    renderWizard([
      duplicateMock(exact, identity.birthDate, calls),
      duplicateMock(noDuplicate, '2016-03-05', calls),
    ]);

    next();
    expect(
      await screen.findByText('Un élève identique existe déjà : KABILA Grâce. Vérifiez avant de continuer.'),
    ).toBeInTheDocument();
    expect(counter()).toBe('1/5');
    next();
    await waitFor(() => expect(counter()).toBe('2/5'));
    expect(calls).toHaveBeenCalledTimes(1);

    fireEvent.click(screen.getByRole('button', { name: /Retour/ }));
    const date = screen.getByLabelText(/Date naissance/);
    fireEvent.change(date, { target: { value: '2016-03-05' } });
    fireEvent.blur(date);
    next();
    await waitFor(() => expect(counter()).toBe('2/5'));
    expect(calls).toHaveBeenCalledTimes(2);
  });

  it('lists potential duplicates by last and first name', async () => {
    storeDraft(identity, 1);
    const close = {
      data: {
        checkStudentDuplicates: {
          hasDuplicate: false,
          message: null,
          potentialDuplicates: [
            {
              id: 's9',
              studentCode: 'E9',
              firstName: 'Grace',
              lastName: 'KABILA',
              postName: null,
              birthDate: null,
              status: 'ACTIF',
              class: null,
            },
          ],
        },
      },
    };
    renderWizard([duplicateMock(close)]);
    next();
    expect(await screen.findByText('Doublons potentiels : KABILA Grace')).toBeInTheDocument();
    expect(screen.getByText('Cliquez "Suivant" à nouveau pour continuer malgré tout.')).toBeInTheDocument();
  });

  it('moves on with a warning when the duplicate check answers an error without data', async () => {
    storeDraft(identity, 1);
    renderWizard([duplicateMock({ errors: [new GraphQLError('boom')] })]);
    next();
    await waitFor(() => expect(counter()).toBe('2/5'));
    expect(notifications()).toContain('warning:Vérification des doublons impossible');
  });

  it('skips the check offline and runs it once back online', async () => {
    const online = vi.spyOn(navigator, 'onLine', 'get').mockReturnValue(false);
    const calls = vi.fn();
    storeDraft(identity, 1);
    renderWizard([duplicateMock(noDuplicate, identity.birthDate, calls)]);
    expect(screen.getByText('Vérification des doublons impossible hors-ligne')).toBeInTheDocument();
    next();
    await waitFor(() => expect(counter()).toBe('2/5'));
    expect(calls).not.toHaveBeenCalled();

    online.mockReturnValue(true);
    act(() => {
      window.dispatchEvent(new Event('online'));
    });
    fireEvent.click(screen.getByRole('button', { name: /Retour/ }));
    next();
    await waitFor(() => expect(counter()).toBe('2/5'));
    expect(calls).toHaveBeenCalledTimes(1);
  });

  it('shows the age warning above the schooling step without blocking it', async () => {
    storeDraft({ ...complete, birthDate: '2000-01-01' }, 2);
    renderWizard();
    expect(await screen.findByRole('alert')).toHaveTextContent(
      /L'âge maximum toléré pour ce cycle est 10 ans/,
    );
    next();
    await waitFor(() => expect(counter()).toBe('3/5'));
  });
});

describe('StudentEnrollmentWizard: draft', () => {
  it('saves a draft while open, restores it once per opening with a notice', async () => {
    const { onClose } = renderWizard();
    await waitFor(() => expect(storedDraft()).toMatchObject({ _step: 1, academicYear: '2025-2026' }), {
      timeout: 2000,
    });
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(screen.queryByText('Inscription élève')).not.toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir' }));
    expect(notifications()).toEqual(['info:Brouillon précédent restauré']);
  });

  it('opens a restored draft on its saved step', () => {
    storeDraft(complete, 5);
    renderWizard();
    expect(counter()).toBe('5/5');
    expect(screen.getByText('Vérifiez les informations avant validation')).toBeInTheDocument();
    expect(screen.getByText("L'élève sera inscrit en 3ème Primaire A")).toBeInTheDocument();
  });

  it('closes on a backdrop click but not on a click inside the dialog', () => {
    const { onClose } = renderWizard();
    fireEvent.click(screen.getByText('Inscription élève'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('resets to an empty first step and removes the draft', async () => {
    storeDraft(complete, 3);
    renderWizard();
    fireEvent.click(screen.getByTitle('Réinitialiser le formulaire'));
    expect(counter()).toBe('1/5');
    expect(localStorage.getItem(ENROLLMENT_DRAFT_KEY)).toBeNull();
    expect(screen.getByPlaceholderText('KABONGO')).toHaveValue('');
    expect(screen.queryByTitle('Réinitialiser le formulaire')).not.toBeInTheDocument();
    await waitFor(
      () => expect(storedDraft()).toMatchObject({ lastName: '', _step: 1, academicYear: '2025-2026' }),
      {
        timeout: 2000,
      },
    );
  });
});

describe('StudentEnrollmentWizard: enrolment', () => {
  const student = {
    ...blankFromFragment(STUDENT_BASIC_FIELDS),
    id: 'stu-1',
    studentCode: 'LUM-2025-0042',
    class: null,
    parentLinks: [],
  };
  const answer = (extra: Record<string, unknown> = {}) => ({
    success: true,
    message: null,
    warnings: ['Photo non fournie'],
    student,
    enrollment: {
      id: 'enr-1',
      type: 'NOUVELLE',
      status: 'VALIDEE',
      academicYear: '2025-2026',
      toClassName: '3ème Primaire A',
      createdAt: null,
    },
    credentials: {
      studentId10: '2600000042',
      provisionalPassword: 'Xy7-pass',
      passwordExpiresAt: '2026-01-01T10:00:00Z',
    },
    ...extra,
  });

  it('enrols with an existing parent, shows the result and closes it in order', async () => {
    storeDraft(complete, 5);
    const { onClose, onSuccess } = renderWizard([
      {
        request: { query: ENROLL_STUDENT, variables: { input: buildEnrollStudentInput(complete, SCHOOL) } },
        result: { data: { enrollStudent: answer() } },
      },
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Inscrire' }));
    const dialog = await screen.findByRole('dialog', { name: "Résultat de l'inscription" });
    expect(within(dialog).getByText('Inscription validée !')).toBeInTheDocument();
    expect(within(dialog).getByText('LUM-2025-0042')).toBeInTheDocument();
    expect(within(dialog).getByText('Classe : 3ème Primaire A')).toBeInTheDocument();
    expect(within(dialog).getByText('- Photo non fournie')).toBeInTheDocument();
    expect(within(dialog).getByText('Consignes de sécurité')).toBeInTheDocument();
    expect(localStorage.getItem(ENROLLMENT_DRAFT_KEY)).toBeNull();

    const order: string[] = [];
    onClose.mockImplementation(() => order.push('close'));
    onSuccess.mockImplementation(() => order.push('success'));
    // The dialog's keys are listened to once its effects have run.
    await act(async () => {});
    fireEvent.keyDown(dialog, { key: 'Escape' });
    expect(order).toEqual(['close', 'success']);
    expect(localStorage.getItem(ENROLLMENT_DRAFT_KEY)).toBeNull();

    useUIStore.getState().clearNotifications();
    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir' }));
    expect(counter()).toBe('1/5');
    expect(screen.getByPlaceholderText('KABONGO')).toHaveValue('');
    expect(notifications()).toEqual([]);
  });

  it('enrols with a new parent and prints both credentials, pupil first', async () => {
    const withParent: EnrollmentFormData = {
      ...complete,
      parentId: null,
      createNewParent: true,
      paymentReceived: false,
      newParent: {
        ...INITIAL_ENROLLMENT_FORM.newParent,
        firstName: 'Rose',
        lastName: 'MBALA',
        phone: '+243810000009',
      },
    };
    storeDraft(withParent, 5);
    renderWizard([
      {
        request: {
          query: ENROLL_STUDENT_WITH_PARENT,
          variables: { input: buildEnrollStudentWithParentInput(withParent, SCHOOL) },
        },
        result: {
          data: {
            enrollStudentWithParent: answer({
              enrollment: {
                id: 'enr-2',
                type: 'NOUVELLE',
                status: 'EN_ATTENTE',
                academicYear: '2025-2026',
                toClassName: '3ème Primaire A',
                createdAt: null,
              },
              parentCredentials: {
                parentId10: '2600000109',
                provisionalPassword: 'Pa<r>ent',
                passwordExpiresAt: '2026-01-01T10:00:00Z',
              },
            }),
          },
        },
      },
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Inscrire' }));
    const dialog = await screen.findByRole('dialog', { name: "Résultat de l'inscription" });
    expect(within(dialog).getByText('Inscription en attente')).toBeInTheDocument();
    expect(within(dialog).getByText(/Utilisez le filtre "En attente"/)).toBeInTheDocument();

    const written: string[] = [];
    const sheet = {
      document: { open: vi.fn(), write: (html: string) => written.push(html), close: vi.fn() },
      focus: vi.fn(),
      print: vi.fn(),
    };
    const open = vi.spyOn(window, 'open').mockReturnValue(sheet as unknown as Window);
    fireEvent.click(within(dialog).getByRole('button', { name: /Imprimer/ }));
    expect(open).toHaveBeenCalledWith('', '_blank', 'width=800,height=600');
    const html = written.join('');
    expect(html).toContain('Fiche d&#039;inscription — Identifiants de connexion');
    expect(html).toContain('Complexe Lumière');
    expect(html.indexOf('2600000042')).toBeLessThan(html.indexOf('2600000109'));
    expect(html).toContain('Pa&lt;r&gt;ent');
    expect(sheet.print).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['GraphQL errors', { errors: [new GraphQLError('Classe pleine')] }, 'Classe pleine'],
    [
      'success false',
      { data: { enrollStudent: { ...answer(), success: false, message: 'Élève déjà inscrit' } } },
      'Élève déjà inscrit',
    ],
    [
      'success false without a message',
      { data: { enrollStudent: { ...answer(), success: false } } },
      "Erreur lors de l'inscription",
    ],
  ])('stays on step 5 with the draft after %s, its reason in the wizard', async (_name, result, message) => {
    storeDraft(complete, 5);
    renderWizard([
      {
        request: { query: ENROLL_STUDENT, variables: { input: buildEnrollStudentInput(complete, SCHOOL) } },
        result: result as never,
      },
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Inscrire' }));
    // While it runs, nothing can drop or move the form under it.
    expect(screen.getByRole('button', { name: /Retour/ })).toBeDisabled();
    expect(screen.getByTitle('Réinitialiser le formulaire')).toBeDisabled();
    const wizard = screen.getByRole('dialog', { name: /Inscription élève/ });
    expect(await within(wizard).findByRole('alert')).toHaveTextContent(message);
    expect(notifications().filter((n) => n.startsWith('error:'))).toEqual([]);
    expect(counter()).toBe('5/5');
    expect(screen.queryByRole('dialog', { name: "Résultat de l'inscription" })).not.toBeInTheDocument();
    expect(storedDraft()).toMatchObject({ lastName: 'KABILA', _step: 5 });
    expect(screen.getByRole('button', { name: 'Inscrire' })).toBeEnabled();
  });

  it("leaves the next account's draft alone when the answer comes after the session ended", async () => {
    const signedIn = (id: string) =>
      localStorage.setItem(
        'user',
        JSON.stringify({ id, email: `${id}@lumiere.cd`, role: 'SCHOOL_ADMIN', schoolId: SCHOOL }),
      );
    signedIn('usr-first');
    storeDraft(complete, 5);
    renderWizard([
      {
        request: { query: ENROLL_STUDENT, variables: { input: buildEnrollStudentInput(complete, SCHOOL) } },
        result: { data: { enrollStudent: answer() } },
        delay: 100,
      },
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Inscrire' }));
    // Signed out while the enrolment was on its way; the next account has a draft of its own.
    act(() => runSessionEndCleanups());
    signedIn('usr-next');
    storeDraft({ ...complete, lastName: 'MBUYI' }, 2);
    await waitFor(() => expect(screen.getByRole('button', { name: 'Inscrire' })).toBeEnabled());
    expect(storedDraft()).toMatchObject({ lastName: 'MBUYI', _step: 2 });
    expect(screen.queryByRole('dialog', { name: "Résultat de l'inscription" })).not.toBeInTheDocument();
  });

  it('stays usable when the request gets no answer', async () => {
    storeDraft(complete, 5);
    renderWizard([
      {
        request: { query: ENROLL_STUDENT, variables: { input: buildEnrollStudentInput(complete, SCHOOL) } },
        error: new Error('offline'),
      },
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Inscrire' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Service injoignable — vérifiez la connexion');
    expect(screen.getByRole('button', { name: 'Inscrire' })).toBeEnabled();
  });
});
