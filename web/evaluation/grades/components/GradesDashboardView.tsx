import { AlertCircle, AlertTriangle, ChevronDown, ChevronRight, TrendingDown } from 'lucide-react';
import { memo, startTransition, useCallback, useEffect, useState, type CSSProperties } from 'react';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import type { GetGradesDashboardData, GradeAnomaly, GradeValidationSummary } from '../api/gradesOperations';
import {
  anomalyTypeOf,
  getRateBand,
  mentionDistributionRows,
  topStudentMention,
} from '../types/dashboardBands';

const card = 'rounded-xl border border-gray-200 bg-white p-5 shadow-sm dark:border-gray-700 dark:bg-gray-800';
const heading = 'text-lg font-semibold text-gray-900 dark:text-white';

/** Highest pass rate first; equal rates keep the service's order. */
const byPassRate = <T extends { passRate: number }>(rows: readonly T[]) =>
  [...rows].sort((a, b) => b.passRate - a.passRate);

function RateBar({ rate }: { rate: number }) {
  return (
    <div className="h-2 flex-1 overflow-hidden rounded-full bg-gray-200 dark:bg-gray-700">
      <div
        className={`h-full rounded-full ${getRateBand(rate).bar}`}
        style={{ width: `${Math.max(0, Math.min(100, rate))}%` }}
      />
    </div>
  );
}

const VALIDATION_ROWS: ReadonlyArray<[string, keyof GradeValidationSummary, string, string]> = [
  ['Validés', 'validated', '🟢', '#22C55E'],
  ['Pré-validés', 'preValidated', '🔵', '#3B82F6'],
  ['En attente', 'pending', '🟡', '#EAB308'],
  ['Renvoyés', 'returned', '🟠', '#F97316'],
  ['Incomplets', 'incomplete', '🔴', '#EF4444'],
];

export function ValidationProgressRow({
  label,
  icon,
  count,
  total,
  color,
}: {
  label: string;
  icon: string;
  count: number;
  total: number;
  color: string;
}) {
  const width = total > 0 ? (count / total) * 100 : 0;
  return (
    <div data-testid="validation-progress-row" className="space-y-1">
      <div className="flex items-center justify-between text-sm">
        <span className="text-gray-700 dark:text-gray-200">
          <span aria-hidden="true">{icon}</span> {label}
        </span>
        <span className="font-semibold text-gray-900 dark:text-white">{count}</span>
      </div>
      <div className="h-2 overflow-hidden rounded-full bg-gray-200 dark:bg-gray-700">
        <div
          data-testid="validation-progress-bar"
          className="h-full rounded-full"
          style={{ width: `${width}%`, backgroundColor: color }}
        />
      </div>
    </div>
  );
}

// A large school has hundreds of anomalies, below the subjects and the classes: the
// first are drawn with the page, the rest once it is on screen, in the background and
// in slices that leave the page answering meanwhile.
const ANOMALIES_FIRST = 20;

function useDrawnAfterFirstFrame(total: number, first: number): number {
  const [all, setAll] = useState(total <= first);
  useEffect(() => {
    if (all) return;
    const frame = requestAnimationFrame(() => startTransition(() => setAll(true)));
    return () => cancelAnimationFrame(frame);
  }, [all]);
  return all ? total : Math.min(total, first);
}

const AnomalyEntry = memo(function AnomalyEntry({
  anomaly,
  index,
  open,
  onToggle,
}: {
  anomaly: GradeAnomaly;
  index: number;
  open: boolean;
  onToggle: (index: number) => void;
}) {
  const error = anomaly.severity === 'ERROR';
  const type = open ? anomalyTypeOf(anomaly.type) : undefined;
  const Icon = error ? AlertCircle : AlertTriangle;
  return (
    <button
      type="button"
      data-testid="anomaly"
      aria-expanded={open}
      onClick={() => onToggle(index)}
      className={`w-full rounded-lg border p-3 text-left ${
        error
          ? 'border-red-200 bg-red-50 dark:border-red-800 dark:bg-red-900/20'
          : 'border-yellow-200 bg-yellow-50 dark:border-yellow-800 dark:bg-yellow-900/20'
      }`}
    >
      <div className="flex items-start gap-2">
        <Icon
          className={`mt-0.5 h-4 w-4 shrink-0 ${error ? 'text-red-600' : 'text-yellow-600'}`}
          aria-label={error ? 'Erreur' : 'Avertissement'}
        />
        <div className="text-sm">
          <p className="font-medium text-gray-900 dark:text-white">{anomaly.message}</p>
          {anomaly.className && (
            <p className="text-gray-500 dark:text-gray-400">
              {anomaly.className}
              {anomaly.subjectName ? ` — ${anomaly.subjectName}` : ''}
            </p>
          )}
          {type && (
            <div className="mt-2 space-y-0.5 text-gray-700 dark:text-gray-300">
              <p>
                <span className="font-semibold">Type :</span> {type.label}
              </p>
              <p>
                <span className="font-semibold">Action suggérée :</span> {type.action}
              </p>
            </div>
          )}
        </div>
      </div>
    </button>
  );
});

function AnomalyList({ anomalies }: { anomalies: readonly GradeAnomaly[] }) {
  const [open, setOpen] = useState<number | null>(null);
  const toggle = useCallback((index: number) => setOpen((current) => (current === index ? null : index)), []);
  const drawn = useDrawnAfterFirstFrame(anomalies.length, ANOMALIES_FIRST);
  return (
    <section className={card}>
      <div className="mb-4 flex items-center justify-between">
        <h2 className={heading}>Anomalies détectées</h2>
        <span className="text-sm text-red-600 dark:text-red-400">{anomalies.length} à traiter</span>
      </div>
      <div className="space-y-2">
        {anomalies.slice(0, drawn).map((anomaly, i) => (
          <AnomalyEntry key={i} anomaly={anomaly} index={i} open={open === i} onToggle={toggle} />
        ))}
      </div>
    </section>
  );
}

const RANK_MARKS = [
  'bg-yellow-400 text-yellow-950',
  'bg-gray-300 text-gray-800',
  'bg-orange-400 text-orange-950',
];

export function GradesDashboardView({ data }: { data: GetGradesDashboardData }) {
  const [openSubject, setOpenSubject] = useState<string | null>(null);
  const [openClass, setOpenClass] = useState<string | null>(null);

  const subjects = byPassRate(data.gradeSubjectPerformance ?? []);
  const classes = byPassRate(data.gradeClassPerformance ?? []);
  // The service gives no distribution when the school gives no mentions.
  const noMentions = data.gradeMentionDistribution?.length === 0;
  const mentionRows = noMentions ? [] : mentionDistributionRows(data.gradeMentionDistribution ?? []);
  const anomalies = data.gradeAnomalies ?? [];
  const summary = data.gradeSchoolValidationSummary;
  const toggle = <T,>(current: T | null, value: T) => (current === value ? null : value);

  return (
    <div className="grid gap-6 lg:grid-cols-3">
      <div className="space-y-6 lg:col-span-2">
        <section className={card}>
          <div className="mb-4 flex items-center justify-between">
            <h2 className={heading}>Performance par matière</h2>
            <span className="text-sm text-gray-500 dark:text-gray-400">Taux de réussite</span>
          </div>
          <div className="space-y-2">
            {subjects.map((subject) => {
              const band = getRateBand(subject.passRate);
              const open = openSubject === subject.subjectId;
              return (
                <div key={subject.subjectId} data-testid="subject-performance">
                  <button
                    type="button"
                    aria-expanded={open}
                    onClick={() => setOpenSubject(toggle(openSubject, subject.subjectId))}
                    className="flex w-full items-center gap-3 rounded-lg px-2 py-2 text-left hover:bg-gray-50 dark:hover:bg-gray-700/50"
                  >
                    {open ? (
                      <ChevronDown className="h-4 w-4 text-gray-400" aria-hidden="true" />
                    ) : (
                      <ChevronRight className="h-4 w-4 text-gray-400" aria-hidden="true" />
                    )}
                    <span className="w-40 truncate font-medium text-gray-900 dark:text-white">
                      {subject.name}
                    </span>
                    <RateBar rate={subject.passRate} />
                    <span className={`w-14 text-right font-semibold ${band.text}`}>{subject.passRate}%</span>
                    <span className="w-24 text-right text-sm text-gray-500 dark:text-gray-400">
                      Moy: {subject.average}%
                    </span>
                  </button>
                  {open && (subject.classBreakdown ?? []).length > 0 && (
                    <div className="ml-9 space-y-1 border-l-2 border-gray-100 py-1 pl-3 dark:border-gray-700">
                      {subject.classBreakdown.map((row) => (
                        <div key={row.classId} className="flex items-center gap-3 text-sm">
                          <span className="w-32 truncate text-gray-700 dark:text-gray-300">
                            {replaceLevelIds(row.className)}
                          </span>
                          <RateBar rate={row.passRate} />
                          <span className={`w-14 text-right ${getRateBand(row.passRate).text}`}>
                            {row.passRate}%
                          </span>
                          <span className="w-16 text-right text-gray-500 dark:text-gray-400">
                            {row.average}%
                          </span>
                        </div>
                      ))}
                    </div>
                  )}
                </div>
              );
            })}
          </div>
        </section>

        <section className={card}>
          <h2 className={`${heading} mb-4`}>Performance par classe</h2>
          <div className="grid gap-3 sm:grid-cols-2 xl:grid-cols-3">
            {classes.map((klass) => {
              const band = getRateBand(klass.passRate);
              const open = openClass === klass.classId;
              return (
                <div
                  key={klass.classId}
                  data-testid="class-performance"
                  className={`rounded-lg border-2 p-3 ${band.card}`}
                >
                  <button
                    type="button"
                    aria-expanded={open}
                    onClick={() => setOpenClass(toggle(openClass, klass.classId))}
                    className="w-full text-left"
                  >
                    <div className="flex items-center justify-between">
                      <span className="font-medium text-gray-900 dark:text-white">
                        {replaceLevelIds(klass.name)}
                      </span>
                      {open ? (
                        <ChevronDown className="h-4 w-4 text-gray-400" aria-hidden="true" />
                      ) : (
                        <ChevronRight className="h-4 w-4 text-gray-400" aria-hidden="true" />
                      )}
                    </div>
                    <div className={`text-3xl font-bold ${band.text}`}>{klass.passRate}%</div>
                    <div className="text-sm text-gray-500 dark:text-gray-400">Moy: {klass.average}%</div>
                  </button>
                  {open && (klass.subjectBreakdown ?? []).length > 0 && (
                    <div className="mt-2 space-y-1 border-t border-gray-200 pt-2 dark:border-gray-700">
                      {klass.subjectBreakdown.map((row) => (
                        <div key={row.subjectId} className="flex items-center gap-2 text-xs">
                          <span className="w-20 truncate text-gray-700 dark:text-gray-300">
                            {row.subjectName}
                          </span>
                          <RateBar rate={row.passRate} />
                          <span className={`w-10 text-right ${getRateBand(row.passRate).text}`}>
                            {row.passRate}%
                          </span>
                        </div>
                      ))}
                    </div>
                  )}
                </div>
              );
            })}
          </div>
        </section>

        {anomalies.length > 0 && <AnomalyList anomalies={anomalies} />}
      </div>

      <div className="space-y-6">
        <section className={card}>
          <h2 className={`${heading} mb-4`}>Statut validation</h2>
          <div className="space-y-3">
            {VALIDATION_ROWS.map(([label, key, icon, color]) => (
              <ValidationProgressRow
                key={key}
                label={label}
                icon={icon}
                color={color}
                count={summary?.[key] ?? 0}
                total={summary?.total ?? 0}
              />
            ))}
          </div>
        </section>

        <section className={card}>
          <h2 className={`${heading} mb-4`}>Top élèves</h2>
          <div className="space-y-3">
            {(data.gradeTopStudents ?? []).map((student, i) => {
              const mention = topStudentMention(
                student.mentionCode,
                student.mentionLabel,
                student.percentage,
              );
              return (
                <div key={student.studentId} data-testid="top-student" className="flex items-center gap-3">
                  <span
                    className={`flex h-8 w-8 shrink-0 items-center justify-center rounded-full text-sm font-bold ${
                      RANK_MARKS[i] ?? 'bg-gray-100 text-gray-600 dark:bg-gray-700 dark:text-gray-300'
                    }`}
                  >
                    {student.rank}
                  </span>
                  <div className="min-w-0 flex-1">
                    <p className="truncate font-medium text-gray-900 dark:text-white">{student.name}</p>
                    <p className="truncate text-xs text-gray-500 dark:text-gray-400">{student.className}</p>
                  </div>
                  <div className="text-right">
                    <p className="font-semibold text-gray-900 dark:text-white">{student.percentage}%</p>
                    {mention && (
                      <span
                        data-testid="mention-badge"
                        // The mention's own colour, deepened (lightened in the dark theme) until it reads on its tint.
                        className="rounded-full px-2 py-0.5 text-xs font-medium text-[color-mix(in_srgb,var(--mention)_55%,black)] dark:text-[color-mix(in_srgb,var(--mention)_50%,white)]"
                        style={
                          {
                            '--mention': mention.color,
                            backgroundColor: `${mention.color}20`,
                          } as CSSProperties
                        }
                      >
                        {mention.label}
                      </span>
                    )}
                  </div>
                </div>
              );
            })}
          </div>
        </section>

        <section className={card}>
          <h2 className={`${heading} mb-4`}>Élèves à risque</h2>
          <div className="space-y-3">
            {(data.gradeAtRiskStudents ?? []).map((student) => (
              <div
                key={student.studentId}
                data-testid="at-risk-student"
                className="rounded-lg border border-red-100 bg-red-50/50 p-3 dark:border-red-900 dark:bg-red-900/10"
              >
                <div className="flex items-center justify-between gap-2">
                  <div className="min-w-0">
                    <p className="truncate font-medium text-gray-900 dark:text-white">{student.name}</p>
                    <p className="truncate text-xs text-gray-500 dark:text-gray-400">{student.className}</p>
                  </div>
                  <span className="flex items-center gap-1 font-semibold text-red-600 dark:text-red-400">
                    {student.percentage}%
                    {student.trend === 'DOWN' && <TrendingDown className="h-4 w-4" aria-label="En baisse" />}
                  </span>
                </div>
                <div className="mt-2 flex flex-wrap gap-1">
                  {(student.alerts ?? []).map((alert, i) => (
                    <span
                      key={i}
                      className="rounded-full bg-red-100 px-2 py-0.5 text-xs text-red-700 dark:bg-red-900/40 dark:text-red-200"
                    >
                      {alert}
                    </span>
                  ))}
                </div>
              </div>
            ))}
          </div>
        </section>

        <section className={card}>
          <h2 className={`${heading} mb-4`}>Distribution mentions</h2>
          <div className="space-y-2">
            {noMentions && (
              <p className="text-sm text-gray-500 dark:text-gray-400">Aucune mention attribuée</p>
            )}
            {mentionRows.map(({ band, count, percentage }) => (
              <div key={band.code} data-testid="mention-row" className="flex items-center gap-2 text-sm">
                <span
                  className="h-3 w-3 rounded-full"
                  style={{ backgroundColor: band.color }}
                  aria-hidden="true"
                />
                <span className="flex-1 text-gray-700 dark:text-gray-200">{band.label}</span>
                <span className="font-semibold text-gray-900 dark:text-white">{count}</span>
                <span className="w-12 text-right text-gray-500 dark:text-gray-400">{percentage}%</span>
              </div>
            ))}
          </div>
        </section>
      </div>
    </div>
  );
}
