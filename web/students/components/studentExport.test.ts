import * as XLSX from '@e965/xlsx';
import { describe, expect, it, vi } from 'vitest';
import type { StudentListRecord } from '../types/students';
import { runSessionEndCleanups, sessionScope } from '../../app/session/sessionEnd';
import { changeClassFailureMessage, changeStudentsClass, MOVE_NOT_STORED } from './list/StudentBulkActionBar';
import { buildStudentsPrintList, buildStudentsXlsx } from './studentExport';

const student = (fields: Partial<StudentListRecord> & { id: string }): StudentListRecord => ({
  studentCode: `EL-${fields.id}`,
  firstName: 'Prénom',
  lastName: 'NOM',
  gender: 'F',
  parentLinks: [],
  status: 'ACTIF',
  enrollmentHistory: [],
  ...fields,
});

const chosen = [
  student({
    id: '1',
    lastName: 'MBUYI',
    postName: 'KAPINGA',
    firstName: 'Émilie',
    birthDate: '2012-03-15T00:00:00.000Z',
    class: { id: 'c', name: '6ème Primaire B', niveau: '6EME_PRIMAIRE', division: 'B' },
  }),
  // Names typed at enrolment that a spreadsheet would run.
  student({ id: '2', lastName: '=HYPERLINK("http://x","y")', firstName: '+1', postName: '@SUM(A1)' }),
];

describe('students list exports', () => {
  it('writes an .xlsx workbook that reads back with its accents and its formulas defused', async () => {
    const bytes = await buildStudentsXlsx(chosen);
    const book = XLSX.read(bytes, { type: 'array' });
    const sheet = book.Sheets[book.SheetNames[0]];
    expect(book.SheetNames).toEqual(['Élèves']);
    const rows = XLSX.utils.sheet_to_json<string[]>(sheet, { header: 1, raw: true, defval: '' });
    expect(rows).toEqual([
      ['Matricule', 'Nom', 'Post-nom', 'Prénom', 'Sexe', 'Date naissance', 'Classe', 'Statut'],
      ['EL-1', 'MBUYI', 'KAPINGA', 'Émilie', 'F', '2012-03-15', '6ème Primaire B', 'Actif'],
      ['EL-2', `'=HYPERLINK("http://x","y")`, "'@SUM(A1)", "'+1", 'F', '', '', 'Actif'],
    ]);
    // No cell of the workbook holds a formula.
    expect(Object.values(sheet).some((cell) => typeof cell === 'object' && cell && 'f' in cell)).toBe(false);
  });

  it('prints a list whose values are inert in the page', () => {
    const html = buildStudentsPrintList(
      [student({ id: '3', lastName: '<img src=x onerror=alert(1)>', firstName: 'Zoé' })],
      'Lycée <b>',
      new Date(2026, 0, 3),
    );
    expect(html).toContain('&lt;img src=x onerror=alert(1)&gt;');
    expect(html).toContain('Lycée &lt;b&gt;');
    expect(html).not.toContain('<img');
    expect(html).toContain('1 élève(s) — 03/01/2026');
  });
});

describe('moving the selection to another class', () => {
  it('goes on past a refusal and names what failed', async () => {
    const send = vi.fn(async (id: string, _classId: string) => {
      if (id === 'b') return { errors: [{ message: 'Classe complète' }] };
      if (id === 'c') throw new Error('Réseau indisponible');
      if (id === 'e') return { data: { updateStudent: { success: false, error: 'Élève archivé' } } as never };
      if (id === 'f') return { data: { updateStudent: null } };
      return { data: { updateStudent: { id } } };
    });
    const outcome = await changeStudentsClass(['a', 'b', 'c', 'd', 'e', 'f'], 'k', send);
    expect(send.mock.calls.map(([id, classId]) => `${id}>${classId}`)).toEqual([
      'a>k',
      'b>k',
      'c>k',
      'd>k',
      'e>k',
      'f>k',
    ]);
    expect(outcome).toEqual({
      moved: ['a', 'd'],
      failed: [
        { id: 'b', message: 'Classe complète' },
        { id: 'c', message: 'Réseau indisponible' },
        { id: 'e', message: 'Élève archivé' },
        { id: 'f', message: MOVE_NOT_STORED },
      ],
    });
    const two = { moved: outcome.moved, failed: outcome.failed.slice(0, 2) };
    expect(changeClassFailureMessage(two, new Map([['b', 'Marie KALALA']]))).toBe(
      '2 élève(s) transféré(s), 2 échec(s) : Marie KALALA (Classe complète) ; c (Réseau indisponible)',
    );
  });

  it('sends nothing more once the session has ended, whatever came back before', async () => {
    const inSession = sessionScope();
    const send = vi.fn(async (id: string) => {
      // The session ends while the second student's answer is on its way.
      if (id === 'b') runSessionEndCleanups();
      return { data: { updateStudent: { id } } };
    });
    const outcome = await changeStudentsClass(['a', 'b', 'c', 'd'], 'k', send, inSession);
    expect(send.mock.calls.map(([id]) => id)).toEqual(['a', 'b']);
    expect(outcome.moved).toEqual(['a', 'b']);
  });
});
