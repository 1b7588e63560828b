import { afterEach, describe, expect, it } from 'vitest';
import { entryAddress } from './entryAddress';

describe('entryAddress', () => {
  afterEach(() => localStorage.clear());

  it.each<[string, Record<string, string>, string]>([
    ['nothing stored', {}, '/login'],
    ['an empty token', { token: '' }, '/login'],
    ['a user without a token', { user: '{"id":"u1","role":"SCHOOL_ADMIN"}' }, '/login'],
    ['a stored session', { token: 'stored.jwt', user: '{"id":"u1","role":"SCHOOL_ADMIN"}' }, '/dashboard'],
  ])('%s leads to %s', (_what, stored, address) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    expect(entryAddress()).toBe(address);
  });
});
