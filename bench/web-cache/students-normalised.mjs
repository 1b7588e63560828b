// The students' answer of the large school in the GraphQL client's normalised
// cache, in Node: write and read back, for the type policies of this
// tree beside the same policies with a pupil's parent links stored as records of
// their own (as before). Reports only.
//
//   node bench/web-cache/students-normalised.mjs [rounds]
import { createJiti } from 'jiti';
import { print } from 'graphql';
import { startLargeService } from '../pages/school.mjs';
import { compareVariants, signedInPoster } from './normalisedKit.mjs';

const rounds = Number(process.argv[2] ?? 5);
const jiti = createJiti(import.meta.url);
const { InMemoryCache } = await import('@apollo/client/core/index.js');
const { typePolicies } = await jiti.import('../../web/app/graphql/typePolicies.ts');
const { GET_STUDENTS } = await jiti.import('../../web/app/graphql/operations/people.ts');

const { Student: _student, ParentLink: _link, ...before } = typePolicies;
const variants = { 'links as records (before)': before, 'links inside the pupil (now)': typePolicies };

const api = await startLargeService(Number(process.env.BENCH_API_PORT ?? 3327), '');
try {
  const { schoolId, post } = await signedInPoster(api.origin);
  const query = new InMemoryCache().transformDocument(GET_STUDENTS);
  const variables = { schoolId };
  const { data } = await post({ query: print(query), variables });
  compareVariants(InMemoryCache, variants, {
    query,
    variables,
    data,
    rounds,
    length: (answer) => answer.students.length,
    label: 'pupils',
  });
} finally {
  await api.stop();
}
