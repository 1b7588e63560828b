import { describe, expect, it } from 'vitest';
import { generatedSince, settleCutRun, type CutRun } from './cutRun';

const card = (id: string, updatedAt: string | null) => ({ id, updatedAt });

describe('a generation run cut by a lost answer', () => {
  it.each([
    ['no card before or after', [], [], false],
    ['the same cards, untouched', [card('1', 'a')], [card('1', 'a')], false],
    ['a new card', [], [card('1', 'a')], true],
    ['a card written again', [card('1', 'a')], [card('1', 'b')], true],
    ['a new card beside the held ones', [card('1', 'a')], [card('1', 'a'), card('2', 'a')], true],
    ['a card gone, none new', [card('1', 'a'), card('2', 'a')], [card('1', 'a')], false],
  ])('with %s, the lost class is generated: %s', (_what, before, after, expected) => {
    expect(generatedSince(before, after)).toBe(expected);
  });

  const run: CutRun<{ id: string }> = {
    key: 'PERIOD|sp-4',
    reason: 'Service injoignable',
    answered: [{ id: 'c1' }],
    refused: [{ id: 'c2' }],
    lost: { id: 'c3' },
    before: [card('9', 'a')],
    unsent: [{ id: 'c4' }],
    verdict: null,
  };

  it.each([
    ['stored', [card('9', 'b')], ['c1', 'c3'], ['c4']],
    ['not stored', [card('9', 'a')], ['c1'], ['c3', 'c4']],
  ])(
    'names the lost class with the generated ones when it was %s',
    (_what, after, generated, notGenerated) => {
      const { verdict } = settleCutRun(run, after);
      expect(verdict?.generated.map((c) => c.id)).toEqual(generated);
      expect(verdict?.notGenerated.map((c) => c.id)).toEqual(notGenerated);
    },
  );
});
