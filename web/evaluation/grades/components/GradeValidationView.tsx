import { useApolloClient, useMutation } from '@apollo/client';
import { ChevronDown, ChevronUp, Filter, Loader2 } from 'lucide-react';
import { useCallback, useMemo, useRef, useState } from 'react';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import { LoadFailure } from '../../../app/requests/LoadFailure';
import {
  GRADE_REJECT,
  GRADE_VALIDATE,
  GRADE_VALIDATE_ALL,
  type GradeRejectVariables,
  type GradeValidateAllVariables,
  type GradeValidateVariables,
  type GradeValidationSummary,
} from '../api/gradesOperations';
import { refusalOf } from '../api/actionOutcome';
import { fetchValidationGrids, refetchGradesDashboard, useTabLoad } from '../hooks/classLoads';
import type { GradingPeriod } from '../types/gradingPeriod';
import {
  NO_FILTERS,
  VALIDATION_STATUS_CONFIG,
  VALIDATION_STATUS_ORDER,
  classStudentCount,
  countStatuses,
  findEntry,
  hasActiveFilter,
  isAllPreValidated,
  shortSubjectCode,
  subjectOptions,
  titulaireName,
  toValidationStatus,
  visibleCells,
  visibleClasses,
  type GradesClass,
  type StatusCounts,
  type ValidationFilters,
  type ValidationGrids,
  type ValidationStatus,
} from '../types/validationStatus';
import { ValidationDetailPanel, type ValidationDetail } from './ValidationDetailPanel';

export interface GradeValidationViewProps {
  period: Pick<GradingPeriod, 'id' | 'name'>;
  classes: readonly GradesClass[];
  validationSummary?: GradeValidationSummary | null;
}

const TILES: ReadonlyArray<[ValidationStatus, string]> = [
  ['VALIDATED', 'Validés'],
  ['PRE_VALIDATED', 'Pré-validés'],
  ['PENDING', 'En attente'],
  ['RETURNED', 'Renvoyés'],
  ['INCOMPLETE', 'Incomplets'],
];

const summaryCounts = (s: GradeValidationSummary): StatusCounts => ({
  VALIDATED: s.validated,
  PRE_VALIDATED: s.preValidated,
  PENDING: s.pending,
  RETURNED: s.returned,
  INCOMPLETE: s.incomplete,
});

export function ValidationStatusTile({
  status,
  label,
  count,
}: {
  status: ValidationStatus;
  label: string;
  count: number;
}) {
  const config = VALIDATION_STATUS_CONFIG[status];
  return (
    <div
      data-testid={`validation-tile-${status}`}
      className="rounded-xl border-2 p-4 text-center"
      style={{ borderColor: config.color, backgroundColor: `${config.color}10` }}
    >
      <div className="text-2xl" aria-hidden="true">
        {config.icon}
      </div>
      <div className="text-2xl font-bold text-gray-900 dark:text-white">{count}</div>
      <div className="text-sm text-gray-600 dark:text-gray-300">{label}</div>
    </div>
  );
}

// A record without its validation id cannot be addressed: nothing is sent.
const NOT_ADDRESSABLE = "Cette matière n'a pas encore de statut de validation";

const selectClass =
  'w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-800 dark:text-gray-100';

export function GradeValidationView({ period, classes, validationSummary }: GradeValidationViewProps) {
  const client = useApolloClient();
  const [grids, setGrids] = useState<ValidationGrids>({});
  const [filters, setFilters] = useState<ValidationFilters>(NO_FILTERS);
  const [filtersOpen, setFiltersOpen] = useState(false);
  const [detail, setDetail] = useState<ValidationDetail | null>(null);
  const [openings, setOpenings] = useState(0);

  const periodId = period.id;
  const fetchGrids = useMemo(
    () =>
      periodId && classes.length > 0
        ? () =>
            fetchValidationGrids(
              client,
              classes.map((c) => c.id),
              periodId,
              'network-only',
            )
        : null,
    [client, classes, periodId],
  );
  const { loading, load, failure: loadFailure } = useTabLoad(fetchGrids, setGrids);

  const [validate] = useMutation<unknown, GradeValidateVariables>(GRADE_VALIDATE);
  const [validateAll] = useMutation<unknown, GradeValidateAllVariables>(GRADE_VALIDATE_ALL);
  const [reject] = useMutation<unknown, GradeRejectVariables>(GRADE_REJECT);

  const refresh = useCallback(async () => {
    await load();
    await refetchGradesDashboard(client);
  }, [client, load]);

  const onValidate = async (_classId: string, subjectId: string): Promise<string | null> => {
    const id = findEntry(grids, subjectId)?.validationStatusId;
    if (!id) return NOT_ADDRESSABLE;
    const refused = await refusalOf(() => validate({ variables: { input: { validationStatusId: id } } }));
    if (refused === null) {
      setDetail(null);
      await refresh();
    }
    return refused;
  };

  const onReturn = async (_classId: string, subjectId: string, reason: string): Promise<string | null> => {
    const id = findEntry(grids, subjectId)?.validationStatusId;
    if (!id) return NOT_ADDRESSABLE;
    const refused = await refusalOf(() =>
      reject({ variables: { input: { validationStatusId: id, comment: reason } } }),
    );
    if (refused === null) {
      setDetail(null);
      await refresh();
    }
    return refused;
  };

  const [classRefusal, setClassRefusal] = useState<{ classId: string; text: string } | null>(null);
  // The class whose validation is under way: a second press would be refused as already validated.
  const [validatingClass, setValidatingClass] = useState<string | null>(null);
  const validating = useRef(false);
  const onValidateAll = async (classId: string) => {
    if (validating.current) return;
    validating.current = true;
    setValidatingClass(classId);
    setClassRefusal(null);
    try {
      const refused = await refusalOf(() => validateAll({ variables: { input: { classId, periodId } } }));
      if (refused === null) await refresh();
      else setClassRefusal({ classId, text: refused });
    } finally {
      validating.current = false;
      setValidatingClass(null);
    }
  };

  const counts = validationSummary ? summaryCounts(validationSummary) : countStatuses(grids);
  const subjects = useMemo(() => subjectOptions(grids), [grids]);
  const shown = visibleClasses(classes, grids, filters);
  const active = hasActiveFilter(filters);

  const openDetail = (klass: GradesClass, entry: ValidationGrids[string][number]) => {
    setOpenings((n) => n + 1);
    setDetail({
      classId: klass.id,
      className: replaceLevelIds(klass.name),
      subjectId: entry.classSubjectId,
      subjectName: entry.subjectName,
      periodName: period.name,
      status: toValidationStatus(entry.status),
      gradedCount: entry.studentsWithScores,
      totalCount: entry.totalStudents,
      teacherName: entry.teacherName ?? 'Non assigné',
      titulaireName: titulaireName(klass),
      comment: entry.comment,
    });
  };

  return (
    <div className="space-y-6">
      <div className="grid grid-cols-2 gap-3 sm:grid-cols-3 lg:grid-cols-5">
        {TILES.map(([status, label]) => (
          <ValidationStatusTile key={status} status={status} label={label} count={counts[status]} />
        ))}
      </div>

      <div className="rounded-xl border border-gray-200 bg-white dark:border-gray-700 dark:bg-gray-800">
        <button
          type="button"
          onClick={() => setFiltersOpen((open) => !open)}
          aria-expanded={filtersOpen}
          className="flex w-full items-center justify-between px-4 py-3 text-left font-medium text-gray-900 dark:text-white"
        >
          <span className="flex items-center gap-2">
            <Filter className="h-4 w-4" aria-hidden="true" />
            Filtres
            {active && (
              <span className="rounded-full bg-blue-100 px-2 py-0.5 text-xs text-blue-700 dark:bg-blue-900/40 dark:text-blue-200">
                Actifs
              </span>
            )}
          </span>
          {filtersOpen ? (
            <ChevronUp className="h-4 w-4" aria-hidden="true" />
          ) : (
            <ChevronDown className="h-4 w-4" aria-hidden="true" />
          )}
        </button>
        {filtersOpen && (
          <div className="grid gap-4 border-t border-gray-200 p-4 sm:grid-cols-3 dark:border-gray-700">
            <label className="space-y-1 text-sm text-gray-700 dark:text-gray-200">
              <span>Statut</span>
              <select
                className={selectClass}
                value={filters.status}
                onChange={(e) =>
                  setFilters({ ...filters, status: e.target.value as ValidationFilters['status'] })
                }
              >
                <option value="ALL">Tous les statuts</option>
                {VALIDATION_STATUS_ORDER.map((s) => (
                  <option key={s} value={s}>
                    {VALIDATION_STATUS_CONFIG[s].icon} {VALIDATION_STATUS_CONFIG[s].label}
                  </option>
                ))}
              </select>
            </label>
            <label className="space-y-1 text-sm text-gray-700 dark:text-gray-200">
              <span>Classe</span>
              <select
                className={selectClass}
                value={filters.classId}
                onChange={(e) => setFilters({ ...filters, classId: e.target.value })}
              >
                <option value="ALL">Toutes les classes</option>
                {classes.map((c) => (
                  <option key={c.id} value={c.id}>
                    {c.name}
                  </option>
                ))}
              </select>
            </label>
            <label className="space-y-1 text-sm text-gray-700 dark:text-gray-200">
              <span>Matière</span>
              <select
                className={selectClass}
                value={filters.subject}
                onChange={(e) => setFilters({ ...filters, subject: e.target.value })}
              >
                <option value="ALL">Toutes les matières</option>
                {subjects.map((name) => (
                  <option key={name} value={name}>
                    {name}
                  </option>
                ))}
              </select>
            </label>
          </div>
        )}
      </div>

      <section className="rounded-xl border border-gray-200 bg-white p-5 dark:border-gray-700 dark:bg-gray-800">
        <div className="mb-4 flex items-center justify-between gap-3">
          <h2 className="text-lg font-semibold text-gray-900 dark:text-white">
            Validation par classe — {period.name}
          </h2>
          <div className="flex items-center gap-2 text-sm text-gray-500 dark:text-gray-400">
            {loading && <Loader2 className="h-4 w-4 animate-spin" aria-label="Chargement" />}
            <span data-testid="validation-class-count">
              {shown.length} classe{shown.length > 1 ? 's' : ''}
            </span>
          </div>
        </div>
        {loadFailure && (
          <div className="mb-4">
            <LoadFailure
              title="Les grilles de validation n'ont pas pu être chargées"
              reason={loadFailure}
              onRetry={() => void load()}
            />
          </div>
        )}

        {shown.length === 0 && loadFailure ? null : shown.length === 0 ? (
          <p className="py-8 text-center text-gray-500 dark:text-gray-400">
            {loading
              ? 'Chargement des données de validation...'
              : 'Aucune classe ne correspond aux filtres sélectionnés.'}
          </p>
        ) : (
          <div className="space-y-4">
            {shown.map((klass) => {
              const ready = isAllPreValidated(grids[klass.id]);
              return (
                <div
                  key={klass.id}
                  data-testid={`validation-class-${klass.id}`}
                  className="rounded-lg border border-gray-200 p-4 dark:border-gray-700"
                >
                  <div className="mb-3 flex flex-wrap items-center justify-between gap-2">
                    <div>
                      <h3 className="font-semibold text-gray-900 dark:text-white">
                        {replaceLevelIds(klass.name)}
                      </h3>
                      <p className="text-sm text-gray-500 dark:text-gray-400">
                        {classStudentCount(klass)} élèves
                      </p>
                    </div>
                    <button
                      type="button"
                      disabled={!ready || validatingClass !== null}
                      aria-busy={validatingClass === klass.id}
                      title={
                        ready
                          ? 'Valider toutes les matières de cette classe'
                          : 'Toutes les matières doivent être pré-validées par le titulaire'
                      }
                      onClick={() => void onValidateAll(klass.id)}
                      className="rounded-lg bg-emerald-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-emerald-700 disabled:cursor-not-allowed disabled:opacity-40"
                    >
                      Valider tout
                    </button>
                  </div>
                  {classRefusal?.classId === klass.id && (
                    <p
                      role="alert"
                      className="mb-3 rounded-lg border border-red-200 bg-red-50 p-2 text-sm text-red-800 dark:border-red-800 dark:bg-red-900/30 dark:text-red-200"
                    >
                      {classRefusal.text}
                    </p>
                  )}
                  <div className="grid grid-cols-4 gap-2 lg:grid-cols-8">
                    {visibleCells(grids[klass.id], filters).map((entry) => {
                      const config = VALIDATION_STATUS_CONFIG[toValidationStatus(entry.status)];
                      return (
                        <button
                          key={entry.classSubjectId}
                          type="button"
                          data-testid="validation-cell"
                          title={`${entry.subjectName} — ${config.label}`}
                          onClick={() => openDetail(klass, entry)}
                          className="flex flex-col items-center rounded-lg border-2 px-1 py-2 text-xs font-semibold text-gray-800 hover:shadow dark:text-gray-100"
                          style={{ borderColor: config.color, backgroundColor: `${config.color}10` }}
                        >
                          <span aria-hidden="true">{config.icon}</span>
                          <span>{shortSubjectCode(entry.subjectName)}</span>
                        </button>
                      );
                    })}
                  </div>
                </div>
              );
            })}
          </div>
        )}
      </section>

      {detail && (
        <ValidationDetailPanel
          key={openings}
          detail={detail}
          onClose={() => setDetail(null)}
          onValidate={onValidate}
          onReturn={onReturn}
        />
      )}
    </div>
  );
}
