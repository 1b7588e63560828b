import { Lock, Move, Trash2, Unlock, X } from 'lucide-react';
import { cloneElement, useMemo, useState, type ReactElement } from 'react';
import { formatClassDisplay } from '../../../app/domain/formatClassDisplay';
import { dayLabel, SLOT_TYPE_LABELS, SLOT_TYPES, WEEK_DAYS, DAY_LABELS } from '../scheduleModel';
import {
  changeSlotField,
  conflictsOfSlot,
  initialSlotForm,
  teachersForSubject,
  validateSlotForm,
  type SlotFormErrors,
  type SlotFormValues,
} from '../slotEditorModel';
import type {
  DayKey,
  ScheduleClassOption,
  ScheduleConflict,
  ScheduleRoomOption,
  ScheduleSlot,
  ScheduleSubjectOption,
  ScheduleTeacherOption,
  TimeSlotRow,
} from '../types/schedule';
import { DialogFrame } from './DialogFrame';

export interface SlotEditorModalProps {
  isOpen: boolean;
  onClose: () => void;
  slot: ScheduleSlot | null;
  presetDay?: DayKey | null;
  presetSlotNumber?: number | null;
  presetClassId?: string | null;
  classes: readonly ScheduleClassOption[];
  subjects: readonly ScheduleSubjectOption[];
  teachers: readonly ScheduleTeacherOption[];
  rooms: readonly ScheduleRoomOption[];
  conflicts: readonly ScheduleConflict[];
  rows: readonly TimeSlotRow[];
  /** Sends the save; the page closes the dialog once it has been answered. */
  /** Answers the reason the service refused, shown in the editor, or null once saved. */
  onSave: (form: SlotFormValues, slot: ScheduleSlot | null) => Promise<string | null | void>;
  /** Resolves with the reason when the service refused the delete (the editor stays open). */
  onDelete: (slotId: string) => Promise<string | null | void>;
  /** Resolves with the reason when the service refused the lock change (the switch goes back). */
  onLock: (slotId: string, isLocked: boolean) => Promise<string | null | void>;
  /** Moves the slot without drag and drop; resolves with the reason of a refusal, else the editor closes. */
  onMove?: (slotId: string, newDay: string, newSlotNumber: number) => Promise<string | null>;
  /** The timetable's slots, to offer only the free cells of the slot's class. */
  slots?: readonly ScheduleSlot[];
}

const selectClass = (error?: string) =>
  `w-full rounded-lg border bg-white px-3 py-2 text-sm disabled:cursor-not-allowed disabled:opacity-60 dark:bg-gray-800 dark:text-white ${
    error ? 'border-red-500' : 'border-gray-300 dark:border-gray-600'
  }`;

function Field({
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

interface Inputs {
  isOpen: boolean;
  slot: ScheduleSlot | null;
  presetDay?: DayKey | null;
  presetSlotNumber?: number | null;
  presetClassId?: string | null;
}

const sameInputs = (a: Inputs, b: Inputs) =>
  a.isOpen === b.isOpen &&
  a.slot === b.slot &&
  a.presetDay === b.presetDay &&
  a.presetSlotNumber === b.presetSlotNumber &&
  a.presetClassId === b.presetClassId;

export function SlotEditorModal(props: SlotEditorModalProps) {
  const {
    isOpen,
    onClose,
    slot,
    classes,
    subjects,
    teachers,
    rooms,
    conflicts,
    rows,
    onSave,
    onDelete,
    onLock,
    onMove,
    slots = [],
  } = props;
  const inputs: Inputs = {
    isOpen,
    slot,
    presetDay: props.presetDay,
    presetSlotNumber: props.presetSlotNumber,
    presetClassId: props.presetClassId,
  };
  const preset = () => ({
    day: props.presetDay,
    slotNumber: props.presetSlotNumber,
    classId: props.presetClassId,
  });

  const [seen, setSeen] = useState<Inputs>(inputs);
  const [form, setForm] = useState<SlotFormValues>(() => initialSlotForm(slot, preset()));
  const [errors, setErrors] = useState<SlotFormErrors>({});
  const [saving, setSaving] = useState(false);
  const [refusal, setRefusal] = useState<string | null>(null);
  const [confirmingDelete, setConfirmingDelete] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [moveTarget, setMoveTarget] = useState<{ day: string; slotNumber: number } | null>(null);
  const [moveBusy, setMoveBusy] = useState(false);
  const [moveReason, setMoveReason] = useState<string | null>(null);
  const mover = { busy: moveBusy, reason: moveReason, clear: () => setMoveReason(null) };

  // Opening, another slot or other presets start the form afresh.
  if (!sameInputs(seen, inputs)) {
    setSeen(inputs);
    setForm(initialSlotForm(slot, preset()));
    setErrors({});
    setRefusal(null);
    setConfirmingDelete(false);
    setMoveTarget(null);
    mover.clear();
  }

  const editing = slot !== null;
  const offeredTeachers = useMemo(
    () => teachersForSubject(teachers, form.subjectId),
    [teachers, form.subjectId],
  );
  const currentRow = rows.find((row) => row.slotNumber === form.slotNumber);
  const slotConflicts = editing ? conflictsOfSlot(conflicts, slot.id) : [];

  if (!isOpen) return null;

  // Cells another lesson of the same class already holds, as a drop would refuse them.
  const taken = new Set(
    slots
      .filter((s) => slot && s.id !== slot.id && s.classId !== null && s.classId === slot.classId)
      .map((s) => `${s.day}-${s.slotNumber}`),
  );
  const moveTo = async () => {
    if (!slot || !onMove || !moveTarget) return;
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
  const unmoved =
    !moveTarget || !slot || (moveTarget.day === slot.day && moveTarget.slotNumber === slot.slotNumber);

  const change = <K extends keyof SlotFormValues>(field: K, value: SlotFormValues[K]) => {
    setForm((current) => changeSlotField(current, field, value));
    setErrors((current) => ({ ...current, [field]: undefined }));
  };

  const submit = async () => {
    const found = validateSlotForm(form);
    setErrors(found);
    if (Object.keys(found).length > 0) return;
    setSaving(true);
    setRefusal(null);
    try {
      const refused = await onSave(form, slot);
      if (refused) setRefusal(refused);
    } finally {
      setSaving(false);
    }
  };

  const toggleLock = async () => {
    if (!slot) return;
    const next = !form.isLocked;
    setForm((current) => ({ ...current, isLocked: next }));
    setRefusal(null);
    const refused = await onLock(slot.id, next);
    if (refused) {
      setForm((current) => ({ ...current, isLocked: !next }));
      setRefusal(refused);
    }
  };

  const confirmDelete = async () => {
    if (!slot) return;
    setDeleting(true);
    setRefusal(null);
    try {
      const refused = await onDelete(slot.id);
      if (refused) setRefusal(refused);
    } finally {
      setDeleting(false);
    }
  };

  const isCourse = form.type === 'COURS';
  const title = editing ? 'Modifier le créneau' : 'Nouveau créneau';

  return (
    <DialogFrame label={title} onBackdrop={onClose} busy={saving || deleting}>
      <div className="flex items-start justify-between border-b border-gray-100 px-6 py-4 dark:border-gray-800">
        <div>
          <h2 className="text-lg font-bold text-gray-900 dark:text-white">{title}</h2>
          {currentRow && (
            <p className="text-sm text-gray-500">
              {dayLabel(form.day)} • {currentRow.startTime} - {currentRow.endTime}
            </p>
          )}
        </div>
        <button
          type="button"
          aria-label="Fermer"
          onClick={onClose}
          className="rounded-lg p-1.5 text-gray-400 hover:bg-gray-100 dark:hover:bg-gray-800"
        >
          <X className="h-5 w-5" />
        </button>
      </div>

      <div className="premium-scrollbar flex-1 space-y-4 overflow-y-auto px-6 py-4">
        {slotConflicts.length > 0 && (
          <div className="rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:border-red-800 dark:bg-red-900/20 dark:text-red-300">
            <div className="font-semibold">{slotConflicts.length} conflit(s) détecté(s)</div>
            <ul>
              {slotConflicts.map((conflict) => (
                <li key={conflict.id}>• {conflict.message}</li>
              ))}
            </ul>
          </div>
        )}

        <Field label="Type" htmlFor="slot-type">
          <select
            id="slot-type"
            className={selectClass()}
            value={form.type}
            onChange={(e) => change('type', e.target.value)}
          >
            {SLOT_TYPES.map((type) => (
              <option key={type} value={type}>
                {SLOT_TYPE_LABELS[type]}
              </option>
            ))}
          </select>
        </Field>

        <div className="grid grid-cols-2 gap-4">
          <Field
            label="Jour"
            htmlFor="slot-day"
            hint={editing ? 'Utilisez le glisser-déposer pour déplacer' : undefined}
          >
            <select
              id="slot-day"
              className={selectClass()}
              value={form.day}
              disabled={editing}
              onChange={(e) => change('day', e.target.value)}
            >
              {WEEK_DAYS.map((day) => (
                <option key={day} value={day}>
                  {DAY_LABELS[day]}
                </option>
              ))}
            </select>
          </Field>
          <Field label="Créneau horaire" htmlFor="slot-row">
            <select
              id="slot-row"
              className={selectClass()}
              value={form.slotNumber}
              disabled={editing}
              onChange={(e) => change('slotNumber', Number(e.target.value))}
            >
              {rows.map((row) => (
                <option key={row.slotNumber} value={row.slotNumber}>
                  {row.label} ({row.startTime} - {row.endTime})
                </option>
              ))}
            </select>
          </Field>
        </div>

        {editing && onMove && moveTarget === null && (
          <button
            type="button"
            disabled={Boolean(form.isLocked)}
            onClick={() => setMoveTarget({ day: slot.day, slotNumber: slot.slotNumber })}
            className="flex items-center gap-1.5 rounded-lg border border-gray-300 px-3 py-1.5 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-60 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
          >
            <Move className="h-4 w-4" aria-hidden="true" />
            Déplacer vers…
          </button>
        )}
        {editing && onMove && moveTarget !== null && (
          <fieldset className="space-y-3 rounded-lg border border-indigo-200 p-3 dark:border-indigo-800">
            <legend className="px-1 text-sm font-semibold text-gray-900 dark:text-white">
              Déplacer vers…
            </legend>
            <div className="grid grid-cols-2 gap-4">
              <Field label="Jour de destination" htmlFor="slot-move-day">
                <select
                  id="slot-move-day"
                  className={selectClass()}
                  value={moveTarget.day}
                  disabled={mover.busy}
                  onChange={(e) => setMoveTarget({ ...moveTarget, day: e.target.value })}
                >
                  {WEEK_DAYS.map((day) => (
                    <option key={day} value={day}>
                      {DAY_LABELS[day]}
                    </option>
                  ))}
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
                  {rows.map((row) => {
                    const occupied = taken.has(`${moveTarget.day}-${row.slotNumber}`);
                    return (
                      <option key={row.slotNumber} value={row.slotNumber} disabled={occupied}>
                        {row.label} ({row.startTime} - {row.endTime}){occupied ? ' — occupé' : ''}
                      </option>
                    );
                  })}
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

        {isCourse && (
          <>
            <Field label="Classe *" htmlFor="slot-class" error={errors.classId}>
              <select
                id="slot-class"
                className={selectClass(errors.classId)}
                value={form.classId}
                onChange={(e) => change('classId', e.target.value)}
              >
                <option value="">-- Sélectionner une classe --</option>
                {classes.map((c) => (
                  <option key={c.id} value={c.id}>
                    {formatClassDisplay({ ...c, niveau: c.niveau ?? '' })}
                  </option>
                ))}
              </select>
            </Field>
            <Field label="Matière *" htmlFor="slot-subject" error={errors.subjectId}>
              <select
                id="slot-subject"
                className={selectClass(errors.subjectId)}
                value={form.subjectId}
                disabled={!form.classId}
                onChange={(e) => change('subjectId', e.target.value)}
              >
                <option value="">-- Sélectionner une matière --</option>
                {subjects.map((s) => (
                  <option key={s.id} value={s.id}>
                    {s.name}
                    {s.code ? ` (${s.code})` : ''}
                  </option>
                ))}
              </select>
            </Field>
            <Field label="Enseignant *" htmlFor="slot-teacher" error={errors.teacherId}>
              <select
                id="slot-teacher"
                className={selectClass(errors.teacherId)}
                value={form.teacherId}
                disabled={!form.subjectId}
                onChange={(e) => change('teacherId', e.target.value)}
              >
                <option value="">-- Sélectionner un enseignant --</option>
                {offeredTeachers.map((t) => (
                  <option key={t.id} value={t.id}>
                    {t.name}
                  </option>
                ))}
              </select>
            </Field>
            <Field label="Salle" htmlFor="slot-room">
              <select
                id="slot-room"
                className={selectClass()}
                value={form.roomId}
                onChange={(e) => change('roomId', e.target.value)}
              >
                <option value="">-- Sélectionner une salle --</option>
                {rooms.map((r) => (
                  <option key={r.id} value={r.id}>
                    {r.name} ({r.type} - {r.capacity} places)
                  </option>
                ))}
              </select>
            </Field>
          </>
        )}

        <div className="space-y-1">
          <span className="block text-sm font-medium text-gray-700 dark:text-gray-200">Semaine</span>
          <div className="flex gap-2">
            {(
              [
                ['BOTH', 'Toutes'],
                ['A', 'Semaine A'],
                ['B', 'Semaine B'],
              ] as const
            ).map(([value, label]) => (
              <button
                key={value}
                type="button"
                aria-pressed={form.weekType === value}
                onClick={() => change('weekType', value)}
                className={`rounded-lg px-3 py-1.5 text-sm font-medium ${
                  form.weekType === value
                    ? 'bg-indigo-600 text-white'
                    : 'bg-gray-100 text-gray-700 hover:bg-gray-200 dark:bg-gray-800 dark:text-gray-200'
                }`}
              >
                {label}
              </button>
            ))}
          </div>
        </div>

        {editing && (
          <label className="flex cursor-pointer items-center gap-3 rounded-lg bg-gray-50 p-3 text-sm text-gray-700 dark:bg-gray-800 dark:text-gray-200">
            <input
              type="checkbox"
              role="switch"
              className="sr-only"
              checked={form.isLocked}
              onChange={() => void toggleLock()}
            />
            {form.isLocked ? (
              <Lock className="h-4 w-4" aria-hidden="true" />
            ) : (
              <Unlock className="h-4 w-4" aria-hidden="true" />
            )}
            <span className="flex-1">Verrouiller ce créneau</span>
            <span
              aria-hidden="true"
              className={`relative h-5 w-9 rounded-full ${form.isLocked ? 'bg-amber-500' : 'bg-gray-300 dark:bg-gray-600'}`}
            >
              <span
                className={`absolute top-0.5 h-4 w-4 rounded-full bg-white shadow ${form.isLocked ? 'left-4' : 'left-0.5'}`}
              />
            </span>
          </label>
        )}

        <Field label="Notes (optionnel)" htmlFor="slot-notes">
          <textarea
            id="slot-notes"
            rows={2}
            className={selectClass()}
            placeholder="Informations supplémentaires..."
            value={form.notes}
            onChange={(e) => change('notes', e.target.value)}
          />
        </Field>
      </div>

      {refusal && (
        <p
          role="alert"
          className="mx-6 mb-2 rounded-lg bg-red-50 px-4 py-2 text-sm text-red-700 dark:bg-red-900/30 dark:text-red-300"
        >
          {refusal}
        </p>
      )}
      <div className="flex items-center justify-between gap-3 border-t border-gray-100 px-6 py-4 dark:border-gray-800">
        <div className="flex items-center gap-2">
          {editing &&
            (confirmingDelete ? (
              <>
                <span className="text-sm text-gray-600 dark:text-gray-300">Confirmer ?</span>
                <button
                  type="button"
                  disabled={deleting}
                  onClick={() => void confirmDelete()}
                  className="rounded-lg bg-red-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-red-700 disabled:opacity-60"
                >
                  {deleting ? 'Suppression…' : 'Oui, supprimer'}
                </button>
                <button
                  type="button"
                  onClick={() => setConfirmingDelete(false)}
                  className="rounded-lg px-3 py-1.5 text-sm text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800"
                >
                  Annuler
                </button>
              </>
            ) : (
              <button
                type="button"
                onClick={() => setConfirmingDelete(true)}
                className="flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-sm font-medium text-red-600 hover:bg-red-50 dark:hover:bg-red-900/20"
              >
                <Trash2 className="h-4 w-4" aria-hidden="true" />
                Supprimer
              </button>
            ))}
        </div>
        <div className="flex items-center gap-2">
          <button
            type="button"
            onClick={onClose}
            className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
          >
            Annuler
          </button>
          <button
            type="button"
            disabled={saving}
            onClick={() => void submit()}
            className="rounded-lg bg-indigo-600 px-4 py-2 text-sm font-semibold text-white hover:bg-indigo-700 disabled:opacity-60"
          >
            {saving ? 'Enregistrement…' : editing ? 'Enregistrer' : 'Créer'}
          </button>
        </div>
      </div>
    </DialogFrame>
  );
}
