import { describe, expect, it } from 'vitest';
import { decodePunycodeLabel, formatEmailForDisplay } from './emailDisplay';

describe('decodePunycodeLabel', () => {
  it.each([
    ['xn--mnchen-3ya', 'münchen'],
    ['xn--bcher-kva', 'bücher'],
    ['xn--cole-9oa', 'école'],
    // Without basic code points the whole label is encoded.
    ['xn--egbpdaj6bu4bxfgehfvwxn', 'ليهمابتكلموشعربي؟'],
    ['xn--ihqwcrb4cv8a8dqg056pqjye', '他们为什么不说中文'],
    // Only the last "-" ends the basic code points.
    ['xn---abc-epa', '-abcé'],
    ['xn--abc-', 'abc'],
  ])('%s → %s', (label, text) => {
    expect(decodePunycodeLabel(label)).toBe(text);
  });

  // A "-" in first place delimits nothing, so it is read as a (bad) digit.
  it.each(['xn--a!b', 'xn---9ca', 'xn--zzzzzzzzzzzzzzzzzzzz', 'xn--é-xyz'])('rejects %s', (label) => {
    expect(() => decodePunycodeLabel(label)).toThrow();
  });
});

describe('formatEmailForDisplay', () => {
  it.each([
    ['', ''],
    ['sans-arobase', 'sans-arobase'],
    ['direction@lumiere.cd', 'direction@lumiere.cd'],
    ['direction@xn--cole-9oa.cd', 'direction@école.cd'],
    ['info@mail.xn--mnchen-3ya.de', 'info@mail.münchen.de'],
    // Split at the last at sign.
    ['"a@b"@xn--bcher-kva.ch', '"a@b"@bücher.ch'],
    // Not valid Punycode: shown as stored.
    ['contact@xn--a!b.cd', 'contact@xn--a!b.cd'],
    ['contact@xn--zzzzzzzzzzzzzzzzzzzz.cd', 'contact@xn--zzzzzzzzzzzzzzzzzzzz.cd'],
  ])('%s is shown as %s', (email, shown) => {
    expect(formatEmailForDisplay(email)).toBe(shown);
  });
});
