import { ApolloClient, ApolloLink, InMemoryCache, Observable, type FetchResult } from '@apollo/client';
import { ApolloProvider } from '@apollo/client/react';
import { GraphQLError } from 'graphql';
import { act, renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { beforeEach, describe, expect, it } from 'vitest';
import { runSessionEndCleanups } from '../../../app/session/sessionEnd';
import type { ParentRow } from '../api/parentOperations';
import { forgetKeptParents, useParents } from './useParents';

const row = (id: string, lastName: string): ParentRow =>
  ({
    __typename: 'Parent',
    id,
    firstName: `Prénom ${id}`,
    lastName,
    phone: null,
    studentLinks: [
      {
        __typename: 'ParentStudentLink',
        id: `l-${id}`,
        relationship: 'PERE',
        student: {
          __typename: 'Student',
          id: `s-${id}`,
          firstName: 'Enfant',
          lastName,
          studentCode: `EL-${id}`,
          class: null,
        },
      },
    ],
  }) as unknown as ParentRow;

/** A client whose service answers each request with the next of `answers`, and counts them. */
function serviceClient(answers: FetchResult[]) {
  const asked: string[] = [];
  const link = new ApolloLink(
    (operation) =>
      new Observable((observer) => {
        asked.push(String(operation.variables.schoolId));
        const answer = answers.shift();
        if (!answer) observer.error(new Error('no answer left'));
        else {
          observer.next(answer);
          observer.complete();
        }
      }),
  );
  const client = new ApolloClient({ link, cache: new InMemoryCache() });
  const wrapper = ({ children }: { children: ReactNode }) => (
    <ApolloProvider client={client}>{children}</ApolloProvider>
  );
  return { client, asked, wrapper };
}

const answer = (rows: ParentRow[]): FetchResult => ({ data: { parents: rows } });

beforeEach(() => {
  runSessionEndCleanups();
});

describe('useParents', () => {
  it('asks once a session: a later visit shows the kept rows without asking again', async () => {
    const { asked, wrapper, client } = serviceClient([answer([row('p1', 'KABILA')])]);
    const first = renderHook(() => useParents({ schoolId: 'sch-a' }), { wrapper });
    expect(first.result.current.loading).toBe(true);
    await waitFor(() => expect(first.result.current.parents.map((p) => p.id)).toEqual(['p1']));
    expect(first.result.current.loading).toBe(false);
    first.unmount();

    const again = renderHook(() => useParents({ schoolId: 'sch-a' }), { wrapper });
    // Drawn from the first render, with nothing asked.
    expect(again.result.current.loading).toBe(false);
    expect(again.result.current.parents.map((p) => p.lastName)).toEqual(['KABILA']);
    expect(asked).toEqual(['sch-a']);
    // The rows stay out of the client's normalised cache.
    expect(Object.keys(client.cache.extract()).filter((k) => k.startsWith('Parent:'))).toEqual([]);
  });

  it.each([
    ['the session ends', () => runSessionEndCleanups()],
    ['a parent was created elsewhere', () => forgetKeptParents('sch-a')],
  ])('asks again once %s', async (_case, forget) => {
    const { asked, wrapper } = serviceClient([answer([row('p1', 'KABILA')]), answer([row('p2', 'AMISI')])]);
    const first = renderHook(() => useParents({ schoolId: 'sch-a' }), { wrapper });
    await waitFor(() => expect(first.result.current.parents).toHaveLength(1));
    first.unmount();
    forget();
    const again = renderHook(() => useParents({ schoolId: 'sch-a' }), { wrapper });
    expect(again.result.current.parents).toEqual([]);
    await waitFor(() => expect(again.result.current.parents.map((p) => p.id)).toEqual(['p2']));
    expect(asked).toEqual(['sch-a', 'sch-a']);
  });

  it('keeps another school apart and asks for it', async () => {
    const { asked, wrapper } = serviceClient([answer([row('p1', 'KABILA')]), answer([row('p9', 'TSHALA')])]);
    const view = renderHook(({ schoolId }) => useParents({ schoolId }), {
      wrapper,
      initialProps: { schoolId: 'sch-a' },
    });
    await waitFor(() => expect(view.result.current.parents).toHaveLength(1));
    view.rerender({ schoolId: 'sch-b' });
    // Never the first school's rows under the second.
    expect(view.result.current.parents).toEqual([]);
    await waitFor(() => expect(view.result.current.parents.map((p) => p.id)).toEqual(['p9']));
    expect(asked).toEqual(['sch-a', 'sch-b']);
  });

  it('shows a refusal, keeps nothing of it, and the next visit asks again', async () => {
    const { asked, wrapper } = serviceClient([
      { errors: [new GraphQLError('Accès refusé')] },
      answer([row('p1', 'KABILA')]),
    ]);
    const first = renderHook(() => useParents({ schoolId: 'sch-a' }), { wrapper });
    await waitFor(() => expect(first.result.current.error?.message).toMatch('Accès refusé'));
    expect(first.result.current.loading).toBe(false);
    expect(first.result.current.parents).toEqual([]);
    first.unmount();
    const again = renderHook(() => useParents({ schoolId: 'sch-a' }), { wrapper });
    await waitFor(() => expect(again.result.current.parents).toHaveLength(1));
    expect(again.result.current.error).toBeUndefined();
    expect(asked).toEqual(['sch-a', 'sch-a']);
  });

  it('refetch replaces the rows without a loading state, and a failed one keeps them on screen', async () => {
    const { wrapper } = serviceClient([answer([row('p1', 'KABILA')]), answer([row('p1', 'KABILA-MBUYI')])]);
    const view = renderHook(() => useParents({ schoolId: 'sch-a' }), { wrapper });
    await waitFor(() => expect(view.result.current.parents).toHaveLength(1));
    let refresh!: Promise<void>;
    act(() => {
      refresh = view.result.current.refetch();
    });
    expect(view.result.current.loading).toBe(false);
    await act(() => refresh);
    expect(view.result.current.parents[0].lastName).toBe('KABILA-MBUYI');
    // The service has no answer left: the refresh fails, the rows stay.
    await act(async () => {
      await expect(view.result.current.refetch()).rejects.toThrow();
    });
    expect(view.result.current.error).toBeDefined();
    expect(view.result.current.parents[0].lastName).toBe('KABILA-MBUYI');
  });

  it('asks nothing while skipped', () => {
    const { asked, wrapper } = serviceClient([]);
    const view = renderHook(() => useParents({ schoolId: 'sch-a', skip: true }), { wrapper });
    expect(view.result.current.loading).toBe(false);
    expect(asked).toEqual([]);
  });
});
