import { describe, expect, it } from 'vitest';
import { firstPasswordError, MISMATCH_TEXT, MISSING_SESSION_TEXT } from './passwordRules';

const base = { userId: 'u1', provisionalPassword: 'Provisoire1' };

describe('first-password checks, in order', () => {
  it.each<[string, Partial<Parameters<typeof firstPasswordError>[0]>, string | null]>([
    [
      'no navigation state',
      { userId: undefined, provisionalPassword: undefined, newPassword: 'Valide123' },
      MISSING_SESSION_TEXT,
    ],
    ['no user id, even with a broken password', { userId: '', newPassword: 'x' }, MISSING_SESSION_TEXT],
    [
      'seven characters of every kind',
      { newPassword: 'Abcde12' },
      'Le mot de passe doit contenir au moins 8 caractères',
    ],
    [
      'lower case and digits',
      { newPassword: 'abcdef12' },
      'Le mot de passe doit contenir au moins une majuscule',
    ],
    [
      'only capital is accented',
      { newPassword: 'Éabcdef12' },
      'Le mot de passe doit contenir au moins une majuscule',
    ],
    [
      'upper case and digits',
      { newPassword: 'ABCDEF12' },
      'Le mot de passe doit contenir au moins une minuscule',
    ],
    [
      'only small letter is accented',
      { newPassword: 'ABCDEé12' },
      'Le mot de passe doit contenir au moins une minuscule',
    ],
    [
      'letters of both cases only',
      { newPassword: 'Abcdefgh' },
      'Le mot de passe doit contenir au moins un chiffre',
    ],
    [
      'confirmation differs in case',
      { newPassword: 'Valide123', confirmPassword: 'valide123' },
      MISMATCH_TEXT,
    ],
    ['valid and confirmed', { newPassword: 'Valide123', confirmPassword: 'Valide123' }, null],
  ])('%s', (_name, fields, expected) => {
    const input = { ...base, newPassword: '', confirmPassword: fields.newPassword ?? '', ...fields };
    expect(firstPasswordError(input)).toBe(expected);
  });
});
