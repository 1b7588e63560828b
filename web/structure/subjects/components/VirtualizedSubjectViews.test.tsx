import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { Subject } from '../../types/classes';
import { VirtualizedSubjectGrid, VirtualizedSubjectList } from './VirtualizedSubjectViews';

function subjects(n: number): Subject[] {
  return Array.from({ length: n }, (_, i) => ({
    id: `sub-${i}`,
    name: `Matière ${i}`,
    code: `M${i}`,
    type: 'OBLIGATOIRE',
    category: i === 0 ? null : 'SCIENCES',
    cycles: ['PRIMAIRE'],
    niveaux: [],
    isActive: true,
    ...(i === 1 ? { defaultCoefficient: 3, defaultHoursPerWeek: 5, isEPSTStandard: true } : {}),
  }));
}

function props(n: number) {
  return {
    subjects: subjects(n),
    selectedIds: [],
    sectionCount: 0,
    sectionLabel: (id: string) => id,
    hasMore: true,
    loadingMore: false,
    onNearEnd: vi.fn(),
    onToggle: vi.fn(),
    onEdit: vi.fn(),
    onAssign: vi.fn(),
    onDelete: vi.fn(),
  };
}

describe('virtualised subject views', () => {
  it('the list shows its header, defaults for missing figures and the three actions', () => {
    const p = props(60);
    render(<VirtualizedSubjectList {...p} />);
    const [header] = screen.getAllByRole('row');
    for (const column of ['Matière', 'Type', 'Catégorie', 'Coef.', 'H/Sem', 'EPST', 'Actions'])
      expect(within(header).getByText(column)).toBeInTheDocument();
    const rows = screen.getAllByTestId('subject-row');
    expect(rows.length).toBeLessThan(60); // only the visible part is drawn
    expect(within(rows[0]).getAllByText('-')).toHaveLength(2); // no category, not EPST
    expect(within(rows[0]).getByText('1')).toBeInTheDocument();
    expect(within(rows[0]).getByText('2h')).toBeInTheDocument();
    expect(within(rows[1]).getByText('3')).toBeInTheDocument();
    expect(within(rows[1]).getByText('5h')).toBeInTheDocument();
    expect(within(rows[1]).getByLabelText('EPST')).toBeInTheDocument();
    fireEvent.click(within(rows[1]).getByTitle('Assigner enseignants'));
    expect(p.onAssign).toHaveBeenCalledWith(p.subjects[1]);
    fireEvent.click(within(rows[1]).getByTitle('Supprimer'));
    expect(p.onDelete).toHaveBeenCalledWith(p.subjects[1]);
  });

  it('the grid draws cards and a spinner while a page loads', () => {
    render(<VirtualizedSubjectGrid {...props(51)} loadingMore />);
    expect(screen.getByTestId('virtualized-subject-grid')).toBeInTheDocument();
    expect(screen.getAllByText(/^Matière \d+$/).length).toBeGreaterThan(0);
    expect(screen.getByRole('status', { name: 'Chargement' })).toBeInTheDocument();
  });

  it('the grid lays out four columns of 1200 px until its width is measured', () => {
    render(<VirtualizedSubjectGrid {...props(51)} />);
    const cells = ['Matière 0', 'Matière 3', 'Matière 4'].map(
      (name) => screen.getByText(name).closest('[data-testid="subject-card"]')!.parentElement!,
    );
    // (1200 − 3 × 16) / 4 = 288 per column, each card inset by 8 on every side
    expect(cells.map((c) => [c.style.left, c.style.top, c.style.width])).toEqual([
      ['8px', '8px', '272px'],
      ['872px', '8px', '272px'],
      ['8px', '304px', '272px'],
    ]);
  });

  it.each([
    ['grid', VirtualizedSubjectGrid],
    ['list', VirtualizedSubjectList],
  ])('the %s opens on the subject the user had reached in the plain view, and is put in sight', (_, View) => {
    const intoView = vi.fn();
    Element.prototype.scrollIntoView = intoView;
    render(<View {...props(120)} startAt={() => 80} />);
    const names = screen.getAllByText(/^Matière \d+$/).map((n) => n.textContent);
    expect(names).toContain('Matière 80');
    expect(names).not.toContain('Matière 0');
    expect(intoView).toHaveBeenCalledTimes(1);
  });
});
