import { LoadFailure } from '../../app/requests/LoadFailure';
import { Modal } from '../../app/components/Modal';
import { AlertTriangle, Calendar, ChevronLeft, ChevronRight, Clock, Download, Printer } from 'lucide-react';
import { useState } from 'react';
import { replaceLevelIds } from '../../app/domain/formatClassDisplay';
import { getTeacherFullName, type TeacherRecord } from '../model/teacher';
import {
  TEACHER_SCHEDULE_DAYS,
  TEACHER_SCHEDULE_PERIODS,
  TEACHER_SLOT_TYPE_STYLES,
  courseHours,
  formatDayDate,
  slotForCell,
  slotHeading,
  slotTypeLegendLabel,
  slotTypeStyle,
  weekDates,
  type TeacherSchedule,
  type TeacherScheduleSlot,
} from './schedule/scheduleModel';
import { moveAmongTabs } from '../../app/components/tabList';

export type { TeacherSchedule, TeacherScheduleConflict, TeacherScheduleSlot } from './schedule/scheduleModel';

export interface TeacherScheduleViewProps {
  teacher: TeacherRecord;
  schedule: TeacherSchedule;
  /** Why part of the week could not be read, ready to show: its empty cells are then unknown. */
  failure?: string | null;
  onRetry?: () => void;
  onExport?: (format: string) => void;
  onPrint?: () => void;
}

function SlotBox({
  slot,
  onOpen,
  showType = false,
}: {
  slot: TeacherScheduleSlot;
  onOpen: () => void;
  showType?: boolean;
}) {
  const style = slotTypeStyle(slot.type);
  const second = slot.className ? replaceLevelIds(slot.className) : slot.description;
  return (
    <button
      type="button"
      onClick={onOpen}
      data-slot-type={slot.type}
      className={`w-full rounded-lg border p-2 text-left text-xs transition-shadow hover:shadow-md ${style.bg} ${style.border} ${style.text}`}
    >
      <div className="flex items-center justify-between gap-2">
        <span className="font-semibold">{slotHeading(slot)}</span>
        {showType && (
          <span className="rounded bg-white/60 px-1.5 py-0.5 text-[10px] font-medium dark:bg-black/30">
            {slot.type}
          </span>
        )}
      </div>
      {second && <div className="mt-0.5 opacity-90">{second}</div>}
      {slot.salleName && <div className="mt-0.5 opacity-75">{slot.salleName}</div>}
    </button>
  );
}

function SlotDetails({ slot, onClose }: { slot: TeacherScheduleSlot; onClose: () => void }) {
  const rows: [string, string][] = [
    ['Type', slot.type],
    [slot.type === 'COURS' ? 'Matière' : 'Titre', slotHeading(slot)],
  ];
  if (slot.className) rows.push(['Classe', slot.className]);
  rows.push([
    'Horaire',
    `${TEACHER_SCHEDULE_DAYS[slot.dayOfWeek] ?? ''} ${slot.startTime} - ${slot.endTime}`,
  ]);
  if (slot.salleName) rows.push(['Salle', slot.salleName]);
  return (
    <Modal
      isOpen
      onClose={onClose}
      labelledBy="slot-details-title"
      showCloseButton={false}
      noPadding
      panelClassName="w-[calc(100%-2rem)] max-w-sm rounded-xl bg-white p-5 shadow-2xl dark:bg-gray-900 text-gray-900 dark:text-gray-100"
    >
      <div className="mb-4 flex items-center justify-between">
        <h3 id="slot-details-title" className="font-semibold text-gray-900 dark:text-white">
          Détails du créneau
        </h3>
        <button
          type="button"
          onClick={onClose}
          className="rounded p-1 text-xl leading-none text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-800"
        >
          <span aria-hidden="true">×</span>
          <span className="sr-only">Fermer</span>
        </button>
      </div>
      <dl className="space-y-2 text-sm">
        {rows.map(([label, value]) => (
          <div key={label} className="flex justify-between gap-4">
            <dt className="text-gray-500 dark:text-gray-400">{label}</dt>
            <dd className="text-right font-medium text-gray-900 dark:text-white">{value}</dd>
          </div>
        ))}
      </dl>
    </Modal>
  );
}

export function TeacherScheduleView({
  teacher,
  schedule,
  failure,
  onRetry,
  onExport,
  onPrint,
}: TeacherScheduleViewProps) {
  const [weekOffset, setWeekOffset] = useState(0);
  const [mode, setMode] = useState<'week' | 'day'>('week');
  const [day, setDay] = useState(0);
  const [openSlot, setOpenSlot] = useState<TeacherScheduleSlot | null>(null);

  const dates = weekDates(new Date(), weekOffset);
  const slots = schedule.slots ?? [];
  const conflicts = schedule.conflicts ?? [];

  const switchButton = (value: 'week' | 'day', label: string) => (
    <button
      type="button"
      aria-pressed={mode === value}
      onClick={() => setMode(value)}
      className={`px-3 py-1.5 text-sm font-medium ${
        mode === value
          ? 'bg-blue-600 text-white'
          : 'bg-white text-gray-700 hover:bg-gray-50 dark:bg-gray-800 dark:text-gray-200'
      }`}
    >
      {label}
    </button>
  );

  return (
    <div className="space-y-4 text-gray-900 dark:text-gray-100" data-testid="teacher-schedule-view">
      <header className="space-y-3">
        <div className="flex flex-wrap items-start justify-between gap-3">
          <div>
            <h2 className="text-xl font-bold text-gray-900 dark:text-white">{`Emploi du temps - ${getTeacherFullName(teacher)}`}</h2>
            <p className="text-sm text-gray-500 dark:text-gray-400">
              {`Semaine du ${formatDayDate(dates[0])} au ${formatDayDate(dates[5])}`}
            </p>
          </div>
          <div className="flex flex-wrap items-center gap-2">
            <div className="flex overflow-hidden rounded-lg border border-gray-300 dark:border-gray-600">
              {switchButton('week', 'Semaine')}
              {switchButton('day', 'Jour')}
            </div>
            <div className="flex items-center gap-1">
              <button
                type="button"
                aria-label="Semaine précédente"
                onClick={() => setWeekOffset((o) => o - 1)}
                className="rounded-lg p-2 hover:bg-gray-100 dark:hover:bg-gray-800"
              >
                <ChevronLeft className="h-4 w-4" aria-hidden="true" />
              </button>
              <button
                type="button"
                onClick={() => setWeekOffset(0)}
                className="rounded-lg px-3 py-1.5 text-sm font-medium hover:bg-gray-100 dark:hover:bg-gray-800"
              >
                Aujourd&apos;hui
              </button>
              <button
                type="button"
                aria-label="Semaine suivante"
                onClick={() => setWeekOffset((o) => o + 1)}
                className="rounded-lg p-2 hover:bg-gray-100 dark:hover:bg-gray-800"
              >
                <ChevronRight className="h-4 w-4" aria-hidden="true" />
              </button>
            </div>
            {onExport && (
              <button
                type="button"
                title="Exporter en PDF"
                aria-label="Exporter en PDF"
                onClick={() => onExport('pdf')}
                className="rounded-lg p-2 hover:bg-gray-100 dark:hover:bg-gray-800"
              >
                <Download className="h-4 w-4" aria-hidden="true" />
              </button>
            )}
            {onPrint && (
              <button
                type="button"
                title="Imprimer"
                aria-label="Imprimer"
                onClick={onPrint}
                className="rounded-lg p-2 hover:bg-gray-100 dark:hover:bg-gray-800"
              >
                <Printer className="h-4 w-4" aria-hidden="true" />
              </button>
            )}
          </div>
        </div>
        <div className="flex flex-wrap items-center gap-4 text-sm" data-testid="schedule-summary">
          <span>
            Total: <strong>{`${schedule.totalHoursPerWeek}h/sem`}</strong>
          </span>
          <span>
            Disponible:{' '}
            <strong
              data-testid="hours-remaining"
              className={
                schedule.hoursRemaining > 0
                  ? 'text-green-600 dark:text-green-400'
                  : 'text-orange-600 dark:text-orange-400'
              }
            >
              {`${schedule.hoursRemaining}h`}
            </strong>
          </span>
          {conflicts.length > 0 && (
            <span className="inline-flex items-center gap-1 font-medium text-red-600 dark:text-red-400">
              <AlertTriangle className="h-4 w-4" aria-hidden="true" />
              {`${conflicts.length} conflit(s)`}
            </span>
          )}
        </div>
      </header>
      {failure && <LoadFailure reason={failure} onRetry={() => onRetry?.()} />}

      {mode === 'week' ? (
        <div className="overflow-x-auto">
          <table className="w-full min-w-[800px] table-fixed border-collapse text-sm">
            <thead>
              <tr>
                <th className="w-20 border border-gray-200 p-2 dark:border-gray-700">
                  <Clock className="mx-auto h-4 w-4 text-gray-500" aria-label="Horaire" />
                </th>
                {TEACHER_SCHEDULE_DAYS.map((name, d) => (
                  <th key={name} className="border border-gray-200 p-2 text-center dark:border-gray-700">
                    <div className="font-semibold">{name}</div>
                    <div className="text-xs font-normal text-gray-500">{formatDayDate(dates[d])}</div>
                    <div
                      className="text-xs font-normal text-blue-600 dark:text-blue-400"
                      data-testid={`course-hours-${d}`}
                    >
                      {`${courseHours(slots, d)}h`}
                    </div>
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {TEACHER_SCHEDULE_PERIODS.map((period) => (
                <tr
                  key={period.start}
                  className={period.isBreak ? 'bg-gray-100 dark:bg-gray-800/60' : undefined}
                >
                  <td className="border border-gray-200 p-2 text-center text-xs dark:border-gray-700">
                    <div className="font-medium">{period.start}</div>
                    <div className="text-gray-500">{period.end}</div>
                  </td>
                  {TEACHER_SCHEDULE_DAYS.map((name, d) => {
                    if (period.isBreak) {
                      return (
                        <td
                          key={name}
                          className="border border-gray-200 p-2 text-center text-xs italic text-gray-400 dark:border-gray-700"
                        >
                          Pause
                        </td>
                      );
                    }
                    const slot = slotForCell(slots, d, period.start);
                    return (
                      <td
                        key={name}
                        className="h-16 border border-gray-200 p-1 align-top dark:border-gray-700"
                      >
                        {slot && <SlotBox slot={slot} onOpen={() => setOpenSlot(slot)} />}
                      </td>
                    );
                  })}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      ) : (
        <div className="space-y-3">
          <div
            className="flex overflow-x-auto border-b border-gray-200 dark:border-gray-700"
            role="tablist"
            onKeyDown={moveAmongTabs}
          >
            {TEACHER_SCHEDULE_DAYS.map((name, d) => (
              <button
                key={name}
                type="button"
                role="tab"
                aria-selected={day === d}
                onClick={() => setDay(d)}
                className={`flex-1 px-3 py-2 text-center text-sm ${
                  day === d
                    ? 'border-b-2 border-blue-600 font-semibold text-blue-600'
                    : 'text-gray-600 dark:text-gray-300'
                }`}
              >
                <div>{name}</div>
                <div className="text-xs">{formatDayDate(dates[d])}</div>
              </button>
            ))}
          </div>
          <div className="space-y-2">
            {TEACHER_SCHEDULE_PERIODS.map((period) => {
              const slot = period.isBreak ? undefined : slotForCell(slots, day, period.start);
              return (
                <div key={period.start} className="flex items-stretch gap-3">
                  <div className="w-16 shrink-0 text-xs">
                    <div className="font-medium">{period.start}</div>
                    <div className="text-gray-500">{period.end}</div>
                  </div>
                  <div className="flex-1">
                    {period.isBreak ? (
                      <div className="rounded-lg bg-gray-100 p-2 text-center text-sm text-gray-500 dark:bg-gray-800">
                        Pause déjeuner
                      </div>
                    ) : slot ? (
                      <SlotBox slot={slot} showType onOpen={() => setOpenSlot(slot)} />
                    ) : (
                      <div
                        className="h-12 rounded-lg border border-dashed border-gray-300 dark:border-gray-600"
                        data-testid="empty-period"
                      />
                    )}
                  </div>
                </div>
              );
            })}
          </div>
        </div>
      )}

      {conflicts.length > 0 && (
        <section className="rounded-xl border border-red-200 bg-red-50 p-4 dark:border-red-800 dark:bg-red-900/20">
          <h3 className="mb-2 flex items-center gap-2 font-semibold text-red-700 dark:text-red-300">
            <AlertTriangle className="h-4 w-4" aria-hidden="true" />
            {`Conflits détectés (${conflicts.length})`}
          </h3>
          <ul className="space-y-1 text-sm">
            {conflicts.map((conflict) => (
              <li key={conflict.id} className="flex items-center gap-2">
                <span
                  className={`rounded px-1.5 py-0.5 text-xs font-medium ${
                    conflict.severity === 'ERROR' ? 'bg-red-600 text-white' : 'bg-orange-500 text-white'
                  }`}
                >
                  {conflict.severity === 'ERROR' ? 'Erreur' : 'Attention'}
                </span>
                <span className="text-gray-800 dark:text-gray-200">{conflict.description}</span>
              </li>
            ))}
          </ul>
        </section>
      )}

      <footer className="flex flex-wrap items-center gap-3 text-xs text-gray-600 dark:text-gray-400">
        <span className="inline-flex items-center gap-1 font-medium">
          <Calendar className="h-3.5 w-3.5" aria-hidden="true" />
          Légende:
        </span>
        {Object.entries(TEACHER_SLOT_TYPE_STYLES).map(([type, style]) => (
          <span key={type} className="inline-flex items-center gap-1">
            <span className={`h-3 w-3 rounded ${style.swatch}`} aria-hidden="true" />
            {slotTypeLegendLabel(type)}
          </span>
        ))}
      </footer>

      {openSlot && <SlotDetails slot={openSlot} onClose={() => setOpenSlot(null)} />}
    </div>
  );
}
