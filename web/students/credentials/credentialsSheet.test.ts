import { describe, expect, it } from 'vitest';
import {
  buildCredentialsSheet,
  escapeHtml,
  formatCredentialDate,
  formatRegenerationCountdown,
  SHEET_WARNINGS,
} from './credentialsSheet';
import type { PrintableCredential } from './types/credentials';

describe('escapeHtml', () => {
  it.each([
    ['a & b', 'a &amp; b'],
    ['<b>', '&lt;b&gt;'],
    ['"x"', '&quot;x&quot;'],
    ["l'élève", 'l&#039;élève'],
    // The ampersand goes first, so an entity already in the text is not re-read.
    ['&lt;', '&amp;lt;'],
    ['', ''],
  ])('%j -> %j', (input, expected) => {
    expect(escapeHtml(input)).toBe(expected);
  });

  it('treats a missing value as empty', () => {
    expect(escapeHtml(undefined)).toBe('');
    expect(escapeHtml(null)).toBe('');
  });
});

describe('formatCredentialDate', () => {
  it('writes day, month, full year and 24-hour time with two digits each', () => {
    expect(formatCredentialDate(new Date(2026, 2, 5, 9, 7))).toBe('05/03/2026 09:07');
    expect(formatCredentialDate(new Date(2026, 11, 31, 23, 59).toISOString())).toBe('31/12/2026 23:59');
  });

  it('shows an unreadable text as given and nothing for a missing date', () => {
    expect(formatCredentialDate('bientôt')).toBe('bientôt');
    expect(formatCredentialDate(null)).toBe('');
    expect(formatCredentialDate('')).toBe('');
  });
});

describe('formatRegenerationCountdown', () => {
  const now = Date.UTC(2026, 0, 10, 8, 0, 0);
  it.each([
    ['59 min 30 s ahead', 59 * 60_000 + 30_000, '59min'],
    ['exactly one hour', 3_600_000, '1h 0min'],
    ['25 h 3 min, not folded into days', 25 * 3_600_000 + 3 * 60_000, '25h 3min'],
    ['under a minute', 30_000, '0min'],
    ['now', 0, 'disponible'],
    ['already passed', -60_000, 'disponible'],
  ])('%s', (_name, offset, expected) => {
    expect(formatRegenerationCountdown(new Date(now + offset).toISOString(), now)).toBe(expected);
  });

  it('reads an unreadable time as available instead of printing NaN', () => {
    expect(formatRegenerationCountdown('not a date', now)).toBe('disponible');
  });
});

describe('buildCredentialsSheet', () => {
  const hostile = `<img src=x onerror="alert(1)"> O'Brien & "Co"`;
  const credentials: PrintableCredential[] = [
    {
      label: 'Identifiants',
      fullName: 'KABILA Marie',
      loginId10: '1234567890',
      provisionalPassword: '482913',
      passwordExpiresAt: new Date(2026, 2, 5, 9, 7).toISOString(),
    },
    {
      label: 'Identifiants',
      fullName: hostile,
      loginId10: '<script>x</script>',
      provisionalPassword: `a<b>&'"`,
      passwordExpiresAt: new Date(2026, 2, 6, 10, 30).toISOString(),
    },
  ];
  const html = buildCredentialsSheet({
    title: 'Identifiants de connexion',
    studentInfo: { code: 'EL-001', fullName: 'MUKENDI Jean', className: '1ère Primaire A' },
    credentials,
    schoolName: 'École <Lumière>',
    generatedAt: new Date(2026, 2, 1, 14, 5),
  });
  const doc = new DOMParser().parseFromString(html, 'text/html');
  const texts = (selector: string) => [...doc.querySelectorAll(selector)].map((n) => n.textContent);

  it('is a French UTF-8 HTML5 document titled by the title', () => {
    expect(html.startsWith('<!DOCTYPE html>')).toBe(true);
    expect(doc.documentElement.lang).toBe('fr');
    expect(doc.querySelector('meta[charset]')?.getAttribute('charset')).toBe('UTF-8');
    expect(doc.title).toBe('Identifiants de connexion');
    expect(doc.querySelectorAll('style')).toHaveLength(1);
  });

  it('lays out header, identity, one block per credential in order, warnings and footer', () => {
    const sections = [...doc.body.children].map((n) => n.className || n.tagName.toLowerCase());
    expect(sections).toEqual([
      'header',
      'student-info',
      'credential-block',
      'credential-block',
      'warnings',
      'footer',
    ]);
    expect(doc.querySelector('.header h1')?.textContent).toBe('École <Lumière>');
    expect(doc.querySelector('.header p')?.textContent).toBe('Identifiants de connexion');
    expect(doc.querySelector('.student-info h2')?.textContent).toBe("Informations de l'élève");
    expect(texts('.student-info .row .label')).toEqual(['Code élève', 'Nom complet', 'Classe']);
    expect(texts('.student-info .row .value')).toEqual(['EL-001', 'MUKENDI Jean', '1ère Primaire A']);
    expect(texts('.credential-block h3')).toEqual([
      'Identifiants — Identifiants',
      'Identifiants — Identifiants',
    ]);
    expect(texts('.credential-block .name')[0]).toBe('KABILA Marie');
    expect(texts('.field-label').slice(0, 2)).toEqual(['ID de connexion', 'Mot de passe provisoire']);
    expect(texts('.field-value:not(.password)')[0]).toBe('1234567890');
    expect(texts('.field-value.password')[0]).toBe('482913');
    expect(texts('.expiry')).toEqual(['Expire le 05/03/2026 09:07', 'Expire le 06/03/2026 10:30']);
    expect(doc.querySelector('.warnings h4')?.textContent).toBe('Important — Consignes de sécurité');
    expect(texts('.warnings li')).toEqual(SHEET_WARNINGS);
    expect(doc.querySelector('.footer')?.textContent).toBe('Généré le 01/03/2026 14:05 — École <Lumière>');
  });

  it('prints markup in names, ids and passwords as plain characters', () => {
    const second = doc.querySelectorAll('.credential-block')[1];
    expect(second.querySelector('.name')?.textContent).toBe(hostile);
    expect(second.querySelector('.field-value:not(.password)')?.textContent).toBe('<script>x</script>');
    expect(second.querySelector('.password')?.textContent).toBe(`a<b>&'"`);
    expect(doc.querySelectorAll('img')).toHaveLength(0);
    // No script at all: the opener prints the sheet.
    expect(doc.querySelectorAll('script')).toHaveLength(0);
  });

  it('carries the style rules a printed sheet depends on', () => {
    const css = doc.querySelector('style')?.textContent ?? '';
    expect(css).toMatch(/\.field-value\.password \{ color: #b45309; letter-spacing: 0\.5em; \}/);
    expect(css).toContain('content: "\\26A0');
    expect(css).toMatch(
      /@media print \{[^@]*body \{ padding: 20px; \}[^@]*\.credential-block \{[^}]*break-inside: avoid/,
    );
  });
});
