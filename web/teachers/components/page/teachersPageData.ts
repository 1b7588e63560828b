import type { ApolloCache } from '@apollo/client';
import {
  GET_TEACHERS_PAGE_DATA,
  type GetTeachersPageDataData,
  type TeacherFilterVariables,
} from '../../../app/graphql/operations/people';
import type { TeacherFilterInput } from '../../../app/graphql/operations/sharedTypes';
import type { useClassStore } from '../../../structure/stores/useClassStore';

type Subject = ReturnType<typeof useClassStore.getState>['subjects'][number];

export const PAGE_SIZE = 20;

/** The filter sent to the service: only search, status and category travel. */
export function teacherFilterInput(
  schoolId: string,
  search: string,
  status: string,
  category: string,
): TeacherFilterInput {
  const filter: TeacherFilterInput = { schoolId, skip: 0, take: PAGE_SIZE };
  if (search) filter.search = search;
  if (status !== 'all') filter.status = status as TeacherFilterInput['status'];
  if (category !== 'all') filter.category = category as TeacherFilterInput['category'];
  return filter;
}

/** The subjects of the page data as the classes store holds them. */
export function toStoreSubjects(subjects: GetTeachersPageDataData['subjects']): Subject[] {
  return subjects.map((s) => {
    const raw = s as typeof s & { isEPSTStandard?: boolean | null; updatedAt?: string | null };
    return {
      id: s.id,
      name: s.name,
      code: s.code ?? '',
      schoolId: s.schoolId ?? undefined,
      type: s.type ?? 'OBLIGATOIRE',
      category: s.category ?? 'SCIENCES',
      cycles: s.cycles ?? [],
      niveaux: s.niveaux ?? [],
      filieres: s.filieres ?? [],
      description: s.description ?? '',
      isActive: s.isActive !== false,
      isEPSTStandard: raw.isEPSTStandard === true,
      createdAt: s.createdAt ?? undefined,
      updatedAt: raw.updatedAt ?? undefined,
    };
  });
}

/** A further page: its rows after those held; its total, `hasMore` and statistics win. */
export function appendTeacherPage(
  previous: GetTeachersPageDataData,
  next: GetTeachersPageDataData | undefined,
): GetTeachersPageDataData {
  // A refused page (no list in its answer) leaves the rows held as they are.
  if (!next?.teachers?.teachers) return previous;
  return {
    ...previous,
    teachers: { ...next.teachers, teachers: [...previous.teachers.teachers, ...next.teachers.teachers] },
  };
}

export function removeFromPageData(
  cache: ApolloCache<unknown>,
  variables: TeacherFilterVariables,
  id: string,
) {
  cache.updateQuery<GetTeachersPageDataData, TeacherFilterVariables>(
    { query: GET_TEACHERS_PAGE_DATA, variables },
    (data) => {
      if (!data) return data;
      const kept = data.teachers.teachers.filter((t) => t.id !== id);
      if (kept.length === data.teachers.teachers.length) return data;
      return {
        ...data,
        teachers: { ...data.teachers, teachers: kept, total: Math.max(0, data.teachers.total - 1) },
      };
    },
  );
}
