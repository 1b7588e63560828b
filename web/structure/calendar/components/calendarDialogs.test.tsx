import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { AcademicYear, Period } from '../types/calendar';
import { AcademicYearFormModal } from './AcademicYearFormModal';
import { DeleteAcademicYearModal } from './DeleteAcademicYearModal';
import { ExamPeriodFormModal } from './ExamPeriodFormModal';
import { HolidayFormModal } from './HolidayFormModal';
import { PeriodFormModal } from './PeriodFormModal';

vi.stubEnv('TZ', 'Africa/Kinshasa');

const year: AcademicYear = {
  id: 'ay',
  name: '2024-2025',
  schoolId: 's',
  startDate: '2024-09-02T00:00:00.000Z',
  endDate: '2025-07-02T00:00:00.000Z',
  isCurrent: true,
  terms: [
    { id: 't1', name: 'Premier Trimestre', startDate: '2024-09-02', endDate: '2024-12-20', subPeriods: [] },
  ],
  semesters: [],
  holidays: [],
  examPeriods: [],
};

function deferred() {
  let resolve!: () => void;
  let reject!: (e: Error) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('AcademicYearFormModal', () => {
  it('keeps the dialog open with the error of a refused or failed request, and closes after a success', async () => {
    const onClose = vi.fn();
    const onSubmit = vi
      .fn()
      .mockRejectedValueOnce(new Error("Les dates chevauchent l'année scolaire « 2024-2025 »"))
      .mockRejectedValueOnce(new Error(''))
      .mockResolvedValueOnce(undefined);
    render(<AcademicYearFormModal isOpen onClose={onClose} onSubmit={onSubmit} schoolId="sch" />);
    const create = screen.getByRole('button', { name: 'Créer' });

    fireEvent.click(create);
    expect(await screen.findByRole('alert')).toHaveTextContent(
      "Les dates chevauchent l'année scolaire « 2024-2025 »",
    );
    fireEvent.click(create);
    await waitFor(() => expect(screen.getByRole('alert')).toHaveTextContent('Une erreur est survenue'));
    expect(onClose).not.toHaveBeenCalled();

    fireEvent.click(create);
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(onSubmit).toHaveBeenLastCalledWith(expect.objectContaining({ schoolId: 'sch', isCurrent: false }));
  });

  it('checks the dates before the name, and sends nothing on a failed rule', () => {
    const onSubmit = vi.fn();
    render(
      <AcademicYearFormModal
        isOpen
        onClose={vi.fn()}
        onSubmit={onSubmit}
        academicYear={{ ...year, name: '   ', endDate: year.startDate }}
        schoolId="sch"
      />,
    );
    expect(screen.getByRole('heading', { name: "Modifier l'année scolaire" })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    expect(screen.getByRole('alert')).toHaveTextContent(
      'La date de début doit être antérieure à la date de fin',
    );
    expect(onSubmit).not.toHaveBeenCalled();
  });

  it('ignores Escape and a second submission while one runs', async () => {
    const onClose = vi.fn();
    const pending = deferred();
    const onSubmit = vi.fn(() => pending.promise);
    render(<AcademicYearFormModal isOpen onClose={onClose} onSubmit={onSubmit} schoolId="sch" />);
    fireEvent.click(screen.getByRole('button', { name: 'Créer' }));
    fireEvent.submit(screen.getByRole('button', { name: 'Créer' }).closest('form')!);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    expect(onSubmit).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('button', { name: 'Annuler' })).toBeDisabled();
    await act(async () => pending.resolve());
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe('DeleteAcademicYearModal', () => {
  it.each([
    ['2024-2025', true],
    ['2024-2025 ', false],
    ['2024-2026', false],
  ])('typing %j enables the deletion: %s', (typed, enabled) => {
    render(<DeleteAcademicYearModal isOpen onClose={vi.fn()} onConfirm={vi.fn()} academicYear={year} />);
    fireEvent.change(screen.getByPlaceholderText('2024-2025'), { target: { value: typed } });
    expect(screen.getByRole('button', { name: /Supprimer définitivement/ }).hasAttribute('disabled')).toBe(
      !enabled,
    );
  });

  it('lists what goes with the year', () => {
    render(<DeleteAcademicYearModal isOpen onClose={vi.fn()} onConfirm={vi.fn()} academicYear={year} />);
    expect(screen.getByText('1 trimestre')).toBeInTheDocument();
    expect(screen.getByText('+ toutes les périodes associées')).toBeInTheDocument();
  });

  it('cannot be closed while deleting, and keeps a refusal on screen', async () => {
    const onClose = vi.fn();
    const pending = deferred();
    render(
      <DeleteAcademicYearModal
        isOpen
        onClose={onClose}
        onConfirm={() => pending.promise}
        academicYear={year}
      />,
    );
    fireEvent.change(screen.getByPlaceholderText('2024-2025'), { target: { value: '2024-2025' } });
    fireEvent.click(screen.getByRole('button', { name: /Supprimer définitivement/ }));
    expect(screen.getByRole('button', { name: 'Suppression...' })).toBeDisabled();
    fireEvent.keyDown(document, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: 'Fermer le modal' }));
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => pending.reject(new Error('Année scolaire introuvable')));
    expect(screen.getByRole('alert')).toHaveTextContent('Année scolaire introuvable');
    expect(onClose).not.toHaveBeenCalled();
  });
});

describe('PeriodFormModal', () => {
  const names = ['Premier Trimestre', 'Deuxième Trimestre', 'Troisième Trimestre'];
  const terms = names.map((name, i): Period => ({
    id: `t${i}`,
    name,
    startDate: `2025-0${i + 1}-01`,
    endDate: `2025-0${i + 1}-20`,
    subPeriods: [],
  }));

  it('proposes the free name and marks the used ones', () => {
    render(
      <PeriodFormModal
        isOpen
        onClose={vi.fn()}
        onSubmit={vi.fn()}
        type="term"
        academicYearId="ay"
        existingPeriods={terms.slice(0, 2)}
      />,
    );
    expect(screen.getByRole('heading', { name: 'Nouveau trimestre' })).toBeInTheDocument();
    expect(screen.getByRole('combobox')).toHaveValue('Troisième Trimestre');
    expect(screen.getByRole('option', { name: 'Premier Trimestre (déjà créé)' })).toBeDisabled();
  });

  it('with three terms, says so and refuses to submit', () => {
    render(
      <PeriodFormModal
        isOpen
        onClose={vi.fn()}
        onSubmit={vi.fn()}
        type="term"
        academicYearId="ay"
        existingPeriods={terms}
      />,
    );
    expect(
      screen.getByText('Tous les trimestres ont déjà été créés pour cette année scolaire.'),
    ).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Créer' }));
    expect(screen.getByRole('alert')).toHaveTextContent('Le nom est requis');
  });
});

describe('HolidayFormModal', () => {
  it('fills name and type from a suggestion and sends the holiday', async () => {
    const onSubmit = vi.fn().mockResolvedValue(undefined);
    render(
      <HolidayFormModal
        isOpen
        onClose={vi.fn()}
        onSubmit={onSubmit}
        academicYearId="ay"
        academicYearDates={year}
      />,
    );
    fireEvent.click(screen.getByRole('button', { name: "Jour de l'An" }));
    expect(screen.getByLabelText('Nom du congé')).toHaveValue("Jour de l'An");
    expect(screen.getByRole('button', { name: 'Jour férié' })).toHaveAttribute('aria-pressed', 'true');
    fireEvent.change(screen.getByLabelText(/Date de début/), { target: { value: '01/01/2025' } });
    expect(screen.getByLabelText(/Date de fin/)).toHaveValue('01/01/2025');
    fireEvent.click(screen.getByRole('button', { name: 'Créer' }));
    await waitFor(() =>
      expect(onSubmit).toHaveBeenCalledWith({
        name: "Jour de l'An",
        startDate: '2025-01-01',
        endDate: '2025-01-01',
        type: 'FERIE',
        isRecurrent: false,
        description: '',
        academicYearId: 'ay',
      }),
    );
  });
});

describe('ExamPeriodFormModal', () => {
  const term: Period = {
    id: 't1',
    name: 'Premier Trimestre',
    startDate: '2024-09-02',
    endDate: '2024-12-20',
    subPeriods: [
      { id: 'a', name: '1ère Période', order: 1, startDate: '2024-09-02', endDate: '2024-10-31' },
      { id: 'b', name: '2ème Période', order: 2, startDate: '2024-11-01', endDate: '2024-11-29' },
    ],
  };

  // The lists left on their empty entry reach the form's rules (the web view does not stop them).
  it.each([
    ['without a name', {}, 'Le nom est requis'],
    [
      'with a name and dates but no term',
      { name: 'Examen du 1er Trimestre', start: '02/12/2024', end: '06/12/2024' },
      'Veuillez sélectionner un trimestre',
    ],
  ])('refuses a term exam %s', (_label, fill: { name?: string; start?: string; end?: string }, text) => {
    const onSubmit = vi.fn();
    render(
      <ExamPeriodFormModal
        isOpen
        onClose={vi.fn()}
        onSubmit={onSubmit}
        academicYearId="ay"
        academicYearDates={year}
        terms={[term]}
      />,
    );
    if (fill.name)
      fireEvent.change(screen.getByLabelText("Nom de l'examen"), { target: { value: fill.name } });
    if (fill.start)
      fireEvent.change(screen.getByLabelText(/Date de début/), { target: { value: fill.start } });
    if (fill.end) fireEvent.change(screen.getByLabelText(/Date de fin/), { target: { value: fill.end } });
    fireEvent.click(screen.getByRole('button', { name: 'Créer' }));
    expect(screen.getByRole('alert')).toHaveTextContent(text);
    expect(onSubmit).not.toHaveBeenCalled();
  });

  it('dates a term exam after the last evaluation period and refuses an earlier start', () => {
    render(
      <ExamPeriodFormModal
        isOpen
        onClose={vi.fn()}
        onSubmit={vi.fn()}
        academicYearId="ay"
        academicYearDates={year}
        terms={[term]}
      />,
    );
    expect(screen.getByRole('button', { name: /Examen de Semestre/ })).toHaveAttribute(
      'title',
      'Aucun semestre défini',
    );
    fireEvent.change(screen.getByLabelText('Trimestre associé'), { target: { value: 't1' } });
    expect(screen.getByLabelText(/Date de début/)).toHaveValue('30/11/2024');
    expect(screen.getByLabelText(/Date de fin/)).toHaveValue('20/12/2024');
    expect(
      screen.getByText("L'examen doit commencer après la « 2ème Période » (29/11/2024)"),
    ).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText("Nom de l'examen"), {
      target: { value: 'Examen du 1er Trimestre' },
    });
    fireEvent.change(screen.getByLabelText(/Date de début/), { target: { value: '29/11/2024' } });
    fireEvent.click(screen.getByRole('button', { name: 'Créer' }));
    expect(screen.getByRole('alert')).toHaveTextContent(
      "L'examen doit commencer après la fin de la dernière période d'évaluation « 2ème Période » (29/11/2024)",
    );
  });
});
