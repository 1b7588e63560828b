import { Move } from 'lucide-react';
import { useState } from 'react';
import type { ScheduleSlot, TimeSlotRow } from '../types/schedule';
import { DayOptions, Field, RowOptions, selectClass } from './SlotField';

/**
 * "Déplacer vers…": another day and row for a slot, without drag and drop.
 * Only the cells its class leaves free are offered; a refusal keeps the panel
 * open with the reason, a move done closes the editor.
 */
export function SlotMovePanel({
  slot,
  locked,
  rows,
  slots,
  onMove,
  onClose,
}: {
  slot: ScheduleSlot;
  locked: boolean;
  rows: readonly TimeSlotRow[];
  slots: readonly ScheduleSlot[];
  onMove: (slotId: string, newDay: string, newSlotNumber: number) => Promise<string | null>;
  onClose: () => void;
}) {
  const [moveTarget, setMoveTarget] = useState<{ day: string; slotNumber: number } | null>(null);
  const [moveBusy, setMoveBusy] = useState(false);
  const [moveReason, setMoveReason] = useState<string | null>(null);
  const mover = { busy: moveBusy, reason: moveReason, clear: () => setMoveReason(null) };

  // Cells another lesson of the same class already holds, as a drop would refuse them.
  const taken = new Set(
    slots
      .filter((s) => s.id !== slot.id && s.classId !== null && s.classId === slot.classId)
      .map((s) => `${s.day}-${s.slotNumber}`),
  );
  const moveTo = async () => {
    if (!moveTarget) return;
    if (moveBusy) return;
    setMoveBusy(true);
    setMoveReason(null);
    try {
      const refused = await onMove(slot.id, moveTarget.day, moveTarget.slotNumber);
      if (refused) setMoveReason(refused);
      else onClose();
    } finally {
      setMoveBusy(false);
    }
  };
  const unmoved = !moveTarget || (moveTarget.day === slot.day && moveTarget.slotNumber === slot.slotNumber);

  return (
    <>
      {moveTarget === null && (
        <button
          type="button"
          disabled={locked}
          onClick={() => setMoveTarget({ day: slot.day, slotNumber: slot.slotNumber })}
          className="flex items-center gap-1.5 rounded-lg border border-gray-300 px-3 py-1.5 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-60 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
        >
          <Move className="h-4 w-4" aria-hidden="true" />
          Déplacer vers…
        </button>
      )}
      {moveTarget !== null && (
        <fieldset className="space-y-3 rounded-lg border border-indigo-200 p-3 dark:border-indigo-800">
          <legend className="px-1 text-sm font-semibold text-gray-900 dark:text-white">Déplacer vers…</legend>
          <div className="grid grid-cols-2 gap-4">
            <Field label="Jour de destination" htmlFor="slot-move-day">
              <select
                id="slot-move-day"
                className={selectClass()}
                value={moveTarget.day}
                disabled={mover.busy}
                onChange={(e) => setMoveTarget({ ...moveTarget, day: e.target.value })}
              >
                <DayOptions />
              </select>
            </Field>
            <Field label="Créneau de destination" htmlFor="slot-move-row">
              <select
                id="slot-move-row"
                className={selectClass()}
                value={moveTarget.slotNumber}
                disabled={mover.busy}
                onChange={(e) => setMoveTarget({ ...moveTarget, slotNumber: Number(e.target.value) })}
              >
                <RowOptions rows={rows} taken={(n) => taken.has(`${moveTarget.day}-${n}`)} />
              </select>
            </Field>
          </div>
          {mover.reason && (
            <p
              role="alert"
              className="rounded-lg bg-red-50 px-3 py-2 text-sm text-red-700 dark:bg-red-900/30 dark:text-red-300"
            >
              {mover.reason}
            </p>
          )}
          <div className="flex justify-end gap-2">
            <button
              type="button"
              disabled={mover.busy}
              onClick={() => {
                setMoveTarget(null);
                mover.clear();
              }}
              className="rounded-lg px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-800"
            >
              Annuler le déplacement
            </button>
            <button
              type="button"
              disabled={mover.busy || unmoved || taken.has(`${moveTarget.day}-${moveTarget.slotNumber}`)}
              onClick={() => void moveTo()}
              className="rounded-lg bg-indigo-600 px-3 py-1.5 text-sm font-semibold text-white hover:bg-indigo-700 disabled:opacity-60"
            >
              {mover.busy ? 'Déplacement…' : 'Déplacer'}
            </button>
          </div>
        </fieldset>
      )}
    </>
  );
}
