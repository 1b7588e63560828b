import { describe, expect, it } from 'vitest';
import { searchEnrollmentParents, type EnrollmentParentRow } from './parentSearch';

const many: EnrollmentParentRow[] = Array.from({ length: 12 }, (_, i) => ({
  id: `p${i}`,
  firstName: `Jean${i}`,
  lastName: 'MUKENDI',
  phone: `+24381000${String(i).padStart(4, '0')}`,
}));

describe('searchEnrollmentParents', () => {
  const rows: EnrollmentParentRow[] = [
    { id: 'phone', firstName: 'Rose', lastName: 'MBALA', phone: '0812345678' },
    { id: 'name', firstName: 'Agent08', lastName: 'KASONGO', phone: '+243990000000' },
    { id: 'none', firstName: 'Paul', lastName: 'ILUNGA', phone: null },
    { id: 'upper', firstName: 'Zoé', lastName: 'LUMBU', phone: 'ABC-08' },
  ];

  it.each([
    ['08', ['phone', 'name', 'upper']],
    ['mbala', ['phone']],
    ['KASONGO', ['name']],
    ['abc', []],
    ['ABC', []],
  ])('searching %j', (search, ids) => {
    expect(searchEnrollmentParents(rows, search).map((r) => r.id)).toEqual(ids);
  });

  it('shows only the first 10 rows, with or without a search', () => {
    expect(searchEnrollmentParents(many, '').map((r) => r.id)).toEqual(many.slice(0, 10).map((r) => r.id));
    expect(searchEnrollmentParents(many, 'mukendi')).toHaveLength(10);
    expect(searchEnrollmentParents(many, 'jean11').map((r) => r.id)).toEqual(['p11']);
  });
});
