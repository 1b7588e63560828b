import {
  ArrowRight,
  Bell,
  Calendar,
  ChartPie,
  TriangleAlert,
  UserCheck,
  Users,
  type LucideIcon,
} from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { getRateColor, RATE_BAR_CLASSES, watchedStudentRate } from '../attendanceMath';
import { resolveName, type ClassLabelMap, type StudentNameMap } from '../nameMaps';
import type { AbsentStudentStats, AttendanceStats, ClassAttendanceStats } from '../types/attendance';

export type AlertSeverity = 'CRITICAL' | 'WARNING' | 'INFO';

export interface AttendanceAlert {
  id: string;
  severity: AlertSeverity;
  title: string;
  description: string;
}

export interface TodayAbsence {
  studentId: string;
  justificationStatus: string | null;
}

export interface TeacherAbsence {
  id: string;
  isCovered: boolean;
  courseName: string;
  className: string;
}

export type DetailsKind = 'class' | 'student';

export interface AttendanceDashboardProps {
  stats: AttendanceStats;
  classLabels: ClassLabelMap;
  studentNames: StudentNameMap;
  todayAbsences?: readonly TodayAbsence[];
  teacherAbsences?: readonly TeacherAbsence[];
  alerts?: readonly AttendanceAlert[];
  onNavigate: (tab: string) => void;
  onViewDetails?: (kind: DetailsKind, id: string) => void;
}

const PERIODS = ["Aujourd'hui", 'Cette semaine', 'Ce mois', 'Ce trimestre'] as const;
const WEEK_LETTERS = ['L', 'M', 'M', 'J', 'V', 'S', 'D'];
// No operation gives daily rates: six sample days, then the school's current rate.
const SAMPLE_WEEK_RATES = [92, 88, 95, 90, 86, 78];

export function AttendanceDashboard({
  stats,
  classLabels,
  studentNames,
  todayAbsences = [],
  teacherAbsences = [],
  alerts = [],
  onNavigate,
  onViewDetails,
}: AttendanceDashboardProps) {
  const [period, setPeriod] = useState<string>(PERIODS[0]);
  const [alertsExpanded, setAlertsExpanded] = useState(false);
  // Six classes at first; "Voir tout" reaches the others of the school.
  const [classesExpanded, setClassesExpanded] = useState(false);

  const teacherPresent = stats.teacherStats.reduce((sum, teacher) => sum + teacher.presentCount, 0);
  const teacherAbsent = stats.teacherStats.reduce((sum, teacher) => sum + teacher.absentCount, 0);
  const uncovered = teacherAbsences.filter((absence) => !absence.isCovered);
  const unjustifiedToday = todayAbsences.filter(
    (absence) => absence.justificationStatus === 'UNJUSTIFIED',
  ).length;
  const weekRates = [...SAMPLE_WEEK_RATES, stats.attendanceRate];
  const shownAlerts = alertsExpanded ? alerts : alerts.slice(0, 3);

  return (
    <div className="space-y-6">
      <div className="flex justify-end">
        <select
          aria-label="Période"
          value={period}
          onChange={(event) => setPeriod(event.target.value)}
          className="rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-900 dark:text-white"
        >
          {PERIODS.map((label) => (
            <option key={label}>{label}</option>
          ))}
        </select>
      </div>

      {alerts.length > 0 && (
        <section className="rounded-2xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-800">
          <DemoNotice />
          <header className="mb-3 flex items-center justify-between">
            <h3 className="flex items-center gap-2 font-semibold text-gray-900 dark:text-white">
              <Bell className="h-4 w-4 text-orange-500" aria-hidden="true" />
              Alertes ({alerts.length})
            </h3>
            {alerts.length > 3 && (
              <button
                type="button"
                onClick={() => setAlertsExpanded((expanded) => !expanded)}
                className="text-sm text-orange-600 hover:underline"
              >
                {alertsExpanded ? 'Réduire' : 'Voir tout'}
              </button>
            )}
          </header>
          <ul className="space-y-2">
            {shownAlerts.map((alert) => {
              const critical = alert.severity === 'CRITICAL';
              return (
                <li
                  key={alert.id}
                  data-severity={alert.severity}
                  className={`flex items-start gap-3 rounded-xl p-3 ${
                    critical
                      ? 'bg-red-50 text-red-800 dark:bg-red-900/20 dark:text-red-300'
                      : 'bg-yellow-50 text-yellow-800 dark:bg-yellow-900/20 dark:text-yellow-300'
                  }`}
                >
                  <TriangleAlert className="mt-0.5 h-4 w-4 shrink-0" aria-hidden="true" />
                  <div>
                    <p className="font-medium">{alert.title}</p>
                    <p className="text-sm opacity-90">{alert.description}</p>
                  </div>
                </li>
              );
            })}
          </ul>
        </section>
      )}

      <div className="grid grid-cols-1 gap-6 lg:grid-cols-3">
        <div className="space-y-6 lg:col-span-2">
          <Card
            title="Présence par classe"
            action={
              <button
                type="button"
                onClick={() => setClassesExpanded((expanded) => !expanded)}
                aria-expanded={classesExpanded}
                className="inline-flex items-center gap-1 text-sm text-orange-600 hover:underline"
              >
                {classesExpanded ? 'Réduire' : 'Voir tout'}
                <ArrowRight className="h-4 w-4" aria-hidden="true" />
              </button>
            }
          >
            <ul className="space-y-3" aria-label="Présence par classe">
              {(classesExpanded ? stats.byClass : stats.byClass.slice(0, 6)).map((klass) => (
                <ClassAttendanceRow
                  key={klass.classId}
                  stats={klass}
                  label={resolveName(classLabels, klass.classId)}
                  onClick={() => onViewDetails?.('class', klass.classId)}
                />
              ))}
            </ul>
          </Card>

          <Card title="Évolution du taux de présence" action={<DemoNotice />}>
            <div className="flex h-40 items-end gap-3" data-testid="week-chart">
              {weekRates.map((rate, i) => (
                <div key={i} className="flex h-full flex-1 flex-col items-center justify-end gap-1">
                  <div
                    className={`w-full rounded-t-md ${RATE_BAR_CLASSES[getRateColor(rate)]}`}
                    style={{ height: `${Math.max(0, Math.min(100, rate))}%` }}
                    title={`${rate}%`}
                  />
                  <span className="text-xs text-gray-500">{WEEK_LETTERS[i]}</span>
                </div>
              ))}
            </div>
          </Card>
        </div>

        <div className="space-y-6">
          <Card
            title={
              <span className="flex items-center gap-2 text-red-600 dark:text-red-400">
                <TriangleAlert className="h-4 w-4" aria-hidden="true" />
                Élèves à surveiller
              </span>
            }
          >
            {stats.topAbsentStudents.length === 0 ? (
              <div className="flex flex-col items-center gap-2 py-6 text-gray-500 dark:text-gray-400">
                <UserCheck className="h-8 w-8 text-green-500" aria-hidden="true" />
                <p>Aucun élève à risque</p>
              </div>
            ) : (
              <ul className="space-y-2" aria-label="Élèves à surveiller">
                {stats.topAbsentStudents.slice(0, 5).map((student) => (
                  <WatchedStudentRow
                    key={student.studentId}
                    stats={student}
                    name={resolveName(studentNames, student.studentId)}
                    onClick={() => onViewDetails?.('student', student.studentId)}
                  />
                ))}
              </ul>
            )}
          </Card>

          {stats.teacherStats.length > 0 && (
            <Card title="Présence Enseignants">
              <dl className="space-y-2 text-sm" aria-label="Présence Enseignants">
                <Line label="Présents" value={teacherPresent} tone="text-green-600" />
                <Line label="Absents" value={teacherAbsent} tone="text-red-600" />
                <Line
                  label="Cours non couverts"
                  value={uncovered.length}
                  tone={uncovered.length > 0 ? 'text-red-600' : 'text-green-600'}
                />
              </dl>
              {uncovered.length > 0 && (
                <div className="mt-3 text-sm text-gray-600 dark:text-gray-300">
                  <p className="font-medium">À couvrir :</p>
                  <ul>
                    {uncovered.slice(0, 3).map((absence) => (
                      <li key={absence.id}>
                        {absence.courseName} - {absence.className}
                      </li>
                    ))}
                  </ul>
                </div>
              )}
            </Card>
          )}

          <Card title="Actions rapides">
            <div className="grid grid-cols-2 gap-3">
              <QuickAction icon={Users} label="Faire l'appel" onClick={() => onNavigate('attendance')} />
              <QuickAction icon={Bell} label="Notifier les parents" count={unjustifiedToday} />
              <QuickAction icon={Calendar} label="Voir le calendrier" onClick={() => onNavigate('heatmap')} />
              <QuickAction icon={ChartPie} label="Rapport détaillé" />
            </div>
          </Card>
        </div>
      </div>
    </div>
  );
}

function Card({ title, action, children }: { title: ReactNode; action?: ReactNode; children: ReactNode }) {
  return (
    <section className="rounded-2xl border border-gray-200 bg-white p-5 shadow-sm dark:border-gray-700 dark:bg-gray-800">
      <header className="mb-4 flex items-center justify-between gap-2">
        <h3 className="font-semibold text-gray-900 dark:text-white">{title}</h3>
        {action}
      </header>
      {children}
    </section>
  );
}

export function ClassAttendanceRow({
  stats,
  label,
  onClick,
}: {
  stats: ClassAttendanceStats;
  label: string;
  onClick?: () => void;
}) {
  const color = getRateColor(stats.attendanceRate);
  return (
    <li>
      <button
        type="button"
        onClick={onClick}
        className="flex w-full items-center gap-4 text-left"
        aria-label={label}
      >
        <div className="min-w-0 flex-1">
          <p className="truncate font-medium text-gray-900 dark:text-white">{label}</p>
          <div className="mt-1 h-2 overflow-hidden rounded-full bg-gray-100 dark:bg-gray-700">
            <div
              data-testid="class-rate-bar"
              data-color={color}
              className={`h-full rounded-full ${RATE_BAR_CLASSES[color]}`}
              style={{ width: `${stats.attendanceRate}%` }}
            />
          </div>
        </div>
        <div className="text-right">
          <p className="font-semibold text-gray-900 dark:text-white">{stats.attendanceRate}%</p>
          <p className="text-xs text-gray-500 dark:text-gray-400">
            {stats.absentCount} absent{stats.absentCount > 1 ? 's' : ''}
          </p>
        </div>
      </button>
    </li>
  );
}

export function WatchedStudentRow({
  stats,
  name,
  onClick,
}: {
  stats: AbsentStudentStats;
  name: string;
  onClick?: () => void;
}) {
  return (
    <li>
      <button
        type="button"
        onClick={onClick}
        className="flex w-full items-center gap-3 text-left"
        aria-label={name}
      >
        <span className="flex h-8 w-8 items-center justify-center rounded-full bg-red-100 text-sm font-semibold text-red-700 dark:bg-red-900/30 dark:text-red-300">
          {name.charAt(0).toUpperCase()}
        </span>
        <span className="min-w-0 flex-1 truncate text-gray-900 dark:text-white">{name}</span>
        <span className="text-right text-sm">
          <span className="block font-semibold text-red-600">{stats.absentCount} abs.</span>
          <span className="block text-gray-500 dark:text-gray-400">
            {watchedStudentRate(stats.absentCount, stats.totalSessions)}%
          </span>
        </span>
      </button>
    </li>
  );
}

function Line({ label, value, tone }: { label: string; value: number; tone: string }) {
  return (
    <div className="flex items-center justify-between">
      <dt className="text-gray-600 dark:text-gray-300">{label}</dt>
      <dd className={`font-semibold ${tone}`} data-testid={`teacher-${label}`}>
        {value}
      </dd>
    </div>
  );
}

function QuickAction({
  icon: Icon,
  label,
  count = 0,
  onClick,
}: {
  icon: LucideIcon;
  label: string;
  count?: number;
  onClick?: () => void;
}) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="relative flex flex-col items-center gap-2 rounded-xl border border-gray-200 p-3 text-sm font-medium text-gray-700 hover:bg-orange-50 dark:border-gray-700 dark:text-gray-200 dark:hover:bg-orange-900/20"
    >
      <Icon className="h-5 w-5 text-orange-500" aria-hidden="true" />
      {label}
      {count > 0 && (
        <span className="absolute top-1 right-1 rounded-full bg-red-500 px-1.5 text-xs text-white">
          {count}
        </span>
      )}
    </button>
  );
}

/** The alerts and the earlier days of the chart are samples, not the school's own figures. */
function DemoNotice() {
  return (
    <p
      role="note"
      className="mb-3 rounded-lg border border-amber-300 bg-amber-50 px-3 py-1.5 text-xs font-medium text-amber-900 dark:border-amber-700 dark:bg-amber-900/30 dark:text-amber-100"
    >
      Données de démonstration — rien n'est enregistré
    </p>
  );
}
