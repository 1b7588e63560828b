import { fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { AcademicYear, ExamPeriod, Holiday, Period } from '../types/calendar';
import { AcademicYearCard } from './AcademicYearCard';
import { ExamPeriodCard } from './ExamPeriodCard';
import { holidayMenuPosition, HolidayRow } from './HolidayRow';
import { PeriodCard } from './PeriodCard';

vi.stubEnv('TZ', 'Africa/Kinshasa');

const term: Period = {
  id: 't1',
  name: 'Premier Trimestre',
  startDate: '2024-09-02T00:00:00.000Z',
  endDate: '2024-12-20T00:00:00.000Z',
  subPeriods: [
    { id: 'a', name: '1ère Période', order: 1, startDate: '2024-09-02', endDate: '2024-10-25' },
    { id: 'b', name: '2ème Période', order: 2, startDate: '2024-10-28', endDate: '2024-12-06' },
    { id: 'c', name: '3ème Période', order: 3, startDate: null, endDate: null },
  ],
};
const year: AcademicYear = {
  id: 'ay',
  name: '2024-2025',
  schoolId: 's',
  startDate: '2024-09-02',
  endDate: '2025-07-02',
  isCurrent: true,
  terms: [term],
  semesters: [],
  holidays: [],
  examPeriods: [],
};
const noop = () => {};

beforeEach(() => vi.useFakeTimers({ toFake: ['Date'] }));
afterEach(() => vi.useRealTimers());

describe('PeriodCard and the year card through a term', () => {
  it.each([
    ['the day before', new Date(2024, 8, 1, 18), 'À venir', null],
    ['the first day', new Date(2024, 8, 2, 9), 'En cours', 'Premier Trimestre'],
    ['the last day', new Date(2024, 11, 20, 21), 'En cours', 'Premier Trimestre'],
    ['the next day', new Date(2024, 11, 21, 8), 'Terminée', null],
  ])('on %s the term reads %j', (_label, now, status, inProgress) => {
    vi.setSystemTime(now);
    const { unmount } = render(
      <PeriodCard period={term} type="term" onEdit={noop} onDelete={noop} onEditSubPeriod={noop} />,
    );
    expect(screen.getByText(status)).toBeInTheDocument();
    unmount();
    render(
      <AcademicYearCard
        academicYear={year}
        isSelected={false}
        onSelect={noop}
        onEdit={noop}
        onDelete={noop}
      />,
    );
    if (inProgress) expect(screen.getByText(inProgress)).toBeInTheDocument();
    else expect(screen.queryByText(/Période en cours/)).toBeNull();
  });

  it('counts the configured sub-periods and offers the missing dates', () => {
    vi.setSystemTime(new Date(2024, 8, 2, 9));
    const onEditSubPeriod = vi.fn();
    render(
      <PeriodCard
        period={term}
        type="term"
        onEdit={noop}
        onDelete={noop}
        onEditSubPeriod={onEditSubPeriod}
      />,
    );
    expect(screen.getByText('2/3 configurées')).toHaveClass('text-amber-600');
    // First day, 9 a.m.: whole days left until the last day's start.
    expect(screen.getByText('• 108j restants')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: /3ème Période.*Définir les dates/ }));
    expect(onEditSubPeriod).toHaveBeenCalledWith(term.subPeriods[2]);
  });
});

describe('AcademicYearCard', () => {
  it('offers "Définir comme courante" only for a year that is not current, and the menu does not select', () => {
    vi.setSystemTime(new Date(2024, 9, 1));
    const onSelect = vi.fn();
    const onSetCurrent = vi.fn();
    const { rerender } = render(
      <AcademicYearCard
        academicYear={year}
        isSelected={false}
        onSelect={onSelect}
        onEdit={noop}
        onDelete={noop}
        onSetCurrent={onSetCurrent}
      />,
    );
    fireEvent.click(screen.getByRole('button', { name: "Menu d'actions" }));
    expect(screen.getAllByRole('menuitem').map((m) => m.textContent)).toEqual(['Modifier', 'Supprimer']);
    expect(onSelect).not.toHaveBeenCalled();

    rerender(
      <AcademicYearCard
        academicYear={{ ...year, isCurrent: false }}
        isSelected={false}
        onSelect={onSelect}
        onEdit={noop}
        onDelete={noop}
        onSetCurrent={onSetCurrent}
      />,
    );
    fireEvent.click(screen.getByRole('menuitem', { name: 'Définir comme courante' }));
    expect(onSetCurrent).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('menu')).toBeNull();
    expect(onSelect).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('2024-2025'));
    expect(onSelect).toHaveBeenCalledTimes(1);
  });

  it('shows the year length and its counts', () => {
    vi.setSystemTime(new Date(2024, 9, 1));
    render(<AcademicYearCard academicYear={year} isSelected onSelect={noop} onEdit={noop} onDelete={noop} />);
    const days = screen.getByText('Jours').parentElement!;
    expect(within(days).getByText('304')).toBeInTheDocument();
    expect(screen.getByText('Courante')).toBeInTheDocument();
  });
});

describe('HolidayRow', () => {
  const holiday = (startDate: string, endDate: string, extra: Partial<Holiday> = {}): Holiday => ({
    id: 'h',
    name: 'Congé',
    startDate,
    endDate,
    type: 'VACANCES',
    ...extra,
  });
  it.each([
    [holiday('2025-01-01', '2025-01-01', { type: 'FERIE' }), 'Jour férié', '1 janvier 2025'],
    [holiday('2025-04-14T00:00:00.000Z', '2025-04-18T00:00:00.000Z'), 'Vacances', '14 avr. → 18 avr. (5j)'],
  ])('shows %#', (h, label, dates) => {
    render(<HolidayRow holiday={h} onEdit={noop} onDelete={noop} />);
    expect(screen.getByText(label)).toBeInTheDocument();
    expect(screen.getByText(dates, { exact: false })).toBeInTheDocument();
  });

  it('opens its menu on the document body and closes on a second click', () => {
    const onDelete = vi.fn();
    const { container } = render(
      <HolidayRow holiday={holiday('2025-01-01', '2025-01-01')} onEdit={noop} onDelete={onDelete} />,
    );
    const button = screen.getByRole('button', { name: "Menu d'actions" });
    fireEvent.click(button);
    const menu = screen.getByRole('menu');
    expect(container.contains(menu)).toBe(false);
    fireEvent.click(button);
    expect(screen.queryByRole('menu')).toBeNull();
    fireEvent.click(button);
    fireEvent.click(screen.getByRole('menuitem', { name: 'Supprimer' }));
    expect(onDelete).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['below, right edges aligned', { top: 100, bottom: 130, left: 400, right: 430 }, { top: 134, left: 302 }],
    [
      'above when less than 84 px remain below',
      { top: 700, bottom: 730, left: 400, right: 430 },
      { top: 620, left: 302 },
    ],
    [
      'from the left edge near the window start',
      { top: 100, bottom: 130, left: 20, right: 50 },
      { top: 134, left: 20 },
    ],
    [
      'kept 8 px inside on the right',
      { top: 100, bottom: 130, left: 990, right: 1200 },
      { top: 134, left: 864 },
    ],
  ])('places its menu %s', (_label, rect, position) => {
    expect(holidayMenuPosition(rect, { width: 1000, height: 800 })).toEqual(position);
  });
});

describe('ExamPeriodCard', () => {
  const exam = (extra: Partial<ExamPeriod>): ExamPeriod => ({
    id: 'e',
    name: 'Session de juin',
    startDate: '2025-06-10',
    endDate: '2025-06-14',
    type: 'NATIONAL',
    ...extra,
  });
  it.each([
    [{ type: 'TRIMESTER' }, 'Examen Trimestre', null],
    [{ type: 'SEMESTER' }, 'Examen Semestre', null],
    [{ nationalExamType: null }, 'Examen National', null],
    [{ nationalExamType: 'EXETAT' }, 'EXETAT', 'Fin du cycle terminal (1ère année terminale)'],
    [{ type: 'AUTRE' }, 'Examen', null],
  ])('%j has the badge %j', (extra, badge, description) => {
    vi.setSystemTime(new Date(2025, 0, 1));
    render(<ExamPeriodCard examPeriod={exam(extra)} onEdit={noop} onDelete={noop} />);
    expect(screen.getByText(badge)).toBeInTheDocument();
    if (description) expect(screen.getByText(description)).toBeInTheDocument();
    else expect(screen.queryByText(/Fin du cycle/)).toBeNull();
  });

  it.each([
    [new Date(2025, 5, 7), 'À venir', '• dans 3j'],
    [new Date(2025, 5, 14, 22), 'En cours', '• 0j restants'],
    [new Date(2025, 5, 15, 1), 'Terminé', null],
  ])('on %s reads %j', (now, status, detail) => {
    vi.setSystemTime(now);
    render(<ExamPeriodCard examPeriod={exam({})} onEdit={noop} onDelete={noop} />);
    expect(screen.getByText(status)).toBeInTheDocument();
    if (detail) expect(screen.getByText(detail)).toBeInTheDocument();
  });
});
