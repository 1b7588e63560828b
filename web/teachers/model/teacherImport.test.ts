import { describe, expect, it } from 'vitest';
import { csvTextCells as parseCsv } from '../../app/files/spreadsheetBook';
import { importableRows as rowsToImport, isDroppableImportFile } from '../../app/files/spreadsheetImport';
import {
  buildTeacherImportRows,
  buildTeacherImportTemplate,
  countImportRows,
  splitImportAddress,
  TEACHER_IMPORT_COLUMNS,
} from './teacherImport';

const HEADER =
  'Nom;Post-nom;Prénom;Sexe;Date naissance;Email;Téléphone;Catégorie;Type contrat;Heures max/semaine';
const TODAY = new Date(2025, 5, 1);

function analyse(
  lines: string[],
  existing = [{ firstName: 'Jean', lastName: 'KABILA', email: 'jean@lumiere.cd' }],
) {
  return buildTeacherImportRows(parseCsv([HEADER, ...lines].join('\n')), existing, TODAY);
}

describe('import template', () => {
  it('has the byte-order mark and three lines of 14 fields without a final line feed', () => {
    const text = buildTeacherImportTemplate();
    expect(text.startsWith('\uFEFF')).toBe(true);
    expect(text.endsWith('\n')).toBe(false);
    const lines = text.slice(1).split('\n');
    expect(lines).toHaveLength(3);
    for (const line of lines) expect(line.split(';')).toHaveLength(14);
    expect(lines[0].split(';')).toEqual(TEACHER_IMPORT_COLUMNS.map((c) => c.label));
    expect(lines[1].split(';').slice(0, 2)).toEqual(['(obligatoire)', '(optionnel)']);
  });

  it('reads its own template back, refusing the example line as data', () => {
    const rows = buildTeacherImportRows(parseCsv(buildTeacherImportTemplate()), [], TODAY);
    expect(rows).toHaveLength(1);
    expect(rows[0]).toMatchObject({ rowNumber: 3, status: 'error' });
    expect(rows[0].errors).toEqual([{ field: 'lastName', message: "Ligne d'exemple du modèle" }]);
    expect(rows[0].data).toMatchObject({
      birthDate: '1985-03-15',
      maxHoursPerWeek: 24,
      category: 'ENSEIGNANT_TITULAIRE',
    });
  });

  it.each([
    ['the example as typed', 'MUKENDI;KABASELE;Jean;M;15/03/1985;jean.mukendi@exemple.cd', 'error'],
    ['in other capitals', 'mukendi;;JEAN;M;15/03/1985;Jean.Mukendi@Exemple.cd', 'error'],
    ['a real teacher of that name', 'MUKENDI;KABASELE;Jean;M;15/03/1985;j.mukendi@ecole.cd', 'valid'],
  ])('%s', (_, start, status) => {
    const [row] = analyse([`${start};+243 81234 567;ENSEIGNANT_TITULAIRE;CDI;24`], []);
    expect(row.status).toBe(status);
  });
});

describe('import lines', () => {
  it('gives each line its status and the problems found', () => {
    const rows = analyse([
      'MUKENDI;NGOY;Marie;F;02/03/1990;marie@lumiere.cd;+243 81234 567;ENSEIGNANT_TITULAIRE;CDI;20',
      'nsimba;;Paul;m;1980-02-01;paul@lumiere.cd;+243 82345 678;Enseignant vacataire;vacataire;',
      ';;Rose;X;31/02/1990;rose@;123;PROFESSEUR;CDI;50',
      'KABILA;;Jean;M;01/01/1980;autre@lumiere.cd;+243 81234 567;ENSEIGNANT_TITULAIRE;CDI;',
      'MUKENDI;NGOY;Marie;F;02/03/1990;MARIE@lumiere.cd;+243 81234 567;ENSEIGNANT_TITULAIRE;CDI;20',
    ]);
    expect(rows.map((r) => [r.rowNumber, r.status])).toEqual([
      [2, 'valid'],
      [3, 'warning'],
      [4, 'error'],
      [5, 'duplicate'],
      [6, 'duplicate'],
    ]);
    expect(rows[1].data).toMatchObject({
      lastName: 'NSIMBA',
      gender: 'M',
      birthDate: '1980-02-01',
      category: 'ENSEIGNANT_VACATAIRE',
      contractType: 'VACATAIRE',
    });
    expect(rows[1].warnings).toEqual([{ field: 'postName', message: 'Post-nom non renseigné' }]);
    expect(rows[2].errors.map((e) => e.field)).toEqual([
      'lastName',
      'gender',
      'birthDate',
      'email',
      'phone',
      'category',
      'maxHoursPerWeek',
    ]);
    expect(rows[2].errors[0].message).toBe('Nom obligatoire');
    const counts = countImportRows(rows);
    expect(counts).toEqual({ total: 5, valid: 1, warnings: 1, errors: 1, duplicates: 2 });
    expect(rowsToImport(rows).map((r) => r.rowNumber)).toEqual([2, 3]);
  });

  it('refuses a fixed-term contract, whose end date the template cannot carry', () => {
    const [row] = analyse([
      'LUKUSA;;Eve;F;02/03/1990;eve@lumiere.cd;+243 81234 999;ENSEIGNANT_TITULAIRE;cdd;20',
    ]);
    expect(row.status).toBe('error');
    expect(row.errors).toEqual([
      { field: 'contractType', message: 'La date de fin est requise pour un CDD' },
    ]);
  });

  it('refuses a file without the required columns', () => {
    expect(() => buildTeacherImportRows(parseCsv('Nom;Prénom\nA;B'), [], TODAY)).toThrow(
      /Colonnes manquantes/,
    );
  });

  it('reads quoted CSV cells and comma separators', () => {
    expect(parseCsv('a,"b, c","d ""e"""\r\n1,2,3')).toEqual([
      ['a', 'b, c', 'd "e"'],
      ['1', '2', '3'],
    ]);
  });

  it.each([
    [{ name: 'liste.CSV', type: '' }, false],
    [{ name: 'liste.csv', type: '' }, true],
    [{ name: 'liste', type: 'application/vnd.ms-excel' }, true],
    [{ name: 'photo.png', type: 'image/png' }, false],
  ])('dropped file %j is taken: %s', (file, expected) => {
    expect(isDroppableImportFile(file)).toBe(expected);
  });

  it.each([
    ['12, Av. de la Libération', { streetNumber: '12', streetName: 'Av. de la Libération' }],
    ['Av. Kasa-Vubu', { streetName: 'Av. Kasa-Vubu' }],
    ['', {}],
  ])('address %j', (address, expected) => {
    expect(splitImportAddress(address)).toEqual(expected);
  });
});
