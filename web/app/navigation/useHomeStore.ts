import { create } from 'zustand';
import { createJSONStorage, persist } from 'zustand/middleware';
import { registerSessionEndCleanup } from '../session/sessionEnd';
import { SESSION_KEYS } from '../session/types';
import { METIER_CONFIG, isMetierKey, type MetierArea, type MetierKey, type MetierPage } from './metierConfig';

export const HOME_STORE_NAME = 'belvaren-home-store';

const visiblePagesMemo = new Map<string, MetierPage[]>();

function storedAllowedPages(): string[] | null {
  try {
    const raw = window.localStorage.getItem(SESSION_KEYS.user);
    if (!raw) return null;
    const user: unknown = JSON.parse(raw);
    const pages = (user as { allowedPages?: unknown } | null)?.allowedPages;
    return Array.isArray(pages) ? pages.filter((p): p is string => typeof p === 'string') : null;
  } catch {
    return null;
  }
}

function pageVisible(page: MetierPage, role: string | undefined, allowed: string[] | null): boolean {
  if (role === 'SCHOOL_STAFF') {
    return allowed !== null && allowed.length > 0 && allowed.includes(page.path.replace(/^\//, ''));
  }
  const roles = page.allowedRoles;
  if (!roles || roles.length === 0) return true;
  if (!role) return false;
  if (role === 'SCHOOL_ADMIN' || role === 'DIRECTOR') return true;
  return (roles as string[]).includes(role);
}

/**
 * The pages of an area that a role sees, memoised for the session per area, role and
 * staff member's allowed pages: a page taken away in the permissions (brought by the next
 * token exchange) leaves the sidebar and the home page at once.
 */
export function getVisiblePages(metier: string, role?: string | null): MetierPage[] {
  const allowed = role === 'SCHOOL_STAFF' ? storedAllowedPages() : null;
  const key = `${metier}:${role || 'guest'}:${allowed ? JSON.stringify(allowed) : ''}`;
  const memo = visiblePagesMemo.get(key);
  if (memo) return memo;
  if (!isMetierKey(metier)) return [];
  const pages = METIER_CONFIG[metier].pages.filter((page) => pageVisible(page, role ?? undefined, allowed));
  visiblePagesMemo.set(key, pages);
  return pages;
}

export function clearVisiblePagesCache(): void {
  visiblePagesMemo.clear();
}

registerSessionEndCleanup(clearVisiblePagesCache);

export interface HomeState {
  selectedMetier: MetierKey;
  setSelectedMetier: (metier: MetierKey) => void;
  getMetierConfig: (metier: MetierKey) => MetierArea;
  getVisiblePages: (metier: string, role?: string | null) => MetierPage[];
  clearCache: () => void;
}

export const useHomeStore = create<HomeState>()(
  persist(
    (set) => ({
      selectedMetier: 'accueil',
      setSelectedMetier: (metier) => {
        if (isMetierKey(metier)) set({ selectedMetier: metier });
      },
      getMetierConfig: (metier) => METIER_CONFIG[metier],
      getVisiblePages,
      clearCache: clearVisiblePagesCache,
    }),
    {
      name: HOME_STORE_NAME,
      version: 0,
      storage: createJSONStorage(() => window.localStorage),
      partialize: (state) => ({ selectedMetier: state.selectedMetier }),
      // A stored area that no longer exists falls back to the default.
      merge: (persisted, current) => {
        const selected = (persisted as { selectedMetier?: unknown } | undefined)?.selectedMetier;
        return isMetierKey(selected) ? { ...current, selectedMetier: selected } : current;
      },
    },
  ),
);
