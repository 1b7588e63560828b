import { act, renderHook } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useOutcomeRunner } from './useOutcomeRunner';

describe('useOutcomeRunner', () => {
  it('runs one request at a time and keeps the refusal', async () => {
    const { result } = renderHook(() => useOutcomeRunner());
    let release!: (value: { data: unknown; errors?: { message: string }[] }) => void;
    const pending = new Promise<{ data: unknown; errors?: { message: string }[] }>((resolve) => {
      release = resolve;
    });
    let first!: Promise<unknown>;
    let second!: Promise<unknown>;
    act(() => {
      first = result.current.run(() => pending as never);
      second = result.current.run(() => Promise.resolve({ data: {} }));
    });
    expect(result.current.busy).toBe(true);
    await expect(second).resolves.toBeNull();
    await act(async () => {
      release({ data: null, errors: [{ message: 'Refusé' }] });
      await first;
    });
    expect(result.current.busy).toBe(false);
    expect(result.current.reason).toBe('Erreur: Refusé');
    await act(async () => {
      await result.current.run(() => Promise.resolve({ data: { ok: true } }));
    });
    expect(result.current.reason).toBeNull();
  });
});
