import { describe, expect, it } from 'vitest';
import type { ParentRow } from '../api/parentOperations';
import type { Parent, ParentFilters } from '../types/parents';
import { formatParentName, formatPhone, hasActiveChild } from './parentDisplay';
import { isValidPhone, tabOfErrors, validateParentForm, parentFormValues } from './parentForm';
import {
  childClassOptions,
  countActiveFilters,
  filterParents,
  mapParentRow,
  pageNumbers,
  pageOf,
} from './parentRecords';

const row = (id: string, fields: Partial<ParentRow> = {}): ParentRow => ({
  id,
  firstName: `Prénom${id}`,
  lastName: `Nom${id}`,
  phone: '0812345678',
  ...fields,
});
const link = (
  id: string,
  student: Partial<NonNullable<ParentRow['studentLinks']>[number]['student']> = {},
  relationship: string | null = 'PERE',
) => ({
  id: `l-${id}`,
  relationship,
  student: {
    id,
    firstName: `Enfant${id}`,
    lastName: 'KABILA',
    studentCode: `EL-${id}`,
    class: null,
    ...student,
  },
});
const sortAsc = { field: 'lastName' as const, direction: 'asc' as const };

describe('mapParentRow', () => {
  it('builds children with the fixed link flags, class level defaulted and a missing relationship as AUTRE', () => {
    const parent = mapParentRow(
      row('p1', {
        studentLinks: [
          link('s1', { class: { id: 'c1', name: '1ère A', niveau: null } }, null),
          link('s2', { studentCode: null }),
        ],
      }),
    );
    expect(parent.childrenCount).toBe(2);
    expect(parent).not.toHaveProperty('studentLinks');
    expect(parent.children[0]).toEqual({
      id: 'l-s1',
      studentId: 's1',
      relationship: 'AUTRE',
      isPrimary: false,
      canPickUp: false,
      receiveNotifications: true,
      emergencyContact: false,
      student: {
        id: 's1',
        firstName: 'Enfants1',
        lastName: 'KABILA',
        matricule: 'EL-s1',
        class: { id: 'c1', name: '1ère A', niveau: '' },
        status: 'ACTIF',
      },
    });
    expect(parent.children[1].student).not.toHaveProperty('class');
    expect(hasActiveChild(parent)).toBe(true);
  });

  it('gives no children for an absent link list', () => {
    const parent = mapParentRow(row('p1', { studentLinks: null }));
    expect(parent.children).toEqual([]);
    expect(hasActiveChild(parent)).toBe(false);
  });
});

describe('display', () => {
  it.each([
    ['243812345678', '+243 81 234 5678'],
    ['+243 81 234 5678', '+243 81 234 5678'],
    ['0812345678', '081 234 5678'],
    ['812345678', '812345678'],
    ['', ''],
    [null, ''],
  ])('formatPhone(%j) = %j', (phone, shown) => {
    expect(formatPhone(phone)).toBe(shown);
  });

  it('writes last name, post-name when present, first name', () => {
    expect(formatParentName({ lastName: 'KABILA', postName: 'MWANZA', firstName: 'Joseph' })).toBe(
      'KABILA MWANZA Joseph',
    );
    expect(formatParentName({ lastName: 'KABILA', postName: '', firstName: 'Joseph' })).toBe('KABILA Joseph');
  });
});

describe('search, filters and sort', () => {
  const parents: Parent[] = [
    mapParentRow(
      row('1', {
        lastName: 'Élongo',
        phone: '081 234 5678',
        email: 'Mama@Example.com',
        studentLinks: [link('a', { class: { id: 'c1', name: '1ère A', niveau: '1ERE_PRIMAIRE' } })],
      }),
    ),
    mapParentRow(
      row('2', {
        lastName: 'Banza',
        phone: '0812345678',
        studentLinks: [
          link('b', { firstName: 'Grâce', class: { id: 'c2', name: '2ème B', niveau: '2EME_PRIMAIRE' } }),
          link('c'),
        ],
      }),
    ),
    mapParentRow(row('3', { lastName: 'Zola', phone: null, email: null })),
    mapParentRow(row('4', { lastName: 'Banza', phone: '0990000000' })),
  ];
  const ids = (filters: Partial<ParentFilters>, direction: 'asc' | 'desc' = 'asc') =>
    filterParents(parents, { search: '', ...filters }, { field: 'lastName', direction }).map((p) => p.id);

  it.each<[string, Partial<ParentFilters>, string[]]>([
    ['nothing: French order, equal names in service order', {}, ['2', '4', '1', '3']],
    ['name, case-insensitive', { search: 'ÉLONGO' }, ['1']],
    ['digits in a phone without spaces', { search: '081234' }, ['2']],
    ['a phone with spaces only as stored', { search: '081 234' }, ['1']],
    ['e-mail, lower-cased', { search: 'mama@' }, ['1']],
    ["a child's first name", { search: 'grâce' }, ['2']],
    ["a child's code", { search: 'el-c' }, ['2']],
    ['a class', { childClasses: ['c1'] }, ['1']],
    ['a level', { childNiveaux: ['2EME_PRIMAIRE'] }, ['2']],
    ['several children', { hasMultipleChildren: true }, ['2']],
    ['at most one child', { hasMultipleChildren: false }, ['4', '1', '3']],
    ['an empty class list acts as unset', { childClasses: [] }, ['2', '4', '1', '3']],
  ])('%s', (_name, filters, expected) => {
    expect(ids(filters)).toEqual(expected);
  });

  it('reverses for a descending sort', () => {
    expect(ids({}, 'desc')).toEqual(['3', '1', '2', '4']);
  });

  it('offers each class once, by name, and each level, childless links ignored', () => {
    const extra = mapParentRow(
      row('5', {
        studentLinks: [
          link('d', { class: { id: 'c1', name: '1ère A', niveau: '1ERE_PRIMAIRE' } }),
          link('e', { class: { id: 'c0', name: 'Accueil', niveau: null } }),
        ],
      }),
    );
    const { classes, niveaux } = childClassOptions([...parents, extra]);
    expect(classes.map((c) => c.id)).toEqual(['c1', 'c2', 'c0']);
    expect(niveaux).toEqual(['', '1ERE_PRIMAIRE', '2EME_PRIMAIRE']);
  });

  it('counts the extra filters in force', () => {
    expect(countActiveFilters({ search: 'x' })).toBe(0);
    expect(
      countActiveFilters({ search: '', childClasses: ['c1'], childNiveaux: [], hasMultipleChildren: false }),
    ).toBe(2);
  });
});

describe('paging', () => {
  const list = Array.from({ length: 45 }, (_, i) => mapParentRow(row(String(i))));

  it('shows 41 - 45 on the last of three pages', () => {
    const w = pageOf(list, 3, 20);
    expect([w.pageCount, w.first, w.last, w.rows.length]).toEqual([3, 41, 45, 5]);
    expect(pageOf(list.slice(0, 20), 1, 20).pageCount).toBe(1);
    expect(pageOf([], undefined, undefined)).toMatchObject({ page: 1, size: 20, pageCount: 1, rows: [] });
  });

  it('leaves a restored page beyond the list empty', () => {
    expect(pageOf(list.slice(0, 5), 3, 20).rows).toEqual([]);
  });

  it.each([
    [10, 2, [1, 2, 3, 4, 5]],
    [10, 5, [3, 4, 5, 6, 7]],
    [10, 9, [6, 7, 8, 9, 10]],
    [3, 3, [1, 2, 3]],
    [6, 4, [2, 3, 4, 5, 6]],
  ])('%i pages on page %i: %j', (count, page, expected) => {
    expect(pageNumbers(count, page)).toEqual(expected);
  });

  it('has sort keys that keep ties stable', () => {
    const same = [mapParentRow(row('x', { lastName: 'A' })), mapParentRow(row('y', { lastName: 'A' }))];
    expect(filterParents(same, { search: '' }, sortAsc).map((p) => p.id)).toEqual(['x', 'y']);
  });
});

describe('parent form checks', () => {
  it.each([
    ['+243 81 234 5678', true],
    ['(+243) 81-234.5678', true],
    ['081 234 5678', true],
    ['08123456789', false],
    ['812345678', true],
    ['24381234567', false],
    ['12345', false],
  ])('isValidPhone(%j) = %s', (phone, valid) => {
    expect(isValidPhone(phone)).toBe(valid);
  });

  const valid = { ...parentFormValues(null), lastName: 'KABILA', firstName: 'Joseph', phone: '0812345678' };

  it.each<[string, Partial<typeof valid>, Record<string, string>, string | null]>([
    ['valid, empty e-mail', {}, {}, null],
    ['blank last name', { lastName: '   ' }, { lastName: 'Le nom est requis' }, 'info'],
    [
      'blank first name and bad phone',
      { firstName: '', phone: '123' },
      { firstName: 'Le prénom est requis', phone: 'Numéro de téléphone invalide' },
      'info',
    ],
    ['missing phone', { phone: ' ' }, { phone: 'Le téléphone est requis' }, 'contact'],
    [
      'e-mail without a dot after the at sign',
      { email: 'jean@example' },
      { email: 'Email invalide' },
      'contact',
    ],
    ['e-mail with a space', { email: 'je an@example.com' }, { email: 'Email invalide' }, 'contact'],
    ['good e-mail', { email: 'jean@example.com' }, {}, null],
  ])('%s', (_name, change, errors, tab) => {
    const found = validateParentForm({ ...valid, ...change });
    expect(found).toEqual(errors);
    expect(tabOfErrors(found)).toBe(tab);
  });

  it('takes the parent values, M for a missing gender', () => {
    const values = parentFormValues(
      mapParentRow(row('p', { gender: null, postName: null, nationalIdType: 'CNI' })),
    );
    expect(values).toMatchObject({ gender: 'M', postName: '', nationalIdType: 'CNI', email: '' });
  });
});
