import { useApolloClient, useQuery } from '@apollo/client';
import { useCallback, useMemo } from 'react';
import { failureWithoutAnswer } from '../../app/requests/outcome';
import { GET_TEACHERS, type GetTeachersData } from '../api/classOperations';
import { readEveryPageOf, type PageRows } from '../../app/requests/readEveryPage';
import { useRowsPastFirstPage } from '../../app/requests/useRowsPastFirstPage';

/** The most teachers the service answers in one page. */
export const TEACHER_PAGE = 100;

type TeacherRow = NonNullable<GetTeachersData['teachers']>['teachers'][number];
type FirstPage = GetTeachersData['teachers'] | undefined;

const teachersOf = (page: NonNullable<FirstPage>) => ({
  rows: page.teachers,
  hasMore: page.hasMore,
});

export interface EveryTeacher {
  teachers: TeacherRow[];
  /** Why the pages after the first could not be read, ready to show; the first page's teachers stay offered. */
  failure: string | null;
  /** The first page has come: `teachers` is the school's list, not a wait. */
  loaded: boolean;
  /** Why the first page could not be read, ready to show; no teacher is known then. */
  loadError: string | null;
  /** Asks for the first page again. */
  retry: () => void;
}

/**
 * Every teacher of the school. The first page comes from the shared cached list (its cache entry
 * is the one other pages fill); a school past one page has the rest read from the network.
 */
export function useEveryTeacher(schoolId: string): EveryTeacher {
  const client = useApolloClient();
  const first = useQuery<GetTeachersData>(GET_TEACHERS, {
    variables: { filter: { schoolId, skip: 0, take: TEACHER_PAGE } },
    fetchPolicy: 'cache-first',
    skip: !schoolId,
  });
  const firstPage: FirstPage = first.data?.teachers;
  const readOn = useCallback(
    (firstRows: PageRows<TeacherRow>) =>
      readEveryPageOf<GetTeachersData, TeacherRow>(
        client,
        GET_TEACHERS,
        (skip) => ({ filter: { schoolId, skip, take: TEACHER_PAGE } }),
        (data) => data?.teachers && { rows: data.teachers.teachers, hasMore: data.teachers.hasMore },
        firstRows,
      ),
    [client, schoolId],
  );
  const whole = useRowsPastFirstPage(firstPage ?? undefined, teachersOf, readOn);

  const loadError = failureWithoutAnswer(first);
  const { refetch } = first;
  const { rows, failure } = whole;
  return useMemo(
    () => ({
      teachers: rows,
      failure,
      loaded: firstPage !== undefined,
      loadError,
      retry: () => void refetch().catch(() => {}),
    }),
    [rows, failure, firstPage, loadError, refetch],
  );
}
