import { ChevronDown, ChevronUp, Filter, Search, Users, X } from 'lucide-react';
import { useState } from 'react';
import { formatClassDisplay } from '../../../app/domain/formatClassDisplay';
import type { ParentFilters } from '../types/parents';
import { countActiveFilters, type ChildClassOption } from '../utils/parentRecords';
import { RESTING_SHADOW } from '../../components/restingShadow';

export interface ParentFiltersPanelProps {
  filters: ParentFilters;
  onChange: (filters: Partial<ParentFilters>) => void;
  onReset: () => void;
  classes: ChildClassOption[];
  niveaux: string[];
  filteredCount: number;
}

export function ParentFiltersPanel({
  filters,
  onChange,
  onReset,
  classes,
  niveaux,
  filteredCount,
}: ParentFiltersPanelProps) {
  const [showMore, setShowMore] = useState(false);
  const activeCount = countActiveFilters(filters);
  const multi = filters.hasMultipleChildren === true;
  const plural = filteredCount === 1 ? '' : 's';

  return (
    // The panel stays on screen while the list scrolls under it: without a blur,
    // the engine need not repaint a soft edge over the moving cards.
    <div
      className={`premium-scrollbar sticky top-0 z-10 max-h-[70vh] overflow-y-auto rounded-xl border border-gray-200 bg-white p-4 ${RESTING_SHADOW} dark:border-gray-700 dark:bg-gray-800`}
    >
      <div className="flex flex-wrap items-center gap-3">
        <div className="relative min-w-[240px] flex-1">
          <Search className="absolute left-3 top-1/2 h-4 w-4 -translate-y-1/2 text-gray-400" />
          <input
            type="text"
            value={filters.search}
            onChange={(e) => onChange({ search: e.target.value })}
            placeholder="Rechercher par nom, téléphone, email ou enfant..."
            aria-label="Rechercher"
            className="w-full rounded-lg border border-gray-300 bg-white py-2 pl-9 pr-9 text-sm text-gray-900 focus:border-blue-500 focus:outline-none dark:border-gray-600 dark:bg-gray-900 dark:text-white"
          />
          {filters.search !== '' && (
            <button
              type="button"
              aria-label="Effacer la recherche"
              onClick={() => onChange({ search: '' })}
              className="absolute right-2 top-1/2 -translate-y-1/2 rounded p-1 text-gray-400 hover:text-gray-600"
            >
              <X className="h-4 w-4" />
            </button>
          )}
        </div>
        <button
          type="button"
          aria-pressed={multi}
          onClick={() => onChange({ hasMultipleChildren: multi ? undefined : true })}
          className={`inline-flex items-center gap-1.5 rounded-full border px-3 py-1.5 text-sm font-medium ${
            multi
              ? 'border-blue-600 bg-blue-600 text-white'
              : 'border-gray-300 bg-white text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:bg-gray-900 dark:text-gray-200'
          }`}
        >
          <Users className="h-4 w-4" />
          Multi-enfants
        </button>
        <button
          type="button"
          aria-expanded={showMore}
          onClick={() => setShowMore((open) => !open)}
          className="ml-auto inline-flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-sm font-medium text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-700"
        >
          <Filter className="h-4 w-4" />
          Plus de filtres
          {activeCount > 0 && (
            <span
              className="rounded-full bg-blue-600 px-1.5 text-xs text-white"
              data-testid="active-filter-count"
            >
              {activeCount}
            </span>
          )}
          {showMore ? <ChevronUp className="h-4 w-4" /> : <ChevronDown className="h-4 w-4" />}
        </button>
      </div>

      {showMore && (
        <div className="mt-4 grid grid-cols-1 gap-4 md:grid-cols-2">
          {classes.length > 0 && (
            <label className="block text-sm">
              <span className="mb-1 block font-medium text-gray-700 dark:text-gray-300">
                Classe de l'enfant
              </span>
              <select
                value={filters.childClasses?.[0] ?? ''}
                onChange={(e) => onChange({ childClasses: e.target.value ? [e.target.value] : undefined })}
                className="w-full rounded-lg border border-gray-300 bg-white px-3 py-2 dark:border-gray-600 dark:bg-gray-900 dark:text-white"
              >
                <option value="">Toutes les classes</option>
                {classes.map((c) => (
                  <option key={c.id} value={c.id}>
                    {formatClassDisplay(c) || c.name}
                  </option>
                ))}
              </select>
            </label>
          )}
          {niveaux.length > 0 && (
            <label className="block text-sm">
              <span className="mb-1 block font-medium text-gray-700 dark:text-gray-300">
                Niveau de l'enfant
              </span>
              <select
                value={filters.childNiveaux?.[0] ?? ''}
                onChange={(e) => onChange({ childNiveaux: e.target.value ? [e.target.value] : undefined })}
                className="w-full rounded-lg border border-gray-300 bg-white px-3 py-2 dark:border-gray-600 dark:bg-gray-900 dark:text-white"
              >
                <option value="">Tous les niveaux</option>
                {niveaux.map((n) => (
                  <option key={n} value={n}>
                    {n}
                  </option>
                ))}
              </select>
            </label>
          )}
        </div>
      )}

      {(activeCount > 0 || filters.search !== '') && (
        <div className="mt-3 flex items-center justify-between text-sm">
          <span className="text-gray-600 dark:text-gray-300">
            {filteredCount} parent{plural} trouvé{plural}
          </span>
          <button type="button" onClick={onReset} className="font-medium text-red-600 hover:text-red-700">
            Réinitialiser les filtres
          </button>
        </div>
      )}
    </div>
  );
}
