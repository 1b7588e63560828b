import { fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { EMPTY_ATTENDANCE_STATS, type AttendanceStats, type HeatmapDay } from '../types/attendance';
import { AttendanceDashboard } from './AttendanceDashboard';
import { AttendanceHeatmap, type AttendanceHeatmapProps } from './AttendanceHeatmap';
import { buildMonthCells, computePopoverPosition, shiftMonth } from './calendarModel';

const byClass = (n: number) =>
  Array.from({ length: n }, (_, i) => ({
    classId: `c${i}`,
    totalSessions: 10,
    presentCount: 9,
    absentCount: i,
    lateCount: 0,
    attendanceRate: [95, 84, 70, 69, 100, 90, 50, 50][i],
  }));

const stats: AttendanceStats = {
  ...EMPTY_ATTENDANCE_STATS,
  attendanceRate: 91.5,
  byClass: byClass(8),
  topAbsentStudents: [
    { studentId: 's1', absentCount: 3, lateCount: 1, totalSessions: 20 },
    { studentId: 'ghost', absentCount: 2, lateCount: 0, totalSessions: 0 },
  ],
  teacherStats: [
    { teacherId: 't1', totalRecords: 12, presentCount: 10, absentCount: 2, presenceRate: 83.3 },
    { teacherId: 't2', totalRecords: 12, presentCount: 12, absentCount: 0, presenceRate: 100 },
  ],
};

describe('AttendanceDashboard', () => {
  const labels = new Map([['c0', '7ème A']]);
  const names = new Map([['s1', 'Grâce Kabila']]);

  it('lists six classes, five students, teacher presence and leads to the tabs', async () => {
    const onNavigate = vi.fn();
    render(
      <AttendanceDashboard stats={stats} classLabels={labels} studentNames={names} onNavigate={onNavigate} />,
    );
    const classes = within(screen.getByRole('list', { name: 'Présence par classe' })).getAllByRole(
      'listitem',
    );
    expect(classes).toHaveLength(6);
    expect(classes[0]).toHaveTextContent('7ème A');
    expect(classes[1]).toHaveTextContent('c1');
    const bars = screen.getAllByTestId('class-rate-bar');
    expect(bars.map((bar) => bar.dataset.color)).toEqual([
      'green',
      'orange',
      'orange',
      'red',
      'green',
      'yellow',
    ]);
    expect(bars[1]).toHaveStyle({ width: '84%' });
    expect(classes[0]).toHaveTextContent('0 absent');
    expect(classes[1]).toHaveTextContent('1 absent');
    expect(classes[2]).toHaveTextContent('2 absents');

    const watched = within(screen.getByRole('list', { name: 'Élèves à surveiller' })).getAllByRole(
      'listitem',
    );
    expect(watched[0]).toHaveTextContent('Grâce Kabila');
    expect(watched[0]).toHaveTextContent('3 abs.');
    expect(watched[0]).toHaveTextContent('85%');
    expect(watched[1]).toHaveTextContent('ghost');
    expect(watched[1]).toHaveTextContent('0%');

    expect(screen.getByTestId('teacher-Présents')).toHaveTextContent('22');
    expect(screen.getByTestId('teacher-Cours non couverts')).toHaveTextContent('0');
    expect(screen.getByTestId('teacher-Cours non couverts')).toHaveClass('text-green-600');

    await userEvent.click(screen.getByRole('button', { name: "Faire l'appel" }));
    await userEvent.click(screen.getByRole('button', { name: 'Voir le calendrier' }));
    expect(onNavigate.mock.calls).toEqual([['attendance'], ['heatmap']]);
  });

  it('reaches every class of the school through "Voir tout", and back to six through "Réduire"', async () => {
    render(
      <AttendanceDashboard stats={stats} classLabels={labels} studentNames={names} onNavigate={() => {}} />,
    );
    const rows = () =>
      within(screen.getByRole('list', { name: 'Présence par classe' })).getAllByRole('listitem');
    expect(rows()).toHaveLength(6);
    await userEvent.click(screen.getByRole('button', { name: 'Voir tout' }));
    expect(rows()).toHaveLength(8);
    expect(rows()[7]).toHaveTextContent('c7');
    await userEvent.click(screen.getByRole('button', { name: 'Réduire' }));
    expect(rows()).toHaveLength(6);
  });

  it('shows the empty statistics without class rows or teacher card', () => {
    render(
      <AttendanceDashboard
        stats={EMPTY_ATTENDANCE_STATS}
        classLabels={new Map()}
        studentNames={new Map()}
        onNavigate={() => {}}
      />,
    );
    expect(screen.getByText('Aucun élève à risque')).toBeInTheDocument();
    expect(screen.queryByText('Présence Enseignants')).toBeNull();
    expect(
      within(screen.getByRole('list', { name: 'Présence par classe' })).queryAllByRole('listitem'),
    ).toHaveLength(0);
  });

  it('shows three alerts until expanded, critical ones in red', async () => {
    const alerts = ['CRITICAL', 'WARNING', 'WARNING', 'WARNING'].map((severity, i) => ({
      id: `a${i}`,
      severity: severity as 'CRITICAL' | 'WARNING',
      title: `Alerte ${i}`,
      description: 'd',
    }));
    render(
      <AttendanceDashboard
        stats={stats}
        classLabels={new Map()}
        studentNames={new Map()}
        alerts={alerts}
        onNavigate={() => {}}
      />,
    );
    expect(screen.getByText('Alertes (4)')).toBeInTheDocument();
    // The alerts and the chart's earlier days are samples, and say so.
    expect(screen.getAllByRole('note').map((note) => note.textContent)).toEqual([
      "Données de démonstration — rien n'est enregistré",
      "Données de démonstration — rien n'est enregistré",
    ]);
    expect(screen.queryByText('Alerte 3')).toBeNull();
    expect(screen.getByText('Alerte 0').closest('li')).toHaveClass('bg-red-50');
    // The first "Voir tout" is the alerts box's; the classes card has its own.
    await userEvent.click(screen.getAllByRole('button', { name: 'Voir tout' })[0]);
    expect(screen.getByText('Alerte 3')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Réduire' })).toBeInTheDocument();
  });
});

describe('calendar model', () => {
  it.each([
    // June 2025 starts on a Sunday: six blank cells first.
    [6, 2025, 6, 36 + 6],
    // February 2021: non-leap, starts on a Monday, exactly four rows.
    [2, 2021, 0, 28],
    [2, 2024, 3, 35],
  ])('month %d/%d has %d leading blanks and %d cells', (month, year, lead, cells) => {
    const grid = buildMonthCells(month, year);
    expect(grid.findIndex((cell) => cell.day === 1)).toBe(lead);
    expect(grid).toHaveLength(cells);
    expect(grid.length % 7).toBe(0);
  });

  it('keys each day by its own date and marks weekends', () => {
    const grid = buildMonthCells(3, 2025);
    const day15 = grid.find((cell) => cell.day === 15);
    expect(day15).toMatchObject({ dateKey: '2025-03-15', weekend: true });
    expect(grid.find((cell) => cell.day === 17)?.weekend).toBe(false);
  });

  it('wraps months across years', () => {
    expect(shiftMonth(1, 2025, -1)).toEqual({ month: 12, year: 2024 });
    expect(shiftMonth(12, 2024, 1)).toEqual({ month: 1, year: 2025 });
    expect(shiftMonth(5, 2025, 1)).toEqual({ month: 6, year: 2025 });
  });

  const viewport = { width: 1000, height: 800 };
  const rect = (left: number, top: number) => ({ left, top, right: left + 60, bottom: top + 60, width: 60 });

  it.each([
    ['below a cell with room', rect(300, 100), 200, { left: 190, top: 168 }],
    ['kept inside the left edge', rect(0, 100), 200, { left: 12, top: 168 }],
    ['kept 12 px inside the right edge', rect(950, 100), 200, { left: 708, top: 168 }],
    ['above a bottom cell', rect(300, 700), 200, { left: 190, top: 492 }],
    ['never above the top margin', rect(300, 20), 900, { left: 190, top: 12 }],
  ])('popover %s', (_name, cell, height, expected) => {
    expect(computePopoverPosition(cell, height, viewport)).toEqual(expected);
  });
});

describe('AttendanceHeatmap', () => {
  const days: HeatmapDay[] = [
    {
      date: '2025-03-15T00:00:00.000Z',
      totalStudents: 40,
      presentCount: 38,
      absentCount: 2,
      attendanceRate: 95,
    },
    { date: '2025-03-17', totalStudents: 40, presentCount: 23, absentCount: 17, attendanceRate: 59 },
  ];

  function renderHeatmap(props: Partial<AttendanceHeatmapProps> = {}) {
    const all: AttendanceHeatmapProps = {
      days,
      classes: [{ id: 'c1', name: '7ème A' }],
      selectedClassId: null,
      onClassChange: vi.fn(),
      month: 3,
      year: 2025,
      onMonthChange: vi.fn(),
      onDayClick: vi.fn(),
      ...props,
    };
    return { ...render(<AttendanceHeatmap {...all} />), props: all };
  }
  const cell = (key: string) => document.querySelector(`[data-date="${key}"]`) as HTMLElement;

  it('colours days with data by their band and dims weekends without data', () => {
    renderHeatmap();
    expect(screen.getByText('Mars 2025')).toBeInTheDocument();
    expect(cell('2025-03-15')).toHaveClass('bg-emerald-100');
    expect(cell('2025-03-15')).toHaveTextContent('95%');
    expect(cell('2025-03-17')).toHaveClass('bg-red-200');
    expect(cell('2025-03-16')).toHaveClass('opacity-60');
    expect(cell('2025-03-18')).not.toHaveClass('opacity-60');
    expect(screen.getAllByTestId('legend-swatch')[0]).toHaveClass('bg-red-200');
  });

  it('moves between months and filters by class', async () => {
    const { props, rerender } = renderHeatmap({ month: 1, year: 2025 });
    await userEvent.click(screen.getByRole('button', { name: 'Mois précédent' }));
    expect(props.onMonthChange).toHaveBeenLastCalledWith(12, 2024);
    expect(screen.getByText('Décembre 2024')).toBeInTheDocument();
    rerender(<AttendanceHeatmap {...props} month={5} year={2025} />);
    expect(screen.getByText('Mai 2025')).toBeInTheDocument();
    await userEvent.selectOptions(screen.getByLabelText('Classe'), 'c1');
    expect(props.onClassChange).toHaveBeenLastCalledWith('c1');
    await userEvent.selectOptions(screen.getByLabelText('Classe'), '');
    expect(props.onClassChange).toHaveBeenLastCalledWith(null);
  });

  it('opens one popover per day pressed and closes it by Escape', async () => {
    const { props } = renderHeatmap();
    await userEvent.click(cell('2025-03-15'));
    expect(props.onDayClick).toHaveBeenCalledWith('2025-03-15', days[0]);
    const popover = screen.getByRole('dialog', { name: 'Samedi 15 Mars 2025' });
    expect(within(popover).getByText('Taux de présence')).toBeInTheDocument();
    expect(within(popover).getByText('38')).toBeInTheDocument();
    await userEvent.click(cell('2025-03-18'));
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
    expect(screen.getByText('Aucune donnée pour cette date')).toBeInTheDocument();
    expect(props.onDayClick).toHaveBeenLastCalledWith('2025-03-18', null);
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('hides the class filter without classes', () => {
    renderHeatmap({ classes: [] });
    expect(screen.queryByLabelText('Classe')).toBeNull();
  });
});
