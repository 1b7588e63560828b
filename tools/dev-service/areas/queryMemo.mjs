// Not a page area: lookups the areas' resolvers share within one query.
//
// A query writes nothing, so what its resolvers derive from the state (records by
// key, lists grouped by owner, figures worked out once) can be derived once per
// request instead of once per item. Mutations, and resolvers run outside a query,
// derive afresh every time.

/** A memo per query request: `within` wraps a resolver, `remembered` keeps a value. */
export function createQueryMemo() {
  const byRequest = new WeakMap();
  let current = null;
  return {
    within: (resolve) => (source, args, ctx, info) => {
      if (info?.operation?.operation !== 'query' || !ctx || typeof ctx !== 'object')
        return resolve(source, args, ctx, info);
      if (!byRequest.has(ctx)) byRequest.set(ctx, new Map());
      const outer = current;
      current = byRequest.get(ctx);
      try {
        return resolve(source, args, ctx, info);
      } finally {
        current = outer;
      }
    },
    /** Whether a resolver of a query is running, so that values may be kept. */
    get active() {
      return current !== null;
    },
    /** The value kept under that key for this request, computed the first time. */
    remembered(key, compute) {
      if (!current) return compute();
      if (!current.has(key)) current.set(key, compute());
      return current.get(key);
    },
  };
}

/** Every resolver of the given types wrapped by the memo; the same object back. */
export function withinQueries(memo, resolvers, typeNames) {
  for (const typeName of typeNames) {
    const fields = resolvers[typeName] ?? {};
    for (const [name, resolve] of Object.entries(fields)) {
      if (typeof resolve === 'function') fields[name] = memo.within(resolve);
    }
  }
  return resolvers;
}

/** The list grouped by key, each group in list order. */
export function groupedBy(list, keyOf) {
  const groups = new Map();
  for (const item of list) {
    const key = keyOf(item);
    const group = groups.get(key);
    if (group) group.push(item);
    else groups.set(key, [item]);
  }
  return groups;
}

/** The list by key, the first item of each key winning (as `find` would). */
export function firstBy(list, keyOf) {
  const byKey = new Map();
  for (const item of list) {
    const key = keyOf(item);
    if (!byKey.has(key)) byKey.set(key, item);
  }
  return byKey;
}
