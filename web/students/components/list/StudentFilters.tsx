import { AlertTriangle, ChevronDown, Filter, Search, Sparkles, Wallet, X } from 'lucide-react';
import { useId, useState } from 'react';
import { Button } from '../../../app/components/Button';
import { activeFiltersLabel, countActiveFilters, unavailableFilterKeys } from '../../stores/studentStore';
import type { StudentClassRecord, StudentFilterState } from '../../types/students';
import { RESTING_SHADOW } from '../restingShadow';

type Option = { value: string; label: string };

export const STATUS_FILTER_OPTIONS: Option[] = [
  { value: 'all', label: 'Tous les statuts' },
  { value: 'ACTIF', label: 'Actif' },
  { value: 'NOUVEAU', label: 'En attente de paiement' },
  { value: 'SUSPENDU', label: 'Suspendu' },
  { value: 'TRANSFERE', label: 'Transféré' },
  { value: 'DIPLOME', label: 'Diplômé' },
  { value: 'ARCHIVE', label: 'Archivé' },
  { value: 'EXCLU', label: 'Exclu' },
];

export const GENDER_FILTER_OPTIONS: Option[] = [
  { value: 'all', label: 'Tous les genres' },
  { value: 'M', label: 'Masculin' },
  { value: 'F', label: 'Féminin' },
];

export const ENTRY_MOTIF_FILTER_OPTIONS: Option[] = [
  { value: 'all', label: 'Tous les motifs' },
  { value: 'NOUVEAU', label: 'Nouvelle inscription' },
  { value: 'TRANSFERT', label: 'Transfert' },
  { value: 'REDOUBLANT', label: 'Redoublant' },
  { value: 'REINTEGRATION', label: 'Réintégration' },
];

export function classFilterOptions(classes: readonly StudentClassRecord[]): Option[] {
  return [
    { value: 'all', label: 'Toutes les classes' },
    { value: 'unassigned', label: 'Sans classe' },
    ...classes.map((c) => ({ value: c.id, label: `${c.name} - ${c.niveau}` })),
  ];
}

const CONTROL =
  'w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 focus:ring-2 focus:ring-blue-500/30 focus:outline-none dark:border-gray-600 dark:bg-gray-800 dark:text-white';

export function FilterSelect({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: string;
  options: readonly Option[];
  onChange: (value: string) => void;
}) {
  const id = useId();
  return (
    <div>
      <label htmlFor={id} className="mb-1 block text-xs font-medium text-gray-600 dark:text-gray-400">
        {label}
      </label>
      <select id={id} value={value} onChange={(e) => onChange(e.target.value)} className={CONTROL}>
        {options.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </select>
    </div>
  );
}

export const NO_DATA_REASON = 'Indisponible : la liste des élèves ne contient pas ces données';
export const NO_CURRENT_YEAR_REASON = 'Indisponible : aucune année académique en cours';

function UnavailableNote({ id, reason }: { id: string; reason: string }) {
  return (
    <p id={id} className="mt-1 text-xs text-gray-500 italic dark:text-gray-400">
      {reason}
    </p>
  );
}

export function FilterCheckbox({
  label,
  checked,
  onChange,
  icon,
  unavailable,
}: {
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
  icon: React.ReactNode;
  /** Why the filter cannot select anyone; it is then shown disabled and unchecked. */
  unavailable?: string;
}) {
  const noteId = useId();
  return (
    <div>
      <label
        title={unavailable}
        className={`flex items-center gap-2 text-sm text-gray-700 dark:text-gray-300 ${
          unavailable ? 'cursor-not-allowed opacity-60' : 'cursor-pointer'
        }`}
      >
        <input
          type="checkbox"
          checked={!unavailable && checked}
          disabled={!!unavailable}
          aria-describedby={unavailable ? noteId : undefined}
          onChange={(e) => onChange(e.target.checked)}
          className="h-4 w-4 rounded border-gray-300"
        />
        {icon}
        {label}
      </label>
      {unavailable && <UnavailableNote id={noteId} reason={unavailable} />}
    </div>
  );
}

type NumberKey =
  'ageMin' | 'ageMax' | 'performanceMin' | 'performanceMax' | 'attendanceMin' | 'attendanceMax';
type FlagKey = 'hasDebt' | 'hasDisciplineIssues' | 'isNewThisYear';

/** A number field's text as a filter value: the whole number typed, or nothing. */
export function wholeNumber(text: string): number | undefined {
  if (text.trim() === '') return undefined;
  const n = Number(text);
  return Number.isFinite(n) ? Math.trunc(n) : undefined;
}

function RangeFields({
  label,
  min,
  max,
  keys,
  filters,
  onChange,
  unavailable,
}: {
  label: string;
  min: number;
  max: number;
  keys: [NumberKey, NumberKey];
  filters: StudentFilterState;
  onChange: (filters: Partial<StudentFilterState>) => void;
  unavailable?: string;
}) {
  const [low, high] = keys;
  const noteId = useId();
  return (
    <fieldset
      disabled={!!unavailable}
      title={unavailable}
      aria-describedby={unavailable ? noteId : undefined}
    >
      <legend className="mb-1 text-xs font-medium text-gray-600 dark:text-gray-400">{label}</legend>
      <div className="flex gap-2">
        {([low, high] as const).map((key, i) => (
          <input
            key={key}
            type="number"
            min={min}
            max={max}
            placeholder={i === 0 ? 'Min' : 'Max'}
            aria-label={`${label} ${i === 0 ? 'Min' : 'Max'}`}
            value={unavailable ? '' : (filters[key] ?? '')}
            onChange={(e) => onChange({ [key]: wholeNumber(e.target.value) })}
            className={`${CONTROL} disabled:cursor-not-allowed disabled:opacity-60`}
          />
        ))}
      </div>
      {unavailable && <UnavailableNote id={noteId} reason={unavailable} />}
    </fieldset>
  );
}

export interface StudentFiltersProps {
  filters: StudentFilterState;
  classes: readonly StudentClassRecord[];
  onChange: (filters: Partial<StudentFilterState>) => void;
  onReset: () => void;
  /** The school's current academic year, which "Nouveau cette année" compares with. */
  currentAcademicYear?: string;
}

export function StudentFilters({
  filters,
  classes,
  onChange,
  onReset,
  currentAcademicYear,
}: StudentFiltersProps) {
  const [open, setOpen] = useState(false);
  const [advanced, setAdvanced] = useState(false);
  const active = countActiveFilters(filters, unavailableFilterKeys(currentAcademicYear));
  const flag = (key: FlagKey) => (checked: boolean) => onChange({ [key]: checked ? true : undefined });

  return (
    <div
      className={`sticky top-0 z-20 rounded-xl border border-gray-200 bg-white ${RESTING_SHADOW} dark:border-gray-700 dark:bg-gray-900`}
    >
      <div
        role="button"
        tabIndex={0}
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
        onKeyDown={(e) => {
          // Keys pressed on "Réinitialiser" inside are that button's own.
          if (e.target !== e.currentTarget) return;
          if (e.key === 'Enter' || e.key === ' ') {
            e.preventDefault();
            setOpen((o) => !o);
          }
        }}
        className="flex cursor-pointer items-center justify-between px-4 py-3"
      >
        <div className="flex items-center gap-2">
          <Filter className="h-4 w-4 text-gray-500" aria-hidden="true" />
          <span className="font-semibold text-gray-900 dark:text-white">Filtres</span>
          {active > 0 && (
            <span className="rounded-full bg-blue-100 px-2 py-0.5 text-xs font-medium text-blue-700 dark:bg-blue-900/30 dark:text-blue-300">
              {activeFiltersLabel(active)}
            </span>
          )}
        </div>
        <div className="flex items-center gap-2">
          {active > 0 && (
            <Button
              variant="ghost"
              size="sm"
              onClick={(e) => {
                e.stopPropagation();
                onReset();
              }}
            >
              Réinitialiser
            </Button>
          )}
          <ChevronDown
            className={`h-5 w-5 text-gray-500 transition-transform ${open ? 'rotate-180' : ''}`}
            aria-hidden="true"
          />
        </div>
      </div>
      {open && (
        <div className="space-y-4 border-t border-gray-100 px-4 py-4 dark:border-gray-800">
          <div className="relative">
            <Search className="pointer-events-none absolute top-1/2 left-3 h-4 w-4 -translate-y-1/2 text-gray-400" />
            <input
              type="search"
              aria-label="Rechercher"
              value={filters.search}
              placeholder="Rechercher par nom, prénom, matricule..."
              onChange={(e) => onChange({ search: e.target.value })}
              className={`${CONTROL} pr-9 pl-9`}
            />
            {filters.search && (
              <button
                type="button"
                aria-label="Effacer la recherche"
                onClick={() => onChange({ search: '' })}
                className="absolute top-1/2 right-2 -translate-y-1/2 rounded p-1 text-gray-400 hover:text-gray-600"
              >
                <X className="h-4 w-4" aria-hidden="true" />
              </button>
            )}
          </div>
          <div className="grid grid-cols-1 gap-3 sm:grid-cols-2 lg:grid-cols-4">
            <FilterSelect
              label="Classe"
              value={filters.classId}
              options={classFilterOptions(classes)}
              onChange={(classId) => onChange({ classId })}
            />
            <FilterSelect
              label="Statut"
              value={filters.status}
              options={STATUS_FILTER_OPTIONS}
              onChange={(status) => onChange({ status })}
            />
            <FilterSelect
              label="Genre"
              value={filters.gender}
              options={GENDER_FILTER_OPTIONS}
              onChange={(gender) => onChange({ gender })}
            />
            <FilterSelect
              label="Motif d'entrée"
              value={filters.entryMotif}
              options={ENTRY_MOTIF_FILTER_OPTIONS}
              onChange={(entryMotif) => onChange({ entryMotif })}
            />
          </div>
          <button
            type="button"
            onClick={() => setAdvanced((a) => !a)}
            className="text-sm font-medium text-blue-600 hover:underline dark:text-blue-400"
          >
            {advanced ? 'Masquer les filtres avancés' : 'Afficher les filtres avancés'}
          </button>
          {advanced && (
            <div className="space-y-4 rounded-lg bg-gray-50 p-4 dark:bg-gray-800/50">
              <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
                <RangeFields
                  label="Âge (années)"
                  min={3}
                  max={25}
                  keys={['ageMin', 'ageMax']}
                  filters={filters}
                  onChange={onChange}
                />
                <RangeFields
                  label="Moyenne (%)"
                  min={0}
                  max={100}
                  keys={['performanceMin', 'performanceMax']}
                  filters={filters}
                  onChange={onChange}
                  unavailable={NO_DATA_REASON}
                />
                <RangeFields
                  label="Taux de présence (%)"
                  min={0}
                  max={100}
                  keys={['attendanceMin', 'attendanceMax']}
                  filters={filters}
                  onChange={onChange}
                  unavailable={NO_DATA_REASON}
                />
              </div>
              <div className="flex flex-wrap gap-6">
                <FilterCheckbox
                  label="A des dettes"
                  checked={filters.hasDebt === true}
                  onChange={flag('hasDebt')}
                  unavailable={NO_DATA_REASON}
                  icon={<Wallet className="h-4 w-4 text-red-500" aria-hidden="true" />}
                />
                <FilterCheckbox
                  label="Incidents disciplinaires"
                  checked={filters.hasDisciplineIssues === true}
                  onChange={flag('hasDisciplineIssues')}
                  unavailable={NO_DATA_REASON}
                  icon={<AlertTriangle className="h-4 w-4 text-orange-500" aria-hidden="true" />}
                />
                <FilterCheckbox
                  label="Nouveau cette année"
                  checked={filters.isNewThisYear === true}
                  onChange={flag('isNewThisYear')}
                  unavailable={currentAcademicYear ? undefined : NO_CURRENT_YEAR_REASON}
                  icon={<Sparkles className="h-4 w-4 text-blue-500" aria-hidden="true" />}
                />
              </div>
            </div>
          )}
        </div>
      )}
    </div>
  );
}
