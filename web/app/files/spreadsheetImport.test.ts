import { describe, expect, it } from 'vitest';
import { csvTextCells as parseCsv } from './spreadsheetBook';
import { lineValues, readImportHeader, readSpreadsheetCells, type ImportColumn } from './spreadsheetImport';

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
  it('reads CSV text with the preferred separator', async () => {
    const bytes = new TextEncoder().encode('Nom\nA;B');
    const csv = { name: 'liste.csv', arrayBuffer: async () => bytes.buffer } as unknown as File;
    expect(await readSpreadsheetCells(csv, ';')).toEqual([['Nom'], ['A', 'B']]);
  });
});
