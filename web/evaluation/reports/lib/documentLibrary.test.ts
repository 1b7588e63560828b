import { afterEach, describe, expect, it, vi } from 'vitest';
import type { GeneratedDocument } from '../api/reportOperations';
import {
  csvFileName,
  documentsCsv,
  documentsInput,
  exportDocumentsCsv,
  formatDocumentDate,
  monthActivityHeading,
  pageNumbers,
  pageRangeText,
} from './documentLibrary';

const doc = (fields: Partial<GeneratedDocument>): GeneratedDocument =>
  ({
    id: 'd1',
    type: 'REPORT_CARD_CLASSIC',
    documentNumber: 'BUL-2024-0001',
    studentName: 'Kabila Grâce',
    className: '7EME A',
    termName: '1er Trimestre',
    academicYear: '2024-2025',
    status: 'GENERATED',
    sentViaNolka: false,
    createdAt: '2025-03-14T10:00:00',
    generatedBy: 'admin@lumiere.cd',
    ...fields,
  }) as GeneratedDocument;

describe('documentsInput', () => {
  it.each([
    [
      'no filter',
      { page: 1, type: 'all', status: 'all', search: '' },
      { page: 1, limit: 20, sortBy: 'createdAt', sortOrder: 'desc' },
    ],
    [
      'every filter, search kept as typed',
      { page: 3, type: 'CERTIFICATE_SUCCESS', status: 'SENT', search: ' kab ' },
      {
        page: 3,
        limit: 20,
        type: 'CERTIFICATE_SUCCESS',
        status: 'SENT',
        search: ' kab ',
        sortBy: 'createdAt',
        sortOrder: 'desc',
      },
    ],
  ])('%s', (_label, query, expected) => {
    // Same keys in the same order: a filter set to "all" is left out, never sent as null.
    expect(Object.entries(documentsInput(query))).toEqual(Object.entries(expected));
  });
});

describe('paging bar', () => {
  it.each([
    [1, 3, [1, 2, 3]],
    [3, 5, [1, 2, 3, 4, 5]],
    [1, 10, [1, 2, 3, 4, 5]],
    [3, 10, [1, 2, 3, 4, 5]],
    [4, 10, [2, 3, 4, 5, 6]],
    [5, 10, [3, 4, 5, 6, 7]],
    [8, 10, [6, 7, 8, 9, 10]],
    [10, 10, [6, 7, 8, 9, 10]],
    [1, 1, [1]],
  ])('page %i of %i shows %j', (page, pages, expected) => {
    expect(pageNumbers(page, pages)).toEqual(expected);
  });

  it.each([
    [1, 45, 'Affichage 1 - 20 sur 45 documents'],
    [2, 45, 'Affichage 21 - 40 sur 45 documents'],
    [3, 45, 'Affichage 41 - 45 sur 45 documents'],
  ])('range of page %i of %i documents', (page, total, text) => {
    expect(pageRangeText(page, total)).toBe(text);
  });
});

// jsdom's Blob has no arrayBuffer(); its FileReader reads one.
const readBytes = (blob: Blob) =>
  new Promise<ArrayBuffer>((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as ArrayBuffer);
    reader.onerror = () => reject(reader.error);
    reader.readAsArrayBuffer(blob);
  });

describe('CSV export', () => {
  afterEach(() => vi.useRealTimers());

  it('writes an unquoted header and ten quoted values per document, without a final line end', () => {
    const text = documentsCsv([
      doc({}),
      doc({
        id: 'd2',
        type: 'LETTER_CIRCULAR',
        studentName: null,
        className: null,
        termName: null,
        academicYear: null,
        sentViaNolka: true,
        status: 'SENT',
      }),
      doc({ id: 'd3', studentName: 'Mbuyi "Jo"', status: 'ODD' }),
    ]);
    const lines = text.split('\n');
    expect(lines).toEqual([
      'Numéro;Type;Élève;Classe;Période;Année;Statut;Envoyé via Nolka;Date création;Généré par',
      '"BUL-2024-0001";"Bulletin";"Kabila Grâce";"7EME A";"1er Trimestre";"2024-2025";"Généré";"Non";"14/03/2025";"admin@lumiere.cd"',
      '"BUL-2024-0001";"LETTER_CIRCULAR";"";"";"";"";"Envoyé";"Oui";"14/03/2025";"admin@lumiere.cd"',
      '"BUL-2024-0001";"Bulletin";"Mbuyi ""Jo""";"7EME A";"1er Trimestre";"2024-2025";"ODD";"Non";"14/03/2025";"admin@lumiere.cd"',
    ]);
    expect(text.endsWith('\n')).toBe(false);
    expect(text).not.toContain('\r');
  });

  it('names the file after the UTC date', () => {
    expect(csvFileName(new Date('2025-03-14T23:30:00Z'))).toBe('documents_2025-03-14.csv');
  });

  it('hands a UTF-8 file with a byte-order mark to the download and releases its address after a delay', async () => {
    const blobs: Blob[] = [];
    const create = vi.spyOn(URL, 'createObjectURL').mockImplementation((blob) => {
      blobs.push(blob as Blob);
      return 'blob:csv';
    });
    const revoke = vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    const downloads: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      downloads.push(this.download);
    });

    vi.useFakeTimers({ toFake: ['setTimeout'] });
    exportDocumentsCsv([doc({})]);

    expect(create).toHaveBeenCalledOnce();
    // The engine reads the address after the click: it is released only later.
    expect(revoke).not.toHaveBeenCalled();
    vi.runAllTimers();
    vi.useRealTimers();
    expect(revoke).toHaveBeenCalledWith('blob:csv');
    expect(downloads).toEqual([expect.stringMatching(/^documents_\d{4}-\d{2}-\d{2}\.csv$/)]);
    expect(blobs[0].type).toBe('text/csv;charset=utf-8;');
    const bytes = new Uint8Array(await readBytes(blobs[0]));
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder().decode(bytes.slice(3))).toBe(documentsCsv([doc({})]));
  });

  it('writes nothing for an empty page', () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    const create = vi.spyOn(URL, 'createObjectURL');
    exportDocumentsCsv([]);
    expect(alert).toHaveBeenCalledWith('Aucun document à exporter');
    expect(create).not.toHaveBeenCalled();
  });
});

describe('display helpers', () => {
  it.each([
    ['2025-03-14T10:00:00', '14/03/2025'],
    ['', ''],
    ['not a date', ''],
  ])('creation date %j shows as %j', (value, shown) => {
    expect(formatDocumentDate(value)).toBe(shown);
  });

  it('names the month of the record, else the current one', () => {
    expect(monthActivityHeading({ id: 's', schoolId: 'x', currentMonth: 3, currentYear: 2025 })).toBe(
      'Activité du mois - mars 2025',
    );
    expect(monthActivityHeading(null, new Date(2024, 11, 5))).toBe('Activité du mois - décembre 2024');
  });
});
