// Shared by the normalised-cache benches: a signed-in request to the large school,
// and the write and read back of one answer under several sets of type policies.
import { ADMIN } from '../pages/school.mjs';

/** A GraphQL poster for `origin`, signed in as the school's administrator. */
export async function signedInPoster(origin) {
  const post = async (body, token) =>
    (
      await fetch(`${origin}/graphql`, {
        method: 'POST',
        headers: {
          'content-type': 'application/json',
          ...(token ? { authorization: `Bearer ${token}` } : {}),
        },
        body: JSON.stringify(body),
      })
    ).json();
  const login = await post({
    query: `mutation ($adminId: String!, $password: String!) { loginSchool(input: { adminId: $adminId, password: $password }) { accessToken user { schoolId } } }`,
    variables: ADMIN,
  });
  const { accessToken, user } = login.data.loginSchool;
  return { schoolId: user.schoolId, post: (body) => post(body, accessToken) };
}

/**
 * Writes `data` and reads it back in a fresh cache for each variant, then writes
 * the same answer again and reads it (a revisit: watched queries ask the service
 * every time), `rounds` times alternated; prints the medians. `length(answer)`
 * checks the read-back.
 */
export function compareVariants(InMemoryCache, variants, { query, variables, data, rounds, length, label }) {
  const text = JSON.stringify(data);
  const steps = ['write', 'read', 'rewrite', 'reread'];
  const figures = Object.fromEntries(
    Object.keys(variants).map((k) => [k, { ...Object.fromEntries(steps.map((s) => [s, []])), records: 0 }]),
  );
  for (let r = 0; r < rounds; r += 1) {
    for (const [name, policies] of Object.entries(variants)) {
      const cache = new InMemoryCache({ typePolicies: policies });
      const f = figures[name];
      const timed = (step, work) => {
        const t0 = performance.now();
        const out = work();
        f[step].push(performance.now() - t0);
        return out;
      };
      // Each write gets its own parse of the answer, as each arrival does.
      timed('write', () => cache.writeQuery({ query, variables, data: JSON.parse(text) }));
      const read = timed('read', () => cache.readQuery({ query, variables }));
      timed('rewrite', () => cache.writeQuery({ query, variables, data: JSON.parse(text) }));
      const again = timed('reread', () => cache.readQuery({ query, variables }));
      f.records = Object.keys(cache.extract()).length;
      if (length(read) !== length(data) || length(again) !== length(data))
        throw new Error('read back differs');
    }
  }
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  console.log(`${length(data)} ${label}, ${rounds} rounds alternated (medians)`);
  console.log(
    '| Policies | records | write (ms) | read back (ms) | same answer again (ms) | read again (ms) |',
  );
  console.log('| --- | ---: | ---: | ---: | ---: | ---: |');
  for (const [name, f] of Object.entries(figures))
    console.log(`| ${name} | ${f.records} | ${steps.map((s) => median(f[s]).toFixed(0)).join(' | ')} |`);
}
