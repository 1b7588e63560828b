import { gql } from '@apollo/client';
import { describe, expect, it } from 'vitest';
import { createCache } from './apolloClient';

const STUDENTS = gql`
  query GetStudents($schoolId: String, $classId: String) {
    students(schoolId: $schoolId, classId: $classId) {
      id
      firstName
    }
  }
`;

const MESSAGES = gql`
  query GetMessages($conversationId: String!, $cursor: String) {
    messages(conversationId: $conversationId, cursor: $cursor) {
      edges {
        id
      }
    }
  }
`;

const student = (id: string) => ({ __typename: 'Student', id, firstName: `É${id}` });

describe('client cache type policies', () => {
  it('replaces a list for the same arguments and keeps other arguments apart', () => {
    const cache = createCache();
    const a = { schoolId: 's1', classId: 'c1' };
    const b = { schoolId: 's1', classId: 'c2' };
    cache.writeQuery({ query: STUDENTS, variables: a, data: { students: [student('1'), student('2')] } });
    cache.writeQuery({ query: STUDENTS, variables: b, data: { students: [student('9')] } });
    cache.writeQuery({ query: STUDENTS, variables: a, data: { students: [student('3')] } });
    expect(
      cache
        .readQuery<{ students: { id: string }[] }>({ query: STUDENTS, variables: a })
        ?.students.map((s) => s.id),
    ).toEqual(['3']);
    expect(
      cache
        .readQuery<{ students: { id: string }[] }>({ query: STUDENTS, variables: b })
        ?.students.map((s) => s.id),
    ).toEqual(['9']);
  });

  it('appends messages fetched with a cursor and replaces them without one', () => {
    const cache = createCache();
    const page = (ids: string[]) => ({
      messages: { __typename: 'MessageConnection', edges: ids.map((id) => ({ __typename: 'Message', id })) },
    });
    const read = (variables: Record<string, unknown>) =>
      cache
        .readQuery<{ messages: { edges: { id: string }[] } }>({ query: MESSAGES, variables })
        ?.messages.edges.map((e) => e.id);
    cache.writeQuery({ query: MESSAGES, variables: { conversationId: 'k' }, data: page(['1', '2']) });
    cache.writeQuery({ query: MESSAGES, variables: { conversationId: 'k', cursor: '2' }, data: page(['3']) });
    expect(read({ conversationId: 'k' })).toEqual(['1', '2', '3']);
    cache.writeQuery({ query: MESSAGES, variables: { conversationId: 'k' }, data: page(['7']) });
    expect(read({ conversationId: 'k' })).toEqual(['7']);
  });

  it('lets two current-school selections complete one stored school', () => {
    const cache = createCache();
    const identity = gql`
      query GetCurrentSchool {
        currentSchool {
          id
          name
        }
      }
    `;
    const academic = gql`
      query GetCurrentSchoolAcademicSettings {
        currentSchool {
          id
          gradingSystem
        }
      }
    `;
    cache.writeQuery({
      query: identity,
      data: { currentSchool: { __typename: 'School', id: 's1', name: 'Institut' } },
    });
    cache.writeQuery({
      query: academic,
      data: { currentSchool: { __typename: 'School', id: 's1', gradingSystem: 'SUR_20' } },
    });
    expect(
      cache.readQuery<{ currentSchool: { name: string } }>({ query: identity })?.currentSchool.name,
    ).toBe('Institut');
    expect(
      cache.readQuery<{ currentSchool: { gradingSystem: string } }>({ query: academic })?.currentSchool
        .gradingSystem,
    ).toBe('SUR_20');
  });

  describe('parents and their children', () => {
    const PARENTS = gql`
      query GetParents($schoolId: String) {
        parents(schoolId: $schoolId) {
          id
          firstName
          phone
          studentLinks {
            id
            relationship
            student {
              id
              firstName
            }
          }
        }
      }
    `;
    const UPDATE = gql`
      mutation UpdateParent($id: String!) {
        updateParent(id: $id) {
          id
          firstName
          phone
        }
      }
    `;
    const link = (id: string, studentId: string) => ({
      __typename: 'ParentStudentLink',
      id,
      relationship: 'MERE',
      student: student(studentId),
    });
    const parent = (id: string, links: unknown[]) => ({
      __typename: 'Parent',
      id,
      firstName: 'Aline',
      phone: '0812345678',
      studentLinks: links,
    });
    const variables = { schoolId: 's1' };
    type Read = { parents: { firstName: string; phone: string; studentLinks: { id: string }[] }[] };
    const read = (cache: ReturnType<typeof createCache>) =>
      cache.readQuery<Read>({ query: PARENTS, variables })?.parents;

    it('keeps the links inside their parent and replaces them with the next answer', () => {
      const cache = createCache();
      cache.writeQuery({
        query: PARENTS,
        variables,
        data: { parents: [parent('p1', [link('l1', '1'), link('l2', '2')])] },
      });
      expect(Object.keys(cache.extract()).filter((key) => key.startsWith('ParentStudentLink'))).toEqual([]);
      cache.writeQuery({ query: PARENTS, variables, data: { parents: [parent('p1', [link('l3', '2')])] } });
      expect(read(cache)?.[0].studentLinks.map((l) => l.id)).toEqual(['l3']);
    });

    it('shows an edited parent in the stored list without asking again', () => {
      const cache = createCache();
      cache.writeQuery({ query: PARENTS, variables, data: { parents: [parent('p1', [link('l1', '1')])] } });
      cache.writeQuery({
        query: UPDATE,
        variables: { id: 'p1' },
        data: {
          updateParent: { __typename: 'Parent', id: 'p1', firstName: 'Béatrice', phone: '0990000000' },
        },
      });
      expect(read(cache)?.[0]).toMatchObject({
        firstName: 'Béatrice',
        phone: '0990000000',
        studentLinks: [{ id: 'l1' }],
      });
    });
  });

  describe("a pupil's links to its parents", () => {
    const STUDENT_LINKS = gql`
      query GetStudents($schoolId: String) {
        students(schoolId: $schoolId) {
          id
          firstName
          parentLinks {
            id
            relationship
            parent {
              id
              firstName
              phone
            }
          }
        }
      }
    `;
    const UPDATE = gql`
      mutation UpdateParent($id: String!) {
        updateParent(id: $id) {
          id
          firstName
          phone
        }
      }
    `;
    const link = (id: string, parentId: string, firstName = 'Aline') => ({
      __typename: 'ParentLink',
      id,
      relationship: 'MERE',
      parent: { __typename: 'Parent', id: parentId, firstName, phone: '0812345678' },
    });
    const pupil = (id: string, links: unknown[]) => ({ ...student(id), parentLinks: links });
    const variables = { schoolId: 's1' };
    type Read = {
      students: { id: string; parentLinks: { id: string; parent: { id: string; firstName: string } }[] }[];
    };
    const read = (cache: ReturnType<typeof createCache>) =>
      cache.readQuery<Read>({ query: STUDENT_LINKS, variables })?.students;

    it('keeps the links inside their pupil, the parents shared, and replaces the links with the next answer', () => {
      const cache = createCache();
      cache.writeQuery({
        query: STUDENT_LINKS,
        variables,
        data: {
          students: [pupil('1', [link('k1', 'p1'), link('k2', 'p2')]), pupil('2', [link('k3', 'p1')])],
        },
      });
      const keys = Object.keys(cache.extract());
      expect(keys.filter((key) => key.startsWith('ParentLink'))).toEqual([]);
      expect(keys.filter((key) => key.startsWith('Parent:')).sort()).toEqual(['Parent:p1', 'Parent:p2']);
      cache.writeQuery({
        query: STUDENT_LINKS,
        variables,
        data: { students: [pupil('1', [link('k4', 'p2')])] },
      });
      expect(read(cache)?.map((s) => s.parentLinks.map((l) => `${l.id}:${l.parent.id}`))).toEqual([
        ['k4:p2'],
      ]);
    });

    it("shows an edited parent in every pupil's links without asking again", () => {
      const cache = createCache();
      cache.writeQuery({
        query: STUDENT_LINKS,
        variables,
        data: { students: [pupil('1', [link('k1', 'p1')]), pupil('2', [link('k3', 'p1')])] },
      });
      cache.writeQuery({
        query: UPDATE,
        variables: { id: 'p1' },
        data: {
          updateParent: { __typename: 'Parent', id: 'p1', firstName: 'Béatrice', phone: '0990000000' },
        },
      });
      expect(read(cache)?.map((s) => s.parentLinks[0].parent.firstName)).toEqual(['Béatrice', 'Béatrice']);
    });
  });
});
