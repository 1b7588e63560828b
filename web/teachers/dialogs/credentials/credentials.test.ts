import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  buildTeacherAccessSheet,
  buildTeacherCredentialsSheet,
  buildTeacherImportCredentialsSheet,
} from './credentialSheets';
import { escapeHtml, formatFullDateTime, formatTimeRemaining, printSheet } from './credentialText';

describe('escapeHtml', () => {
  it.each([
    ['Kabila & fils', 'Kabila &amp; fils'],
    ['<script>', '&lt;script&gt;'],
    [`"x" 'y'`, '&quot;x&quot; &#039;y&#039;'],
    ['&lt;', '&amp;lt;'],
  ])('%j', (input, expected) => expect(escapeHtml(input)).toBe(expected));
});

describe('formatFullDateTime', () => {
  it('writes weekday, day, month name, year and the short time', () => {
    expect(formatFullDateTime(new Date(2026, 0, 5, 9, 30))).toBe('lundi 5 janvier 2026 à 09:30');
  });
  it('shows an unreadable expiry as sent and a missing one as nothing', () => {
    expect(formatFullDateTime('bientôt')).toBe('bientôt');
    expect(formatFullDateTime(null)).toBe('');
  });
});

describe('formatTimeRemaining', () => {
  const now = Date.UTC(2026, 0, 10, 8, 0);
  it.each([
    ['90 minutes ahead', 90 * 60_000, '1h 30min'],
    ['45 minutes ahead', 45 * 60_000, '45 minutes'],
    ['exactly one hour', 60 * 60_000, '1h 0min'],
    ['26 hours ahead', 26 * 3_600_000, '26h 0min'],
    ['now', 0, ''],
    ['already passed', -60_000, ''],
  ])('%s', (_name, offset, expected) => {
    expect(formatTimeRemaining(new Date(now + offset).toISOString(), now)).toBe(expected);
  });
  it('writes nothing for an unreadable moment', () => expect(formatTimeRemaining('jamais', now)).toBe(''));
});

const SHEET_INPUT = {
  fullName: 'Kabila <b>& Cie</b> Jean',
  teacherCode: null,
  loginId: '4821093756',
  provisionalPassword: '739104',
  passwordExpiresAt: new Date(2026, 0, 5, 9, 30).toISOString(),
  generatedAt: new Date(2026, 0, 2, 14, 5),
};

describe('teacher credential sheets', () => {
  it.each([
    ['the creation sheet', buildTeacherCredentialsSheet],
    ['the access sheet', buildTeacherAccessSheet],
  ])('%s escapes every value and writes N/A without a code', (_name, build) => {
    const html = build(SHEET_INPUT);
    expect(html).toContain(
      '<title>Identifiants Enseignant - Kabila &lt;b&gt;&amp; Cie&lt;/b&gt; Jean</title>',
    );
    expect(html).not.toContain('<b>&');
    expect(html).toContain('N/A');
    expect(html).toContain('4821093756');
    expect(html).toContain('739104');
    expect(html).toContain('lundi 5 janvier 2026 à 09:30');
    const doc = new DOMParser().parseFromString(html, 'text/html');
    expect(doc.querySelector('b')).toBeNull();
  });

  it("puts an import's teachers on one sheet, one escaped block each", () => {
    const html = buildTeacherImportCredentialsSheet(
      [
        SHEET_INPUT,
        { ...SHEET_INPUT, fullName: 'NGOMA Hélène', teacherCode: 'ENS-9', loginId: '1111111111' },
      ],
      SHEET_INPUT.generatedAt,
    );
    const doc = new DOMParser().parseFromString(html, 'text/html');
    expect(doc.querySelectorAll('section.teacher')).toHaveLength(2);
    expect(doc.querySelector('b')).toBeNull();
    expect([...doc.querySelectorAll('.box .value')].map((v) => v.textContent)).toEqual([
      '4821093756',
      '739104',
      '1111111111',
      '739104',
    ]);
    expect(html).toContain('Généré le 02/01/2026 par Belvaren');
  });

  it('dates the creation sheet with a short date and the access sheet with the full date and time', () => {
    expect(buildTeacherCredentialsSheet(SHEET_INPUT)).toContain('Généré le 02/01/2026 par Belvaren');
    const access = buildTeacherAccessSheet({ ...SHEET_INPUT, teacherCode: 'ENS-004' });
    expect(access).toContain('Document généré le vendredi 2 janvier 2026 à 14:05');
    expect(access).toContain('Code: ENS-004');
    expect(access).toContain('ID de connexion (10 chiffres) - PERMANENT');
  });
});

describe('printSheet', () => {
  afterEach(() => vi.restoreAllMocks());

  it('writes, closes and prints the new window', () => {
    const sheet = { document: { write: vi.fn(), close: vi.fn() }, print: vi.fn() };
    vi.spyOn(window, 'open').mockReturnValue(sheet as unknown as Window);
    expect(printSheet('<p>x</p>')).toBe(true);
    expect(sheet.document.write).toHaveBeenCalledWith('<p>x</p>');
    expect(sheet.document.close).toHaveBeenCalled();
    expect(sheet.print).toHaveBeenCalled();
  });

  it('does nothing when new windows are blocked', () => {
    vi.spyOn(window, 'open').mockReturnValue(null);
    expect(printSheet('<p>x</p>')).toBe(false);
  });
});
