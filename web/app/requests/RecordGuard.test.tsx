import { ApolloError, gql, useQuery } from '@apollo/client';
import { MockedProvider, type MockedResponse } from '@apollo/client/testing';
import { GraphQLError } from 'graphql';
import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { RecordGuard } from './RecordGuard';
import { SERVICE_UNREACHABLE } from './outcome';
import { useRecordGuard } from './useRecordGuard';

const form = <input aria-label="Nom de l'école" />;

describe('RecordGuard', () => {
  const failures: [string, unknown, string][] = [
    ['a GraphQL error', new ApolloError({ graphQLErrors: [new GraphQLError('Accès refusé')] }), 'Erreur: Accès refusé'],
    ['a transport failure', new ApolloError({ networkError: new TypeError('Failed to fetch') }), SERVICE_UNREACHABLE],
    ['a ready text', 'Erreur: École introuvable', 'Erreur: École introuvable'],
  ];

  it.each(failures)('after %s shows the reason with "Réessayer" and no form', (_name, error, reason) => {
    const onRetry = vi.fn();
    render(
      <RecordGuard loading={false} error={error} loaded={false} onRetry={onRetry} errorTitle="Paramètres indisponibles">
        {form}
      </RecordGuard>,
    );
    expect(screen.getByRole('alert')).toHaveTextContent('Paramètres indisponibles');
    expect(screen.getByRole('alert')).toHaveTextContent(reason);
    expect(screen.queryByLabelText("Nom de l'école")).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    expect(onRetry).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['while loading', { loading: true, error: undefined }],
    ['while a retry runs after a failure', { loading: true, error: 'Erreur: Refusé' }],
    ['before any request (skipped query)', { loading: false, error: undefined }],
  ])('%s shows the loading state, not the form', (_name, state) => {
    render(
      <RecordGuard {...state} loaded={false} onRetry={() => {}} loadingText="Chargement des paramètres...">
        {form}
      </RecordGuard>,
    );
    expect(screen.getByRole('status')).toHaveTextContent('Chargement des paramètres...');
    expect(screen.queryByLabelText("Nom de l'école")).toBeNull();
  });

  it('shows the form once loaded, even when a later refresh fails', () => {
    render(
      <RecordGuard loading={false} error="Erreur: Refusé" loaded onRetry={() => {}}>
        {form}
      </RecordGuard>,
    );
    expect(screen.getByLabelText("Nom de l'école")).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});

const GET_SCHOOL = gql`
  query GetSchoolName {
    currentSchool {
      id
      name
    }
  }
`;

function SchoolForm() {
  const query = useQuery<{ currentSchool: { id: string; name: string } | null }>(GET_SCHOOL, {
    errorPolicy: 'all',
  });
  const guard = useRecordGuard(query);
  return (
    <RecordGuard {...guard}>
      <input aria-label="Nom de l'école" defaultValue={query.data?.currentSchool?.name ?? ''} />
    </RecordGuard>
  );
}

const school = { __typename: 'School', id: 's1', name: 'Lycée Wagenia' };

function renderForm(mocks: MockedResponse[]) {
  return render(
    <MockedProvider mocks={mocks}>
      <SchoolForm />
    </MockedProvider>,
  );
}

describe('useRecordGuard over an Apollo query', () => {
  it('renders the form with the stored record once it has come', async () => {
    renderForm([{ request: { query: GET_SCHOOL }, result: { data: { currentSchool: school } } }]);
    expect(screen.getByRole('status')).toBeInTheDocument();
    expect(await screen.findByLabelText("Nom de l'école")).toHaveValue('Lycée Wagenia');
  });

  it('treats partial data with errors as a failure, then loads on "Réessayer"', async () => {
    renderForm([
      {
        request: { query: GET_SCHOOL },
        result: { data: { currentSchool: null }, errors: [new GraphQLError('Service surchargé')] },
      },
      { request: { query: GET_SCHOOL }, result: { data: { currentSchool: school } }, delay: 30 },
    ]);
    expect(await screen.findByRole('alert')).toHaveTextContent('Erreur: Service surchargé');
    expect(screen.queryByLabelText("Nom de l'école")).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    expect(screen.getByRole('status')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(await screen.findByLabelText("Nom de l'école")).toHaveValue('Lycée Wagenia');
  });

  it('shows the unreachable text for a transport failure', async () => {
    renderForm([{ request: { query: GET_SCHOOL }, error: new TypeError('Failed to fetch') }]);
    expect(await screen.findByRole('alert')).toHaveTextContent(SERVICE_UNREACHABLE);
  });
});
