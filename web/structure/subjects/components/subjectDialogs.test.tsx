import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { SchoolClass, Subject, TeachingAssignment } from '../../types/classes';
import { SubjectFormModal } from './SubjectFormModal';
import { TeacherAssignmentModal } from './TeacherAssignmentModal';

vi.mock('../../../app/hooks/useSchoolAcademicSettings', () => ({
  useSchoolAcademicSettings: () => ({ settings: { enabledCycles: ['PRIMAIRE', 'CTEB', 'HUMANITES'] } }),
}));
vi.mock('../../../app/hooks/useSchoolSections', () => ({
  useSchoolSections: () => ({ sections: [], loading: false }),
}));

const byPlaceholder = (text: string) => screen.getByPlaceholderText(text);
// The dialog moves focus to its first field shortly after opening; typing waits for it.
const focusSettled = () => new Promise((resolve) => setTimeout(resolve, 150));

describe('SubjectFormModal', () => {
  it('derives the code from the name and offers only enabled cycles', async () => {
    render(<SubjectFormModal isOpen onClose={vi.fn()} onSubmit={vi.fn()} />);
    await focusSettled();
    fireEvent.change(byPlaceholder('Ex: Mathématiques'), { target: { value: 'Éducation Physique' } });
    expect(byPlaceholder('Ex: MATH')).toHaveValue('ED-PH');
    fireEvent.change(byPlaceholder('Ex: MATH'), { target: { value: 'eps' } });
    expect(byPlaceholder('Ex: MATH')).toHaveValue('EPS');
    fireEvent.change(byPlaceholder('Ex: Mathématiques'), {
      target: { value: 'Éducation Physique et Sportive' },
    });
    expect(byPlaceholder('Ex: MATH')).toHaveValue('EPES');
    expect(screen.queryByRole('button', { name: 'Maternelle' })).toBeNull();
  });

  it('stays open with the input when the caller refuses the creation', async () => {
    const onClose = vi.fn();
    const onSubmit = vi.fn().mockRejectedValue(new Error('Le code MATH est déjà utilisé'));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(<SubjectFormModal isOpen onClose={onClose} onSubmit={onSubmit} />);
    await focusSettled();
    await userEvent.type(byPlaceholder('Ex: Mathématiques'), 'Maths');
    await userEvent.click(screen.getByRole('button', { name: 'Primaire' }));
    await userEvent.click(screen.getByRole('button', { name: 'Créer la matière' }));
    await waitFor(() => expect(onSubmit).toHaveBeenCalledTimes(1));
    expect(onClose).not.toHaveBeenCalled();
    expect(byPlaceholder('Ex: Mathématiques')).toHaveValue('Maths');
  });

  it('stays open while the creation runs, whatever closes it, and sends it once', async () => {
    const onClose = vi.fn();
    let finish: () => void = () => {};
    const onSubmit = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    render(<SubjectFormModal isOpen onClose={onClose} onSubmit={onSubmit} />);
    await focusSettled();
    await userEvent.type(byPlaceholder('Ex: Mathématiques'), 'Maths');
    await userEvent.click(screen.getByRole('button', { name: 'Primaire' }));
    const create = screen.getByRole('button', { name: 'Créer la matière' });
    fireEvent.submit(create.closest('form') ?? document.getElementById('subject-form')!);
    fireEvent.submit(document.getElementById('subject-form')!);
    await userEvent.keyboard('{Escape}');
    expect(onClose).not.toHaveBeenCalled();
    expect(onSubmit).toHaveBeenCalledTimes(1);
    expect(byPlaceholder('Ex: Mathématiques')).toHaveValue('Maths');
    finish();
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
  });

  it('shows every failing rule of a single form together', async () => {
    const onSubmit = vi.fn();
    render(<SubjectFormModal isOpen onClose={vi.fn()} onSubmit={onSubmit} />);
    await focusSettled();
    await userEvent.click(screen.getByRole('button', { name: 'Créer la matière' }));
    expect(screen.getByPlaceholderText('Ex: Mathématiques')).toHaveAccessibleDescription('Le nom est requis');
    expect(screen.getByPlaceholderText('Ex: MATH')).toHaveAccessibleDescription('Le code est requis');
    expect(screen.getAllByRole('alert').map((a) => a.textContent)).toEqual([
      'Le nom est requis',
      'Le code est requis',
      'Sélectionnez au moins un cycle',
    ]);
    expect(onSubmit).not.toHaveBeenCalled();
  });

  it('marks a duplicate code in a batch and keeps a typed code', async () => {
    const onSubmitBatch = vi.fn().mockResolvedValue(undefined);
    render(<SubjectFormModal isOpen onClose={vi.fn()} onSubmit={vi.fn()} onSubmitBatch={onSubmitBatch} />);
    await focusSettled();
    await userEvent.click(screen.getByTitle('Mode batch'));
    await userEvent.click(screen.getByRole('button', { name: 'Primaire' }));
    await userEvent.click(screen.getByRole('button', { name: 'Ajouter' }));
    const names = screen.getAllByPlaceholderText('Nom de la matière');
    await userEvent.type(names[0], 'Physique');
    await userEvent.type(names[1], 'Physiologie');
    await userEvent.click(screen.getByRole('button', { name: 'Créer 2 matières' }));
    expect(screen.getByText('Code en doublon')).toBeInTheDocument();
    expect(onSubmitBatch).not.toHaveBeenCalled();

    const codes = screen.getAllByPlaceholderText('CODE');
    await userEvent.clear(codes[1]);
    await userEvent.type(codes[1], 'phgi');
    await userEvent.type(names[1], 'e');
    expect(codes[1]).toHaveValue('PHGI');
    await userEvent.click(screen.getByRole('button', { name: 'Créer 2 matières' }));
    await waitFor(() => expect(onSubmitBatch).toHaveBeenCalledTimes(1));
    expect(onSubmitBatch.mock.calls[0][0].rows).toEqual([
      { name: 'Physique', code: 'PHYS' },
      { name: 'Physiologiee', code: 'PHGI' },
    ]);
  });

  it('fills the rows from a pasted list', async () => {
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: { readText: () => Promise.resolve('  Chimie \n\n Chiffres\n') },
    });
    render(<SubjectFormModal isOpen onClose={vi.fn()} onSubmit={vi.fn()} onSubmitBatch={vi.fn()} />);
    await focusSettled();
    await userEvent.click(screen.getByTitle('Mode batch'));
    await userEvent.click(screen.getByRole('button', { name: 'Coller une liste' }));
    await waitFor(() =>
      expect(screen.getAllByPlaceholderText('CODE').map((c) => (c as HTMLInputElement).value)).toEqual([
        'CHIM',
        'CHIF',
      ]),
    );
    expect(screen.getByText('2/20 matières')).toBeInTheDocument();
  });

  it('expands a legacy secondary cycle when editing', async () => {
    const subject: Subject = {
      id: 's',
      name: 'Latin',
      code: 'LATI',
      cycles: ['SECONDAIRE'],
      niveaux: [],
      isActive: true,
    };
    render(<SubjectFormModal isOpen onClose={vi.fn()} onSubmit={vi.fn()} subject={subject} />);
    await focusSettled();
    expect(screen.getByText('Modifier la matière')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'CTEB' })).toHaveAttribute('aria-pressed', 'true');
  });
});

describe('TeacherAssignmentModal', () => {
  const subject: Subject = {
    id: 'sub-math',
    name: 'Mathématiques',
    code: 'MATH',
    cycles: ['PRIMAIRE'],
    niveaux: [],
    isActive: true,
    defaultHoursPerWeek: 2,
  };
  const klass = (id: string, division: string): SchoolClass =>
    ({
      id,
      name: id,
      code: id,
      cycle: 'PRIMAIRE',
      niveau: '6EME_PRIMAIRE',
      division,
      isActive: true,
    }) as SchoolClass;
  const existing: TeachingAssignment[] = [
    {
      id: 'cs-1',
      teacherId: 'tch-9',
      classId: 'c-gone',
      subjectId: 'sub-math',
      hoursPerWeek: 4,
      isActive: true,
    },
  ];

  it('hands back unknown rows unchanged, new rows, and normalised hours', async () => {
    const onSave = vi.fn().mockResolvedValue(undefined);
    render(
      <TeacherAssignmentModal
        isOpen
        onClose={vi.fn()}
        subject={subject}
        classes={[klass('c-a', 'A')]}
        teachers={[
          { id: 't-1', firstName: 'Jean', lastName: 'Mukendi', specializations: [] },
          { id: 't-2', firstName: 'Paul', lastName: 'Kasa', specializations: ['FR'] },
        ]}
        existingAssignments={existing}
        onSaveAssignments={onSave}
      />,
    );
    await focusSettled();
    expect(screen.getByText('Classe inconnue')).toBeInTheDocument();
    expect(screen.getByText('Enseignant inconnu')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Ajouter une assignation' }));
    expect(screen.queryByText(/Paul Kasa/)).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: /Jean Mukendi/ }));
    await userEvent.click(screen.getByRole('button', { name: /6/ }));
    await userEvent.click(screen.getByRole('button', { name: 'Ajouter' }));
    const hours = screen.getAllByLabelText('Heures/sem');
    fireEvent.change(hours[1], { target: { value: '0.2' } });
    await userEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() => expect(onSave).toHaveBeenCalledTimes(1));
    expect(onSave.mock.calls[0][0]).toEqual([
      { classId: 'c-gone', teacherId: 'tch-9', subjectId: 'sub-math', hoursPerWeek: 4 },
      { classId: 'c-a', teacherId: 't-1', subjectId: 'sub-math', hoursPerWeek: 0.5 },
    ]);
  });

  it('keeps a row added before the assignments came in', async () => {
    const onSave = vi.fn().mockResolvedValue(undefined);
    const props = {
      isOpen: true,
      onClose: vi.fn(),
      subject,
      classes: [klass('c-a', 'A')],
      teachers: [{ id: 't-1', firstName: 'Jean', lastName: 'Mukendi', specializations: [] }],
      onSaveAssignments: onSave,
    };
    const view = render(<TeacherAssignmentModal {...props} existingAssignments={[]} />);
    await focusSettled();
    await userEvent.click(screen.getByRole('button', { name: 'Ajouter une assignation' }));
    await userEvent.click(screen.getByRole('button', { name: /Jean Mukendi/ }));
    await userEvent.click(screen.getByRole('button', { name: /6/ }));
    await userEvent.click(screen.getByRole('button', { name: 'Ajouter' }));
    // the school's classes and their assignments answer now
    view.rerender(<TeacherAssignmentModal {...props} existingAssignments={existing} />);
    await userEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() => expect(onSave).toHaveBeenCalledTimes(1));
    expect(onSave.mock.calls[0][0].map((e: { classId: string }) => e.classId)).toEqual(['c-gone', 'c-a']);
  });

  it('keeps typed hours until the field is left, holding the value read from them', async () => {
    const onSave = vi.fn().mockResolvedValue(undefined);
    render(
      <TeacherAssignmentModal
        isOpen
        onClose={vi.fn()}
        subject={subject}
        classes={[]}
        teachers={[]}
        existingAssignments={existing}
        onSaveAssignments={onSave}
      />,
    );
    await focusSettled();
    const field = screen.getByLabelText('Heures/sem');
    fireEvent.change(field, { target: { value: '0' } });
    expect(field).toHaveValue(0); // a "0" on its way to 0.5 stays as typed
    fireEvent.blur(field);
    expect(field).toHaveValue(1);
    fireEvent.change(field, { target: { value: '0.5' } });
    await userEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    await waitFor(() => expect(onSave).toHaveBeenCalledTimes(1));
    expect(onSave.mock.calls[0][0][0].hoursPerWeek).toBe(0.5);
  });
});
