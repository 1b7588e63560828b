import { Filter, RotateCcw, Search, X } from 'lucide-react';
import { useState } from 'react';
import {
  CYCLE_LABELS,
  LEVEL_LABELS,
  SUBJECT_TYPE_LABELS,
  getLevelsForCycle,
} from '../../../app/domain/formatClassDisplay';
import { useClassStore } from '../../stores/useClassStore';
import type { SubjectFilters } from '../../types/classes';

export function isSubjectFilterActive(f: SubjectFilters): boolean {
  return (
    !!f.search ||
    !!f.cycle ||
    !!f.niveau ||
    !!f.type ||
    !!f.category ||
    f.isEPSTStandard !== undefined ||
    f.isActive !== undefined
  );
}

const boolValue = (v: boolean | undefined) => (v === undefined ? '' : String(v));
const readBool = (v: string) => (v === '' ? undefined : v === 'true');
const selectClass =
  'rounded-lg border border-gray-300 px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-800 dark:text-white';

export function SubjectFilterBar({ categories }: { categories: string[] }) {
  const filters = useClassStore((s) => s.subjectFilters);
  const setFilters = useClassStore((s) => s.setSubjectFilters);
  const reset = useClassStore((s) => s.resetSubjectFilters);
  const [advanced, setAdvanced] = useState(false);
  const active = isSubjectFilterActive(filters);
  return (
    <div className="space-y-3 rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-800">
      <div className="flex flex-wrap items-center gap-2">
        <div className="relative min-w-[240px] flex-1">
          <Search className="absolute left-3 top-2.5 h-4 w-4 text-gray-400" aria-hidden="true" />
          <input
            aria-label="Rechercher par nom ou code"
            className={`${selectClass} w-full pl-9`}
            placeholder="Rechercher par nom ou code..."
            value={filters.search}
            onChange={(e) => setFilters({ search: e.target.value })}
          />
          {filters.search && (
            <button
              type="button"
              aria-label="Effacer"
              className="absolute right-2 top-2 text-gray-400"
              onClick={() => setFilters({ search: '' })}
            >
              <X className="h-4 w-4" />
            </button>
          )}
        </div>
        <select
          aria-label="Type"
          className={selectClass}
          value={filters.type ?? ''}
          onChange={(e) => setFilters({ type: e.target.value || undefined })}
        >
          <option value="">Tous les types</option>
          {Object.entries(SUBJECT_TYPE_LABELS).map(([id, label]) => (
            <option key={id} value={id}>
              {label}
            </option>
          ))}
        </select>
        <select
          aria-label="Cycle"
          className={selectClass}
          value={filters.cycle ?? ''}
          onChange={(e) => setFilters({ cycle: e.target.value || undefined, niveau: undefined })}
        >
          <option value="">Tous les cycles</option>
          {Object.entries(CYCLE_LABELS).map(([id, label]) => (
            <option key={id} value={id}>
              {label}
            </option>
          ))}
        </select>
        <button
          type="button"
          onClick={() => setAdvanced((a) => !a)}
          className={`relative flex items-center gap-1 rounded-lg border px-3 py-2 text-sm ${
            active ? 'border-purple-500 bg-purple-50 text-purple-700' : 'border-gray-300'
          }`}
        >
          <Filter className="h-4 w-4" /> Filtres
          {active && (
            <span className="absolute -right-1 -top-1 rounded-full bg-purple-600 px-1.5 text-xs text-white">
              !
            </span>
          )}
        </button>
        {active && (
          <button
            type="button"
            onClick={reset}
            className="flex items-center gap-1 px-2 py-2 text-sm text-gray-600"
          >
            <RotateCcw className="h-4 w-4" /> Réinitialiser
          </button>
        )}
      </div>
      {advanced && (
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-4">
          <label className="text-sm">
            Niveau
            <select
              className={`${selectClass} w-full`}
              disabled={!filters.cycle}
              value={filters.niveau ?? ''}
              onChange={(e) => setFilters({ niveau: e.target.value || undefined })}
            >
              <option value="">Tous les niveaux</option>
              {filters.cycle &&
                getLevelsForCycle(filters.cycle).map((l) => (
                  <option key={l} value={l}>
                    {LEVEL_LABELS[l] ?? l}
                  </option>
                ))}
            </select>
            {!filters.cycle && (
              <span className="text-xs text-gray-500">Sélectionnez d&apos;abord un cycle</span>
            )}
          </label>
          <label className="text-sm">
            Catégorie
            <select
              className={`${selectClass} w-full`}
              value={filters.category ?? ''}
              onChange={(e) => setFilters({ category: e.target.value || undefined })}
            >
              <option value="">Toutes</option>
              {categories.map((c) => (
                <option key={c} value={c}>
                  {c}
                </option>
              ))}
            </select>
          </label>
          <label className="text-sm">
            Programme EPST
            <select
              className={`${selectClass} w-full`}
              value={boolValue(filters.isEPSTStandard)}
              onChange={(e) => setFilters({ isEPSTStandard: readBool(e.target.value) })}
            >
              <option value="">Toutes</option>
              <option value="true">EPST uniquement</option>
              <option value="false">Personnalisées</option>
            </select>
          </label>
          <label className="text-sm">
            Statut
            <select
              className={`${selectClass} w-full`}
              value={boolValue(filters.isActive)}
              onChange={(e) => setFilters({ isActive: readBool(e.target.value) })}
            >
              <option value="">Toutes</option>
              <option value="true">Actives</option>
              <option value="false">Inactives</option>
            </select>
          </label>
        </div>
      )}
    </div>
  );
}
