import { useCallback, useMemo } from 'react';
import { cacheManager } from './CacheManager';

/** Lets a page drop the cached answers of one group after a change. */
export function useCacheInvalidation(): { invalidateTag: (tag: string) => Promise<number> } {
  const invalidateTag = useCallback(async (tag: string) => {
    try {
      return await cacheManager.invalidateByTag(tag);
    } catch (error) {
      // A page never fails because its cache could not be dropped.
      console.error('[useCachedQuery] Failed to invalidate cache:', error);
      return 0;
    }
  }, []);
  return useMemo(() => ({ invalidateTag }), [invalidateTag]);
}
