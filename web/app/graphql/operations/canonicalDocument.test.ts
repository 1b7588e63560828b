import { gql } from '@apollo/client';
import { describe, expect, it } from 'vitest';
import {
  canonicalDocument,
  canonicalFixture,
  exportedDocuments,
  moduleDocuments,
  parseCanonicalFixture,
} from './canonicalDocument';

const PLAIN_SOURCE =
  'query GetClass($id: String!, $full: Boolean = true) { class(id: $id) { id name titulaire { id firstName } _count { students } } }';
const PLAIN = gql(PLAIN_SOURCE);

const TITULAIRE = gql`
  fragment Titulaire on Teacher {
    firstName
    id
  }
`;
const CLASS_NAME = gql`
  fragment ClassName on Class {
    name
    titulaire {
      ...Titulaire
    }
  }
  ${TITULAIRE}
`;

describe('canonicalDocument', () => {
  it('gives one form to the ways of writing the same request', () => {
    const same = [
      // Fragments inlined, nested fragments included.
      gql`
        query GetClass($full: Boolean = true, $id: String!) {
          class(id: $id) {
            _count {
              students
            }
            ...ClassName
            id
          }
        }
        ${CLASS_NAME}
      `,
      // A field asked twice, its selections merged.
      gql`
        query GetClass($id: String!, $full: Boolean = true) {
          class(id: $id) {
            titulaire {
              id
            }
            id
            name
            _count {
              students
            }
            titulaire {
              firstName
            }
          }
        }
      `,
      // An untyped inline fragment, and an alias equal to the field's name.
      gql`
        query GetClass($id: String!, $full: Boolean = true) {
          class(id: $id) {
            ... {
              id: id
              name
            }
            titulaire {
              id
              firstName
            }
            _count {
              students
            }
          }
        }
      `,
    ];
    for (const doc of same) expect(canonicalDocument(doc)).toBe(canonicalDocument(PLAIN));
  });

  it.each([
    ['a missing field', 'titulaire { id firstName }', 'titulaire { id }'],
    ['an added field', '_count { students }', '_count { students classSubjects }'],
    ['an alias', ' name ', ' label: name '],
    ['an argument', 'class(id: $id)', 'class(id: $id, full: $full)'],
    ['a variable type', '$id: String!', '$id: String'],
    ['a default value', '$full: Boolean = true', '$full: Boolean = false'],
    ['the operation name', 'query GetClass', 'query GetClassById'],
    ['a directive', ' name ', ' name @include(if: $full) '],
  ])('tells %s apart', (_label, from, to) => {
    expect(PLAIN_SOURCE).toContain(from);
    expect(canonicalDocument(gql(PLAIN_SOURCE.replace(from, to)))).not.toBe(canonicalDocument(PLAIN));
  });

  it('refuses what it cannot flatten faithfully', () => {
    const cases = [
      ['conflicting fields', 'query Q { a: b a: c }'],
      ['an undefined fragment', 'query Q { a { ...Missing } }'],
      ['a typed inline fragment', 'query Q { a { ... on A { id } } }'],
      [
        'a conditional spread',
        'query Q($x: Boolean!) { a { ...F @include(if: $x) } } fragment F on A { id }',
      ],
      ['a fragment defined twice', 'query Q { a { ...F } } fragment F on A { id } fragment F on A { name }'],
    ];
    for (const [label, source] of cases) {
      expect(() => canonicalDocument(gql(source)), label).toThrow();
    }
  });

  it('stands a fragment document for its first fragment', () => {
    expect(canonicalDocument(CLASS_NAME)).toBe(
      canonicalDocument(gql`
        fragment ClassName on Class {
          titulaire {
            id
            firstName
          }
          name
        }
      `),
    );
  });
});

describe('fixture text', () => {
  it('lists documents and tables of documents by export, and reads back', () => {
    const module = { GET_CLASS: PLAIN, LIMIT: 20, TABLE: { GetClass: PLAIN, note: 'x' }, CLASS_NAME };
    expect(exportedDocuments(module).map(([name]) => name)).toEqual([
      'CLASS_NAME',
      'GET_CLASS',
      'TABLE.GetClass',
    ]);
    const text = canonicalFixture(moduleDocuments({ 'a.ts': module }));
    const entries = parseCanonicalFixture(text);
    expect([...entries.keys()]).toEqual(['a.ts CLASS_NAME', 'a.ts GET_CLASS', 'a.ts TABLE.GetClass']);
    expect(entries.get('a.ts GET_CLASS')).toBe(canonicalDocument(PLAIN).trim());
  });
});
