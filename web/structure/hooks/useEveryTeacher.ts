import { useApolloClient, useQuery } from '@apollo/client';
import { useEffect, useMemo, useState } from 'react';
import { failureWithoutAnswer } from '../../app/requests/outcome';
import { GET_TEACHERS, type GetTeachersData } from '../api/classOperations';
import { readEveryPageOf } from '../../app/requests/readEveryPage';

/** The most teachers the service answers in one page. */
export const TEACHER_PAGE = 100;

type TeacherRow = NonNullable<GetTeachersData['teachers']>['teachers'][number];
type FirstPage = GetTeachersData['teachers'] | undefined;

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
  // The whole list read after a given first page; stale once that page changes.
  const [whole, setWhole] = useState<{ after: FirstPage; rows: TeacherRow[]; failure: string | null } | null>(
    null,
  );

  useEffect(() => {
    if (!firstPage?.hasMore) return;
    let live = true;
    readEveryPageOf<GetTeachersData, TeacherRow>(
      client,
      GET_TEACHERS,
      (skip) => ({ filter: { schoolId, skip, take: TEACHER_PAGE } }),
      (data) => data?.teachers && { rows: data.teachers.teachers, hasMore: data.teachers.hasMore },
      { rows: firstPage.teachers, hasMore: firstPage.hasMore },
    ).then(
      (rows) => live && setWhole({ after: firstPage, rows, failure: null }),
      (error: unknown) => {
        console.error('Error loading the teachers after the first page:', error);
        if (live)
          setWhole({
            after: firstPage,
            rows: firstPage.teachers,
            failure: error instanceof Error ? error.message : String(error),
          });
      },
    );
    return () => {
      live = false;
    };
  }, [client, schoolId, firstPage]);

  const loadError = failureWithoutAnswer(first);
  const { refetch } = first;
  return useMemo(() => {
    const read = { loaded: firstPage !== undefined, loadError, retry: () => void refetch().catch(() => {}) };
    if (whole && whole.after === firstPage) return { teachers: whole.rows, failure: whole.failure, ...read };
    return { teachers: firstPage?.teachers ?? [], failure: null, ...read };
  }, [whole, firstPage, loadError, refetch]);
}
