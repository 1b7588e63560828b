import { Lock, Unlock, X } from 'lucide-react';
import { useState } from 'react';
import { dayLabel, SLOT_TYPE_LABELS, SLOT_TYPES } from '../scheduleModel';
import {
  changeSlotField,
  conflictsOfSlot,
  initialSlotForm,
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
import { SlotCourseFields } from './SlotCourseFields';
import { SlotEditorFooter } from './SlotEditorFooter';
import { DayOptions, Field, RowOptions, selectClass } from './SlotField';
import { SlotMovePanel } from './SlotMovePanel';
import { RefusalNotice } from '../../RefusalNotice';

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
  // Each fresh start draws the move panel anew, without a target or a reason.
  const [generation, setGeneration] = useState(0);

  // Opening, another slot or other presets start the form afresh.
  if (!sameInputs(seen, inputs)) {
    setSeen(inputs);
    setForm(initialSlotForm(slot, preset()));
    setErrors({});
    setRefusal(null);
    setConfirmingDelete(false);
    setGeneration((n) => n + 1);
  }

  const editing = slot !== null;
  const currentRow = rows.find((row) => row.slotNumber === form.slotNumber);
  const slotConflicts = editing ? conflictsOfSlot(conflicts, slot.id) : [];

  if (!isOpen) return null;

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
              <DayOptions />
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
              <RowOptions rows={rows} />
            </select>
          </Field>
        </div>

        {editing && onMove && (
          <SlotMovePanel
            key={generation}
            slot={slot}
            locked={Boolean(form.isLocked)}
            rows={rows}
            slots={slots}
            onMove={onMove}
            onClose={onClose}
          />
        )}

        {isCourse && (
          <SlotCourseFields
            form={form}
            errors={errors}
            change={change}
            classes={classes}
            subjects={subjects}
            teachers={teachers}
            rooms={rooms}
          />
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

      <RefusalNotice reason={refusal} />
      <SlotEditorFooter
        editing={editing}
        confirmingDelete={confirmingDelete}
        setConfirmingDelete={setConfirmingDelete}
        deleting={deleting}
        onConfirmDelete={() => void confirmDelete()}
        saving={saving}
        onClose={onClose}
        onSubmit={() => void submit()}
      />
    </DialogFrame>
  );
}
