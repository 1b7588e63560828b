/// <reference types="node" />
// The fixture files are read from disk.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import type { StudentClassRecord } from '../../types/students';
import { csvTextCells as parseCsv } from '../../../app/files/spreadsheetBook';
import {
  countImportStatuses as countImportRows,
  normalizeImportDate,
  readSpreadsheetCells,
} from '../../../app/files/spreadsheetImport';
import {
  buildImportRows,
  buildImportTemplate,
  findImportClass,
  STUDENT_IMPORT_COLUMNS,
} from './studentImportFile';

const classes: StudentClassRecord[] = [
  { id: 'c5', name: '5ème Primaire', cycle: 'PRIMAIRE', niveau: '5EME_PRIMAIRE', division: 'A' },
];
const HEADER =
  'Nom,Post-nom,Prénom,Sexe,Date naissance,Lieu naissance,Classe,Motif,Province,École précédente,Adresse';
const today = new Date(2025, 5, 1);

describe('import template', () => {
  it('is CSV a French spreadsheet opens in columns: a BOM, ";" between the eleven cells', () => {
    const text = buildImportTemplate();
    expect(text.startsWith('\uFEFF')).toBe(true);
    const lines = text.slice(1).split('\n');
    expect(lines).toEqual([HEADER.split(',').join(';'), expect.any(String)]);
    expect(lines[1].split(';')).toHaveLength(11);
  });
});

describe('reading cells', () => {
  it('reads quoted CSV cells and French semicolon files', () => {
    expect(parseCsv('\uFEFFa,"b, ""c""",d\r\n1,2,3\n')).toEqual([
      ['a', 'b, "c"', 'd'],
      ['1', '2', '3'],
    ]);
    expect(parseCsv('Nom;Prénom\nX;"Y\nZ"')).toEqual([
      ['Nom', 'Prénom'],
      ['X', 'Y\nZ'],
    ]);
  });

  it.each([
    ['15/03/2012', '2012-03-15'],
    ['2012-03-15', '2012-03-15'],
    ['5/3/2012', '2012-03-05'],
    ['40983', '2012-03-15'],
    ['31/02/2012', undefined],
    ['hier', undefined],
    // Two-digit years, as a spreadsheet set to French writes its CSV: never in the future.
    ['12/05/14', '2014-05-12'],
    ['01/09/25', '2025-09-01'],
    ['01/09/30', '1930-09-01'],
  ])('date %s', (text, expected) => {
    expect(normalizeImportDate(text, today)).toBe(expected);
  });
});

describe('checking rows', () => {
  const csv = (lines: string[]) => parseCsv([HEADER, ...lines].join('\n'));

  it('gives each filled line its file line, its statuses and messages', () => {
    const rows = buildImportRows(
      csv([
        'mukendi,,Jean,m,15/03/2012,Kinshasa,5ème primaire,nouveau,Kinshasa,,',
        '',
        'KALALA,,Marie,F,01/01/2013,Goma,6ème Primaire,NOUVEAU,,,',
        'TSHIBANDA,,Paul,X,01/01/2013,Goma,5ème Primaire,AUTRE,,,',
        'MBALA,,Ada,F,01/01/2013,Goma,5ème Primaire,TRANSFERT,Atlantide,,',
        'LUKUSA,,Eve,F,02/02/2014,Goma,5ème Primaire,NOUVEAU,,,',
        'MUKENDI,,Jean,M,15/03/2012,Kinshasa,5ème Primaire,NOUVEAU,,,',
      ]),
      classes,
      [{ firstName: 'Eve', lastName: 'Lukusa', birthDate: '2014-02-02T00:00:00.000Z' }],
      today,
    );
    expect(rows.map((r) => [r.rowNumber, r.status])).toEqual([
      [2, 'valid'],
      [4, 'error'],
      [5, 'error'],
      [6, 'warning'],
      [7, 'duplicate'],
      [8, 'duplicate'],
    ]);
    expect(rows[0].data).toMatchObject({
      lastName: 'MUKENDI',
      gender: 'M',
      birthDate: '2012-03-15',
      entryMotif: 'NOUVEAU',
      rowNumber: 2,
    });
    expect(rows[1].errors.map((e) => e.field)).toEqual(['Classe']);
    expect(rows[2].errors.map((e) => e.field)).toEqual(['Sexe', 'Motif']);
    expect(rows[3].warnings.map((e) => e.field)).toEqual(['Province']);
    expect(rows[3].data.provinceOrigine).toBeUndefined();
    expect(rows[0].data.provinceOrigine).toBe('Kinshasa');
    expect(countImportRows(rows)).toEqual({ total: 6, valid: 1, warning: 1, error: 2, duplicate: 2 });
  });

  it('refuses a file without the required columns, and reports empty required cells', () => {
    expect(() => buildImportRows(parseCsv('Nom,Prénom\nA,B'), classes, [], today)).toThrow(
      /Colonnes manquantes/,
    );
    const [row] = buildImportRows(csv([',,Jean,M,01/01/2030,,5ème Primaire,NOUVEAU,,,']), classes, [], today);
    expect(row.status).toBe('error');
    expect(row.errors.map((e) => e.field)).toEqual(['Nom', 'Lieu naissance', 'Date naissance']);
  });
});

describe('finding the class of a row', () => {
  it('takes the open class of that name, never an archived one of a past year', () => {
    const years: StudentClassRecord[] = [
      {
        id: 'old',
        name: '6ème Primaire A',
        cycle: 'PRIMAIRE',
        niveau: '6EME_PRIMAIRE',
        division: 'A',
        isActive: false,
      },
      {
        id: 'new',
        name: '6ème Primaire A',
        cycle: 'PRIMAIRE',
        niveau: '6EME_PRIMAIRE',
        division: 'A',
        isActive: true,
      },
      {
        id: 'gone',
        name: '6ème Primaire B',
        cycle: 'PRIMAIRE',
        niveau: '6EME_PRIMAIRE',
        division: 'B',
        isActive: false,
      },
    ];
    expect(findImportClass('6ème primaire a', years)?.id).toBe('new');
    expect(findImportClass('6ème Primaire B', years)).toBeUndefined();
    expect(findImportClass('5ème Primaire', classes)?.id).toBe('c5');
  });
});

// Small files as spreadsheets and Excel on Windows write them.
const asFile = (bytes: Uint8Array, name: string) =>
  ({ name, arrayBuffer: async () => Uint8Array.from(bytes).buffer }) as unknown as File;
const fixture = (name: string) => asFile(readFileSync(`${__dirname}/__fixtures__/${name}`), name);

describe('reading a chosen file', () => {
  it.each([
    // Line 2 of the workbooks is empty: the rows keep the sheet's line numbers. Their first
    // pupil's birth date is a date cell, read as its day number.
    ['eleves.xlsx', [3, 4]],
    ['eleves.xls', [3, 4]],
    ['eleves-utf8-bom.csv', [2, 3]],
    ['eleves-windows-1252.csv', [2, 3]],
  ])('%s gives two valid pupils with their accents', async (name, lines) => {
    const rows = buildImportRows(await readSpreadsheetCells(fixture(name)), classes, [], today);
    expect(rows.map((r) => [r.rowNumber, r.status])).toEqual([
      [lines[0], 'valid'],
      [lines[1], 'valid'],
    ]);
    expect(rows.map((r) => [r.data.firstName, r.data.birthDate, r.data.birthPlace])).toEqual([
      ['Émilie', '2012-03-15', 'Lubumbashi'],
      ['Hélène', '2013-04-02', 'Mbanza-Ngungu'],
    ]);
    expect(rows[0].data.postName).toBe('KAPINGA');
  });

  it.each(['eleves-libreoffice.xls', 'eleves-libreoffice.xlsx', 'eleves-libreoffice-windows-1252.csv'])(
    '%s, written by LibreOffice, is read whole with its dates and accents',
    async (name) => {
      const sixth = [{ ...classes[0], id: 'c6', name: '6ème Primaire A', niveau: '6EME_PRIMAIRE' }];
      const rows = buildImportRows(await readSpreadsheetCells(fixture(name), ';'), sixth, [], today);
      expect(rows.map((r) => [r.rowNumber, r.status])).toEqual([
        [2, 'valid'],
        [3, 'valid'],
        [4, 'valid'],
      ]);
      expect(rows.map((r) => [r.data.lastName, r.data.firstName, r.data.birthDate])).toEqual([
        ['TSHIBANGU', 'Élodie', '2014-05-12'],
        ['KABONGO', 'Noël', '2013-09-01'],
        ['MUTOMBO', 'Françoise', '2014-02-28'],
      ]);
      expect(rows[0].data.previousSchool).toBe('EP Sacré-Cœur');
      expect(rows[0].data.provinceOrigine).toBe('Kasaï Central');
    },
  );

  it('refuses the template example line left in the file', () => {
    const example = STUDENT_IMPORT_COLUMNS.map((c) => c.example).join(',');
    const rows = buildImportRows(
      parseCsv([HEADER, example, 'MUKENDI,KABASELE,Jean,M,02/02/2012,Goma,5ème Primaire,NOUVEAU'].join('\n')),
      classes,
      [],
      today,
    );
    expect(rows.map((r) => r.status)).toEqual(['error', 'valid']);
    expect(rows[0].errors).toContainEqual({ field: 'Nom', message: "Ligne d'exemple du modèle" });
  });

  it('reads a sheet declaring a million lines by its filled cells, and refuses one past 3,000 lines', async () => {
    const cells = await readSpreadsheetCells(fixture('etendue-declaree.xlsx'), ';');
    expect(cells).toHaveLength(4);
    expect(cells.every((line) => line.length <= 11)).toBe(true);

    const XLSX = await import('@e965/xlsx');
    const pupil = ['MBUYI', '', 'Émilie', 'F', '15/03/2012', 'Goma', '5ème Primaire', 'NOUVEAU'];
    const sheet = XLSX.utils.aoa_to_sheet([HEADER.split(','), ...Array.from({ length: 3000 }, () => pupil)]);
    const book = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(book, sheet, 'Élèves');
    const long = new Uint8Array(XLSX.write(book, { type: 'array', bookType: 'xlsx' }) as ArrayBuffer);
    await expect(readSpreadsheetCells(asFile(long, 'long.xlsx'))).rejects.toThrow(
      'Fichier trop long : 3 000 lignes au plus',
    );
  });

  it.each([
    ['endommage.xlsx', 'a workbook cut short'],
    ['faux.xlsx', 'text under a workbook name'],
    ['faux.xls', 'text under an old workbook name'],
  ])('%s (%s) is "Fichier Excel illisible"', async (name) => {
    const file =
      name === 'endommage.xlsx' ? fixture(name) : asFile(new TextEncoder().encode('Nom,Prénom\nA,B'), name);
    await expect(readSpreadsheetCells(file)).rejects.toThrow('Fichier Excel illisible');
  });
});
