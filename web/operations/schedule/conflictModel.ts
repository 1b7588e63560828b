import type { ConflictSuggestion, UpdateSlotInput } from './types/schedule';

export const CONFLICT_TYPE_LABELS: Record<string, string> = {
  TEACHER_OVERLAP: 'Enseignant en double',
  ROOM_OVERLAP: 'Salle en double',
  CLASS_OVERLAP: 'Classe en double',
  TEACHER_OVERLOAD: 'Surcharge enseignant',
  ROOM_CAPACITY: 'Capacité salle dépassée',
  CONSTRAINT_VIOLATION: 'Contrainte non respectée',
};

export function conflictTypeLabel(type: string): string {
  return Object.prototype.hasOwnProperty.call(CONFLICT_TYPE_LABELS, type) ? CONFLICT_TYPE_LABELS[type] : type;
}

export function impactBand(score: number | null | undefined): string {
  const value = score ?? 0;
  if (value < 30) return '🟢 Faible';
  if (value < 60) return '🟡 Moyen';
  return '🔴 Élevé';
}

export function impactLine(suggestion: Pick<ConflictSuggestion, 'impactScore' | 'canAutoApply'>): string {
  return `Impact: ${impactBand(suggestion.impactScore)}${suggestion.canAutoApply === true ? ' • Auto-applicable' : ''}`;
}

export type SuggestionChange =
  | { kind: 'move'; id: string; newDay: string; newSlotNumber: number }
  | { kind: 'update'; id: string; input: UpdateSlotInput };

/**
 * The slot change a suggestion asks for, or none when its conditions are not met.
 * The teacher and room shown in the lists are the user's choice, else the suggestion's.
 */
export function suggestionChange(
  suggestion: ConflictSuggestion,
  chosen: { teacherId?: string; roomId?: string },
): SuggestionChange | null {
  const target = suggestion.targetSlotId;
  if (!target) return null;
  switch (suggestion.type) {
    case 'MOVE_SLOT':
      if (!suggestion.newDay || suggestion.newSlotNumber === null || suggestion.newSlotNumber === undefined)
        return null;
      return { kind: 'move', id: target, newDay: suggestion.newDay, newSlotNumber: suggestion.newSlotNumber };
    case 'CHANGE_TEACHER': {
      const teacherId = chosen.teacherId || suggestion.newTeacherId;
      return teacherId ? { kind: 'update', id: target, input: { teacherId } } : null;
    }
    case 'CHANGE_ROOM': {
      const roomId = chosen.roomId || suggestion.newRoomId;
      return roomId ? { kind: 'update', id: target, input: { roomId } } : null;
    }
    default:
      return null;
  }
}
