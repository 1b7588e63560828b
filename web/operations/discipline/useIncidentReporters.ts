// Every teacher who may have reported an incident, read page by page: the
// service hands at most a page of teachers at a time, and a reporter beyond
// the first page would otherwise show as a bare account id.
import { useApolloClient } from '@apollo/client';
import { useEffect, useState } from 'react';
import {
  GET_INCIDENT_REPORTERS,
  type GetIncidentReportersData,
  type GetIncidentReportersVariables,
  type IncidentReporter,
} from './api/disciplineOperations';

export const REPORTERS_PAGE = 100;
// A service that never says the list ended must not keep the page reading.
const MAX_PAGES = 100;
// The list leaves archived teachers out unless asked for them, yet they may have reported.
const STATUSES: ReadonlyArray<string | undefined> = [undefined, 'ARCHIVE'];

const NONE: ReadonlyArray<IncidentReporter> = [];

/**
 * The school's teachers, archived ones too, read once per school from the
 * first time `enabled` holds; a refused page keeps what was read before it.
 */
export function useIncidentReporters(schoolId: string, enabled: boolean): ReadonlyArray<IncidentReporter> {
  const client = useApolloClient();
  const [read, setRead] = useState<{ key: string; teachers: ReadonlyArray<IncidentReporter> } | null>(null);
  // Once asked for a school, the names stay read when `enabled` falls again.
  const [wanted, setWanted] = useState('');
  if (enabled && schoolId && wanted !== schoolId) setWanted(schoolId);
  const key = wanted === schoolId ? wanted : '';

  useEffect(() => {
    if (!key) return;
    let current = true;
    const found: IncidentReporter[] = [];
    const readStatus = async (status: string | undefined) => {
      for (let page = 0; page < MAX_PAGES; page += 1) {
        const filter = {
          schoolId: key,
          skip: page * REPORTERS_PAGE,
          take: REPORTERS_PAGE,
          ...(status ? { status } : {}),
        };
        const answer = await client
          .query<GetIncidentReportersData, GetIncidentReportersVariables>({
            query: GET_INCIDENT_REPORTERS,
            variables: { filter },
            errorPolicy: 'all',
          })
          .catch(() => null);
        const teachers = answer?.data?.teachers;
        if (!current || !teachers) return;
        found.push(...teachers.teachers);
        setRead({ key, teachers: [...found] });
        if (!teachers.hasMore || teachers.teachers.length === 0) return;
      }
    };
    void (async () => {
      for (const status of STATUSES) await readStatus(status);
    })();
    return () => {
      current = false;
    };
  }, [client, key]);

  return read && read.key === schoolId ? read.teachers : NONE;
}
