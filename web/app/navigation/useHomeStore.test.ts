import { beforeEach, describe, expect, it } from 'vitest';
import { clearVisiblePagesCache, getVisiblePages } from './useHomeStore';
import { runSessionEndCleanups } from '../session/sessionEnd';

const names = (area: string, role?: string | null) => getVisiblePages(area, role).map((p) => p.name);

function storeUser(allowedPages: unknown) {
  localStorage.setItem('user', JSON.stringify({ id: 'u', role: 'SCHOOL_STAFF', allowedPages }));
}

describe('getVisiblePages', () => {
  beforeEach(() => {
    localStorage.clear();
    clearVisiblePagesCache();
  });

  it.each<[string, string | null, string[]]>([
    [
      'pedagogie',
      'SCHOOL_ADMIN',
      ['Classes', 'Matières', 'Notes & Évaluations', 'Bulletins', 'Emplois du temps'],
    ],
    ['vie-scolaire', 'SCHOOL_ADMIN', ['Élèves', 'Enseignants', 'Parents', 'Présences & Discipline']],
    ['finances', 'SCHOOL_ADMIN', ['Finances']],
    ['administration', 'SCHOOL_ADMIN', ['Personnel', 'Paramètres', 'Périodes & Calendrier']],
    ['accueil', 'DIRECTOR', ['Analytics & IA']],
    ['pedagogie', 'SECRETARY', ['Bulletins']],
    ['vie-scolaire', 'DISCIPLINE_MANAGER', ['Parents', 'Présences & Discipline']],
    ['administration', 'TEACHER', ['Paramètres']],
    ['administration', null, ['Paramètres']],
    ['finances', 'FINANCE_MANAGER', ['Finances']],
    ['unknown-area', 'SCHOOL_ADMIN', []],
  ])('%s for %s', (area, role, expected) => {
    expect(names(area, role)).toEqual(expected);
  });

  it('gives a staff member the pages of the stored allowed list', () => {
    storeUser(['students', 'calendar']);
    expect(names('vie-scolaire', 'SCHOOL_STAFF')).toEqual(['Élèves']);
    expect(names('administration', 'SCHOOL_STAFF')).toEqual(['Périodes & Calendrier']);
    expect(names('pedagogie', 'SCHOOL_STAFF')).toEqual([]);
  });

  it.each([[null], ['not a list'], [[]]])('gives a staff member with allowed pages %j nothing', (pages) => {
    storeUser(pages);
    expect(names('vie-scolaire', 'SCHOOL_STAFF')).toEqual([]);
  });

  it('memoises per area, role and allowed pages, and follows a list changed during the session', () => {
    storeUser(['students']);
    const first = getVisiblePages('vie-scolaire', 'SCHOOL_STAFF');
    expect(getVisiblePages('vie-scolaire', 'SCHOOL_STAFF')).toBe(first);

    // The permissions changed: the next token exchange stored the account's new pages.
    storeUser(['parents']);
    expect(names('vie-scolaire', 'SCHOOL_STAFF')).toEqual(['Parents']);
    storeUser(['calendar']);
    expect(names('vie-scolaire', 'SCHOOL_STAFF')).toEqual([]);
    expect(names('administration', 'SCHOOL_STAFF')).toEqual(['Périodes & Calendrier']);

    const held = getVisiblePages('administration', 'SCHOOL_STAFF');
    runSessionEndCleanups();
    expect(getVisiblePages('administration', 'SCHOOL_STAFF')).not.toBe(held);
  });
});
