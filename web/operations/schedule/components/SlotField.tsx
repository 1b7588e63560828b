import { cloneElement, type ReactElement } from 'react';
import { DAY_LABELS, WEEK_DAYS } from '../scheduleModel';
import type { TimeSlotRow } from '../types/schedule';

export const selectClass = (error?: string) =>
  `w-full rounded-lg border bg-white px-3 py-2 text-sm disabled:cursor-not-allowed disabled:opacity-60 dark:bg-gray-800 dark:text-white ${
    error ? 'border-red-500' : 'border-gray-300 dark:border-gray-600'
  }`;

/** A labelled control of the slot editor, with its hint and its announced error. */
export function Field({
  label,
  htmlFor,
  error,
  hint,
  children,
}: {
  label: string;
  htmlFor: string;
  error?: string;
  hint?: string;
  children: ReactElement<{ 'aria-describedby'?: string; 'aria-invalid'?: boolean }>;
}) {
  // The field's error and hint are tied to its control, and an error is announced.
  const errorId = `${htmlFor}-error`;
  const hintId = `${htmlFor}-hint`;
  const describedBy = [error ? errorId : null, hint ? hintId : null].filter(Boolean).join(' ') || undefined;
  return (
    <div className="space-y-1">
      <label htmlFor={htmlFor} className="block text-sm font-medium text-gray-700 dark:text-gray-200">
        {label}
      </label>
      {cloneElement(children, { 'aria-describedby': describedBy, 'aria-invalid': error ? true : undefined })}
      {hint && (
        <p id={hintId} className="text-xs text-gray-500">
          {hint}
        </p>
      )}
      {error && (
        <p id={errorId} role="alert" className="text-xs text-red-600 dark:text-red-400">
          {error}
        </p>
      )}
    </div>
  );
}

/** The week's days as the options of a day field. */
export function DayOptions() {
  return WEEK_DAYS.map((day) => (
    <option key={day} value={day}>
      {DAY_LABELS[day]}
    </option>
  ));
}

/** The day's rows as the options of a row field; a taken row is offered disabled, marked "occupé". */
export function RowOptions({
  rows,
  taken,
}: {
  rows: readonly TimeSlotRow[];
  taken?: (slotNumber: number) => boolean;
}) {
  return rows.map((row) => {
    const occupied = taken?.(row.slotNumber) ?? false;
    return (
      <option key={row.slotNumber} value={row.slotNumber} disabled={occupied}>
        {row.label} ({row.startTime} - {row.endTime}){occupied ? ' — occupé' : ''}
      </option>
    );
  });
}
