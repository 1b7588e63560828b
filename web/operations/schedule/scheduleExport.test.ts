import { afterEach, describe, expect, it, vi } from 'vitest';
import { buildScheduleCsv, downloadScheduleCsv, scheduleCsvFileName } from './scheduleExport';
import { makeSlot } from './test/fixtures';

describe('buildScheduleCsv', () => {
  it('orders by day rank then row, keeps ties in the service order, quotes every field', () => {
    const csv = buildScheduleCsv([
      makeSlot({ id: '1', day: 'MARDI', slotNumber: 2, subjectName: 'Tue-2' }),
      makeSlot({ id: '2', day: 'LUNDI', slotNumber: 3, subjectName: 'Mon-3' }),
      makeSlot({ id: '3', day: 'DIMANCHE', slotNumber: 9, subjectName: 'Other' }),
      makeSlot({ id: '4', day: 'LUNDI', slotNumber: 3, subjectName: 'Mon-3 second' }),
      makeSlot({ id: '5', day: 'LUNDI', slotNumber: 1, subjectName: 'Mon-1' }),
    ]);
    const lines = csv.split('\n');
    expect(lines[0]).toBe(
      '"Jour";"Créneau";"Heure début";"Heure fin";"Classe";"Matière";"Code matière";"Enseignant";"Salle";"Type";"Semaine"',
    );
    expect(lines.slice(1).map((line) => line.split(';')[5])).toEqual([
      '"Other"',
      '"Mon-1"',
      '"Mon-3"',
      '"Mon-3 second"',
      '"Tue-2"',
    ]);
    // An unknown day keeps its value; no line feed after the last record.
    expect(lines[1].startsWith('"DIMANCHE";"9"')).toBe(true);
    expect(csv.endsWith('\n')).toBe(false);
  });

  it('writes empty fields, week texts and doubled quotes', () => {
    const csv = buildScheduleCsv([
      makeSlot({
        id: '1',
        className: '7EB "A"',
        subjectName: null,
        subjectCode: null,
        teacherName: null,
        roomName: null,
        weekType: 'B',
        type: 'EXAMEN',
      }),
      makeSlot({ id: '2', slotNumber: 2, weekType: 'BOTH' }),
    ]);
    const [, first, second] = csv.split('\n');
    expect(first).toBe('"Lundi";"1";"07:30";"08:20";"7EB ""A""";"";"";"";"";"EXAMEN";"Semaine B"');
    expect(second.endsWith('"COURS";"Toutes"')).toBe(true);
  });
});

describe('the CSV file', () => {
  afterEach(() => vi.restoreAllMocks());

  it('names the file after the view, or "complet", and the UTC date', () => {
    const late = new Date('2025-03-04T23:30:00-02:00');
    expect(scheduleCsvFileName(null, late)).toBe('emploi-du-temps-complet-2025-03-05.csv');
    expect(scheduleCsvFileName('7EB A', late)).toBe('emploi-du-temps-7EB A-2025-03-05.csv');
  });

  it('downloads a UTF-8 text with a byte-order mark and releases its address after a delay', async () => {
    const blobs: Blob[] = [];
    const create = vi.fn((blob: Blob) => {
      blobs.push(blob);
      return 'blob:csv';
    });
    const revoke = vi.fn();
    Object.assign(URL, { createObjectURL: create, revokeObjectURL: revoke });
    let downloaded = '';
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      downloaded = this.download;
    });
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    downloadScheduleCsv(
      [makeSlot({ id: '1', subjectName: 'Français' })],
      null,
      new Date('2025-01-02T10:00:00Z'),
    );
    // The engine reads the address after the click: it is released only later.
    expect(revoke).not.toHaveBeenCalled();
    vi.runAllTimers();
    vi.useRealTimers();
    expect(revoke).toHaveBeenCalledWith('blob:csv');
    expect(downloaded).toBe('emploi-du-temps-complet-2025-01-02.csv');
    expect(blobs[0].type).toBe('text/csv;charset=utf-8');
    const bytes = await new Promise<Uint8Array>((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
      reader.readAsArrayBuffer(blobs[0]);
    });
    expect([...bytes.slice(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder().decode(bytes)).toContain('"Français"');
  });
});
