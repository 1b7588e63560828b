import { describe, expect, it } from 'vitest';
import { csvCell, quotedCsvCell } from './csvCells';

describe('CSV cells', () => {
  it.each([
    ['plain text', 'Kabongo', 'Kabongo', '"Kabongo"'],
    [
      'a formula',
      '=HYPERLINK("http://x","y")',
      `"'=HYPERLINK(""http://x"",""y"")"`,
      `"'=HYPERLINK(""http://x"",""y"")"`,
    ],
    ['a leading plus', '+243 81', "'+243 81", `"'+243 81"`],
    ['a leading minus', '-2+3', "'-2+3", `"'-2+3"`],
    ['a leading at sign', '@SUM(A1)', "'@SUM(A1)", `"'@SUM(A1)"`],
    ['a leading tab', '\t=1', "'\t=1", `"'\t=1"`],
    ['a separator', 'Kinshasa; Gombe', '"Kinshasa; Gombe"', '"Kinshasa; Gombe"'],
    ['a comma', 'Mbala, Ada', '"Mbala, Ada"', '"Mbala, Ada"'],
    ['an inner quote', 'dit "Jo"', '"dit ""Jo"""', '"dit ""Jo"""'],
    ['a line break', 'a\nb', '"a\nb"', '"a\nb"'],
    ['an equals sign inside', 'a=b', 'a=b', '"a=b"'],
    ['empty', '', '', '""'],
  ])('%s', (_case, value, minimal, quoted) => {
    expect(csvCell(value)).toBe(minimal);
    expect(quotedCsvCell(value)).toBe(quoted);
  });

  it('writes an absent value as an empty quoted cell', () => {
    expect(quotedCsvCell(null)).toBe('""');
    expect(quotedCsvCell(undefined)).toBe('""');
  });
});
