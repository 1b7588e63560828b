import { readFileSync } from 'node:fs';
import path from 'node:path';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  buildPrimaryBulletinData,
  buildSecondaryBulletinData,
  previewBulletinPdf,
  templateNameForDesign,
} from './previewData';
import {
  formatSignatureDate,
  PRIMARY_SAMPLE_BULLETIN,
  SECONDARY_SAMPLE_BULLETIN,
  SIGNATURE_DATE,
  type PrimarySubject,
} from './sampleBulletins';
import { OFFICIAL_MINISTRY, OFFICIAL_TYPEFACE } from './templateForm';

afterEach(() => {
  delete window.__BELVAREN__;
});

const colours = { primaryColor: '#007a33', accentColor: '#ce1126' };

describe('report-card data for the native templates', () => {
  it.each([
    ['OFFICIAL_RDC', 'bulletin-secondaire'],
    ['OFFICIAL_RDC_PRIMAIRE', 'bulletin-primaire'],
    ['MODERN', null],
    ['', null],
    [null, null],
  ])('design %s renders with template %s', (design, name) => {
    expect(templateNameForDesign(design)).toBe(name);
  });

  it('writes the secondary keys in order, colours last, signature block empty', () => {
    const text = buildSecondaryBulletinData(colours);
    const data = JSON.parse(text);
    expect(Object.keys(data)).toEqual([
      'school',
      'student',
      'anneeScolaire',
      'categories',
      'classement',
      'conduite',
      'signatureResponsable',
      'decision',
      'lieuSignature',
      'dateSignature',
      'chefEtablissement',
      'ministry',
      'specimen',
      'primaryColor',
      'accentColor',
    ]);
    expect(text).toContain('"signatureResponsable":{}');
    expect(text).toContain('"primaryColor":"#007a33","accentColor":"#ce1126"}');
    expect(Object.keys(data.school)).toEqual([
      'province',
      'ville',
      'communeTerritoire',
      'schoolName',
      'schoolCode',
    ]);
    expect(Object.keys(data.student)).toEqual([
      'firstName',
      'lastName',
      'postName',
      'sexe',
      'neA',
      'dateNaissance',
      'classe',
      'section',
      'nationalId',
      'numeroPermanent',
    ]);
    expect(data.dateSignature).toBe(SIGNATURE_DATE);
  });

  it('writes the primary keys in order, without a post-name', () => {
    const data = JSON.parse(buildPrimaryBulletinData(colours));
    expect(Object.keys(data)).toEqual([
      'school',
      'student',
      'anneeScolaire',
      'domains',
      'classement',
      'conduite',
      'decision',
      'lieuSignature',
      'dateSignature',
      'chefEtablissement',
      'ministry',
      'specimen',
      'primaryColor',
      'accentColor',
    ]);
    expect(data.student).not.toHaveProperty('postName');
    expect(Object.keys(data.domains[0])).toEqual(['name', 'subGroups', 'directSubjects']);
    expect(Object.keys(data.domains[0].directSubjects[0])).toEqual([
      'name',
      'footnote',
      'maxPP',
      'maxExam',
      'maxTrim',
      't1',
      't2',
      't3',
    ]);
    expect(Object.keys(data.domains[0].subGroups[0].subjects[0].t1)).toEqual([
      'p1',
      'p2',
      'examObt',
      'trimObt',
    ]);
  });

  it.each([
    [{ primaryColor: '#111111', accentColor: '' }, ['primaryColor'], '#111111'],
    [{ primaryColor: '', accentColor: '#222222' }, ['accentColor'], undefined],
    [{ primaryColor: '', accentColor: '' }, [], undefined],
    [{}, [], undefined],
  ])('appends only the non-empty colours (%o)', (given, keys, primary) => {
    for (const build of [buildSecondaryBulletinData, buildPrimaryBulletinData]) {
      const data = JSON.parse(build(given));
      expect(Object.keys(data).filter((k) => k.endsWith('Color'))).toEqual(keys);
      expect(data.primaryColor).toBe(primary);
      expect(data).not.toHaveProperty('secondaryColor');
    }
  });

  it('gives the same text every time for the same choices, and compact UTF-8 text', () => {
    expect(buildSecondaryBulletinData(colours)).toBe(buildSecondaryBulletinData({ ...colours }));
    expect(buildPrimaryBulletinData(colours)).toBe(buildPrimaryBulletinData({ ...colours }));
    const text = buildSecondaryBulletinData(colours);
    expect(text).not.toMatch(/\s"|":\s|\\u/);
    expect(text).toContain('"classe":"1ère HUMANITÉS"');
  });

  it('formats the signature date as dd/MM/yyyy', () => {
    expect(formatSignatureDate(new Date(2026, 11, 14))).toBe('14/12/2026');
    expect(formatSignatureDate(new Date(2025, 0, 3))).toBe('03/01/2025');
    expect(SIGNATURE_DATE).toMatch(/^\d{2}\/\d{2}\/\d{4}$/);
  });
});

describe('the built-in samples', () => {
  it('secondary: 15 subjects in 4 categories, exam out of twice the period, marks within their maxima', () => {
    const subjects = SECONDARY_SAMPLE_BULLETIN.categories.flatMap((c) => c.subjects);
    expect(SECONDARY_SAMPLE_BULLETIN.categories.map((c) => c.category)).toEqual([
      'FORMATION COMMUNE',
      'SCIENCES & HUMANITÉS',
      'LANGUES & SCIENCES EXACTES',
      'LANGUES PRINCIPALES',
    ]);
    expect(subjects).toHaveLength(15);
    for (const s of subjects) {
      expect(s.maximaExam).toBe(2 * s.maximaP);
      for (const sem of [s.s1, s.s2]) {
        for (const mark of [sem.p1, sem.p2]) expect(mark).toBeGreaterThanOrEqual(0);
        expect(Math.max(sem.p1, sem.p2)).toBeLessThanOrEqual(s.maximaP);
        expect(sem.exam).toBeLessThanOrEqual(s.maximaExam);
        for (const mark of [sem.p1, sem.p2, sem.exam]) expect(Number.isInteger(mark)).toBe(true);
      }
    }
    expect(subjects.find((s) => s.name === 'LATIN')).toEqual({
      name: 'LATIN',
      maximaP: 50,
      maximaExam: 100,
      s1: { p1: 38, p2: 40, exam: 82 },
      s2: { p1: 40, p2: 39, exam: 84 },
    });
  });

  it('primary: 26 subjects in 5 domains, each term total the sum of its marks', () => {
    const { domains } = PRIMARY_SAMPLE_BULLETIN;
    const all: PrimarySubject[] = domains.flatMap((d) => [
      ...d.subGroups.flatMap((g) => g.subjects),
      ...(d.directSubjects ?? []),
    ]);
    expect(domains).toHaveLength(5);
    expect(all).toHaveLength(26);
    expect(domains.map((d) => 'directSubjects' in d)).toEqual([true, false, false, false, false]);
    for (const s of all) {
      expect([s.maxPP, s.maxExam, s.maxTrim]).toEqual([10, 10, 30]);
      for (const t of [s.t1, s.t2, s.t3]) {
        expect(t.trimObt).toBe(t.p1 + t.p2 + t.examObt);
        expect(Math.max(t.p1, t.p2, t.examObt)).toBeLessThanOrEqual(10);
      }
    }
    expect(all.filter((s) => s.footnote).map((s) => [s.name, s.footnote])).toEqual([
      ['LECT.-ÉCRITURE', '(1)'],
      ['RELIGION', '(1)'],
    ]);
  });

  it.each([
    ['secondary', SECONDARY_SAMPLE_BULLETIN, 5, '1ère HUMANITÉS'],
    ['primary', PRIMARY_SAMPLE_BULLETIN, 6, '5ème PRIMAIRE'],
  ] as const)(
    '%s identity: codes of the right length, permanent number from the national id',
    (_n, s, code, cls) => {
      expect(s.school.schoolCode).toMatch(new RegExp(`^\\d{${code}}$`));
      expect(s.student.nationalId).toMatch(/^\d{16}$/);
      expect(s.student.numeroPermanent).toBe(s.student.nationalId.slice(0, 8));
      expect(s.student.classe).toBe(cls);
      expect(s.dateSignature).toBe(SIGNATURE_DATE);
      expect(s.decision).toEqual({ type: 'PASS' });
    },
  );
});

describe('previewBulletinPdf', () => {
  it('invokes the native preview with the template name and the data', async () => {
    const invoke = vi.fn(async () => 'JVBERi0=');
    window.__BELVAREN__ = { invoke, listen: vi.fn() };
    await expect(previewBulletinPdf('bulletin-primaire', '{}')).resolves.toBe('JVBERi0=');
    expect(invoke).toHaveBeenCalledWith('preview_bulletin_pdf', {
      templateName: 'bulletin-primaire',
      jsonData: '{}',
    });
  });
});

describe('the sample report card and the template agree with the editor', () => {
  const templates = path.resolve(__dirname, '../../../../templates');

  it('marks the sample as a specimen and names the ministry the editor shows', () => {
    for (const data of [buildPrimaryBulletinData(colours), buildSecondaryBulletinData(colours)]) {
      expect(JSON.parse(data)).toMatchObject({ specimen: true, ministry: OFFICIAL_MINISTRY });
    }
  });

  it('prints, without a ministry in the data, the one the editor shows, in the typeface it names', () => {
    const script = readFileSync(path.join(templates, 'bulletin.js'), 'utf8');
    const sheet = readFileSync(path.join(templates, 'bulletin.css'), 'utf8');
    expect(script).toContain(`const MINISTRY = "${OFFICIAL_MINISTRY}";`);
    expect(sheet).toMatch(new RegExp(`font-family: "${OFFICIAL_TYPEFACE}"`));
    expect(sheet).toContain('.specimen .sheet::after');
  });
});
