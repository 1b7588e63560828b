import { MockedProvider, type MockedResponse } from '@apollo/client/testing';
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { GraphQLError, Kind, type FieldNode, type FragmentDefinitionNode } from 'graphql';
import { describe, expect, it, vi } from 'vitest';
import { STUDENT_BASIC_FIELDS } from '../../api/studentFragments';
import { UPDATE_STUDENT } from '../../api/studentOperations';
import type { DetailedStudent, ProfileStudent } from '../../types/students';
import { StudentEditModal } from './StudentEditModal';
import {
  buildStudentEditForm,
  buildUpdateInput,
  unsavedFields,
  type StudentEditFormData,
} from './studentEditForm';

const given: ProfileStudent = {
  id: 's1',
  firstName: 'Jean',
  lastName: 'MUKENDI',
  studentCode: 'EL001',
  status: 'ACTIF',
  classId: 'c1',
  gender: '',
  birthDate: '2012-03-15T00:00:00.000Z',
};

const detailed: DetailedStudent = {
  id: 's1',
  firstName: 'Jean',
  lastName: 'MUKENDI',
  postName: 'KABASELE',
  city: 'Kinshasa',
  class: { id: 'c1', name: '5A', niveau: '5EME_PRIMAIRE' },
  parentLinks: [],
  enrollmentHistory: [],
};

describe('edit form values', () => {
  it('prefers the detailed record, falls back to the given one and defaults the gender to M', () => {
    const form = buildStudentEditForm(given, undefined);
    expect(form).toMatchObject({
      lastName: 'MUKENDI',
      gender: 'M',
      birthDate: '2012-03-15',
      classId: 'c1',
      city: '',
    });
    const full = buildStudentEditForm(given, { ...detailed, birthDate: '2012-03-16', postName: '' });
    expect(full).toMatchObject({ postName: '', birthDate: '2012-03-16', classId: 'c1' });
  });

  it.each<[string, Partial<StudentEditFormData>, Record<string, string | null>]>([
    ['a changed field alone', { city: 'Goma' }, { city: 'Goma' }],
    [
      'emptied optional fields as null, which clears them',
      { postName: '', classId: '' },
      { postName: null, classId: null },
    ],
    ['a field left blank as null', { allergies: '   ' }, { allergies: null }],
    ['nothing for values typed back as they were', { city: 'Kinshasa' }, {}],
  ])('sends %s', (_, change, expected) => {
    const initial = { ...buildStudentEditForm(given, detailed), allergies: 'Arachides' };
    expect(buildUpdateInput({ ...initial, ...change }, initial)).toEqual(expected);
  });

  it('names the sent fields the answered record does not hold as sent', () => {
    const input = { allergies: null, city: 'Goma', birthDate: '2012-03-16' };
    expect(
      unsavedFields(input, { allergies: '', city: 'Goma', birthDate: '2012-03-16T00:00:00.000Z' }),
    ).toEqual([]);
    expect(unsavedFields(input, { allergies: 'Arachides', city: 'Goma', birthDate: '2012-03-15' })).toEqual([
      'Allergies',
      'Date de naissance',
    ]);
    expect(unsavedFields({ city: 'Goma' }, null)).toEqual(['Ville']);
  });
});

/** The answered record: the stored one with the sent values. */
const answered = (input: Record<string, string | null>) => ({
  __typename: 'Student',
  ...Object.fromEntries(STUDENT_ANSWER_FIELDS.map((f) => [f, null])),
  id: 's1',
  firstName: 'Jean',
  lastName: 'MUKENDI',
  city: 'Kinshasa',
  ...input,
  class: null,
  parentLinks: [],
});

// Every field the mutation's fragment selects, read from the fragment itself.
const STUDENT_ANSWER_FIELDS = (
  STUDENT_BASIC_FIELDS.definitions[0] as FragmentDefinitionNode
).selectionSet.selections
  .filter((f): f is FieldNode => f.kind === Kind.FIELD)
  .map((f) => f.name.value);

function updateMock(
  input: Record<string, string | null>,
  errors?: GraphQLError[],
  stored: Record<string, string | null> = input,
): MockedResponse {
  return {
    request: { query: UPDATE_STUDENT, variables: { id: 's1', input } },
    result: errors ? { errors } : { data: { updateStudent: answered(stored) } },
  };
}

function renderEdit(mocks: MockedResponse[], props: Partial<Parameters<typeof StudentEditModal>[0]> = {}) {
  const onNotify = vi.fn();
  const onSaved = vi.fn();
  const onClose = vi.fn();
  const view = render(
    <MockedProvider mocks={mocks}>
      <StudentEditModal
        student={given}
        detailedStudent={detailed}
        isOpen
        onClose={onClose}
        onSaved={onSaved}
        classes={[{ id: 'c1', name: '5A', cycle: 'PRIMAIRE', niveau: '5EME_PRIMAIRE', division: 'A' }]}
        onNotify={onNotify}
        {...props}
      />
    </MockedProvider>,
  );
  return { ...view, onNotify, onSaved, onClose };
}

describe('StudentEditModal', () => {
  it('upper-cases the last name on leaving it and keeps an upper-cased unchanged name clean', async () => {
    renderEdit([]);
    const save = screen.getByRole('button', { name: 'Enregistrer' });
    const lastName = screen.getByLabelText('Nom *');
    fireEvent.blur(lastName);
    expect(save).toBeDisabled();
    await userEvent.clear(lastName);
    await userEvent.type(lastName, 'kalala');
    fireEvent.blur(lastName);
    expect(lastName).toHaveValue('KALALA');
    expect(save).toBeEnabled();
  });

  it('sends the changed city alone, shows the saved mark, then notifies and closes', async () => {
    const { onNotify, onSaved } = renderEdit([updateMock({ city: 'Goma' })]);
    const city = screen.getByLabelText('Ville');
    await userEvent.clear(city);
    await userEvent.type(city, 'Goma');
    fireEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    expect(await screen.findByText('Modifications enregistrées')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Annuler' })).toBeDisabled();
    expect(onSaved).not.toHaveBeenCalled();
    // The dialog closes itself after the saved mark has been seen.
    await waitFor(() => expect(onSaved).toHaveBeenCalledTimes(1), { timeout: 5000 });
    expect(onNotify).toHaveBeenCalledWith('success', 'Élève modifié avec succès');
  });

  it.each([
    [
      'what the service left unchanged',
      { data: { updateStudent: answered({ city: 'Kinshasa' }) } },
      "Erreur: Le service n'a pas enregistré : Ville",
    ],
    ['GraphQL errors', { errors: [new GraphQLError('Refusé')] }, 'Erreur: Refusé'],
    [
      'a refusal inside the data',
      { data: { updateStudent: { success: false, error: 'Élève archivé' } } },
      'Erreur: Élève archivé',
    ],
  ])('names %s in the dialog, which stays open with the typed values', async (_case, result, reason) => {
    const { onNotify, onSaved } = renderEdit([
      {
        request: { query: UPDATE_STUDENT, variables: { id: 's1', input: { city: 'Goma' } } },
        result,
      } as MockedResponse,
    ]);
    const city = screen.getByLabelText('Ville');
    await userEvent.clear(city);
    await userEvent.type(city, 'Goma');
    fireEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(reason);
    expect(city).toHaveValue('Goma');
    expect(screen.getByRole('button', { name: 'Enregistrer' })).toBeEnabled();
    expect(screen.queryByText('Modifications enregistrées')).not.toBeInTheDocument();
    expect(onSaved).not.toHaveBeenCalled();
    expect(onNotify).not.toHaveBeenCalled();
  });

  it('reports rule failures under their fields, sends nothing, and clears a message on edit', async () => {
    renderEdit([]);
    const firstName = screen.getByLabelText('Prénom *');
    await userEvent.clear(firstName);
    await userEvent.type(firstName, 'J');
    fireEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    expect(await screen.findByText('Le prénom doit contenir au moins 2 caractères')).toBeInTheDocument();
    expect(firstName).toHaveAttribute('aria-invalid', 'true');
    expect(firstName).toHaveAccessibleDescription('Le prénom doit contenir au moins 2 caractères');
    await userEvent.type(firstName, 'e');
    expect(screen.queryByText('Le prénom doit contenir au moins 2 caractères')).not.toBeInTheDocument();
  });

  it('asks before dropping changes on Escape; a refusal keeps the values, a yes restores them and closes', async () => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    const { onClose } = renderEdit([]);
    await userEvent.type(screen.getByLabelText('Ville'), 'X');
    fireEvent.keyDown(screen.getByLabelText('Ville'), { key: 'Escape' });
    expect(confirm).toHaveBeenCalledWith('Les informations saisies seront perdues. Fermer quand même ?');
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByLabelText('Ville')).toHaveValue('KinshasaX');
    confirm.mockReturnValue(true);
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(screen.getByLabelText('Ville')).toHaveValue('Kinshasa');
    confirm.mockRestore();
  });

  it('cannot be closed while its save runs', async () => {
    const slow: MockedResponse = { ...updateMock({ city: 'Goma' }), delay: 200 };
    const { onClose } = renderEdit([slow]);
    const city = screen.getByLabelText('Ville');
    await userEvent.clear(city);
    await userEvent.type(city, 'Goma');
    fireEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Annuler' })).toBeDisabled());
    fireEvent.keyDown(city, { key: 'Escape' });
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    expect(onClose).not.toHaveBeenCalled();
    expect(await screen.findByText('Modifications enregistrées')).toBeInTheDocument();
  });

  it('closes at once when nothing changed', () => {
    const { onClose } = renderEdit([]);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('rebuilds the form when the detailed record arrives, replacing typed values', async () => {
    const { rerender } = renderEdit([], { detailedStudent: undefined });
    await userEvent.type(screen.getByLabelText('Ville'), 'Typed');
    rerender(
      <MockedProvider mocks={[]}>
        <StudentEditModal
          student={given}
          detailedStudent={detailed}
          isOpen
          onClose={() => {}}
          onSaved={() => {}}
          classes={[]}
          onNotify={() => {}}
        />
      </MockedProvider>,
    );
    expect(screen.getByLabelText('Ville')).toHaveValue('Kinshasa');
    expect(screen.getByLabelText('Post-nom')).toHaveValue('KABASELE');
  });
});
