// The timetable's slots of the large school in the GraphQL client's normalised
// cache, in Node: write and read back, for the type policies of this tree beside
// the same policies with each slot a record of its own (as before). Reports only.
//
//   node bench/web-cache/slots-normalised.mjs [rounds]
import { createJiti } from 'jiti';
import { print } from 'graphql';
import { ADMIN, startLargeService } from '../pages/school.mjs';

const rounds = Number(process.argv[2] ?? 5);
const jiti = createJiti(import.meta.url);
const { InMemoryCache } = await import('@apollo/client/core/index.js');
const { typePolicies } = await jiti.import('../../web/app/graphql/typePolicies.ts');
const { GET_SCHEDULES, GET_SCHEDULE_SLOTS } = await jiti.import(
  '../../web/operations/schedule/api/scheduleOperations.ts',
);

const { ScheduleSlotModel: _slot, ...before } = typePolicies;
const variants = { 'slots as records (before)': before, 'slots inside the answer (now)': typePolicies };

const port = Number(process.env.BENCH_API_PORT ?? 3327);
const api = await startLargeService(port, '');
try {
  const post = async (body, token) =>
    (
      await fetch(`${api.origin}/graphql`, {
        method: 'POST',
        headers: {
          'content-type': 'application/json',
          ...(token ? { authorization: `Bearer ${token}` } : {}),
        },
        body: JSON.stringify(body),
      })
    ).json();
  const login = await post({
    query: `mutation ($adminId: String!, $password: String!) { loginSchool(input: { adminId: $adminId, password: $password }) { accessToken } }`,
    variables: ADMIN,
  });
  const { accessToken } = login.data.loginSchool;
  const schedules = await post({ query: print(GET_SCHEDULES) }, accessToken);
  const query = new InMemoryCache().transformDocument(GET_SCHEDULE_SLOTS);
  const variables = { scheduleId: schedules.data.schedules[0].id };
  const { data } = await post({ query: print(query), variables }, accessToken);

  const figures = Object.fromEntries(
    Object.keys(variants).map((k) => [k, { write: [], read: [], records: 0 }]),
  );
  for (let r = 0; r < rounds; r += 1) {
    for (const [name, policies] of Object.entries(variants)) {
      const cache = new InMemoryCache({ typePolicies: policies });
      const t0 = performance.now();
      cache.writeQuery({ query, variables, data });
      const t1 = performance.now();
      const read = cache.readQuery({ query, variables });
      const t2 = performance.now();
      const f = figures[name];
      f.write.push(t1 - t0);
      f.read.push(t2 - t1);
      f.records = Object.keys(cache.extract()).length;
      if (read.scheduleSlots.length !== data.scheduleSlots.length) throw new Error('read back differs');
    }
  }
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  console.log(`${data.scheduleSlots.length} slots, ${rounds} rounds alternated (medians)`);
  console.log('| Policies | records | write (ms) | read back (ms) |');
  console.log('| --- | ---: | ---: | ---: |');
  for (const [name, f] of Object.entries(figures))
    console.log(`| ${name} | ${f.records} | ${median(f.write).toFixed(0)} | ${median(f.read).toFixed(0)} |`);
} finally {
  await api.stop();
}
