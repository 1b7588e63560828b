import { AnimatePresence, motion } from 'framer-motion';
import {
  CalendarCheck,
  CalendarClock,
  CalendarDays,
  FileText,
  Hourglass,
  TreePalm,
  TrendingUp,
  type LucideIcon,
} from 'lucide-react';
import { memo, useMemo, useState } from 'react';
import type {
  AcademicYear,
  AcademicYearStats,
  ExamPeriod,
  Holiday,
  Period,
  PeriodKind,
} from '../types/calendar';
import { days, formatFr, parseDateOr, sortByStart, spanContainsNow } from '../utils/calendarDates';
import {
  blockGeometry,
  monthLabels,
  rangeGeometry,
  ringDash,
  subPeriodStrips,
  timelineBounds,
  timelineFigures,
  tooltipAnchor,
} from '../utils/timelineMath';
import { HOLIDAY_BAR_COLORS, OTHER_HOLIDAY_BAR } from './calendarStyles';

export interface AcademicTimelineProps {
  academicYear: AcademicYear;
  stats?: AcademicYearStats | null;
  statsLoading?: boolean;
  className?: string;
  onPeriodClick?: (period: { id: string; type: PeriodKind }) => void;
  onHolidayClick?: (holiday: Holiday) => void;
  onExamPeriodClick?: (examPeriod: ExamPeriod) => void;
}

type TimelinePeriod = Period & { type: PeriodKind };

const short = (d: Date) => formatFr(d, 'd MMM');

export const AcademicTimeline = memo(function AcademicTimeline({
  academicYear,
  stats,
  statsLoading = false,
  className = '',
  onPeriodClick,
  onHolidayClick,
  onExamPeriodClick,
}: AcademicTimelineProps) {
  const [hovered, setHovered] = useState<{ id: string; x: number } | null>(null);
  const now = new Date();
  const { yearStart, yearEnd } = timelineBounds(academicYear, now);
  const figures = timelineFigures({ yearStart, yearEnd }, stats, now);
  const total = figures.totalDays;
  const { startDate, endDate } = academicYear;

  const segments = useMemo<TimelinePeriod[]>(
    () =>
      sortByStart([
        ...(academicYear.terms ?? []).map((t) => ({ ...t, type: 'term' as const })),
        ...(academicYear.semesters ?? []).map((s) => ({ ...s, type: 'semester' as const })),
      ]),
    [academicYear.terms, academicYear.semesters],
  );
  const months = useMemo(
    () => monthLabels(timelineBounds({ startDate, endDate }), total),
    [startDate, endDate, total],
  );
  const hoveredPeriod = segments.find((s) => s.id === hovered?.id);
  // Fallbacks of the contains-now test: the year's own bounds.
  const contains = (start: string, end: string) =>
    spanContainsNow(parseDateOr(start, yearStart), parseDateOr(end, yearEnd), now);
  const ratio = (n: number) => (total > 0 ? (n / total) * 100 : 0);

  const tiles: {
    label: string;
    value: number;
    progress: number;
    color: string;
    ring: string;
    icon: LucideIcon;
  }[] = [
    {
      label: 'Jours total',
      value: total,
      progress: 100,
      color: 'text-gray-700 dark:text-gray-200',
      ring: '#6b7280',
      icon: CalendarDays,
    },
    {
      label: 'Jours passés',
      value: figures.daysPassed,
      progress: figures.progressPercent,
      color: 'text-emerald-600',
      ring: '#10b981',
      icon: CalendarCheck,
    },
    {
      label: 'Jours restants',
      value: figures.daysRemaining,
      progress: 100 - figures.progressPercent,
      color: 'text-blue-600',
      ring: '#3b82f6',
      icon: Hourglass,
    },
    {
      label: 'Jours congés',
      value: figures.holidayDays,
      progress: ratio(figures.holidayDays),
      color: 'text-amber-600',
      ring: '#f59e0b',
      icon: TreePalm,
    },
    {
      label: 'Jours examens',
      value: figures.examDays,
      progress: ratio(figures.examDays),
      color: 'text-orange-600',
      ring: '#f97316',
      icon: FileText,
    },
    {
      label: 'Jours ouvrés',
      value: figures.workingDays,
      progress: ratio(figures.workingDays),
      color: 'text-indigo-600',
      ring: '#6366f1',
      icon: CalendarClock,
    },
    {
      label: 'Progression',
      value: Math.round(figures.progressPercent),
      progress: figures.progressPercent,
      color: 'text-purple-600',
      ring: '#a855f7',
      icon: TrendingUp,
    },
  ];

  return (
    <section
      aria-label={`Timeline ${academicYear.name}`}
      className={`rounded-xl border border-gray-200 bg-white p-5 shadow-sm dark:border-gray-700 dark:bg-gray-900 ${className}`}
    >
      <div className="mb-4 flex flex-wrap items-center justify-between gap-3">
        <h2 className="text-lg font-semibold text-gray-900 dark:text-white">Timeline {academicYear.name}</h2>
        <ul className="flex flex-wrap gap-3 text-xs text-gray-600 dark:text-gray-300">
          <Legend className="bg-gradient-to-r from-indigo-500 to-purple-500" label="Trimestres" />
          <Legend className="bg-gradient-to-r from-teal-500 to-cyan-500" label="Semestres" />
          <Legend className="bg-gradient-to-r from-lime-400 to-green-500" label="Périodes" />
          <Legend className="bg-gradient-to-r from-orange-500 to-amber-500" label="Examens" />
          <Legend className="bg-amber-400" label="Vacances" />
          <Legend className="bg-red-400" label="Fériés" />
        </ul>
      </div>

      <div className="relative pt-6">
        {months.map((m) => (
          <span
            key={m.key}
            className="absolute top-0 -translate-x-1/2 text-[10px] text-gray-500 first:translate-x-0 dark:text-gray-400"
            style={{ left: `${m.left}%` }}
          >
            {m.label}
          </span>
        ))}
        <AnimatePresence>
          {hoveredPeriod && hovered && (
            <PeriodTooltip
              period={hoveredPeriod}
              isActive={contains(hoveredPeriod.startDate, hoveredPeriod.endDate)}
              position={{ x: hovered.x, y: 0 }}
            />
          )}
        </AnimatePresence>
        <div className="relative h-8 rounded-full bg-gray-100 dark:bg-gray-800" data-testid="timeline-bar">
          {segments.map((period) => {
            const { left, width } = rangeGeometry(period.startDate, period.endDate, yearStart, total);
            const active = contains(period.startDate, period.endDate);
            const label = `${period.name}: ${short(parseDateOr(period.startDate, yearStart))} - ${short(parseDateOr(period.endDate, yearEnd))}`;
            return (
              <motion.button
                key={period.id}
                type="button"
                aria-label={label}
                initial={{ scaleX: 0 }}
                animate={{ scaleX: 1, y: hovered?.id === period.id ? -2 : 0 }}
                transition={{ duration: 0.3 }}
                style={{ left: `${left}%`, width: `${width}%`, originX: 0 }}
                onMouseEnter={() => setHovered({ id: period.id, x: tooltipAnchor(left, width) })}
                onMouseLeave={() => setHovered(null)}
                onClick={() => onPeriodClick?.({ id: period.id, type: period.type })}
                className={`absolute top-0 h-full overflow-hidden rounded-full bg-gradient-to-r ${
                  period.type === 'term' ? 'from-indigo-500 to-purple-500' : 'from-teal-500 to-cyan-500'
                } ${active ? 'ring-2 ring-white ring-offset-1 ring-offset-indigo-300' : ''}`}
              >
                {subPeriodStrips(period, yearStart, yearEnd).map(({ subPeriod, left: l, width: w }) => (
                  <span
                    key={subPeriod.id}
                    title={`${subPeriod.name}: ${short(parseDateOr(subPeriod.startDate))} - ${short(parseDateOr(subPeriod.endDate))}`}
                    className="absolute top-1.5 bottom-1.5 rounded-full bg-gradient-to-r from-lime-400 to-green-500 opacity-80"
                    style={{ left: `${l}%`, width: `${w}%` }}
                  />
                ))}
              </motion.button>
            );
          })}
          {figures.progressPercent >= 0 && figures.progressPercent <= 100 && (
            <span
              title={`Aujourd'hui: ${formatFr(now, 'd MMMM yyyy')}`}
              data-testid="timeline-today"
              className="absolute top-1/2 z-10 h-3 w-3 -translate-x-1/2 -translate-y-1/2 rounded-full bg-emerald-500 ring-2 ring-white"
              style={{ left: `${figures.progressPercent}%` }}
            >
              <span className="today-ping absolute inset-0 rounded-full bg-emerald-400" />
            </span>
          )}
        </div>

        <div className="relative mt-2 h-3" data-testid="timeline-holidays">
          {(academicYear.holidays ?? []).map((h) => {
            const { left, width } = blockGeometry(h.startDate, h.endDate, yearStart, total);
            const label = `${h.name}: ${short(parseDateOr(h.startDate, yearStart))} - ${short(parseDateOr(h.endDate, yearEnd))}`;
            return (
              <motion.button
                key={h.id}
                type="button"
                title={label}
                aria-label={label}
                initial={{ opacity: 0 }}
                animate={{ opacity: 1 }}
                onClick={() => onHolidayClick?.(h)}
                className={`absolute top-0 h-full min-w-[4px] rounded-sm ${HOLIDAY_BAR_COLORS[h.type] ?? OTHER_HOLIDAY_BAR}`}
                style={{ left: `${left}%`, width: `${width}%` }}
              />
            );
          })}
        </div>
        {(academicYear.examPeriods?.length ?? 0) > 0 && (
          <div className="relative mt-1 h-3" data-testid="timeline-exams">
            {academicYear.examPeriods.map((e) => {
              const { left, width } = blockGeometry(e.startDate, e.endDate, yearStart, total);
              const label = `${e.name}: ${short(parseDateOr(e.startDate, yearStart))} - ${short(parseDateOr(e.endDate, yearEnd))}`;
              return (
                <motion.button
                  key={e.id}
                  type="button"
                  title={label}
                  aria-label={label}
                  initial={{ opacity: 0 }}
                  animate={{ opacity: 1 }}
                  onClick={() => onExamPeriodClick?.(e)}
                  className={`absolute top-0 h-full min-w-[4px] rounded-sm bg-gradient-to-r from-orange-500 to-amber-500 ${
                    contains(e.startDate, e.endDate) ? 'ring-2 ring-orange-300' : ''
                  }`}
                  style={{ left: `${left}%`, width: `${width}%` }}
                />
              );
            })}
          </div>
        )}
        <div className="mt-2 flex justify-between text-xs text-gray-500 dark:text-gray-400">
          <span>{formatFr(yearStart, 'd MMM yyyy')}</span>
          <span>{formatFr(yearEnd, 'd MMM yyyy')}</span>
        </div>
      </div>

      <div className="mt-5 grid grid-cols-3 gap-3 border-t border-gray-200 pt-5 lg:grid-cols-7 dark:border-gray-700">
        {tiles.map((t) => (
          <TimelineStatTile
            key={t.label}
            label={t.label}
            value={t.value}
            icon={t.icon}
            color={t.color}
            ringColor={t.ring}
            progress={t.progress}
            loading={statsLoading}
          />
        ))}
      </div>
    </section>
  );
});

function Legend({ className, label }: { className: string; label: string }) {
  return (
    <li className="flex items-center gap-1.5">
      <span className={`inline-block h-2.5 w-2.5 rounded-full ${className}`} aria-hidden="true" />
      {label}
    </li>
  );
}

export interface TimelineStatTileProps {
  value: number;
  label: string;
  icon: LucideIcon;
  color: string;
  ringColor: string;
  progress?: number;
  loading?: boolean;
  total?: number;
}

export function TimelineStatTile({
  value,
  label,
  icon: Icon,
  color,
  ringColor,
  progress,
  loading,
  total,
}: TimelineStatTileProps) {
  const ring = progress ?? (total ? (value / total) * 100 : 0);
  return (
    <div className="flex flex-col items-center gap-1 text-center">
      <div className="relative">
        <ProgressRing progress={ring} size={56} strokeWidth={5} color={ringColor} />
        <Icon className={`absolute inset-0 m-auto h-5 w-5 ${color}`} aria-hidden="true" />
      </div>
      <motion.span
        key={loading ? 'loading' : value}
        initial={{ opacity: 0 }}
        animate={{ opacity: 1 }}
        className={`text-lg font-bold ${color}`}
      >
        {loading ? '...' : value}
      </motion.span>
      <span className="text-xs text-gray-500 dark:text-gray-400">{label}</span>
    </div>
  );
}

export interface ProgressRingProps {
  progress: number;
  size?: number;
  strokeWidth?: number;
  color?: string;
  bgColor?: string;
}

export function ProgressRing({
  progress,
  size = 48,
  strokeWidth = 4,
  color = '#3b82f6',
  bgColor = '#e5e7eb',
}: ProgressRingProps) {
  const { radius, circumference, offset } = ringDash(size, strokeWidth, progress);
  return (
    <svg width={size} height={size} viewBox={`0 0 ${size} ${size}`} className="-rotate-90" aria-hidden="true">
      <circle cx={size / 2} cy={size / 2} r={radius} fill="none" stroke={bgColor} strokeWidth={strokeWidth} />
      <motion.circle
        cx={size / 2}
        cy={size / 2}
        r={radius}
        fill="none"
        stroke={color}
        strokeWidth={strokeWidth}
        strokeLinecap="round"
        strokeDasharray={circumference}
        initial={{ strokeDashoffset: circumference }}
        animate={{ strokeDashoffset: offset }}
        transition={{ duration: 0.8 }}
      />
    </svg>
  );
}

export interface PeriodTooltipProps {
  period: TimelinePeriod;
  isActive: boolean;
  position: { x: number; y: number };
}

export function PeriodTooltip({ period, isActive, position }: PeriodTooltipProps) {
  const start = parseDateOr(period.startDate);
  const end = parseDateOr(period.endDate);
  return (
    <motion.div
      role="tooltip"
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      exit={{ opacity: 0 }}
      transition={{ duration: 0.15 }}
      className="pointer-events-none absolute bottom-full z-20 mb-2 w-56 -translate-x-1/2 rounded-lg bg-gray-900 p-3 text-xs text-white shadow-xl"
      style={{ left: `${position.x}%` }}
    >
      <div className="mb-1 flex items-center gap-2">
        <span
          className={`h-2 w-2 rounded-full ${period.type === 'term' ? 'bg-indigo-400' : 'bg-teal-400'}`}
        />
        <span className="font-semibold">{period.name}</span>
        {isActive && <span className="rounded bg-emerald-500 px-1.5 text-[10px]">En cours</span>}
      </div>
      <div>Début: {formatFr(start, 'd MMM yyyy')}</div>
      <div>Fin: {formatFr(end, 'd MMM yyyy')}</div>
      <div>Durée: {days(end, start) + 1} jours</div>
    </motion.div>
  );
}
