import { AnimatePresence, motion } from 'framer-motion';
import { AlertTriangle, ChevronRight, Lightbulb, Phone, User } from 'lucide-react';
import { useId, useState } from 'react';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import { getRiskLevelConfig, getTrendIndicator } from '../analyticsConfig';
import type { AtRiskStudent } from '../types';
import { RiskScoreGauge } from './RiskScoreGauge';

export function StudentRiskCard({ student }: { student: AtRiskStudent }) {
  // Each card folds on its own and starts folded whenever it comes into view.
  const [open, setOpen] = useState(false);
  const detailsId = useId();
  const level = getRiskLevelConfig(student.riskLevel);
  const trend = getTrendIndicator(student.trend);
  const TrendIcon = trend.icon;
  return (
    <article
      data-testid="student-risk-card"
      data-critical={student.riskLevel === 'critical' || undefined}
      className={`overflow-hidden rounded-xl border bg-white shadow-sm dark:bg-gray-900 ${
        student.riskLevel === 'critical'
          ? 'border-red-500 dark:border-red-600'
          : 'border-gray-200 dark:border-gray-800'
      }`}
    >
      <button
        type="button"
        aria-expanded={open}
        aria-controls={detailsId}
        onClick={() => setOpen((value) => !value)}
        className="flex w-full items-center gap-3 p-4 text-left hover:bg-gray-50 dark:hover:bg-gray-800/60"
      >
        <RiskScoreGauge score={student.riskScore} size="sm" />
        <div className="min-w-0 flex-1">
          <div className="flex flex-wrap items-center gap-2">
            <span className="font-semibold text-gray-900 dark:text-white">{student.name}</span>
            <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${level.chipClass}`}>
              {level.label}
            </span>
          </div>
          <p className="text-sm text-gray-500 dark:text-gray-400">{replaceLevelIds(student.className)}</p>
        </div>
        <TrendIcon
          className={`h-4 w-4 ${trend.colorClass}`}
          data-testid="student-trend"
          data-direction={trend.direction}
          aria-hidden="true"
        />
        <ChevronRight
          className={`h-5 w-5 text-gray-400 transition-transform ${open ? 'rotate-90' : ''}`}
          aria-hidden="true"
        />
      </button>
      <AnimatePresence initial={false}>
        {open && (
          <motion.div
            id={detailsId}
            key="details"
            initial={{ height: 0, opacity: 0 }}
            animate={{ height: 'auto', opacity: 1 }}
            exit={{ height: 0, opacity: 0 }}
            className="overflow-hidden"
          >
            <div className="space-y-4 border-t border-gray-100 p-4 dark:border-gray-800">
              <div className="grid grid-cols-3 gap-3">
                <ScoreBox label="Académique" value={`${student.academicScore}/40`} />
                <ScoreBox label="Présence" value={`${student.attendanceScore}/25`} />
                <ScoreBox label="Discipline" value={`${student.disciplineScore}/25`} />
              </div>
              <div>
                <h5 className="mb-2 text-sm font-semibold text-gray-900 dark:text-white">
                  Facteurs déclenchants
                </h5>
                <ul className="space-y-1 text-sm text-gray-600 dark:text-gray-300">
                  {student.triggers.map((trigger) => (
                    <li key={trigger} className="flex items-start gap-2">
                      <AlertTriangle className="mt-0.5 h-4 w-4 shrink-0 text-orange-500" aria-hidden="true" />
                      {trigger}
                    </li>
                  ))}
                </ul>
              </div>
              <div>
                <h5 className="mb-2 text-sm font-semibold text-gray-900 dark:text-white">
                  Recommandations IA
                </h5>
                <ul className="space-y-1 text-sm text-gray-600 dark:text-gray-300">
                  {student.recommendations.map((recommendation) => (
                    <li key={recommendation} className="flex items-start gap-2">
                      <Lightbulb className="mt-0.5 h-4 w-4 shrink-0 text-yellow-500" aria-hidden="true" />
                      {recommendation}
                    </li>
                  ))}
                </ul>
              </div>
              <div className="flex gap-2">
                <button
                  type="button"
                  className="inline-flex items-center gap-1 rounded-lg bg-indigo-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-indigo-700"
                >
                  <User className="h-4 w-4" aria-hidden="true" />
                  Voir le profil
                </button>
                <button
                  type="button"
                  className="inline-flex items-center gap-1 rounded-lg border border-gray-300 px-3 py-1.5 text-sm font-medium text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-300 dark:hover:bg-gray-800"
                >
                  <Phone className="h-4 w-4" aria-hidden="true" />
                  Contacter parents
                </button>
              </div>
            </div>
          </motion.div>
        )}
      </AnimatePresence>
    </article>
  );
}

function ScoreBox({ label, value }: { label: string; value: string }) {
  return (
    <div className="rounded-lg bg-gray-50 p-3 text-center dark:bg-gray-800">
      <p className="text-xs text-gray-500 dark:text-gray-400">{label}</p>
      <p className="font-bold text-gray-900 dark:text-white">{value}</p>
    </div>
  );
}
