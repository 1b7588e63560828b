// The large school's service alone: the GraphQL requests that trace.mjs saved
// (--save=FILE), replayed one at a time against the service in this process,
// each a few times; medians per operation. Run under `node --cpu-prof` to see
// where a resolver spends its time.
//
//   node bench/pages/replay.mjs FILE [--runs=N] [/parents ...]
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { ADMIN } from './school.mjs';

const args = process.argv.slice(2);
const [file, ...pages] = args.filter((a) => !a.startsWith('--'));
const runs = Number(args.find((a) => a.startsWith('--runs='))?.split('=')[1] ?? 7);
const saved = JSON.parse(readFileSync(file, 'utf8'));

process.env.DEV_SERVICE_SEED = 'large';
const { createDevService } = await import('../../tools/dev-service/service.mjs');
const seeded = performance.now();
const dev = createDevService({ secret: 'replay-secret-that-is-long-enough-0123456789' });
console.log(`service seeded in ${(performance.now() - seeded).toFixed(0)} ms`);
const server = createServer(dev.handler);
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;

const post = async (body, authorization) => {
  const res = await fetch(`${base}/graphql`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', ...(authorization ? { authorization } : {}) },
    body: JSON.stringify(body),
  });
  return { status: res.status, text: await res.text() };
};

const login = await post({
  query: `mutation($adminId: String!, $password: String!) { loginSchool(input: { adminId: $adminId, password: $password }) { accessToken } }`,
  variables: ADMIN,
});
const authorization = `Bearer ${JSON.parse(login.text).data.loginSchool.accessToken}`;

try {
  for (const [page, requests] of Object.entries(saved)) {
    if (pages.length && !pages.includes(page)) continue;
    console.log(page);
    for (const { name, body } of requests) {
      const times = [];
      let size = 0;
      for (let i = 0; i < runs; i += 1) {
        const t = performance.now();
        const { text } = await post(body, authorization);
        times.push(performance.now() - t);
        size = text.length;
        if (i === 0 && JSON.parse(text).errors) console.log(`  ${name}: ${text.slice(0, 200)}`);
      }
      times.sort((a, b) => a - b);
      console.log(
        `  ${name.padEnd(28)} median ${times[Math.floor(runs / 2)].toFixed(1).padStart(7)} ms  min ${times[0].toFixed(1).padStart(7)} ms  ${String(size).padStart(9)} B`,
      );
    }
  }
} finally {
  await new Promise((resolve) => server.close(resolve));
}
