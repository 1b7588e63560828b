import { ApolloClient, ApolloLink, gql, Observable } from '@apollo/client';
import { describe, expect, it } from 'vitest';
import { createCache } from './apolloClient';
import { GET_CLASSES, type GetClassesData } from './operations/classes';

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

  describe("a class's roster", () => {
    const pupil = (id: string, firstName: string) => ({
      __typename: 'Student',
      id,
      studentCode: `EL${id}`,
      firstName,
      lastName: 'Kabila',
      postName: null,
      gender: 'F',
      birthDate: null,
      photoUrl: null,
      status: 'ACTIVE',
      entryDate: null,
    });
    const klass = (id: string, students: unknown[]) => ({
      __typename: 'Class',
      id,
      name: id,
      code: null,
      cycle: null,
      niveau: null,
      division: null,
      section: null,
      effectifMax: null,
      isActive: true,
      titulaireId: null,
      schoolId: 's1',
      createdAt: null,
      updatedAt: null,
      titulaire: null,
      students,
      classSubjects: [],
      _count: { __typename: 'ClassCount', students: students.length, classSubjects: 0 },
    });
    const variables = { schoolId: 's1' };
    const classes = {
      classes: [klass('7A', [pupil('1', 'Grâce'), pupil('2', 'Jean')]), klass('8B', [pupil('1', 'Grâce')])],
    };
    const rosters = (cache: ReturnType<typeof createCache>) =>
      cache
        .readQuery<GetClassesData>({ query: GET_CLASSES, variables })
        ?.classes.map((c) => c.students.map((p) => `${p.id}:${p.firstName}`));

    it('keeps the pupils inside their class, while a pupil of any other answer is a record of its own', () => {
      const cache = createCache();
      cache.writeQuery({ query: GET_CLASSES, variables, data: classes });
      cache.writeQuery({
        query: STUDENTS,
        variables: { schoolId: 's1' },
        data: { students: [student('9')] },
      });
      const keys = Object.keys(cache.extract());
      expect(keys.filter((key) => key.startsWith('Student:'))).toEqual(['Student:9']);
      expect(keys.filter((key) => key.startsWith('Class:')).sort()).toEqual(['Class:7A', 'Class:8B']);
      expect(rosters(cache)).toEqual([['1:Grâce', '2:Jean'], ['1:Grâce']]);
    });

    it("shows a change's pupil in every roster that lists it, and only its own fields", async () => {
      const UPDATE_PUPIL = gql`
        mutation UpdateStudent($id: String!) {
          updateStudent(id: $id) {
            id
            firstName
            notes
            classId
          }
        }
      `;
      const answer = { __typename: 'Student', id: '1', firstName: 'Béatrice', notes: 'x', classId: '8B' };
      const client = new ApolloClient({
        cache: createCache(),
        link: new ApolloLink(() => Observable.of({ data: { updateStudent: answer } })),
      });
      client.cache.writeQuery({ query: GET_CLASSES, variables, data: classes });
      await client.mutate({ mutation: UPDATE_PUPIL, variables: { id: '1' } });
      const cache = client.cache as ReturnType<typeof createCache>;
      expect(rosters(cache)).toEqual([['1:Béatrice', '2:Jean'], ['1:Béatrice']]);
      const first = cache.readQuery<GetClassesData>({ query: GET_CLASSES, variables })?.classes[0]
        .students[0];
      expect(first).toMatchObject({ lastName: 'Kabila', studentCode: 'EL1' });
      expect(first).not.toHaveProperty('notes');
    });
  });
});
