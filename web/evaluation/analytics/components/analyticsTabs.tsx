import { AlertTriangle, Bell, Target, TrendingUp, Users } from 'lucide-react';
import type { ReactNode } from 'react';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import {
  TONE_BAR,
  TONE_CHIP,
  TONE_TEXT,
  atRiskCardTone,
  atRiskChipTone,
  attendanceTone,
  classAverageTone,
  formatSignedTrend,
  getTrendIndicator,
  incidentsTone,
  performanceTone,
  teacherAverageTone,
  teacherRateTone,
} from '../analyticsConfig';
import type { AnalyticsAlert, AtRiskStudent, ClassPerformance, TeacherPerformance } from '../types';
import { AnalyticsAlertCard } from './AnalyticsAlertCard';
import { AnalyticsStatCard } from './AnalyticsStatCard';
import { StudentRiskCard } from './StudentRiskCard';

const panelClass =
  'rounded-xl border border-gray-200 bg-white p-5 shadow-sm dark:border-gray-800 dark:bg-gray-900';
const selectClass =
  'rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 dark:border-gray-700 dark:bg-gray-900 dark:text-white';
const cellClass = 'px-4 py-3 whitespace-nowrap text-gray-700 dark:text-gray-300';

function SignedTrend({ trend }: { trend: number }) {
  const indicator = getTrendIndicator(trend);
  const Icon = indicator.icon;
  return (
    <span
      data-testid="class-trend"
      data-direction={indicator.direction}
      className={`inline-flex items-center gap-1 text-sm font-medium ${indicator.colorClass}`}
    >
      <Icon className="h-4 w-4" aria-hidden="true" />
      {formatSignedTrend(trend)}
    </span>
  );
}

function Table({ headers, children }: { headers: string[]; children: ReactNode }) {
  return (
    <div className="overflow-x-auto">
      <table className="min-w-full divide-y divide-gray-200 text-sm dark:divide-gray-800">
        <thead>
          <tr>
            {headers.map((header) => (
              <th
                key={header}
                scope="col"
                className="px-4 py-3 text-left text-xs font-semibold tracking-wide text-gray-500 uppercase dark:text-gray-400"
              >
                {header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody className="divide-y divide-gray-100 dark:divide-gray-800">{children}</tbody>
      </table>
    </div>
  );
}

export function OverviewTab({
  students,
  alerts,
  classes,
}: {
  students: readonly AtRiskStudent[];
  alerts: readonly AnalyticsAlert[];
  classes: readonly ClassPerformance[];
}) {
  return (
    <div className="space-y-6">
      <div className="grid gap-4 sm:grid-cols-2 xl:grid-cols-4">
        <AnalyticsStatCard
          title="Élèves à risque"
          value={students.length}
          icon={AlertTriangle}
          color="bg-red-500"
          trend="up"
          trendValue="+2"
        />
        <AnalyticsStatCard
          title="Moyenne générale"
          value="12.4"
          unit="/20"
          icon={TrendingUp}
          color="bg-blue-500"
          trend="down"
          trendValue="-0.3"
        />
        <AnalyticsStatCard
          title="Taux de présence"
          value="89"
          unit="%"
          icon={Users}
          color="bg-green-500"
          trend="stable"
          trendValue="0%"
        />
        <AnalyticsStatCard title="Alertes actives" value={alerts.length} icon={Bell} color="bg-orange-500" />
      </div>

      <div className="grid gap-6 lg:grid-cols-2">
        <section className={panelClass} aria-labelledby="overview-students">
          <div className="mb-4 flex items-center justify-between">
            <h3 id="overview-students" className="font-semibold text-gray-900 dark:text-white">
              Élèves à risque prioritaires
            </h3>
            <button type="button" className="text-sm font-medium text-indigo-600 dark:text-indigo-400">
              Voir tous →
            </button>
          </div>
          <div className="space-y-3">
            {students.slice(0, 3).map((student) => (
              <StudentRiskCard key={student.id} student={student} />
            ))}
          </div>
        </section>
        <section className={panelClass} aria-labelledby="overview-alerts">
          <div className="mb-4 flex items-center justify-between">
            <h3 id="overview-alerts" className="font-semibold text-gray-900 dark:text-white">
              Alertes récentes
            </h3>
            <button type="button" className="text-sm font-medium text-indigo-600 dark:text-indigo-400">
              Voir toutes →
            </button>
          </div>
          <div className="space-y-3">
            {alerts.slice(0, 4).map((alert) => (
              <AnalyticsAlertCard key={alert.id} alert={alert} />
            ))}
          </div>
        </section>
      </div>

      <section className={panelClass} aria-labelledby="overview-classes">
        <h3 id="overview-classes" className="mb-4 font-semibold text-gray-900 dark:text-white">
          Performance par classe
        </h3>
        <Table headers={['Classe', 'Moyenne', 'Présence', 'Discipline', 'À risque', 'Tendance']}>
          {classes.map((row) => (
            <tr key={row.id} data-testid="class-row">
              <td className={`${cellClass} font-medium text-gray-900 dark:text-white`}>
                {replaceLevelIds(row.name)}
              </td>
              <td className={cellClass}>
                <span
                  data-tone={classAverageTone(row.averageGrade)}
                  className={TONE_TEXT[classAverageTone(row.averageGrade)]}
                >
                  {row.averageGrade.toFixed(1)}/20
                </span>
              </td>
              <td className={cellClass}>
                <span
                  data-tone={attendanceTone(row.attendanceRate)}
                  className={TONE_TEXT[attendanceTone(row.attendanceRate)]}
                >
                  {row.attendanceRate}%
                </span>
              </td>
              <td className={cellClass}>
                <span
                  data-tone={incidentsTone(row.disciplineIncidents)}
                  className={TONE_TEXT[incidentsTone(row.disciplineIncidents)]}
                >
                  {row.disciplineIncidents} incidents
                </span>
              </td>
              <td className={cellClass}>
                <span
                  data-testid="at-risk-chip"
                  data-tone={atRiskChipTone(row.atRiskStudents)}
                  className={`rounded-full px-2.5 py-0.5 text-xs font-medium ${TONE_CHIP[atRiskChipTone(row.atRiskStudents)]}`}
                >
                  {row.atRiskStudents} élèves
                </span>
              </td>
              <td className={cellClass}>
                <SignedTrend trend={row.trend} />
              </td>
            </tr>
          ))}
        </Table>
      </section>
    </div>
  );
}

export function StudentsTab({ students }: { students: readonly AtRiskStudent[] }) {
  return (
    <section className="space-y-4">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h3 className="text-lg font-semibold text-gray-900 dark:text-white">
          Élèves à risque ({students.length})
        </h3>
        <div className="flex gap-2">
          <select aria-label="Niveau de risque" className={selectClass}>
            <option>Tous les niveaux</option>
            <option>Critique</option>
            <option>Élevé</option>
            <option>Modéré</option>
          </select>
          <select aria-label="Classe" className={selectClass}>
            <option>Toutes les classes</option>
            <option>6ème A</option>
            <option>6ème B</option>
            <option>5ème A</option>
          </select>
        </div>
      </div>
      <div className="grid gap-4 lg:grid-cols-2">
        {students.map((student) => (
          <StudentRiskCard key={student.id} student={student} />
        ))}
      </div>
    </section>
  );
}

export function ClassesTab({ classes }: { classes: readonly ClassPerformance[] }) {
  return (
    <div className="grid gap-4 md:grid-cols-2 xl:grid-cols-3">
      {classes.map((row) => {
        const cardTone = atRiskCardTone(row.atRiskStudents);
        return (
          <article
            key={row.id}
            data-testid="class-card"
            data-tone={cardTone}
            className={`rounded-xl border bg-white p-5 shadow-sm dark:bg-gray-900 ${
              cardTone === 'red'
                ? 'border-red-500 dark:border-red-600'
                : 'border-gray-200 dark:border-gray-800'
            }`}
          >
            <div className="mb-4 flex items-center justify-between">
              <h4 className="text-lg font-semibold text-gray-900 dark:text-white">
                {replaceLevelIds(row.name)}
              </h4>
              <SignedTrend trend={row.trend} />
            </div>
            <dl className="space-y-2 text-sm">
              <CardRow label="Moyenne">
                <span className={TONE_TEXT[classAverageTone(row.averageGrade)]}>
                  {row.averageGrade.toFixed(1)}/20
                </span>
              </CardRow>
              <CardRow label="Présence">
                <span className={TONE_TEXT[attendanceTone(row.attendanceRate)]}>{row.attendanceRate}%</span>
              </CardRow>
              <CardRow label="Élèves à risque">
                <span data-testid="class-card-at-risk" data-tone={cardTone} className={TONE_TEXT[cardTone]}>
                  {row.atRiskStudents}/{row.totalStudents}
                </span>
              </CardRow>
            </dl>
            <div className="mt-4 space-y-1 border-t border-gray-100 pt-3 text-sm dark:border-gray-800">
              <p className="text-gray-500 dark:text-gray-400">
                Meilleure:{' '}
                <span className="font-medium text-green-600 dark:text-green-400">{row.bestSubject}</span>
              </p>
              <p className="text-gray-500 dark:text-gray-400">
                À améliorer:{' '}
                <span className="font-medium text-red-600 dark:text-red-400">{row.weakestSubject}</span>
              </p>
            </div>
          </article>
        );
      })}
    </div>
  );
}

function CardRow({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex justify-between">
      <dt className="text-gray-500 dark:text-gray-400">{label}</dt>
      <dd className="font-medium text-gray-900 dark:text-white">{children}</dd>
    </div>
  );
}

export function TeachersTab({ teachers }: { teachers: readonly TeacherPerformance[] }) {
  return (
    <section className={panelClass}>
      <Table
        headers={['Enseignant', 'Matières', 'Moyenne classes', 'Saisie notes', 'Ponctualité', 'Performance']}
      >
        {teachers.map((teacher) => {
          const barTone = performanceTone(teacher.performanceIndex);
          return (
            <tr key={teacher.id} data-testid="teacher-row">
              <td className={`${cellClass} font-medium text-gray-900 dark:text-white`}>{teacher.name}</td>
              <td className={cellClass}>{teacher.subjects.join(', ')}</td>
              <td className={cellClass}>
                <span
                  data-tone={teacherAverageTone(teacher.classAverage)}
                  className={TONE_TEXT[teacherAverageTone(teacher.classAverage)]}
                >
                  {teacher.classAverage.toFixed(1)}/20
                </span>
              </td>
              <td className={cellClass}>
                <span
                  data-tone={teacherRateTone(teacher.gradeEntryRate)}
                  className={TONE_TEXT[teacherRateTone(teacher.gradeEntryRate)]}
                >
                  {teacher.gradeEntryRate}%
                </span>
              </td>
              <td className={cellClass}>
                <span
                  data-tone={teacherRateTone(teacher.onTimeRate)}
                  className={TONE_TEXT[teacherRateTone(teacher.onTimeRate)]}
                >
                  {teacher.onTimeRate}%
                </span>
              </td>
              <td className={cellClass}>
                <div className="flex items-center gap-2">
                  <div className="h-2 w-24 overflow-hidden rounded-full bg-gray-200 dark:bg-gray-700">
                    <div
                      data-testid="performance-bar"
                      data-tone={barTone}
                      className={`h-full rounded-full ${TONE_BAR[barTone]}`}
                      style={{ width: `${teacher.performanceIndex}%` }}
                    />
                  </div>
                  <span>{teacher.performanceIndex}%</span>
                </div>
              </td>
            </tr>
          );
        })}
      </Table>
    </section>
  );
}

export function AnomaliesTab({ alerts }: { alerts: readonly AnalyticsAlert[] }) {
  return (
    <section className="space-y-4">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h3 className="text-lg font-semibold text-gray-900 dark:text-white">
          Alertes &amp; Anomalies détectées
        </h3>
        <div className="flex gap-2">
          <select aria-label="Sévérité" className={selectClass}>
            <option>Toutes les sévérités</option>
            <option>Critique</option>
            <option>Urgent</option>
            <option>Attention</option>
            <option>Info</option>
          </select>
          <select aria-label="Catégorie" className={selectClass}>
            <option>Toutes catégories</option>
            <option>Académique</option>
            <option>Présence</option>
            <option>Discipline</option>
            <option>Finance</option>
          </select>
        </div>
      </div>
      <div className="space-y-3">
        {alerts.map((alert) => (
          <AnalyticsAlertCard key={alert.id} alert={alert} />
        ))}
      </div>
    </section>
  );
}

export function DevelopmentNotice({ subject }: { subject: 'disciplinaires' | 'financiers' }) {
  return (
    <div className="flex flex-col items-center justify-center py-20 text-center text-gray-500 dark:text-gray-400">
      <Target className="mb-4 h-12 w-12 text-gray-300 dark:text-gray-600" aria-hidden="true" />
      <p className="text-lg">Analytics {subject} en cours de développement</p>
    </div>
  );
}
