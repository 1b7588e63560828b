// The timetable's slots of the large school in the GraphQL client's normalised
// cache, in Node: write and read back, for the type policies of this tree beside
// the same policies with each slot a record of its own (as before). Reports only.
//
//   node bench/web-cache/slots-normalised.mjs [rounds]
import { createJiti } from 'jiti';
import { print } from 'graphql';
import { startLargeService } from '../pages/school.mjs';
import { compareVariants, signedInPoster } from './normalisedKit.mjs';

const rounds = Number(process.argv[2] ?? 5);
const jiti = createJiti(import.meta.url);
const { InMemoryCache } = await import('@apollo/client/core/index.js');
const { typePolicies } = await jiti.import('../../web/app/graphql/typePolicies.ts');
const { GET_SCHEDULES, GET_SCHEDULE_SLOTS } = await jiti.import(
  '../../web/operations/schedule/api/scheduleOperations.ts',
);

const { ScheduleSlotModel: _slot, ...before } = typePolicies;
const variants = { 'slots as records (before)': before, 'slots inside the answer (now)': typePolicies };

const api = await startLargeService(Number(process.env.BENCH_API_PORT ?? 3327), '');
try {
  const { post } = await signedInPoster(api.origin);
  const schedules = await post({ query: print(GET_SCHEDULES) });
  const query = new InMemoryCache().transformDocument(GET_SCHEDULE_SLOTS);
  const variables = { scheduleId: schedules.data.schedules[0].id };
  const { data } = await post({ query: print(query), variables });
  compareVariants(InMemoryCache, variants, {
    query,
    variables,
    data,
    rounds,
    length: (answer) => answer.scheduleSlots.length,
    label: 'slots',
  });
} finally {
  await api.stop();
}
