// Probes run inside the page by the benchmarks (as the text of a function).

// The GraphQL client's cache, found through React's tree (the provider's client):
// each write and read of its normalised cache over 1 ms is timed. Nothing of the
// application changes; the probe only wraps the two methods of that one cache.
export const CACHE_PROBE = String.raw`() => {
  if (window.__cacheProbe) return true;
  const root = document.getElementById('root');
  const key = root && Object.keys(root).find((k) => k.startsWith('__reactContainer$'));
  if (!key) return false;
  const stack = [root[key]];
  let client = null;
  while (stack.length > 0 && !client) {
    const fiber = stack.pop();
    if (!fiber) continue;
    const cache = fiber.memoizedProps?.client?.cache;
    if (cache && typeof cache.diff === 'function' && typeof cache.write === 'function') client = fiber.memoizedProps.client;
    stack.push(fiber.sibling, fiber.child);
  }
  if (!client) return false;
  const log = [];
  window.__cacheProbe = { log };
  for (const method of ['write', 'diff']) {
    const own = client.cache[method];
    client.cache[method] = function (options, ...rest) {
      const t = performance.now();
      try {
        return own.call(this, options, ...rest);
      } finally {
        const ms = performance.now() - t;
        if (ms > 1) log.push({ method, at: t, ms, operation: options?.query?.definitions?.[0]?.name?.value ?? '?' });
      }
    };
  }
  return true;
}`;
