// The classes' answer of the large school (48 classes, every pupil in their
// rosters) in the GraphQL client's normalised cache, in Node: write and read back,
// for the type policies of this tree beside the same policies with each roster
// pupil a record of its own (as before). Reports only.
//
//   node bench/web-cache/classes-normalised.mjs [rounds]
import { createJiti } from 'jiti';
import { print } from 'graphql';
import { startLargeService } from '../pages/school.mjs';
import { compareVariants, signedInPoster } from './normalisedKit.mjs';

const rounds = Number(process.argv[2] ?? 5);
const jiti = createJiti(import.meta.url);
const { InMemoryCache } = await import('@apollo/client/core/index.js');
const { typePolicies } = await jiti.import('../../web/app/graphql/typePolicies.ts');
const { GET_CLASSES } = await jiti.import('../../web/app/graphql/operations/classes.ts');

const { Class: _class, Student: student, ...rest } = typePolicies;
const before = { ...rest, Student: { fields: student.fields } };
const variants = {
  'roster pupils as records (before)': before,
  'roster pupils inside their class (now)': typePolicies,
};

const api = await startLargeService(Number(process.env.BENCH_API_PORT ?? 3327), '');
try {
  const { post, schoolId } = await signedInPoster(api.origin);
  const query = new InMemoryCache().transformDocument(GET_CLASSES);
  const variables = { schoolId };
  const { data } = await post({ query: print(query), variables });
  compareVariants(InMemoryCache, variants, {
    query,
    variables,
    data,
    rounds,
    length: (answer) => answer.classes.reduce((n, c) => n + c.students.length, 0),
    label: 'roster pupils',
  });
} finally {
  await api.stop();
}
