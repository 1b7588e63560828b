import { ChevronLeft, ChevronRight, Users, UserCheck, UserX, X, type LucideIcon } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { getHeatmapCellColors, HEATMAP_BANDS, todayUtc } from '../attendanceMath';
import { formatLongDay } from '../dates';
import type { HeatmapDay } from '../types/attendance';
import {
  buildMonthCells,
  computePopoverPosition,
  MONTH_LABELS,
  POPOVER_HEIGHT_WITH_DATA,
  POPOVER_HEIGHT_WITHOUT_DATA,
  POPOVER_WIDTH,
  shiftMonth,
  WEEKDAY_SHORT_LABELS,
  type CellRect,
} from './calendarModel';

export interface HeatmapClassOption {
  id: string;
  name: string;
}

export interface AttendanceHeatmapProps {
  days: readonly HeatmapDay[];
  classes: readonly HeatmapClassOption[];
  selectedClassId: string | null;
  onClassChange: (classId: string | null) => void;
  /** 1 to 12. */
  month: number;
  year: number;
  onMonthChange: (month: number, year: number) => void;
  onDayClick?: (dateKey: string, day: HeatmapDay | null) => void;
}

interface OpenDay {
  dateKey: string;
  rect: CellRect;
}

export function AttendanceHeatmap({
  days,
  classes,
  selectedClassId,
  onClassChange,
  month,
  year,
  onMonthChange,
  onDayClick,
}: AttendanceHeatmapProps) {
  const [shown, setShown] = useState({ month, year });
  const [followed, setFollowed] = useState({ month, year });
  const [openDay, setOpenDay] = useState<OpenDay | null>(null);

  // The page's month and year lead whenever they change.
  if (followed.month !== month || followed.year !== year) {
    setFollowed({ month, year });
    setShown({ month, year });
  }

  const byDate = useMemo(() => new Map(days.map((day) => [day.date.slice(0, 10), day])), [days]);
  const cells = useMemo(() => buildMonthCells(shown.month, shown.year), [shown.month, shown.year]);
  const today = todayUtc();

  const go = (next: { month: number; year: number }) => {
    setShown(next);
    setOpenDay(null);
    onMonthChange(next.month, next.year);
  };

  const goToday = () => {
    const now = new Date();
    go({ month: now.getMonth() + 1, year: now.getFullYear() });
  };

  const press = (dateKey: string, element: HTMLElement) => {
    const box = element.getBoundingClientRect();
    setOpenDay({
      dateKey,
      rect: { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width },
    });
    onDayClick?.(dateKey, byDate.get(dateKey) ?? null);
  };

  return (
    <section
      className="rounded-2xl border border-gray-200 bg-white p-5 shadow-sm dark:border-gray-700 dark:bg-gray-800"
      aria-label="Calendrier des présences"
    >
      <header className="mb-4 flex flex-wrap items-center justify-between gap-3">
        <div className="flex items-center gap-2">
          <button
            type="button"
            aria-label="Mois précédent"
            onClick={() => go(shiftMonth(shown.month, shown.year, -1))}
            className="rounded-lg p-2 text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-700"
          >
            <ChevronLeft className="h-5 w-5" aria-hidden="true" />
          </button>
          <h2 className="min-w-[10rem] text-center text-lg font-semibold text-gray-900 dark:text-white">
            {MONTH_LABELS[shown.month - 1]} {shown.year}
          </h2>
          <button
            type="button"
            aria-label="Mois suivant"
            onClick={() => go(shiftMonth(shown.month, shown.year, 1))}
            className="rounded-lg p-2 text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-700"
          >
            <ChevronRight className="h-5 w-5" aria-hidden="true" />
          </button>
          <button
            type="button"
            onClick={goToday}
            className="rounded-lg border border-gray-300 px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-100 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-700"
          >
            Aujourd'hui
          </button>
        </div>
        {classes.length > 0 && (
          <select
            aria-label="Classe"
            value={selectedClassId ?? ''}
            onChange={(event) => onClassChange(event.target.value === '' ? null : event.target.value)}
            className="rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-900 dark:text-white"
          >
            <option value="">Toutes les classes</option>
            {classes.map((klass) => (
              <option key={klass.id} value={klass.id}>
                {klass.name}
              </option>
            ))}
          </select>
        )}
      </header>

      <div
        className="grid grid-cols-7 gap-2"
        role="grid"
        aria-label={`${MONTH_LABELS[shown.month - 1]} ${shown.year}`}
      >
        {WEEKDAY_SHORT_LABELS.map((label) => (
          <div
            key={label}
            role="columnheader"
            className="text-center text-xs font-semibold text-gray-500 uppercase"
          >
            {label}
          </div>
        ))}
        {cells.map((cell, index) => {
          if (!cell.dateKey) {
            return (
              <div key={`blank-${index}`} data-testid="blank-cell" className="h-16 rounded-lg sm:h-20" />
            );
          }
          const data = byDate.get(cell.dateKey) ?? null;
          const isToday = cell.dateKey === today;
          const isOpen = openDay?.dateKey === cell.dateKey;
          let look: string;
          if (data) {
            const colors = getHeatmapCellColors(data.attendanceRate);
            look = `${colors.bg} ${colors.text} cursor-pointer hover:scale-[1.03] hover:shadow-md`;
          } else if (cell.weekend) {
            look = 'bg-gray-100 text-gray-400 opacity-60 cursor-default dark:bg-gray-800 dark:text-gray-500';
          } else {
            look =
              'bg-gray-100 text-gray-600 cursor-pointer hover:bg-gray-200 dark:bg-gray-700 dark:text-gray-300 dark:hover:bg-gray-600';
          }
          const dateKey = cell.dateKey;
          return (
            <button
              key={dateKey}
              type="button"
              data-date={dateKey}
              data-has-data={data ? 'true' : 'false'}
              onClick={(event) => press(dateKey, event.currentTarget)}
              className={`flex h-16 flex-col items-center sm:h-20 justify-center rounded-lg text-sm transition-all ${look} ${
                isToday ? 'ring-2 ring-orange-500' : ''
              } ${isOpen ? 'shadow-lg ring-2 ring-blue-500' : ''}`}
            >
              <span className={isToday ? 'font-bold' : ''}>{cell.day}</span>
              {data && <span className="text-xs font-semibold">{data.attendanceRate}%</span>}
            </button>
          );
        })}
      </div>

      <div className="mt-4 flex items-center justify-end gap-2 text-xs text-gray-500 dark:text-gray-400">
        <span>Faible</span>
        {[...HEATMAP_BANDS].reverse().map((band) => (
          <span key={band.bg} data-testid="legend-swatch" className={`h-4 w-4 rounded ${band.bg}`} />
        ))}
        <span>Élevé</span>
      </div>

      {openDay && (
        <DayPopover
          dateKey={openDay.dateKey}
          rect={openDay.rect}
          day={byDate.get(openDay.dateKey) ?? null}
          onClose={() => setOpenDay(null)}
        />
      )}
    </section>
  );
}

const capitalizeWords = (text: string) =>
  text.replace(/(^|\s)(\p{L})/gu, (_m, space: string, letter: string) => space + letter.toUpperCase());

export function DayPopover({
  dateKey,
  rect,
  day,
  onClose,
}: {
  dateKey: string;
  rect: CellRect;
  day: HeatmapDay | null;
  onClose: () => void;
}) {
  const ref = useRef<HTMLDivElement>(null);
  const onCloseRef = useRef(onClose);
  useEffect(() => {
    onCloseRef.current = onClose;
  }, [onClose]);

  useEffect(() => {
    const onPointer = (event: MouseEvent) => {
      if (ref.current && !ref.current.contains(event.target as Node)) onCloseRef.current();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') onCloseRef.current();
    };
    document.addEventListener('mousedown', onPointer);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onPointer);
      document.removeEventListener('keydown', onKey);
    };
  }, []);

  const height = day ? POPOVER_HEIGHT_WITH_DATA : POPOVER_HEIGHT_WITHOUT_DATA;
  const position = computePopoverPosition(rect, height, {
    width: window.innerWidth,
    height: window.innerHeight,
  });

  return createPortal(
    <div
      ref={ref}
      role="dialog"
      aria-label={capitalizeWords(formatLongDay(dateKey))}
      className="fixed z-50 overflow-hidden rounded-xl bg-white shadow-2xl ring-1 ring-black/5 dark:bg-gray-800"
      style={{ left: position.left, top: position.top, width: POPOVER_WIDTH }}
    >
      <header className="flex items-center justify-between bg-gradient-to-r from-orange-500 to-amber-500 px-4 py-2 text-white">
        <span className="font-semibold">{capitalizeWords(formatLongDay(dateKey))}</span>
        <button type="button" aria-label="Fermer" onClick={onClose} className="rounded p-1 hover:bg-white/20">
          <X className="h-4 w-4" aria-hidden="true" />
        </button>
      </header>
      <div className="p-4">
        {day ? (
          <>
            <div className="flex items-center justify-between text-sm">
              <span className="text-gray-600 dark:text-gray-300">Taux de présence</span>
              <span className="font-bold text-gray-900 dark:text-white">{day.attendanceRate}%</span>
            </div>
            <div className="mt-2 h-2 overflow-hidden rounded-full bg-gray-100 dark:bg-gray-700">
              <div
                className="h-full rounded-full bg-gradient-to-r from-orange-500 to-emerald-500"
                style={{ width: `${day.attendanceRate}%` }}
              />
            </div>
            <div className="mt-4 grid grid-cols-3 gap-2">
              <PopoverStatCard icon={UserCheck} value={day.presentCount} label="Présents" tone="emerald" />
              <PopoverStatCard icon={UserX} value={day.absentCount} label="Absents" tone="red" />
              <PopoverStatCard icon={Users} value={day.totalStudents} label="Total" tone="blue" />
            </div>
          </>
        ) : (
          <p className="py-2 text-center text-sm text-gray-500 dark:text-gray-400">
            Aucune donnée pour cette date
          </p>
        )}
      </div>
    </div>,
    document.body,
  );
}

const STAT_TONE: Record<string, string> = {
  emerald: 'bg-emerald-50 text-emerald-700 dark:bg-emerald-900/20 dark:text-emerald-300',
  red: 'bg-red-50 text-red-700 dark:bg-red-900/20 dark:text-red-300',
  blue: 'bg-blue-50 text-blue-700 dark:bg-blue-900/20 dark:text-blue-300',
};

export function PopoverStatCard({
  icon: Icon,
  value,
  label,
  tone,
}: {
  icon: LucideIcon;
  value: number;
  label: string;
  tone: string;
}) {
  return (
    <div className={`flex flex-col items-center rounded-lg p-2 ${STAT_TONE[tone]}`}>
      <Icon className="h-4 w-4" aria-hidden="true" />
      <span className="text-lg font-bold">{value}</span>
      <span className="text-xs">{label}</span>
    </div>
  );
}
