import { AlertTriangle, Building2, ChevronDown, Clock, Move, Users, Wand2, X } from 'lucide-react';
import { useState } from 'react';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import { conflictTypeLabel, impactLine, suggestionChange } from '../conflictModel';
import { dayLabel } from '../scheduleModel';
import type {
  ConflictSuggestion,
  ScheduleConflict,
  ScheduleRoomOption,
  ScheduleSlot,
  ScheduleTeacherOption,
  UpdateSlotInput,
} from '../types/schedule';
import { DialogFrame } from './DialogFrame';

export interface ConflictResolutionModalProps {
  isOpen: boolean;
  onClose: () => void;
  conflict: ScheduleConflict | null;
  slots: readonly ScheduleSlot[];
  teachers: readonly ScheduleTeacherOption[];
  rooms: readonly ScheduleRoomOption[];
  /** Each resolves with the reason the service refused, or null once it took the change. */
  onMoveSlot: (id: string, newDay: string, newSlotNumber: number) => Promise<string | null>;
  onUpdateSlot: (id: string, input: UpdateSlotInput) => Promise<string | null>;
  onResolve: (id: string, resolutionNote: string) => Promise<string | null>;
  onRefetchConflicts: () => void;
}

const HEADER_COLORS: Record<string, string> = {
  CRITICAL: 'bg-red-50 text-red-800 dark:bg-red-900/30 dark:text-red-200',
  WARNING: 'bg-yellow-50 text-yellow-800 dark:bg-yellow-900/30 dark:text-yellow-200',
};
const INFO_HEADER = 'bg-blue-50 text-blue-800 dark:bg-blue-900/30 dark:text-blue-200';

function SuggestionIcon({ type }: { type: string | null | undefined }) {
  const cls = 'h-4 w-4 shrink-0';
  if (type === 'MOVE_SLOT') return <Move className={cls} aria-hidden="true" />;
  if (type === 'CHANGE_TEACHER') return <Users className={cls} aria-hidden="true" />;
  if (type === 'CHANGE_ROOM') return <Building2 className={cls} aria-hidden="true" />;
  return <Wand2 className={cls} aria-hidden="true" />;
}

export function ConflictSlotCard({ slot }: { slot: ScheduleSlot }) {
  return (
    <div
      className="flex-1 rounded-lg border border-gray-200 bg-gray-50 p-3 text-sm dark:border-gray-700 dark:bg-gray-800"
      data-testid="conflict-slot-card"
    >
      <div className="font-semibold text-gray-900 dark:text-white">{slot.subjectName || slot.type}</div>
      <div className="flex items-center gap-1 text-xs text-gray-500">
        <Clock className="h-3 w-3" aria-hidden="true" />
        {dayLabel(slot.day)} • {slot.startTime}-{slot.endTime}
      </div>
      {slot.className && <div className="text-xs">📚 {replaceLevelIds(slot.className)}</div>}
      {slot.teacherName && <div className="text-xs">👨‍🏫 {slot.teacherName}</div>}
      {slot.roomName && <div className="text-xs">📍 {slot.roomName}</div>}
    </div>
  );
}

export function ConflictResolutionModal({
  isOpen,
  onClose,
  conflict,
  slots,
  teachers,
  rooms,
  onMoveSlot,
  onUpdateSlot,
  onResolve,
  onRefetchConflicts,
}: ConflictResolutionModalProps) {
  const [selected, setSelected] = useState<number | null>(null);
  const [expanded, setExpanded] = useState<number | null>(null);
  const [chosenTeacher, setChosenTeacher] = useState('');
  const [chosenRoom, setChosenRoom] = useState('');
  const [applying, setApplying] = useState(false);
  const [refusal, setRefusal] = useState<string | null>(null);
  // Choices made for one conflict must not carry over to another one.
  const [choicesFor, setChoicesFor] = useState<string | null>(conflict?.id ?? null);
  if ((conflict?.id ?? null) !== choicesFor) {
    setChoicesFor(conflict?.id ?? null);
    setSelected(null);
    setExpanded(null);
    setChosenTeacher('');
    setChosenRoom('');
    setRefusal(null);
  }

  if (!isOpen || !conflict) return null;

  const suggestions: ConflictSuggestion[] = Array.isArray(conflict.suggestions) ? conflict.suggestions : [];
  const involved = [conflict.slot1Id, conflict.slot2Id]
    .filter((id): id is string => Boolean(id))
    .map((id) => slots.find((slot) => slot.id === id))
    .filter((slot): slot is ScheduleSlot => Boolean(slot));

  const apply = async (suggestion: ConflictSuggestion) => {
    if (applying) return;
    setApplying(true);
    setRefusal(null);
    try {
      const change = suggestionChange(suggestion, { teacherId: chosenTeacher, roomId: chosenRoom });
      let refused: string | null = null;
      if (change?.kind === 'move') refused = await onMoveSlot(change.id, change.newDay, change.newSlotNumber);
      if (change?.kind === 'update') refused = await onUpdateSlot(change.id, change.input);
      // A change the service refused leaves the clash in place: it must not be marked resolved.
      refused ??= await onResolve(conflict.id, suggestion.description ?? '');
      if (refused) {
        setRefusal(refused);
        return;
      }
      onRefetchConflicts();
      onClose();
    } finally {
      setApplying(false);
    }
  };

  const ignore = async () => {
    if (applying) return;
    setApplying(true);
    setRefusal(null);
    try {
      const refused = await onResolve(conflict.id, 'Ignoré');
      if (refused) {
        setRefusal(refused);
        return;
      }
      onRefetchConflicts();
      onClose();
    } finally {
      setApplying(false);
    }
  };

  const title = conflictTypeLabel(conflict.type);
  return (
    <DialogFrame label={title} onBackdrop={onClose} busy={applying}>
      <div className={`flex items-start gap-3 px-6 py-4 ${HEADER_COLORS[conflict.severity] ?? INFO_HEADER}`}>
        <AlertTriangle className="mt-0.5 h-5 w-5 shrink-0" aria-hidden="true" />
        <div className="flex-1">
          <h2 className="text-lg font-bold">{title}</h2>
          <p className="text-sm">{conflict.message}</p>
        </div>
        <button
          type="button"
          aria-label="Fermer"
          onClick={onClose}
          className="rounded-lg p-1.5 hover:bg-black/5"
        >
          <X className="h-5 w-5" />
        </button>
      </div>

      <div className="premium-scrollbar flex-1 space-y-5 overflow-y-auto px-6 py-4">
        {refusal && (
          <p
            role="alert"
            className="rounded-lg bg-red-50 px-4 py-2 text-sm text-red-700 dark:bg-red-900/30 dark:text-red-300"
          >
            {refusal}
          </p>
        )}
        <section className="space-y-2">
          <h3 className="text-sm font-semibold text-gray-700 dark:text-gray-200">Créneaux en conflit</h3>
          <div className="flex items-center gap-3">
            {involved.map((slot, index) => (
              <div key={slot.id} className="contents">
                {index > 0 && <AlertTriangle className="h-5 w-5 shrink-0 text-red-500" aria-hidden="true" />}
                <ConflictSlotCard slot={slot} />
              </div>
            ))}
          </div>
          {conflict.details && <p className="text-sm text-gray-600 dark:text-gray-300">{conflict.details}</p>}
        </section>

        <section className="space-y-2">
          <h3 className="text-sm font-semibold text-gray-700 dark:text-gray-200">
            Suggestions de résolution
          </h3>
          {suggestions.length === 0 ? (
            <div className="rounded-lg bg-gray-50 p-4 text-center text-sm text-gray-500 dark:bg-gray-800">
              <p>Aucune suggestion automatique disponible.</p>
              <p>Résolution manuelle requise.</p>
            </div>
          ) : (
            suggestions.map((suggestion, index) => {
              const isExpanded = expanded === index;
              return (
                <div
                  key={suggestion.id ?? index}
                  className={`rounded-lg border ${
                    selected === index ? 'border-blue-500' : 'border-gray-200 dark:border-gray-700'
                  }`}
                  data-testid="conflict-suggestion"
                >
                  <button
                    type="button"
                    className="flex w-full items-center gap-3 p-3 text-left"
                    onClick={() => {
                      setSelected(index);
                      setExpanded(isExpanded ? null : index);
                    }}
                  >
                    <SuggestionIcon type={suggestion.type} />
                    <span className="flex-1">
                      <span className="block text-sm text-gray-900 dark:text-white">
                        {suggestion.description}
                      </span>
                      <span className="block text-xs text-gray-500">{impactLine(suggestion)}</span>
                    </span>
                    <ChevronDown
                      className={`h-4 w-4 transition ${isExpanded ? 'rotate-180' : ''}`}
                      aria-hidden="true"
                    />
                  </button>
                  {isExpanded && (
                    <div className="space-y-3 border-t border-gray-100 p-3 dark:border-gray-800">
                      {suggestion.type === 'MOVE_SLOT' && suggestion.newDay && (
                        <p className="text-sm text-gray-700 dark:text-gray-200">
                          Déplacer vers {dayLabel(suggestion.newDay)} - Créneau {suggestion.newSlotNumber}
                        </p>
                      )}
                      {suggestion.type === 'CHANGE_TEACHER' && (
                        <label className="block space-y-1 text-sm">
                          <span className="font-medium">Nouvel enseignant</span>
                          <select
                            className="w-full rounded-lg border border-gray-300 px-3 py-2 dark:border-gray-600 dark:bg-gray-800"
                            value={chosenTeacher || suggestion.newTeacherId || ''}
                            onChange={(e) => setChosenTeacher(e.target.value)}
                          >
                            <option value="">-- Sélectionner --</option>
                            {teachers.map((t) => (
                              <option key={t.id} value={t.id}>
                                {t.name}
                              </option>
                            ))}
                          </select>
                        </label>
                      )}
                      {suggestion.type === 'CHANGE_ROOM' && (
                        <label className="block space-y-1 text-sm">
                          <span className="font-medium">Nouvelle salle</span>
                          <select
                            className="w-full rounded-lg border border-gray-300 px-3 py-2 dark:border-gray-600 dark:bg-gray-800"
                            value={chosenRoom || suggestion.newRoomId || ''}
                            onChange={(e) => setChosenRoom(e.target.value)}
                          >
                            <option value="">-- Sélectionner --</option>
                            {rooms.map((r) => (
                              <option key={r.id} value={r.id}>
                                {r.name}
                              </option>
                            ))}
                          </select>
                        </label>
                      )}
                      <button
                        type="button"
                        disabled={applying}
                        onClick={() => void apply(suggestion)}
                        className="w-full rounded-lg bg-indigo-600 px-4 py-2 text-sm font-semibold text-white hover:bg-indigo-700 disabled:opacity-60"
                      >
                        {applying ? '⏳ Application en cours...' : 'Appliquer cette solution'}
                      </button>
                    </div>
                  )}
                </div>
              );
            })
          )}
        </section>
      </div>

      <div className="flex items-center justify-between border-t border-gray-100 px-6 py-4 dark:border-gray-800">
        <button
          type="button"
          onClick={() => void ignore()}
          className="rounded-lg px-3 py-2 text-sm font-medium text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800"
        >
          Ignorer ce conflit
        </button>
        <button
          type="button"
          onClick={onClose}
          className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200"
        >
          Fermer
        </button>
      </div>
    </DialogFrame>
  );
}
