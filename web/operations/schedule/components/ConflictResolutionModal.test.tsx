import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { impactLine, suggestionChange } from '../conflictModel';
import { makeConflict, makeSlot } from '../test/fixtures';
import type { ConflictSuggestion, ScheduleConflict } from '../types/schedule';
import { ConflictResolutionModal, type ConflictResolutionModalProps } from './ConflictResolutionModal';

const SLOTS = [
  makeSlot({ id: 'a', subjectName: 'Mathématiques', className: '7EB A', day: 'MARDI' }),
  makeSlot({
    id: 'b',
    subjectName: null,
    type: 'EXAMEN',
    className: null,
    teacherName: null,
    roomName: null,
  }),
];
const TEACHERS = [
  { id: 'tx', name: 'Proposé Xavier', subjectIds: [] },
  { id: 'ty', name: 'Choisi Yves', subjectIds: [] },
];
const ROOMS = [
  { id: 'r1', name: 'Salle 101', type: null, capacity: 30 },
  { id: 'r9', name: 'Labo', type: null, capacity: 20 },
];

function setup(conflict: ScheduleConflict, overrides: Partial<ConflictResolutionModalProps> = {}) {
  const calls: string[] = [];
  const props: ConflictResolutionModalProps = {
    isOpen: true,
    onClose: vi.fn(() => calls.push('close')),
    conflict,
    slots: SLOTS,
    teachers: TEACHERS,
    rooms: ROOMS,
    onMoveSlot: vi.fn(async (...args: unknown[]) => {
      calls.push(`move ${args.join(' ')}`);
      return null;
    }),
    onUpdateSlot: vi.fn(async (id: string, input: object) => {
      calls.push(`update ${id} ${JSON.stringify(input)}`);
      return null;
    }),
    onResolve: vi.fn(async (id: string, note: string) => {
      calls.push(`resolve ${id} ${note}`);
      return null;
    }),
    onRefetchConflicts: vi.fn(() => calls.push('refetch')),
    ...overrides,
  };
  render(<ConflictResolutionModal {...props} />);
  return { calls, props, user: userEvent.setup() };
}

const suggestion = (fields: ConflictSuggestion): ConflictSuggestion => ({
  id: 'g1',
  targetSlotId: 'b',
  description: 'Faire quelque chose',
  impactScore: 10,
  canAutoApply: false,
  ...fields,
});

describe('suggestionChange and impact', () => {
  it.each([
    [
      'a move with all its fields',
      suggestion({ type: 'MOVE_SLOT', newDay: 'JEUDI', newSlotNumber: 4 }),
      {},
      { kind: 'move', id: 'b', newDay: 'JEUDI', newSlotNumber: 4 },
    ],
    ['a move without a row', suggestion({ type: 'MOVE_SLOT', newDay: 'JEUDI' }), {}, null],
    [
      'the chosen teacher over the proposed one',
      suggestion({ type: 'CHANGE_TEACHER', newTeacherId: 'tx' }),
      { teacherId: 'ty' },
      { kind: 'update', id: 'b', input: { teacherId: 'ty' } },
    ],
    [
      'the proposed room without a choice',
      suggestion({ type: 'CHANGE_ROOM', newRoomId: 'r9' }),
      {},
      { kind: 'update', id: 'b', input: { roomId: 'r9' } },
    ],
    ['a teacher change that nobody chose', suggestion({ type: 'CHANGE_TEACHER' }), {}, null],
    ['another type', suggestion({ type: 'SPLIT_CLASS' }), {}, null],
    ['no target', suggestion({ type: 'CHANGE_ROOM', newRoomId: 'r9', targetSlotId: null }), {}, null],
  ])('%s', (_name, s, chosen, expected) => {
    expect(suggestionChange(s, chosen)).toEqual(expected);
  });

  it.each([
    [29, false, 'Impact: 🟢 Faible'],
    [30, false, 'Impact: 🟡 Moyen'],
    [60, true, 'Impact: 🔴 Élevé • Auto-applicable'],
  ])('an impact of %i reads %s', (impactScore, canAutoApply, text) => {
    expect(impactLine({ impactScore, canAutoApply })).toBe(text);
  });
});

describe('ConflictResolutionModal', () => {
  it('applies a teacher change with the teacher the list shows, then resolves and closes', async () => {
    const conflict = makeConflict({
      id: 'k1',
      slot1Id: 'a',
      slot2Id: 'b',
      message: 'Deux cours en même temps',
      suggestions: [
        suggestion({ type: 'CHANGE_TEACHER', newTeacherId: 'tx', description: 'Changer le prof' }),
      ],
    });
    const { user, calls } = setup(conflict);
    expect(screen.getByRole('heading', { name: 'Enseignant en double' })).toBeInTheDocument();
    expect(screen.getAllByTestId('conflict-slot-card')).toHaveLength(2);
    await user.click(screen.getByRole('button', { name: /Changer le prof/ }));
    const list = screen.getByLabelText('Nouvel enseignant');
    expect(list).toHaveValue('tx');
    await user.selectOptions(list, 'ty');
    await user.click(screen.getByRole('button', { name: 'Appliquer cette solution' }));
    await waitFor(() => expect(calls).toContain('close'));
    expect(calls).toEqual(['update b {"teacherId":"ty"}', 'resolve k1 Changer le prof', 'refetch', 'close']);
  });

  it('resolves a suggestion whose conditions fail without changing a slot', async () => {
    const conflict = makeConflict({
      id: 'k2',
      slot1Id: 'a',
      slot2Id: 'missing',
      suggestions: [suggestion({ type: 'MOVE_SLOT', description: 'Déplacer', newDay: null })],
    });
    const { user, calls } = setup(conflict);
    // The second slot is not loaded: only the first card shows.
    expect(screen.getAllByTestId('conflict-slot-card')).toHaveLength(1);
    await user.click(screen.getByRole('button', { name: /Déplacer/ }));
    await user.click(screen.getByRole('button', { name: 'Appliquer cette solution' }));
    await waitFor(() => expect(calls).toEqual(['resolve k2 Déplacer', 'refetch', 'close']));
  });

  it.each([
    ['refuses the change', 'Erreur: Ce créneau est verrouillé'],
    ['cannot be reached', 'Service injoignable — vérifiez la connexion'],
  ])('stays open with the reason and resolves nothing when the service %s', async (_case, reason) => {
    const conflict = makeConflict({
      id: 'k4',
      suggestions: [suggestion({ type: 'CHANGE_ROOM', newRoomId: 'r9', description: 'Autre salle' })],
    });
    const { user, calls } = setup(conflict, { onUpdateSlot: vi.fn(async () => reason) });
    await user.click(screen.getByRole('button', { name: /Autre salle/ }));
    await user.click(screen.getByRole('button', { name: 'Appliquer cette solution' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(reason);
    expect(calls).toEqual([]);
    expect(screen.getByRole('button', { name: 'Appliquer cette solution' })).toBeEnabled();
  });

  it('offers only ignore and close without suggestions; ignoring resolves as "Ignoré"', async () => {
    const { user, calls } = setup(makeConflict({ id: 'k4', type: 'ROOM_CAPACITY', severity: 'WARNING' }));
    expect(screen.getByText('Aucune suggestion automatique disponible.')).toBeInTheDocument();
    expect(screen.getByText('Résolution manuelle requise.')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Appliquer cette solution' })).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Ignorer ce conflit' }));
    await waitFor(() => expect(calls).toEqual(['resolve k4 Ignoré', 'refetch', 'close']));
  });

  it('stays open with the reason of a refused ignore, and "Fermer" sends nothing', async () => {
    const { user, calls } = setup(makeConflict({ id: 'k5' }), {
      onResolve: vi.fn(async () => 'Erreur: Conflit introuvable'),
    });
    // The footer's button; the header's cross carries the same name.
    await user.click(screen.getAllByRole('button', { name: 'Fermer' }).at(-1)!);
    expect(calls).toEqual(['close']);
    await user.click(screen.getByRole('button', { name: 'Ignorer ce conflit' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Erreur: Conflit introuvable');
    expect(calls).toEqual(['close']);
  });
});
