import { describe, expect, it, vi } from 'vitest';
import type { StudentClassRecord, StudentImportData } from '../types/students';
import { printImportCredentials } from './import/StudentImportModal';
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
    const open = vi
      .spyOn(window, 'open')
      .mockReturnValue({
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
});
