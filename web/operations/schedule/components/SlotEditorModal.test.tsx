import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { DEFAULT_TIME_SLOTS } from '../scheduleModel';
import { toCreateSlotInput, toUpdateSlotInput, type SlotFormValues } from '../slotEditorModel';
import { makeConflict, makeSlot } from '../test/fixtures';
import type { ScheduleSlot } from '../types/schedule';
import { SlotEditorModal, type SlotEditorModalProps } from './SlotEditorModal';

const CLASSES = [
  { id: 'c1', name: '7EB A', niveau: '7EB', division: 'A', section: null },
  { id: 'c2', name: '8EB B', niveau: '8EB', division: 'B', section: null },
];
const SUBJECTS = [
  { id: 's-math', name: 'Mathématiques', code: 'MATH' },
  { id: 's-fr', name: 'Français', code: null },
];
const TEACHERS = [
  { id: 't1', name: 'Kabila Jean', subjectIds: ['s-math'] },
  { id: 't2', name: 'Mbuyi Marie', subjectIds: ['s-math', 's-fr'] },
  { id: 't3', name: 'Sans Matière', subjectIds: [] },
];
const ROOMS = [{ id: 'r1', name: 'Salle 101', type: 'CLASSROOM', capacity: 40 }];

function setup(props: Partial<SlotEditorModalProps> = {}) {
  const onSave = vi.fn<SlotEditorModalProps['onSave']>(async () => {});
  const onDelete = vi.fn<SlotEditorModalProps['onDelete']>(async () => {});
  const onLock = vi.fn<SlotEditorModalProps['onLock']>(async () => {});
  const all: SlotEditorModalProps = {
    isOpen: true,
    onClose: vi.fn(),
    slot: null,
    classes: CLASSES,
    subjects: SUBJECTS,
    teachers: TEACHERS,
    rooms: ROOMS,
    conflicts: [],
    rows: [...DEFAULT_TIME_SLOTS],
    onSave,
    onDelete,
    onLock,
    ...props,
  };
  const view = render(<SlotEditorModal {...all} />);
  return { ...view, props: all, onSave, onDelete, onLock, user: userEvent.setup() };
}

const optionTexts = (label: string) =>
  Array.from((screen.getByLabelText(label) as HTMLSelectElement).options).map((o) => o.textContent);

describe('SlotEditorModal in creation', () => {
  it('shows the rules of a course in order and sends nothing', async () => {
    const { user, onSave } = setup({ presetDay: 'MERCREDI', presetSlotNumber: 6 });
    expect(screen.getByRole('heading', { name: 'Nouveau créneau' })).toBeInTheDocument();
    expect(screen.getByText('Mercredi • 14:00 - 14:50')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Créer' }));
    expect(screen.getByText('La classe est requise')).toBeInTheDocument();
    expect(screen.getByText('La matière est requise')).toBeInTheDocument();
    expect(screen.getByText("L'enseignant est requis")).toBeInTheDocument();
    expect(onSave).not.toHaveBeenCalled();
    // A change clears its own message only.
    await user.selectOptions(screen.getByLabelText('Classe *'), 'c1');
    expect(screen.queryByText('La classe est requise')).toBeNull();
    expect(screen.getByText('La matière est requise')).toBeInTheDocument();
  });

  it('offers only the teachers of the chosen subject and empties choices down the chain', async () => {
    const { user, onSave } = setup();
    expect(screen.getByLabelText('Matière *')).toBeDisabled();
    expect(screen.getByLabelText('Enseignant *')).toBeDisabled();
    await user.selectOptions(screen.getByLabelText('Classe *'), 'c1');
    expect(optionTexts('Matière *')).toEqual([
      '-- Sélectionner une matière --',
      'Mathématiques (MATH)',
      'Français',
    ]);
    await user.selectOptions(screen.getByLabelText('Matière *'), 's-fr');
    expect(optionTexts('Enseignant *')).toEqual(['-- Sélectionner un enseignant --', 'Mbuyi Marie']);
    await user.selectOptions(screen.getByLabelText('Matière *'), 's-math');
    expect(optionTexts('Enseignant *')).toEqual([
      '-- Sélectionner un enseignant --',
      'Kabila Jean',
      'Mbuyi Marie',
    ]);
    await user.selectOptions(screen.getByLabelText('Enseignant *'), 't1');
    expect(optionTexts('Salle')).toEqual([
      '-- Sélectionner une salle --',
      'Salle 101 (CLASSROOM - 40 places)',
    ]);

    await user.selectOptions(screen.getByLabelText('Classe *'), 'c2');
    expect(screen.getByLabelText('Matière *')).toHaveValue('');
    expect(screen.getByLabelText('Enseignant *')).toHaveValue('');
    expect(screen.getByLabelText('Enseignant *')).toBeDisabled();
    expect(onSave).not.toHaveBeenCalled();
  });

  it('creates a non-course slot with the class of the filters although the field is hidden', async () => {
    const { user, onSave } = setup({ presetClassId: 'c2', presetDay: 'JEUDI', presetSlotNumber: 2 });
    await user.selectOptions(screen.getByLabelText('Type'), 'EXAMEN');
    expect(screen.queryByLabelText('Classe *')).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Semaine B' }));
    await user.click(screen.getByRole('button', { name: 'Créer' }));
    expect(onSave).toHaveBeenCalledTimes(1);
    const [form, slot] = onSave.mock.calls[0];
    expect(slot).toBeNull();
    expect(toCreateSlotInput(form)).toEqual({
      day: 'JEUDI',
      slotNumber: 2,
      type: 'EXAMEN',
      classId: 'c2',
      subjectId: null,
      teacherId: null,
      roomId: null,
      weekType: 'B',
      notes: null,
    });
  });

  it('shows "Enregistrement…" while the save runs', async () => {
    let finish: () => void = () => {};
    const { user } = setup({
      presetClassId: 'c1',
      onSave: () => new Promise<void>((resolve) => (finish = resolve)),
    });
    await user.selectOptions(screen.getByLabelText('Type'), 'REUNION');
    await user.click(screen.getByRole('button', { name: 'Créer' }));
    expect(screen.getByRole('button', { name: 'Enregistrement…' })).toBeDisabled();
    finish();
    await waitFor(() => expect(screen.getByRole('button', { name: 'Créer' })).toBeEnabled());
  });
});

describe('SlotEditorModal in editing', () => {
  const locked = makeSlot({
    id: 'sl1',
    day: 'MARDI',
    slotNumber: 3,
    isLocked: true,
    notes: 'Labo',
    roomId: null,
  });

  it('saves a locked slot without its day, row, status or lock', async () => {
    const { user, onSave } = setup({ slot: locked });
    expect(screen.getByRole('heading', { name: 'Modifier le créneau' })).toBeInTheDocument();
    expect(screen.getByLabelText('Jour')).toBeDisabled();
    expect(screen.getByText('Utilisez le glisser-déposer pour déplacer')).toBeInTheDocument();
    expect(screen.getByLabelText('Créneau horaire')).toBeDisabled();
    await user.click(screen.getByRole('button', { name: 'Enregistrer' }));
    const [form, slot] = onSave.mock.calls[0];
    expect(slot).toBe(locked);
    expect(toUpdateSlotInput(form as SlotFormValues)).toEqual({
      type: 'COURS',
      classId: 'c1',
      subjectId: 's-math',
      teacherId: 't1',
      roomId: null,
      weekType: 'BOTH',
      notes: 'Labo',
    });
  });

  it('lists the conflicts of the slot and toggles its lock at once', async () => {
    const conflicts = [
      makeConflict({ id: 'k1', slot1Id: 'sl1', message: 'Enseignant déjà pris' }),
      makeConflict({ id: 'k2', slot1Id: 'other', slot2Id: 'sl1', message: 'Salle occupée' }),
      makeConflict({ id: 'k3', slot1Id: 'other', message: 'Ailleurs' }),
    ];
    const { user, onLock } = setup({ slot: locked, conflicts });
    expect(screen.getByText('2 conflit(s) détecté(s)')).toBeInTheDocument();
    expect(screen.getByText('• Enseignant déjà pris')).toBeInTheDocument();
    expect(screen.queryByText('• Ailleurs')).toBeNull();
    const lockSwitch = screen.getByRole('switch', { name: 'Verrouiller ce créneau' });
    expect(lockSwitch).toBeChecked();
    await user.click(lockSwitch);
    expect(onLock).toHaveBeenCalledWith('sl1', false);
    expect(lockSwitch).not.toBeChecked();
    await user.click(lockSwitch);
    expect(onLock).toHaveBeenLastCalledWith('sl1', true);
  });

  it('asks before deleting and starts without the confirmation on another slot', async () => {
    const { user, onDelete, rerender, props } = setup({ slot: locked });
    await user.click(screen.getByRole('button', { name: 'Supprimer' }));
    expect(screen.getByText('Confirmer ?')).toBeInTheDocument();
    await user.click(screen.getAllByRole('button', { name: 'Annuler' })[0]);
    expect(screen.getByRole('button', { name: 'Supprimer' })).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Supprimer' }));
    await user.click(screen.getByRole('button', { name: 'Oui, supprimer' }));
    expect(onDelete).toHaveBeenCalledWith('sl1');
    expect(screen.getByText('Confirmer ?')).toBeInTheDocument();

    rerender(<SlotEditorModal {...props} isOpen={false} />);
    const other: ScheduleSlot = makeSlot({ id: 'sl2' });
    rerender(<SlotEditorModal {...props} slot={other} />);
    expect(screen.getByRole('button', { name: 'Supprimer' })).toBeInTheDocument();
    expect(screen.queryByText('Confirmer ?')).toBeNull();
  });
});

describe('SlotEditorModal moving a slot without drag and drop', () => {
  const slot = makeSlot({ id: 'sl1', day: 'LUNDI', slotNumber: 1 });
  const neighbour = makeSlot({ id: 'sl2', day: 'MARDI', slotNumber: 2 });
  const otherClass = makeSlot({ id: 'sl3', day: 'MARDI', slotNumber: 3, classId: 'c2' });

  it('moves to a free cell of its class and closes once the service has taken it', async () => {
    const onMove = vi.fn<NonNullable<SlotEditorModalProps['onMove']>>(async () => null);
    const { user, props } = setup({ slot, onMove, slots: [slot, neighbour, otherClass] });
    await user.click(screen.getByRole('button', { name: 'Déplacer vers…' }));
    // Nothing to send while the target is where the slot already is.
    expect(screen.getByRole('button', { name: 'Déplacer' })).toBeDisabled();
    await user.selectOptions(screen.getByLabelText('Jour de destination'), 'MARDI');
    const rows = screen.getByLabelText('Créneau de destination') as HTMLSelectElement;
    const offered = (n: number) => !rows.querySelector<HTMLOptionElement>(`option[value="${n}"]`)!.disabled;
    // Its own class holds row 2 on Tuesday; another class's lesson on row 3 does not count.
    expect([offered(2), offered(3)]).toEqual([false, true]);
    await user.selectOptions(rows, '3');
    await user.click(screen.getByRole('button', { name: 'Déplacer' }));
    expect(onMove).toHaveBeenCalledWith('sl1', 'MARDI', 3);
    await waitFor(() => expect(props.onClose).toHaveBeenCalled());
  });

  it('keeps the editor open with the reason of a refused move', async () => {
    const reason = 'Erreur: Salle déjà occupée';
    const onMove = vi.fn<NonNullable<SlotEditorModalProps['onMove']>>(async () => reason);
    const { user, props } = setup({ slot, onMove, slots: [slot] });
    await user.click(screen.getByRole('button', { name: 'Déplacer vers…' }));
    await user.selectOptions(screen.getByLabelText('Créneau de destination'), '4');
    await user.click(screen.getByRole('button', { name: 'Déplacer' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(reason);
    expect(props.onClose).not.toHaveBeenCalled();
    expect(screen.getByLabelText('Créneau de destination')).toHaveValue('4');
  });

  it('offers no move for a locked slot', () => {
    setup({ slot: { ...slot, isLocked: true }, onMove: vi.fn() });
    expect(screen.getByRole('button', { name: 'Déplacer vers…' })).toBeDisabled();
  });

  it('ties a field error to its control and announces it', async () => {
    const { user } = setup();
    await user.click(screen.getByRole('button', { name: 'Créer' }));
    const klass = screen.getByLabelText('Classe *');
    expect(klass).toHaveAttribute('aria-invalid', 'true');
    expect(klass).toHaveAccessibleDescription('La classe est requise');
    expect(screen.getAllByRole('alert').map((a) => a.textContent)).toContain('La classe est requise');
  });
});
