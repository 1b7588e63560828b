import { describe, expect, it } from 'vitest';
import {
  lineValues,
  parseCsv,
  parseXlsx,
  readImportHeader,
  readSpreadsheetCells,
  type ImportColumn,
} from './spreadsheetImport';

const COLUMNS: ImportColumn<'lastName' | 'firstName' | 'email'>[] = [
  { key: 'lastName', label: 'Nom', required: true, example: 'MUKENDI' },
  { key: 'firstName', label: 'Prénom', required: true, example: 'Jean' },
  { key: 'email', label: 'Email', required: false, example: 'jean@exemple.cd' },
];

describe('CSV separator', () => {
  it.each([
    [
      'a;b,c;d\n1;2,3;4',
      ',',
      [
        ['a', 'b,c', 'd'],
        ['1', '2,3', '4'],
      ],
    ],
    [
      'a,b;c,d\n1,2;3,4',
      ';',
      [
        ['a', 'b;c', 'd'],
        ['1', '2;3', '4'],
      ],
    ],
    // A tie goes to the separator of the area's own template.
    [
      'Nom;Prénom,Sexe\nA;B,M',
      ',',
      [
        ['Nom;Prénom', 'Sexe'],
        ['A;B', 'M'],
      ],
    ],
    [
      'Nom;Prénom,Sexe\nA;B,M',
      ';',
      [
        ['Nom', 'Prénom,Sexe'],
        ['A', 'B,M'],
      ],
    ],
    ['Nom\nA;B', ';', [['Nom'], ['A', 'B']]],
    ['Nom\nA;B', ',', [['Nom'], ['A;B']]],
  ] as const)('%j preferring %s', (text, preferred, expected) => {
    expect(parseCsv(text, preferred)).toEqual(expected);
  });
});

describe('header and line values', () => {
  it('finds the header after blank lines, by label or key, ignoring accents, stars and case', () => {
    const header = readImportHeader([[], ['', ''], ['NOM *', 'prenom', 'EMAIL', 'Autre']], COLUMNS);
    expect(header).toEqual({ index: 2, keys: ['lastName', 'firstName', 'email', undefined] });
    expect(lineValues([' MUKENDI ', '', 'x@y.cd', 'ignoré'], header.keys)).toEqual({
      lastName: 'MUKENDI',
      email: 'x@y.cd',
    });
  });

  it.each([
    [[[], ['  ']], 'Le fichier est vide'],
    [[['Email', 'Nom']], 'Colonnes manquantes : Prénom'],
  ])('refuses %j', (cells, message) => {
    expect(() => readImportHeader(cells, COLUMNS)).toThrow(message);
  });
});

describe('reading a chosen file', () => {
  it('refuses the old .xls format and reads CSV text with the preferred separator', async () => {
    await expect(readSpreadsheetCells(new File(['x'], 'Liste.XLS'))).rejects.toThrow(/\.xls n’est pas pris/);
    const csv = { name: 'liste.csv', text: async () => 'Nom\nA;B' } as unknown as File;
    expect(await readSpreadsheetCells(csv, ';')).toEqual([['Nom'], ['A', 'B']]);
  });

  it('fails clearly on a workbook whose directory runs past the end of the file', async () => {
    // A directory entry's signature, then an end record announcing that one entry: the
    // file ends long before the 46 bytes an entry takes.
    const file = new DataView(new ArrayBuffer(4 + 22));
    file.setUint32(0, 0x02014b50, true);
    file.setUint32(4, 0x06054b50, true);
    file.setUint16(4 + 10, 1, true);
    file.setUint32(4 + 16, 0, true);
    await expect(parseXlsx(file.buffer)).rejects.toThrow('Fichier Excel illisible');
  });
});
