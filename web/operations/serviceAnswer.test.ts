import { act, renderHook } from '@testing-library/react';
import { GraphQLError } from 'graphql';
import { describe, expect, it } from 'vitest';
import { useServiceRun } from './discipline/useServiceRun';
import { failureReason, firstServiceError, refusalOf, SERVICE_UNREACHABLE } from './serviceAnswer';

describe('the operations pages read answers through the one runner', () => {
  it.each([
    ['an accepted answer', { data: { createSlot: { id: 's1' } } }, null],
    [
      'a GraphQL error, in its own words',
      { data: null, errors: [new GraphQLError('Créneau déjà pris')] },
      'Créneau déjà pris',
    ],
    ['an error without a message', { data: null, errors: [new GraphQLError('')] }, SERVICE_UNREACHABLE],
    [
      'a refusal inside the data',
      { data: { generateSchedule: { success: false, error: 'Aucun enseignant disponible' } } },
      'Aucun enseignant disponible',
    ],
    [
      'failed rows inside the data',
      { data: { bulk: { failed: 2, errors: ['Ligne 3 invalide'] } } },
      'Ligne 3 invalide',
    ],
  ])('firstServiceError: %s', (_name, answer, expected) => {
    expect(firstServiceError(answer)).toBe(expected);
  });

  it.each([
    ['a transport failure', new TypeError('Failed to fetch'), SERVICE_UNREACHABLE],
    ['a rejection carrying GraphQL errors', { graphQLErrors: [{ message: 'Accès refusé' }] }, 'Accès refusé'],
  ])('failureReason: %s', (_name, failure, expected) => {
    expect(failureReason(failure)).toBe(expected);
  });

  it('refusalOf reads a rejected request and a refusal inside the data', async () => {
    await expect(refusalOf(() => Promise.reject(new TypeError('Failed to fetch')))).resolves.toBe(
      SERVICE_UNREACHABLE,
    );
    await expect(
      refusalOf(() =>
        Promise.resolve({ data: { cancelSanction: { success: false, message: 'Sanction close' } } }),
      ),
    ).resolves.toBe('Sanction close');
    await expect(
      refusalOf(() => Promise.resolve({ data: { cancelSanction: { success: true } } })),
    ).resolves.toBeNull();
  });
});

describe('useServiceRun', () => {
  it('sends one request for two clicks in the same moment, and shows a thrown failure as a refusal', async () => {
    const { result } = renderHook(() => useServiceRun());
    let calls = 0;
    let release!: (value: string | null) => void;
    const request = () => {
      calls += 1;
      return new Promise<string | null>((resolve) => {
        release = resolve;
      });
    };
    let first!: Promise<void>;
    act(() => {
      first = result.current.run(request);
      void result.current.run(request);
    });
    expect(calls).toBe(1);
    await act(async () => {
      release(null);
      await first;
    });
    await act(() => result.current.run(() => Promise.reject(new TypeError('Failed to fetch'))));
    expect(result.current.refusal).toBe(SERVICE_UNREACHABLE);
    expect(result.current.busy).toBe(false);
  });
});
