import type { FieldPolicy, TypePolicies } from '@apollo/client';
import { pupilKeyFields } from './classRosters';

const replace: FieldPolicy = {
  merge(_existing, incoming) {
    return incoming;
  },
};

interface EdgeList {
  edges?: unknown[] | null;
  [key: string]: unknown;
}

/** A page fetched with a cursor extends the stored conversation; any other answer replaces it. */
const messages: FieldPolicy<EdgeList> = {
  keyArgs: ['conversationId'],
  merge(existing, incoming, { args }) {
    if (!existing || args?.cursor === undefined || args?.cursor === null) return incoming;
    return { ...incoming, edges: [...(existing.edges ?? []), ...(incoming.edges ?? [])] };
  },
};

export const typePolicies: TypePolicies = {
  Query: {
    fields: {
      currentSchool: {
        keyArgs: false,
        merge(_existing, incoming) {
          return incoming;
        },
        read(existing) {
          return existing;
        },
      },
      students: replace,
      classes: replace,
      teachers: replace,
      subjects: replace,
      assessments: replace,
      reportCards: replace,
      parents: replace,
      scheduleSlots: replace,
      myConversations: replace,
      messages,
    },
  },
  // A parent's links to its children come only inside that parent's answer: kept
  // inside the parent (no record of their own), each new answer replaces them.
  Parent: { fields: { studentLinks: replace } },
  ParentStudentLink: { keyFields: false },
  // The same for a pupil's links to its parents (3,800 of them on a large school):
  // each is only ever read inside its pupil; the parents stay shared records.
  // The pupils of a class roster are kept inside their class (classRosters.ts).
  Student: { keyFields: pupilKeyFields, fields: { parentLinks: replace } },
  Class: { fields: { students: replace } },
  ParentLink: { keyFields: false },
  // A timetable's slots (1,500 on a large school) are kept inside the answer that
  // listed them: every change to a slot asks for the list again, and writing and
  // reading them back as shared records took most of the timetable's first visit.
  ScheduleSlotModel: { keyFields: false },
  Message: { keyFields: ['id'] },
  Conversation: { keyFields: ['id'] },
  // A council participant's id is the person's, the same on every council they
  // sit on; normalised by it, one council's confirmations would overwrite another's.
  DisciplineCouncilParticipant: { keyFields: false },
};
