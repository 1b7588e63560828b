import { ChevronDown, ChevronUp, Filter, RotateCcw, Search, X } from 'lucide-react';
import type { ReactNode } from 'react';
import { CYCLE_LABELS, getLevelsForCycle, LEVEL_LABELS } from '../../app/domain/formatClassDisplay';
import {
  CONTRACT_TYPE_LABELS,
  CONTRACT_TYPES,
  TEACHER_CATEGORIES,
  TEACHER_CATEGORY_LABELS,
  TEACHER_STATUS_LABELS,
  TEACHER_STATUSES,
  UNAVAILABLE_TEACHER_FILTER_KEYS,
  type TeacherFilters,
} from '../model/teacher';
import { plural } from '../../app/lib/text';

export interface TeacherFiltersPanelProps {
  filters: TeacherFilters;
  onFiltersChange: (changes: Partial<TeacherFilters>) => void;
  onReset: () => void;
  subjects: ReadonlyArray<{ id: string; name: string }>;
  isOpen: boolean;
  onToggle: () => void;
  resultCount?: number;
}

const FILTER_CYCLES = ['MATERNELLE', 'PRIMAIRE', 'SECONDAIRE'] as const;

/** Fields other than the search that hold a value; false counts as a value. Filters without data do not count. */
export function countActiveTeacherFilters(filters: TeacherFilters): number {
  const unavailable: readonly string[] = UNAVAILABLE_TEACHER_FILTER_KEYS;
  return Object.entries(filters).filter(
    ([key, value]) =>
      key !== 'search' &&
      !unavailable.includes(key) &&
      value !== undefined &&
      value !== null &&
      value !== 'all' &&
      value !== '',
  ).length;
}

export const UNAVAILABLE_FILTER_REASON =
  'Indisponible : la liste des enseignants ne contient pas ces données';

/** A typed number of hours; none for empty, unreadable or 0. */
export function hoursFromText(text: string): number | undefined {
  const n = parseInt(text, 10);
  return Number.isNaN(n) || n === 0 ? undefined : n;
}

const selectClass =
  'w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm disabled:cursor-not-allowed disabled:bg-gray-100 dark:border-gray-600 dark:bg-gray-700 dark:text-white';

function Field({
  id,
  label,
  children,
  unavailable,
}: {
  id: string;
  label: string;
  children: ReactNode;
  /** Why the filter cannot select anyone; its control is then disabled. */
  unavailable?: string;
}) {
  return (
    <div title={unavailable}>
      <label htmlFor={id} className="mb-1 block text-xs font-medium text-gray-600 dark:text-gray-300">
        {label}
      </label>
      {children}
      {unavailable && (
        <p id={`${id}-reason`} className="mt-1 text-xs text-gray-500 italic dark:text-gray-400">
          {unavailable}
        </p>
      )}
    </div>
  );
}

const reasonOf = (id: string) => `${id}-reason`;

const STATUS_CHOICES = TEACHER_STATUSES.map((st) => [st, TEACHER_STATUS_LABELS[st]] as const);
const CATEGORY_CHOICES = TEACHER_CATEGORIES.map((c) => [c, TEACHER_CATEGORY_LABELS[c]] as const);
const CONTRACT_CHOICES = CONTRACT_TYPES.map((c) => [c, CONTRACT_TYPE_LABELS[c]] as const);

/** One filter's choice; the first option stands for every teacher. An unavailable one stays disabled. */
function FilterSelect({
  id,
  label,
  value,
  onChange,
  options,
  unavailable,
}: {
  id: string;
  label: string;
  value: string;
  onChange: (value: string) => void;
  options: ReadonlyArray<readonly [string, string]>;
  unavailable?: string;
}) {
  return (
    <Field id={id} label={label} unavailable={unavailable}>
      <select
        id={id}
        className={selectClass}
        value={value}
        disabled={unavailable !== undefined}
        aria-describedby={unavailable ? reasonOf(id) : undefined}
        onChange={(e) => onChange(e.target.value)}
      >
        {options.map(([choice, text]) => (
          <option key={choice} value={choice}>
            {text}
          </option>
        ))}
      </select>
    </Field>
  );
}

export function TeacherFiltersPanel({
  filters,
  onFiltersChange,
  onReset,
  subjects,
  isOpen,
  onToggle,
  resultCount,
}: TeacherFiltersPanelProps) {
  const active = countActiveTeacherFilters(filters);
  const highlighted = isOpen || active > 0;
  const availability =
    filters.hasAvailability === true ? 'available' : filters.isOverloaded === true ? 'overloaded' : '';

  return (
    <div className="mb-4 space-y-2">
      <div className="flex items-center gap-2">
        <div className="relative flex-1">
          <Search
            className="absolute top-1/2 left-3 h-4 w-4 -translate-y-1/2 text-gray-400"
            aria-hidden="true"
          />
          <input
            type="text"
            value={filters.search}
            onChange={(e) => onFiltersChange({ search: e.target.value })}
            placeholder="Rechercher par nom, email, code..."
            aria-label="Rechercher"
            className="w-full rounded-lg border border-gray-300 bg-white py-2 pr-9 pl-9 text-sm dark:border-gray-600 dark:bg-gray-800 dark:text-white"
          />
          {filters.search && (
            <button
              type="button"
              onClick={() => onFiltersChange({ search: '' })}
              aria-label="Effacer la recherche"
              className="absolute top-1/2 right-2 -translate-y-1/2 rounded p-1 text-gray-400 hover:text-gray-600"
            >
              <X className="h-4 w-4" aria-hidden="true" />
            </button>
          )}
        </div>
        <button
          type="button"
          onClick={onToggle}
          aria-expanded={isOpen}
          className={`inline-flex items-center gap-2 rounded-lg border px-4 py-2 text-sm font-medium ${
            highlighted
              ? 'border-blue-300 bg-blue-50 text-blue-700'
              : 'border-gray-300 bg-white text-gray-700 dark:border-gray-600 dark:bg-gray-800 dark:text-gray-200'
          }`}
        >
          <Filter className="h-4 w-4" aria-hidden="true" />
          Filtres
          {active > 0 && (
            <span
              className="rounded-full bg-blue-600 px-1.5 text-xs text-white"
              data-testid="active-filter-count"
            >
              {active}
            </span>
          )}
          {isOpen ? (
            <ChevronUp className="h-4 w-4" aria-hidden="true" />
          ) : (
            <ChevronDown className="h-4 w-4" aria-hidden="true" />
          )}
        </button>
      </div>
      {resultCount !== undefined && (
        <p className="text-sm text-gray-500" data-testid="result-count">
          {`${resultCount} ${plural(resultCount, 'enseignant')} ${plural(resultCount, 'trouvé')}`}
        </p>
      )}
      {isOpen && (
        <div className="rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-800">
          <div className="grid grid-cols-2 gap-3 md:grid-cols-4">
            <FilterSelect
              id="tfp-status"
              label="Statut"
              value={filters.status}
              onChange={(v) => onFiltersChange({ status: v as TeacherFilters['status'] })}
              options={[['all', 'Tous les statuts'], ...STATUS_CHOICES]}
            />
            <FilterSelect
              id="tfp-category"
              label="Catégorie"
              value={filters.category}
              onChange={(v) => onFiltersChange({ category: v as TeacherFilters['category'] })}
              options={[['all', 'Toutes les catégories'], ...CATEGORY_CHOICES]}
            />
            <FilterSelect
              id="tfp-contract"
              label="Type de contrat"
              value={filters.contractType}
              onChange={(v) => onFiltersChange({ contractType: v as TeacherFilters['contractType'] })}
              options={[['all', 'Tous les types'], ...CONTRACT_CHOICES]}
            />
            <FilterSelect
              id="tfp-gender"
              label="Genre"
              value={filters.gender}
              onChange={(v) => onFiltersChange({ gender: v as TeacherFilters['gender'] })}
              options={[
                ['all', 'Tous'],
                ['M', 'Masculin'],
                ['F', 'Féminin'],
              ]}
            />
            <FilterSelect
              id="tfp-subject"
              label="Matière enseignée"
              value={filters.subjectId ?? ''}
              onChange={(v) => onFiltersChange({ subjectId: v || undefined })}
              options={[['', 'Toutes les matières'], ...subjects.map((s) => [s.id, s.name] as const)]}
            />
            <FilterSelect
              id="tfp-cycle"
              label="Cycle enseigné"
              unavailable={UNAVAILABLE_FILTER_REASON}
              value=""
              onChange={(v) => onFiltersChange({ cycle: v || undefined, niveau: undefined })}
              options={[['', 'Tous les cycles'], ...FILTER_CYCLES.map((c) => [c, CYCLE_LABELS[c]] as const)]}
            />
            <FilterSelect
              id="tfp-niveau"
              label="Niveau enseigné"
              unavailable={UNAVAILABLE_FILTER_REASON}
              value=""
              onChange={(v) => onFiltersChange({ niveau: v || undefined })}
              options={[
                ['', 'Tous les niveaux'],
                ...(filters.cycle ? getLevelsForCycle(filters.cycle) : []).map(
                  (n) => [n, LEVEL_LABELS[n] ?? n] as const,
                ),
              ]}
            />
            <FilterSelect
              id="tfp-availability"
              label="Disponibilité"
              value={availability}
              onChange={(v) =>
                onFiltersChange({
                  hasAvailability: v === 'available' ? true : undefined,
                  isOverloaded: v === 'overloaded' ? true : undefined,
                })
              }
              options={[
                ['', 'Tous'],
                ['available', 'Avec heures disponibles'],
                ['overloaded', 'Surchargés'],
              ]}
            />
          </div>
          <div className="mt-3 grid grid-cols-2 gap-3 md:grid-cols-5">
            <Field id="tfp-min-hours" label="Heures min/semaine">
              <input
                id="tfp-min-hours"
                type="number"
                min={0}
                max={40}
                placeholder="Min"
                className={selectClass}
                value={filters.minHours ?? ''}
                onChange={(e) => onFiltersChange({ minHours: hoursFromText(e.target.value) })}
              />
            </Field>
            <Field id="tfp-max-hours" label="Heures max/semaine">
              <input
                id="tfp-max-hours"
                type="number"
                min={0}
                max={40}
                placeholder="Max"
                className={selectClass}
                value={filters.maxHours ?? ''}
                onChange={(e) => onFiltersChange({ maxHours: hoursFromText(e.target.value) })}
              />
            </Field>
            <FilterSelect
              id="tfp-documents"
              label="État des documents"
              unavailable={UNAVAILABLE_FILTER_REASON}
              value=""
              onChange={(v) =>
                onFiltersChange({
                  hasExpiredDocuments: v === 'expired' ? true : undefined,
                  hasExpiringSoonDocuments: v === 'expiring' ? true : undefined,
                })
              }
              options={[
                ['', 'Tous'],
                ['expired', 'Documents expirés'],
                ['expiring', 'Documents expirant bientôt'],
              ]}
            />
            <FilterSelect
              id="tfp-contract-end"
              label="Contrat"
              value={filters.contractEndingSoon === true ? 'soon' : ''}
              onChange={(v) => onFiltersChange({ contractEndingSoon: v === 'soon' ? true : undefined })}
              options={[
                ['', 'Tous'],
                ['soon', 'Contrats fin < 3 mois'],
              ]}
            />
            <FilterSelect
              id="tfp-titular"
              label="Titularité"
              unavailable={UNAVAILABLE_FILTER_REASON}
              value=""
              onChange={(v) =>
                onFiltersChange({ isTitulaire: v === 'yes' ? true : v === 'no' ? false : undefined })
              }
              options={[
                ['', 'Tous'],
                ['yes', 'Titulaires de classe'],
                ['no', 'Non titulaires'],
              ]}
            />
          </div>
          <div className="mt-4 flex justify-end border-t border-gray-100 pt-3 dark:border-gray-700">
            <button
              type="button"
              onClick={onReset}
              className="inline-flex items-center gap-2 rounded-lg px-3 py-1.5 text-sm text-gray-600 hover:bg-gray-100 dark:text-gray-300"
            >
              <RotateCcw className="h-4 w-4" aria-hidden="true" />
              Réinitialiser les filtres
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
