import { ChevronLeft, ChevronRight } from 'lucide-react';
import { PARENT_PAGE_SIZES } from '../stores/parentStore';
import { pageNumbers, type PageWindow } from '../utils/parentRecords';

export interface ParentPagerProps {
  window: PageWindow;
  count: number;
  onPage: (page: number) => void;
  onPageSize: (size: number) => void;
}

export function ParentPager({ window: w, count, onPage, onPageSize }: ParentPagerProps) {
  return (
    <nav
      aria-label="Pagination"
      className="flex flex-wrap items-center justify-between gap-3 rounded-xl border border-gray-200 bg-white px-4 py-3 text-sm dark:border-gray-700 dark:bg-gray-800"
    >
      <span className="text-gray-600 dark:text-gray-300">
        Affichage {w.first} - {w.last} sur {count}
      </span>
      <div className="flex items-center gap-1">
        <button
          type="button"
          aria-label="Page précédente"
          disabled={w.page <= 1}
          onClick={() => onPage(w.page - 1)}
          className="rounded-lg p-2 text-gray-600 hover:bg-gray-100 disabled:cursor-not-allowed disabled:opacity-40 dark:text-gray-300 dark:hover:bg-gray-700"
        >
          <ChevronLeft className="h-4 w-4" />
        </button>
        {pageNumbers(w.pageCount, w.page).map((n) => (
          <button
            key={n}
            type="button"
            aria-current={n === w.page ? 'page' : undefined}
            onClick={() => onPage(n)}
            className={`min-w-[2rem] rounded-lg px-2 py-1 font-medium ${
              n === w.page
                ? 'bg-blue-600 text-white'
                : 'text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-700'
            }`}
          >
            {n}
          </button>
        ))}
        <button
          type="button"
          aria-label="Page suivante"
          disabled={w.page >= w.pageCount}
          onClick={() => onPage(w.page + 1)}
          className="rounded-lg p-2 text-gray-600 hover:bg-gray-100 disabled:cursor-not-allowed disabled:opacity-40 dark:text-gray-300 dark:hover:bg-gray-700"
        >
          <ChevronRight className="h-4 w-4" />
        </button>
      </div>
      <label className="flex items-center gap-2 text-gray-600 dark:text-gray-300">
        Par page:
        <select
          value={w.size}
          onChange={(e) => onPageSize(Number(e.target.value))}
          className="rounded-lg border border-gray-300 bg-white px-2 py-1 dark:border-gray-600 dark:bg-gray-900 dark:text-white"
        >
          {PARENT_PAGE_SIZES.map((size) => (
            <option key={size} value={size}>
              {size}
            </option>
          ))}
        </select>
      </label>
    </nav>
  );
}
