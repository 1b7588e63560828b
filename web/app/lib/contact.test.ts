import { describe, expect, it } from 'vitest';
import { EMAIL_PATTERN, PHONE_PATTERN } from './contact';

describe('EMAIL_PATTERN', () => {
  it.each([
    ['contact@institut-lumiere.cd', true],
    ['j.kabongo+ecole@mail.example.org', true],
    ['sans-arobase.cd', false],
    ['deux@@mail.cd', false],
    ['nom@domaine', false],
    ['nom prenom@mail.cd', false],
    ['@mail.cd', false],
    ['', false],
  ])('%j → %s', (text, valid) => {
    expect(EMAIL_PATTERN.test(text)).toBe(valid);
  });
});

describe('PHONE_PATTERN', () => {
  it.each([
    ['+243 812 345 678', true],
    ['0812345678', true],
    ['081-234-567', true],
    ['12345678', false],
    ['+243 81 ABC 5678', false],
    ['243+812345678', false],
    ['', false],
  ])('%j → %s', (text, valid) => {
    expect(PHONE_PATTERN.test(text)).toBe(valid);
  });
});
