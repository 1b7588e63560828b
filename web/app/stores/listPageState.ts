// The state every list page keeps in its store: how it shows the list, its filters and its page.

export interface ListPagination {
  page: number;
  pageSize: number;
}

export interface ListPageState<F extends object, V extends string> {
  viewMode: V;
  filters: F;
  pagination: ListPagination;
}

/** Merges filter changes in place; a key given as undefined is removed, as an emptied field asks. */
export function applyFilterChanges<F extends object>(filters: F, changes: Partial<F>): void {
  const target = filters as Record<string, unknown>;
  for (const [key, value] of Object.entries(changes)) {
    if (value === undefined) delete target[key];
    else target[key] = value;
  }
}

/**
 * The filter, paging and view actions of a list page's store, for an immer `set`.
 * Changing the filters or the page size goes back to the first page.
 */
export function listPageActions<F extends object, V extends string>(
  set: (recipe: (state: ListPageState<F, V>) => void) => void,
  defaultFilters: F,
) {
  return {
    setFilters: (changes: Partial<F>) =>
      set((state) => {
        applyFilterChanges(state.filters, changes);
        state.pagination.page = 1;
      }),
    resetFilters: () =>
      set((state) => {
        state.filters = { ...defaultFilters };
        state.pagination.page = 1;
      }),
    setPage: (page: number) =>
      set((state) => {
        state.pagination.page = page;
      }),
    setPageSize: (pageSize: number) =>
      set((state) => {
        state.pagination.pageSize = pageSize;
        state.pagination.page = 1;
      }),
    setViewMode: (viewMode: V) =>
      set((state) => {
        state.viewMode = viewMode;
      }),
  };
}

export interface PageSlice<T> {
  items: T[];
  total: number;
  pages: number;
  /** The 1-based positions of the first and last records shown. */
  first: number;
  last: number;
}

export function slicePage<T>(records: readonly T[], page: number, pageSize: number): PageSlice<T> {
  const total = records.length;
  const pages = Math.ceil(total / pageSize);
  const start = (page - 1) * pageSize;
  return {
    items: records.slice(start, start + pageSize),
    total,
    pages,
    first: start + 1,
    last: Math.min(page * pageSize, total),
  };
}
