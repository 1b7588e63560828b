import { describe, expect, it } from 'vitest';
import { foldForMatch, nameInitials, plural, withoutAccents } from './text';

describe('withoutAccents and foldForMatch', () => {
  it.each([
    ['Éducation Physique', 'Education Physique', 'education physique'],
    ['  Français ', '  Francais ', 'francais'],
    ['Géographie-Histoire', 'Geographie-Histoire', 'geographie-histoire'],
    ['NOËL', 'NOEL', 'noel'],
    // Written with a combining accent already (as some programs save it).
    ['Cre\u0301ation', 'Creation', 'creation'],
    ['', '', ''],
  ])('%j', (text, bare, folded) => {
    expect(withoutAccents(text)).toBe(bare);
    expect(foldForMatch(text)).toBe(folded);
  });

  it('makes the same name typed two ways compare equal', () => {
    expect(foldForMatch('Mathématiques')).toBe(foldForMatch(' MATHEMATIQUES'));
  });
});

describe('nameInitials', () => {
  it.each([
    ['Jean', 'Kabongo', 'JK'],
    ['élodie', 'ilunga', 'ÉI'],
    ['Jean', null, 'J'],
    [undefined, 'Mbala', 'M'],
    ['', '', ''],
    // A letter outside the basic plane stays whole.
    ['𝒜nne', 'Kasa', '𝒜K'],
  ])('%j %j → %j', (first, last, expected) => {
    expect(nameInitials(first, last)).toBe(expected);
  });
});

describe('plural', () => {
  it.each([
    [0, 'seconde', undefined, 'seconde'],
    [1, 'classe', undefined, 'classe'],
    [2, 'élève', undefined, 'élèves'],
    [59, 'seconde', undefined, 'secondes'],
    [1, 'matière créée', 'matières créées', 'matière créée'],
    [3, 'matière créée', 'matières créées', 'matières créées'],
    [2, '', 's', 's'],
  ])('%i %j → %j', (count, one, many, expected) => {
    expect(plural(count, one, many)).toBe(expected);
  });
});
