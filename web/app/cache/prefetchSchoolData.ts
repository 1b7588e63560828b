import type { ApolloClient, DocumentNode, OperationVariables } from '@apollo/client';
import { CacheKeys } from './CacheKeys';
import { cacheManager as defaultManager, type CacheManager } from './CacheManager';
import { CacheTags } from './CacheTags';
import { CacheTTL } from './CacheTTL';
import { GET_MY_CURRENT_ACADEMIC_YEAR } from '../graphql/operations/calendar';
import { GET_CLASSES, GET_SUBJECTS } from '../graphql/operations/classes';
import { GET_STUDENTS, GET_TEACHERS_PAGE_DATA } from '../graphql/operations/people';
import { GET_SCHOOL_STATS } from '../graphql/operations/school';

export type PrefetchPriority = 0 | 1 | 2;

export interface PrefetchItem {
  /** French label, for the log texts. */
  name: string;
  priority: PrefetchPriority;
  cacheKey: string;
  tags: string[];
  ttl: number;
  fetch: () => Promise<unknown>;
}

type AnyClient = ApolloClient<unknown>;

/** `normalised: false` for an answer its page reads without the client's normalised cache. */
function networkFetch(
  client: AnyClient,
  query: DocumentNode,
  variables?: OperationVariables,
  { normalised = true } = {},
) {
  return async () => {
    const result = await client.query({
      query,
      variables,
      fetchPolicy: normalised ? 'network-only' : 'no-cache',
    });
    // An answer with errors is no copy to keep: its nulls would stand for the
    // school's data for the whole lifetime of the entry.
    if (result.errors?.length || result.data === null || result.data === undefined) {
      throw new Error(result.errors?.[0]?.message ?? 'No data in the answer');
    }
    return result.data;
  };
}

/** The six reference queries of a school, in the order they run. */
export function buildPrefetchPlan(client: AnyClient, schoolId: string): PrefetchItem[] {
  return [
    {
      name: 'Année scolaire',
      priority: 0,
      cacheKey: CacheKeys.academicYears(`${schoolId}:current`),
      tags: [CacheTags.dashboard(schoolId)],
      ttl: CacheTTL.reference,
      fetch: networkFetch(client, GET_MY_CURRENT_ACADEMIC_YEAR),
    },
    {
      name: 'Classes',
      priority: 0,
      cacheKey: CacheKeys.classes(schoolId),
      tags: [CacheTags.classes(schoolId)],
      ttl: CacheTTL.session,
      fetch: networkFetch(client, GET_CLASSES, { schoolId }),
    },
    {
      name: 'Élèves',
      priority: 1,
      cacheKey: CacheKeys.students(schoolId),
      tags: [CacheTags.students(schoolId)],
      ttl: CacheTTL.veryLong,
      fetch: networkFetch(client, GET_STUDENTS, { schoolId }, { normalised: false }),
    },
    {
      name: 'Enseignants',
      priority: 1,
      cacheKey: CacheKeys.teachers(schoolId),
      tags: [CacheTags.teachers(schoolId)],
      ttl: CacheTTL.long,
      fetch: networkFetch(client, GET_TEACHERS_PAGE_DATA, { filter: { schoolId, skip: 0, take: 20 } }),
    },
    {
      name: 'Matières',
      priority: 2,
      cacheKey: CacheKeys.subjects(schoolId),
      tags: [CacheTags.referenceData()],
      ttl: CacheTTL.reference,
      fetch: networkFetch(client, GET_SUBJECTS),
    },
    {
      name: 'Statistiques',
      priority: 2,
      cacheKey: CacheKeys.dashboardStats(schoolId),
      tags: [CacheTags.dashboard(schoolId)],
      ttl: CacheTTL.medium,
      fetch: networkFetch(client, GET_SCHOOL_STATS, { schoolId }),
    },
  ];
}

function browserOnline(): boolean {
  return typeof navigator === 'undefined' || navigator.onLine !== false;
}

async function runItem(item: PrefetchItem, manager: CacheManager, epoch: number): Promise<void> {
  // A run of a session that has ended since asks for nothing more.
  if (manager.epoch !== epoch) return;
  // A failing presence check ends the whole run; the caller hears of it.
  if (await manager.has(item.cacheKey)) return;
  try {
    const data = await item.fetch();
    // An answer without data (errors only) is not kept: a stored null would
    // count as present and block the next run, yet read as a miss.
    if (data === null || data === undefined) throw new Error('No data in the answer');
    await manager.set(item.cacheKey, data, { ttl: item.ttl, tags: item.tags, epoch });
  } catch (error) {
    console.error(`[prefetch] Failed to prefetch ${item.name}:`, error);
  }
}

/** Fills the cache with a school's reference data; needs the network. */
export async function prefetchSchoolData(
  client: AnyClient,
  schoolId: string,
  manager: CacheManager = defaultManager,
): Promise<void> {
  const epoch = manager.epoch;
  const plan = buildPrefetchPlan(client, schoolId);
  const group = (priority: PrefetchPriority) => plan.filter((item) => item.priority === priority);

  for (const item of group(0)) {
    if (!browserOnline()) return;
    await runItem(item, manager, epoch);
  }
  for (const priority of [1, 2] as const) {
    if (!browserOnline()) continue;
    await Promise.all(group(priority).map((item) => runItem(item, manager, epoch)));
  }
}
