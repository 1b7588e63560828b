import { describe, expect, it } from 'vitest';
import type { StudentClassRecord } from '../../types/students';
import {
  countImportStatuses as countImportRows,
  normalizeImportDate,
  parseCsv,
  parseXlsx,
} from '../../../app/files/spreadsheetImport';
import { buildImportRows, buildImportTemplate, findImportClass } from './studentImportFile';

const classes: StudentClassRecord[] = [
  { id: 'c5', name: '5ème Primaire', cycle: 'PRIMAIRE', niveau: '5EME_PRIMAIRE', division: 'A' },
];
const HEADER =
  'Nom,Post-nom,Prénom,Sexe,Date naissance,Lieu naissance,Classe,Motif,Province,École précédente,Adresse';
const today = new Date(2025, 5, 1);

describe('import template', () => {
  it('has the eleven columns in order and one example line, without a final line feed', () => {
    const lines = buildImportTemplate().split('\n');
    expect(lines).toHaveLength(2);
    expect(lines[0]).toBe(HEADER);
    expect(lines[1].split(',')).toHaveLength(11);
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
  ])('date %s', (text, expected) => {
    expect(normalizeImportDate(text)).toBe(expected);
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

// A stored (uncompressed) zip keeps the fixture readable without a compressor.
function storedZip(files: Record<string, string>): ArrayBuffer {
  const enc = new TextEncoder();
  const parts: Uint8Array[] = [];
  const central: Uint8Array[] = [];
  let offset = 0;
  const entries = Object.entries(files);
  for (const [name, text] of entries) {
    const nameBytes = enc.encode(name);
    const data = enc.encode(text);
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    local.setUint32(18, data.length, true);
    local.setUint32(22, data.length, true);
    local.setUint16(26, nameBytes.length, true);
    parts.push(new Uint8Array(local.buffer), nameBytes, data);
    const dir = new DataView(new ArrayBuffer(46));
    dir.setUint32(0, 0x02014b50, true);
    dir.setUint32(20, data.length, true);
    dir.setUint32(24, data.length, true);
    dir.setUint16(28, nameBytes.length, true);
    dir.setUint32(42, offset, true);
    central.push(new Uint8Array(dir.buffer), nameBytes);
    offset += 30 + nameBytes.length + data.length;
  }
  const centralSize = central.reduce((n, p) => n + p.length, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, entries.length, true);
  end.setUint16(10, entries.length, true);
  end.setUint32(12, centralSize, true);
  end.setUint32(16, offset, true);
  const all = [...parts, ...central, new Uint8Array(end.buffer)];
  const out = new Uint8Array(all.reduce((n, p) => n + p.length, 0));
  let at = 0;
  for (const p of all) {
    out.set(p, at);
    at += p.length;
  }
  return out.buffer;
}

describe('xlsx workbook', () => {
  it('reads shared and inline strings, numbers and the file line numbers', async () => {
    const workbook = storedZip({
      'xl/sharedStrings.xml': '<sst><si><t>Nom</t></si><si><r><t>Pré</t></r><r><t>nom</t></r></si></sst>',
      'xl/worksheets/sheet1.xml':
        '<worksheet><sheetData>' +
        '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="s"><v>1</v></c></row>' +
        '<row r="3"><c r="A3" t="inlineStr"><is><t>MUKENDI</t></is></c><c r="C3"><v>40984</v></c></row>' +
        '</sheetData></worksheet>',
    });
    expect(await parseXlsx(workbook)).toEqual([['Nom', '', 'Prénom'], [], ['MUKENDI', '', '40984']]);
  });

  it('fails clearly on a file that is not a workbook', async () => {
    await expect(parseXlsx(new TextEncoder().encode('not a zip at all, sorry').buffer)).rejects.toThrow(
      'Fichier Excel illisible',
    );
  });
});
