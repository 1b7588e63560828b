import { describe, expect, it, vi } from 'vitest';
import { runSessionEndCleanups } from '../../app/session/sessionEnd';
import type { StudentClassRecord, StudentImportData } from '../types/students';
import { printImportCredentials } from './import/importCredentials';
import { importStudentRows } from './useStudentImport';

const classes: StudentClassRecord[] = [
  { id: 'c5a', name: '5ème Primaire A', cycle: 'PRIMAIRE', niveau: '5EME_PRIMAIRE', division: 'A' },
];

const row = (rowNumber: number, lastName: string, firstName: string, className = '5ème Primaire A') =>
  ({
    rowNumber,
    lastName,
    firstName,
    gender: 'F',
    birthDate: '2013-04-02',
    birthPlace: 'Goma',
    className,
    entryMotif: 'NOUVEAU',
  }) satisfies StudentImportData;

/** A service that refuses one name and issues an account for every other pupil. */
function fakeClient(refused: string) {
  let issued = 0;
  return {
    query: vi.fn(async () => ({ data: { currentAcademicYear: { name: '2025-2026' } } })),
    mutate: vi.fn(async ({ variables }: { variables: { input: { lastName: string } } }) => {
      if (variables.input.lastName === refused)
        return { data: { enrollStudent: { success: false, message: 'Élève déjà inscrit' } } };
      issued += 1;
      return {
        data: {
          enrollStudent: {
            success: true,
            warnings:
              variables.input.lastName === 'NGOMA' ? ['Un élève portant le même nom existe déjà'] : [],
            student: { id: `stu${issued}`, studentCode: `EL-${issued}` },
            credentials: {
              studentId10: `100000000${issued}`,
              provisionalPassword: `<b>${issued}</b>`,
              passwordExpiresAt: '2026-01-10T10:00:00.000Z',
            },
          },
        },
      };
    }),
  };
}

describe('importing pupils', () => {
  it('keeps the account of each created pupil and names the refused lines', async () => {
    const client = fakeClient('KALALA');
    const result = await importStudentRows(client as never, 's1', classes, [
      row(2, 'MBUYI', 'Émilie'),
      row(3, 'KALALA', 'Marie'),
      row(4, 'NGOMA', 'Hélène'),
      row(5, 'LUKUSA', 'Eve', '4ème Primaire'),
    ]);
    expect(result).toMatchObject({ totalRows: 4, createdStudents: 2, errorRows: 2 });
    expect(result.errors).toEqual([
      { row: 3, errors: [{ message: 'Élève déjà inscrit' }] },
      { row: 5, errors: [{ message: 'Classe introuvable' }] },
    ]);
    expect(result.credentials.map((c) => [c.row, c.fullName, c.className, c.loginId10])).toEqual([
      [2, 'MBUYI Émilie', '5ème Primaire A', '1000000001'],
      [4, 'NGOMA Hélène', '5ème Primaire A', '1000000002'],
    ]);
  });

  it('prints them on one escaped sheet, written into a new window only', async () => {
    const result = await importStudentRows(fakeClient('') as never, 's1', classes, [
      row(2, 'MBUYI', 'Émilie'),
    ]);
    const write = vi.fn();
    const open = vi.spyOn(window, 'open').mockReturnValue({
      document: { open: vi.fn(), write, close: vi.fn() },
      focus: vi.fn(),
      print: vi.fn(),
    } as never);
    expect(printImportCredentials(result, 'Lycée <Lumière>', new Date(2026, 0, 3))).toBe(true);
    const html = write.mock.calls[0][0] as string;
    expect(html).toContain('1000000001');
    expect(html).toContain('&lt;b&gt;1&lt;/b&gt;');
    expect(html).toContain('Lycée &lt;Lumière&gt;');
    expect(html).not.toContain('<b>1</b>');
    open.mockReturnValue(null);
    expect(printImportCredentials(result, 'X')).toBe(false);
    open.mockRestore();
  });

  it('keeps the service warnings and codes, and prints them beside the logins', async () => {
    const result = await importStudentRows(fakeClient('') as never, 's1', classes, [
      row(2, 'MBUYI', 'Émilie'),
      row(3, 'NGOMA', 'Hélène'),
    ]);
    expect(result.warnings).toEqual([
      { row: 3, fullName: 'NGOMA Hélène', messages: ['Un élève portant le même nom existe déjà'] },
    ]);
    expect(result.credentials.map((c) => c.studentCode)).toEqual(['EL-1', 'EL-2']);
    const write = vi.fn();
    const open = vi.spyOn(window, 'open').mockReturnValue({
      document: { open: vi.fn(), write, close: vi.fn() },
      focus: vi.fn(),
      print: vi.fn(),
    } as never);
    printImportCredentials(result, 'École');
    const html = write.mock.calls[0][0] as string;
    expect(html).toContain('EL-2');
    expect(html).toContain('Un élève portant le même nom existe déjà');
    open.mockRestore();
  });

  it('stops between two lines when asked, telling the progress and the refusals as they come', async () => {
    const client = fakeClient('KALALA');
    const seen: string[] = [];
    let stop = false;
    const result = await importStudentRows(
      client as never,
      's1',
      classes,
      [row(2, 'KALALA', 'Marie'), row(3, 'MBUYI', 'Émilie'), row(4, 'NGOMA', 'Hélène')],
      {
        control: {
          onProgress: (p) => {
            seen.push(`${p.sent}/${p.total} ${p.refused.map((r) => r.row).join(',')}`);
            if (p.sent === 2) stop = true;
          },
          stopRequested: () => stop,
        },
      },
    );
    expect(seen).toEqual(['0/3 ', '1/3 2', '2/3 2']);
    expect(result.stopped).toBe(true);
    expect(client.mutate).toHaveBeenCalledTimes(2);
    expect(result.credentials.map((c) => c.row)).toEqual([3]);
  });

  it('sends no further line once the session has ended, and reads as stopped', async () => {
    const client = fakeClient('');
    const send = client.mutate;
    client.mutate = vi.fn(async (options: Parameters<typeof send>[0]) => {
      const answer = await send(options);
      // Signed out (or expired) while the first line was on its way.
      runSessionEndCleanups();
      return answer;
    });
    const result = await importStudentRows(client as never, 's1', classes, [
      row(2, 'KALALA', 'Marie'),
      row(3, 'MBUYI', 'Émilie'),
    ]);
    expect(client.mutate).toHaveBeenCalledTimes(1);
    expect(result.stopped).toBe(true);
    expect(result.createdStudents).toBe(1);
  });

  it('never sends twice a pupil an earlier import enrolled, and sends the payment when given', async () => {
    const client = fakeClient('');
    const sent = new Set<string>();
    const lines = [row(2, 'MBUYI', 'Émilie')];
    const payment = { enrollmentFee: 25000, paymentMode: 'CASH' as const, paymentReference: 'R-1' };
    await importStudentRows(client as never, 's1', classes, lines, { alreadySent: sent, payment });
    const again = await importStudentRows(client as never, 's1', classes, lines, { alreadySent: sent });
    expect(client.mutate).toHaveBeenCalledTimes(1);
    expect(client.mutate.mock.calls[0][0].variables.input).toMatchObject({
      paymentReceived: true,
      enrollmentFee: 25000,
      paymentMode: 'CASH',
      paymentReference: 'R-1',
    });
    expect(again).toMatchObject({ createdStudents: 0, duplicateRows: 1 });
    expect(again.errors).toEqual([
      { row: 2, errors: [{ message: 'Élève déjà inscrit par un import précédent' }] },
    ]);
  });

  it.each([
    ['a refusal', { errors: [{ message: 'Accès refusé' }] }, 'Erreur: Accès refusé'],
    ['no answer', new Error('Failed to fetch'), 'Service injoignable — vérifiez la connexion'],
  ])('sends nothing when the school year cannot be read (%s)', async (_case, answer, message) => {
    const client = fakeClient('');
    client.query.mockImplementation(async () => {
      if (answer instanceof Error) throw answer;
      return answer as never;
    });
    await expect(importStudentRows(client as never, 's1', classes, [row(2, 'A', 'B')])).rejects.toThrow(
      message,
    );
    expect(client.mutate).not.toHaveBeenCalled();
  });
});
