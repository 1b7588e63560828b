import { ApolloLink, Observable, gql, type FetchResult } from '@apollo/client';
import { describe, expect, it, vi } from 'vitest';
import { createApolloClient } from './apolloClient';

const SECRET = 'K7Q2M9';

function clientAnswering(data: Record<string, unknown>) {
  const link = new ApolloLink(
    () =>
      new Observable<FetchResult>((observer) => {
        observer.next({ data });
        observer.complete();
      }),
  );
  return createApolloClient(link);
}

describe('passwords and the client cache', () => {
  it.each([
    [
      'a regenerated password on a record with an id',
      gql`
        mutation RegenerateCredentials($input: RegenerateCredentialsInput!) {
          regenerateCredentials(input: $input) {
            id
            loginId10
            provisionalPassword
          }
        }
      `,
      {
        regenerateCredentials: {
          __typename: 'GeneratedCredential',
          id: 'stu-1',
          loginId10: '4100000001',
          provisionalPassword: SECRET,
        },
      },
    ],
    [
      'the password of a new teacher beside the teacher record',
      gql`
        mutation CreateTeacherWithCredentials($input: CreateTeacherInput!) {
          createTeacherWithCredentials(input: $input) {
            teacher {
              id
              lastName
            }
            loginId
            provisionalPassword
          }
        }
      `,
      {
        createTeacherWithCredentials: {
          __typename: 'TeacherCredentials',
          teacher: { __typename: 'Teacher', id: 't-1', lastName: 'Kabila' },
          loginId: '5100000001',
          provisionalPassword: SECRET,
        },
      },
    ],
  ])('%s reaches the caller and its update step, never the cache', async (_name, mutation, data) => {
    const client = clientAnswering(data);
    const writes = vi.spyOn(client.cache, 'write');
    const update = vi.fn();
    const result = await client.mutate({ mutation, variables: { input: {} }, update });
    expect(JSON.stringify(result.data)).toContain(SECRET);
    expect(JSON.stringify(update.mock.calls[0]?.[1])).toContain(SECRET);
    expect(JSON.stringify(writes.mock.calls)).not.toContain(SECRET);
    expect(JSON.stringify(client.extract())).not.toContain(SECRET);
  });

  it('caches an ordinary mutation answer as usual', async () => {
    const client = clientAnswering({
      updateTeacher: { __typename: 'Teacher', id: 't-1', lastName: 'Mbuyi' },
    });
    await client.mutate({
      mutation: gql`
        mutation UpdateTeacher {
          updateTeacher {
            id
            lastName
          }
        }
      `,
    });
    expect(client.extract()['Teacher:t-1']).toMatchObject({ lastName: 'Mbuyi' });
  });

  it('keeps the password typed at sign-in out of the cache', async () => {
    const client = clientAnswering({
      loginSchool: {
        __typename: 'AuthPayload',
        accessToken: 'a.b.c',
        user: { __typename: 'User', id: 'u1', role: 'SCHOOL_ADMIN' },
      },
    });
    const writes = vi.spyOn(client.cache, 'write');
    await client.mutate({
      mutation: gql`
        mutation LoginSchool($adminId: String!, $password: String!) {
          loginSchool(input: { adminId: $adminId, password: $password }) {
            accessToken
            user {
              id
              role
            }
          }
        }
      `,
      variables: { adminId: 'adm0001', password: SECRET },
    });
    expect(JSON.stringify(writes.mock.calls)).not.toContain(SECRET);
    expect(client.extract()['User:u1']).toBeUndefined();
  });
});

describe('answers with errors and the client cache', () => {
  const STATS = gql`
    query GetSchoolStats($id: String!) {
      schoolStats(id: $id) {
        totalStudents
      }
    }
  `;
  const refused: FetchResult = {
    data: { schoolStats: null },
    errors: [{ message: 'Statistiques indisponibles' }],
  };
  const good = (n: number): FetchResult => ({
    data: { schoolStats: { __typename: 'SchoolStats', totalStudents: n } },
  });

  function clientReplying(...replies: FetchResult[]) {
    let sent = 0;
    const link = new ApolloLink(
      () =>
        new Observable<FetchResult>((observer) => {
          const reply = replies[Math.min(sent, replies.length - 1)];
          sent += 1;
          observer.next(structuredClone(reply));
          observer.complete();
        }),
    );
    return { client: createApolloClient(link), sent: () => sent };
  }

  it('gives the caller data and errors together, then asks again on a cache-first revisit', async () => {
    const { client, sent } = clientReplying(refused, good(412));
    const first = await client.query({ query: STATS, variables: { id: 's1' } });
    expect(first.data).toEqual({ schoolStats: null });
    expect(first.errors?.[0].message).toBe('Statistiques indisponibles');
    expect(client.readQuery({ query: STATS, variables: { id: 's1' } })).toBeNull();

    const revisit = await client.query({ query: STATS, variables: { id: 's1' } });
    expect(sent()).toBe(2);
    expect(revisit.errors).toBeUndefined();
    expect(revisit.data).toEqual(good(412).data);
  });

  it('keeps the last good answer when a later one comes with errors', async () => {
    const { client, sent } = clientReplying(good(412), refused);
    await client.query({ query: STATS, variables: { id: 's1' } });
    const refetched = await client.query({ query: STATS, variables: { id: 's1' }, fetchPolicy: 'network-only' });
    expect(refetched.errors?.[0].message).toBe('Statistiques indisponibles');
    const revisit = await client.query({ query: STATS, variables: { id: 's1' } });
    expect(sent()).toBe(2);
    expect(revisit.data).toEqual(good(412).data);
  });
});
