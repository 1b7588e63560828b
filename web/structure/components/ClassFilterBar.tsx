import { Filter, LayoutGrid, List, Network, RotateCcw, Search, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { CYCLE_LABELS, getLevelsForCycle, LEVEL_LABELS } from '../../app/domain/formatClassDisplay';
import { useDebounce } from '../../app/hooks/useDebounce';
import { useSchoolSections } from '../../app/hooks/useSchoolSections';
import type { ClassFilters, ClassViewMode } from '../types/classes';

interface ClassFilterBarProps {
  filters: ClassFilters;
  onChange: (filters: Partial<ClassFilters>) => void;
  onReset: () => void;
  viewMode: ClassViewMode;
  onViewMode: (mode: ClassViewMode) => void;
}

const CYCLE_CHOICES = Object.keys(CYCLE_LABELS).filter((id) => id !== 'SECONDAIRE');
const set = (v: unknown) => v !== undefined && v !== null && v !== '';

export function isFilterActive(f: ClassFilters): boolean {
  return (
    set(f.search) ||
    set(f.cycle) ||
    set(f.niveau) ||
    set(f.filiere) ||
    set(f.titulaireId) ||
    set(f.salleId) ||
    f.hasStudents !== undefined ||
    f.minEffectif !== undefined ||
    f.maxEffectif !== undefined
  );
}

function wholeNumber(text: string): number | undefined {
  if (text.trim() === '') return undefined;
  const n = Number.parseInt(text, 10);
  return Number.isNaN(n) ? undefined : Math.max(0, n);
}

const VIEWS: { mode: ClassViewMode; label: string; Icon: typeof LayoutGrid }[] = [
  { mode: 'grid', label: 'Grille', Icon: LayoutGrid },
  { mode: 'list', label: 'Liste', Icon: List },
  { mode: 'tree', label: 'Arbre', Icon: Network },
];

const field =
  'rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 focus:ring-2 focus:ring-blue-500 focus:outline-none dark:border-gray-600 dark:bg-gray-800 dark:text-white';

/** A bound on the number of students: the whole number typed, absent when the field is empty. */
function EffectifField({
  label,
  placeholder,
  value,
  onChange,
}: {
  label: string;
  placeholder: string;
  value: number | undefined;
  onChange: (value: number | undefined) => void;
}) {
  return (
    <label className="flex flex-col gap-1 text-sm text-gray-700 dark:text-gray-300">
      {label}
      <input
        type="number"
        min={0}
        placeholder={placeholder}
        value={value ?? ''}
        onChange={(event) => onChange(wholeNumber(event.target.value))}
        className={field}
      />
    </label>
  );
}

export function ClassFilterBar({ filters, onChange, onReset, viewMode, onViewMode }: ClassFilterBarProps) {
  const [text, setText] = useState(filters.search);
  const [panelOpen, setPanelOpen] = useState(false);
  const typed = useDebounce(text, 300);
  const { sectionOptions, loading: sectionsLoading } = useSchoolSections();
  const onChangeRef = useRef(onChange);
  useEffect(() => {
    onChangeRef.current = onChange;
  }, [onChange]);

  // The store's filter follows the field 300 ms after the last keystroke.
  useEffect(() => {
    onChangeRef.current({ search: typed });
  }, [typed]);

  // A reset of the store's search empties the field too.
  const previousSearch = useRef(filters.search);
  useEffect(() => {
    if (previousSearch.current !== '' && filters.search === '') setText('');
    previousSearch.current = filters.search;
  }, [filters.search]);

  const active = isFilterActive(filters);
  const highlighted = panelOpen || active;

  return (
    <div className="space-y-3">
      <div className="flex flex-wrap items-center gap-3">
        <div className="relative min-w-[240px] flex-1">
          <Search
            className="absolute top-1/2 left-3 h-4 w-4 -translate-y-1/2 text-gray-400"
            aria-hidden="true"
          />
          <input
            type="search"
            value={text}
            onChange={(event) => setText(event.target.value)}
            placeholder="Rechercher par nom, code ou section..."
            aria-label="Rechercher une classe"
            className={`${field} w-full pr-9 pl-9`}
          />
          {text !== '' && (
            <button
              type="button"
              onClick={() => setText('')}
              aria-label="Effacer la recherche"
              className="absolute top-1/2 right-2 -translate-y-1/2 rounded p-1 text-gray-400 hover:text-gray-600"
            >
              <X className="h-4 w-4" />
            </button>
          )}
        </div>
        <select
          aria-label="Cycle"
          value={filters.cycle ?? ''}
          onChange={(event) => onChange({ cycle: event.target.value || undefined, niveau: undefined })}
          className={field}
        >
          <option value="">Tous les cycles</option>
          {CYCLE_CHOICES.map((id) => (
            <option key={id} value={id}>
              {CYCLE_LABELS[id]}
            </option>
          ))}
        </select>
        {filters.cycle && (
          <select
            aria-label="Niveau"
            value={filters.niveau ?? ''}
            onChange={(event) => onChange({ niveau: event.target.value || undefined })}
            className={field}
          >
            <option value="">Tous les niveaux</option>
            {getLevelsForCycle(filters.cycle).map((id) => (
              <option key={id} value={id}>
                {LEVEL_LABELS[id] ?? id}
              </option>
            ))}
          </select>
        )}
        <button
          type="button"
          aria-pressed={panelOpen}
          onClick={() => setPanelOpen((open) => !open)}
          className={`relative inline-flex items-center gap-2 rounded-lg border px-3 py-2 text-sm font-medium ${
            highlighted
              ? 'border-blue-500 bg-blue-50 text-blue-700 dark:bg-blue-900/30 dark:text-blue-300'
              : 'border-gray-300 bg-white text-gray-700 dark:border-gray-600 dark:bg-gray-800 dark:text-gray-200'
          }`}
        >
          <Filter className="h-4 w-4" aria-hidden="true" />
          Filtres
          {highlighted && (
            <span className="rounded-full bg-blue-600 px-1.5 text-xs text-white" aria-hidden="true">
              !
            </span>
          )}
        </button>
        {active && (
          <button
            type="button"
            onClick={onReset}
            className="inline-flex items-center gap-1 rounded-lg px-3 py-2 text-sm text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800"
          >
            <RotateCcw className="h-4 w-4" aria-hidden="true" />
            Réinitialiser
          </button>
        )}
        <div
          className="ml-auto flex rounded-lg border border-gray-300 p-0.5 dark:border-gray-600"
          role="group"
        >
          {VIEWS.map(({ mode, label, Icon }) => (
            <button
              key={mode}
              type="button"
              aria-pressed={viewMode === mode}
              onClick={() => onViewMode(mode)}
              className={`inline-flex items-center gap-1 rounded-md px-3 py-1.5 text-sm ${
                viewMode === mode
                  ? 'bg-blue-600 text-white'
                  : 'text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800'
              }`}
            >
              <Icon className="h-4 w-4" aria-hidden="true" />
              {label}
            </button>
          ))}
        </div>
      </div>

      {panelOpen && (
        <div className="grid gap-4 rounded-xl border border-gray-200 bg-white p-4 sm:grid-cols-2 lg:grid-cols-5 dark:border-gray-700 dark:bg-gray-900">
          <label className="flex flex-col gap-1 text-sm text-gray-700 dark:text-gray-300">
            Filière
            <select
              value={filters.filiere ?? ''}
              onChange={(event) => onChange({ filiere: event.target.value || undefined })}
              className={field}
            >
              {sectionsLoading ? (
                <option disabled value="">
                  Chargement...
                </option>
              ) : (
                <>
                  <option value="">Toutes</option>
                  {sectionOptions.map((s) => (
                    <option key={s.value} value={s.value}>
                      {s.label}
                    </option>
                  ))}
                </>
              )}
            </select>
          </label>
          <EffectifField
            label="Effectif minimum"
            placeholder="0"
            value={filters.minEffectif}
            onChange={(minEffectif) => onChange({ minEffectif })}
          />
          <EffectifField
            label="Effectif maximum"
            placeholder="100"
            value={filters.maxEffectif}
            onChange={(maxEffectif) => onChange({ maxEffectif })}
          />
          <label className="flex flex-col gap-1 text-sm text-gray-700 dark:text-gray-300">
            Élèves inscrits
            <select
              value={filters.hasStudents === undefined ? '' : filters.hasStudents ? 'with' : 'empty'}
              onChange={(event) =>
                onChange({
                  hasStudents: event.target.value === '' ? undefined : event.target.value === 'with',
                })
              }
              className={field}
            >
              <option value="">Toutes</option>
              <option value="with">Avec élèves</option>
              <option value="empty">Vides</option>
            </select>
          </label>
          <label className="flex items-center gap-2 self-end pb-2 text-sm text-gray-700 dark:text-gray-300">
            <input
              type="checkbox"
              checked={filters.isActive === false}
              onChange={(event) => onChange({ isActive: event.target.checked ? false : undefined })}
            />
            Afficher les classes inactives
          </label>
        </div>
      )}
    </div>
  );
}
