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
 * Writes `data` and reads it back in a fresh cache for each variant, `rounds` times
 * alternated; prints the medians. `length(answer)` checks the read-back.
 */
export function compareVariants(InMemoryCache, variants, { query, variables, data, rounds, length, label }) {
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
      if (length(read) !== length(data)) throw new Error('read back differs');
    }
  }
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  console.log(`${length(data)} ${label}, ${rounds} rounds alternated (medians)`);
  console.log('| Policies | records | write (ms) | read back (ms) |');
  console.log('| --- | ---: | ---: | ---: |');
  for (const [name, f] of Object.entries(figures))
    console.log(`| ${name} | ${f.records} | ${median(f.write).toFixed(0)} | ${median(f.read).toFixed(0)} |`);
}
