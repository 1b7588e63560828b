import { useApolloClient } from '@apollo/client';
import { useEffect, useState } from 'react';
import {
  GET_TEACHERS,
  type GetTeachersData,
  type TeacherWithSubjects,
} from '../../../app/graphql/operations/people';
import { readEveryPageOf } from '../../../app/requests/readEveryPage';
import { schoolTeacherLoad, toTeacherRecord, type SchoolTeacherLoad } from '../../model/teacher';

/** The most teachers the service answers in one page. */
const WHOLE_PAGE = 100;

/**
 * The hours of every teacher of the school, for the tiles the service's statistics do not give,
 * read while `wanted` holds (the list on screen is not the whole school) and again for each new
 * `round`. Null until read, and after a refused page: no figure rather than a part of one.
 */
export function useSchoolTeacherLoad(
  schoolId: string,
  wanted: boolean,
  round: number,
): SchoolTeacherLoad | null {
  const client = useApolloClient();
  const key = `${schoolId}|${round}`;
  const [read, setRead] = useState<{ key: string; load: SchoolTeacherLoad } | null>(null);

  useEffect(() => {
    if (!wanted || !schoolId) return;
    let live = true;
    readEveryPageOf<GetTeachersData, TeacherWithSubjects>(
      client,
      GET_TEACHERS,
      (skip) => ({ filter: { schoolId, skip, take: WHOLE_PAGE } }),
      (data) => data?.teachers && { rows: data.teachers.teachers, hasMore: data.teachers.hasMore },
    ).then(
      (rows) => {
        if (live) setRead({ key, load: schoolTeacherLoad(rows.map(toTeacherRecord)) });
      },
      (error: unknown) => console.error("Erreur lors du chargement des heures de l'école:", error),
    );
    return () => {
      live = false;
    };
  }, [client, schoolId, wanted, key]);

  return read && read.key === key ? read.load : null;
}
