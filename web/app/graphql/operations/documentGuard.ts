import { InMemoryCache } from '@apollo/client';
import {
  Kind,
  OperationTypeNode,
  parse,
  valueFromASTUntyped,
  type DocumentNode,
  type SelectionSetNode,
} from 'graphql';
import { describe, expect, it } from 'vitest';
import { typePolicies } from '../typePolicies';
import {
  canonicalDocument,
  canonicalFixture,
  moduleDocuments,
  parseCanonicalFixture,
} from './canonicalDocument';

// Test support: holds the exported documents of some modules to the canonical
// forms recorded in a fixture, so that rewriting a document (folding a
// selection into a fragment, say) cannot change what it asks for, where the
// client adds `__typename`, or what an answer leaves in the client's cache.

type Modules = Record<string, Record<string, unknown>>;

const withTypenames = (doc: DocumentNode) => new InMemoryCache().transformDocument(doc);

/** The type conditions of the fragments spread at each object of a document, by path. */
function spreadTypes(doc: DocumentNode): Map<string, string> {
  const fragments = new Map(
    doc.definitions.flatMap((d) => (d.kind === Kind.FRAGMENT_DEFINITION ? [[d.name.value, d] as const] : [])),
  );
  const types = new Map<string, string>();
  const walk = (set: SelectionSetNode, path: string) => {
    for (const s of set.selections) {
      if (s.kind === Kind.FIELD && s.selectionSet)
        walk(s.selectionSet, `${path}.${s.alias?.value ?? s.name.value}`);
      if (s.kind === Kind.INLINE_FRAGMENT) walk(s.selectionSet, path);
      if (s.kind === Kind.FRAGMENT_SPREAD) {
        const fragment = fragments.get(s.name.value)!;
        types.set(path, fragment.typeCondition.name.value);
        walk(fragment.selectionSet, path);
      }
    }
  };
  for (const d of doc.definitions) if (d.kind === Kind.OPERATION_DEFINITION) walk(d.selectionSet, '');
  return types;
}

/**
 * An answer to a fragment-free document, as the service would give it: every
 * object carries its `__typename` (the spread fragment's type where there is
 * one) and an `id` of its own where it is selected.
 */
function sampleAnswer(set: SelectionSetNode, types: Map<string, string>, path = ''): Record<string, unknown> {
  const answer: Record<string, unknown> = {};
  for (const s of set.selections) {
    if (s.kind !== Kind.FIELD) continue;
    const key = s.alias?.value ?? s.name.value;
    const at = `${path}.${key}`;
    if (s.selectionSet) answer[key] = sampleAnswer(s.selectionSet, types, at);
    else if (key === '__typename') answer[key] = types.get(path) ?? `Sample${path.replace(/\W/g, '_')}`;
    else answer[key] = `${key}@${path || 'root'}`;
  }
  return answer;
}

// The cache reads only query documents; a mutation's answer is read back from its root as one.
const asQuery = (doc: DocumentNode): DocumentNode => ({
  ...doc,
  definitions: doc.definitions.map((d) =>
    d.kind === Kind.OPERATION_DEFINITION ? { ...d, operation: OperationTypeNode.QUERY } : d,
  ),
});

function cacheAfterWriting(
  query: DocumentNode,
  result: Record<string, unknown>,
  dataId: string,
  variables: object,
) {
  const cache = new InMemoryCache({ typePolicies });
  cache.write({ query, result, dataId, variables });
  return cache;
}

const isFragmentOnly = (doc: DocumentNode) =>
  doc.definitions.every((d) => d.kind === Kind.FRAGMENT_DEFINITION);

/**
 * Registers the checks of the modules' documents against the fixture
 * (`fixturePath` beside the test, its text as `fixtureText`). A fragment
 * exported after the fixture was recorded is checked through the operations
 * that spread it; every operation must be recorded (`vitest -u` records a new one).
 */
export function guardDocuments(
  modules: Modules,
  fixturePath: string,
  fixtureText: string,
  /** Operations whose fragments change on purpose what their answer leaves in the cache, each with why. */
  cacheShapes: Record<string, string> = {},
) {
  const recorded = parseCanonicalFixture(fixtureText);
  const current = moduleDocuments(modules).filter(([key, doc]) => recorded.has(key) || !isFragmentOnly(doc));

  describe('exported documents', () => {
    it('ask for exactly what the recorded canonical forms ask for', async () => {
      await expect(canonicalFixture(current)).toMatchFileSnapshot(fixturePath);
    });

    it.each(current.filter(([key]) => recorded.has(key)))(
      '%s gets __typename where the recorded form gets it',
      (key, doc) => {
        const before = parse(recorded.get(key)!);
        expect(canonicalDocument(withTypenames(doc))).toBe(canonicalDocument(withTypenames(before)));
      },
    );

    const operations = current.filter(([key, doc]) => recorded.has(key) && !isFragmentOnly(doc));
    it.each(operations)('%s leaves the same records in the cache as the recorded form', (key, doc) => {
      const before = withTypenames(parse(recorded.get(key)!));
      const after = withTypenames(doc);
      const operation = before.definitions.find((d) => d.kind === Kind.OPERATION_DEFINITION)!;
      const dataId = operation.operation === 'mutation' ? 'ROOT_MUTATION' : 'ROOT_QUERY';
      const variables = Object.fromEntries(
        (operation.variableDefinitions ?? []).map((v) => [
          v.variable.name.value,
          v.defaultValue ? valueFromASTUntyped(v.defaultValue) : `$${v.variable.name.value}`,
        ]),
      );
      const answer = sampleAnswer(operation.selectionSet, spreadTypes(after));

      const written = [
        cacheAfterWriting(before, answer, dataId, variables),
        cacheAfterWriting(after, answer, dataId, variables),
      ];
      // Said on purpose: the records differ, and the exemption cannot outlive its reason.
      if (key in cacheShapes) expect(written[1].extract()).not.toEqual(written[0].extract());
      else expect(written[1].extract()).toEqual(written[0].extract());
      // Each form reads back in full what the other one wrote.
      const read = (cache: InMemoryCache, query: DocumentNode) =>
        cache.read({
          query: asQuery(query),
          rootId: dataId,
          variables,
          optimistic: false,
          returnPartialData: false,
        });
      expect(read(written[0], after)).toEqual(answer);
      expect(read(written[1], before)).toEqual(answer);
    });
  });
}
