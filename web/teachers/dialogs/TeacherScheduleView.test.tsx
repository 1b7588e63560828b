import { fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  courseHours,
  slotTypeLegendLabel,
  weekDates,
  type TeacherSchedule,
  type TeacherScheduleSlot,
} from './schedule/scheduleModel';
import { TeacherScheduleView } from './TeacherScheduleView';
import { teacherRecord } from './testTeacher';

const slot = (fields: Partial<TeacherScheduleSlot>): TeacherScheduleSlot => ({
  id: `s-${Math.random()}`,
  dayOfWeek: 0,
  startTime: '07:30',
  endTime: '08:20',
  type: 'COURS',
  ...fields,
});

const schedule = (fields: Partial<TeacherSchedule> = {}): TeacherSchedule => ({
  teacherId: 't-1',
  academicYearId: 'ay',
  weekStart: new Date(),
  weekEnd: new Date(),
  slots: [],
  totalHoursPerWeek: 18,
  maxHoursContractual: 24,
  hoursRemaining: 6,
  conflicts: [],
  ...fields,
});

const ymd = (d: Date) =>
  `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

describe('schedule model', () => {
  it.each([
    ['a Wednesday', new Date(2026, 0, 7), 0, '2026-01-05', '2026-01-10'],
    ['a Monday', new Date(2026, 0, 5), 0, '2026-01-05', '2026-01-10'],
    ['a Sunday shows the coming week', new Date(2026, 0, 11), 0, '2026-01-12', '2026-01-17'],
    ['next week across a month end', new Date(2026, 0, 28), 1, '2026-02-02', '2026-02-07'],
    ['the previous week', new Date(2026, 0, 7), -1, '2025-12-29', '2026-01-03'],
  ])('%s', (_name, today, offset, monday, saturday) => {
    const dates = weekDates(today, offset);
    expect(dates).toHaveLength(6);
    expect(ymd(dates[0])).toBe(monday);
    expect(ymd(dates[5])).toBe(saturday);
  });

  it('counts whole course hours per day, minutes ignored, other types left out', () => {
    const slots = [
      slot({ startTime: '07:30', endTime: '08:20' }),
      slot({ startTime: '08:00', endTime: '10:00' }),
      slot({ startTime: '09:30', endTime: '10:20', type: 'REUNION' }),
      slot({ dayOfWeek: 1, startTime: '14:00', endTime: '14:50' }),
    ];
    expect(courseHours(slots, 0)).toBe(3);
    expect(courseHours(slots, 1)).toBe(0);
    expect(courseHours([], 0)).toBe(0);
  });

  it.each([
    ['COURS', 'Cours'],
    ['EVENEMENT', 'Evenement'],
    ['HORS_CADRE_X', 'Hors cadre_x'],
  ])('legend label of %s', (type, label) => expect(slotTypeLegendLabel(type)).toBe(label));
});

describe('TeacherScheduleView', () => {
  afterEach(() => vi.useRealTimers());

  it('draws an empty week with the lunch row and no conflict box', () => {
    render(<TeacherScheduleView teacher={teacherRecord()} schedule={schedule()} />);
    expect(screen.getByText('Emploi du temps - Kabila Mutombo Jean')).toBeInTheDocument();
    expect(screen.getAllByText('Pause')).toHaveLength(6);
    for (let d = 0; d < 6; d += 1) expect(screen.getByTestId(`course-hours-${d}`)).toHaveTextContent('0h');
    expect(screen.queryByText(/Conflits détectés/)).not.toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Imprimer' })).not.toBeInTheDocument();
    expect(screen.getByText('Légende:').parentElement).toHaveTextContent('Cours');
  });

  it('places slots by exact start, the first of two only, and colours unknown types as courses', () => {
    const slots = [
      slot({ subjectName: 'Mathématiques', className: '1ERE_SEC', salleName: 'Salle 4' }),
      slot({ subjectName: 'Doublon' }),
      slot({ startTime: '08:00', endTime: '09:00', subjectName: 'Hors grille' }),
      slot({
        dayOfWeek: 1,
        startTime: '08:30',
        type: 'REUNION',
        title: 'Conseil',
        description: 'Salle des profs',
      }),
      slot({ dayOfWeek: 2, startTime: '09:30', type: 'AUTRE', title: 'Inconnu' }),
    ];
    render(<TeacherScheduleView teacher={teacherRecord()} schedule={schedule({ slots })} />);
    expect(screen.getByText('Mathématiques')).toBeInTheDocument();
    expect(screen.getByText('Salle 4')).toBeInTheDocument();
    expect(screen.queryByText('Doublon')).not.toBeInTheDocument();
    expect(screen.queryByText('Hors grille')).not.toBeInTheDocument();
    // Every course of the day counts, drawn or not.
    expect(screen.getByTestId('course-hours-0')).toHaveTextContent('3h');
    expect(screen.getByTestId('course-hours-1')).toHaveTextContent('0h');
    expect(screen.getByText('Conseil').closest('button')!.className).toContain('bg-orange-50');
    expect(screen.getByText('Inconnu').closest('button')!.className).toContain('bg-blue-50');
  });

  it('shows slot details and closes them', () => {
    const slots = [
      slot({
        dayOfWeek: 3,
        startTime: '10:30',
        endTime: '11:20',
        subjectName: 'Physique',
        className: '2EME_SEC',
        salleName: 'Labo',
      }),
    ];
    render(<TeacherScheduleView teacher={teacherRecord()} schedule={schedule({ slots })} />);
    fireEvent.click(screen.getByText('Physique'));
    const details = screen.getByRole('dialog', { name: 'Détails du créneau' });
    expect(within(details).getByText('Matière')).toBeInTheDocument();
    expect(within(details).getByText('2EME_SEC')).toBeInTheDocument();
    expect(within(details).getByText('Jeudi 10:30 - 11:20')).toBeInTheDocument();
    expect(within(details).getByText('Labo')).toBeInTheDocument();
    fireEvent.click(within(details).getByRole('button', { name: 'Fermer' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('summarises hours and lists conflicts by severity', () => {
    render(
      <TeacherScheduleView
        teacher={teacherRecord()}
        schedule={schedule({
          hoursRemaining: -2,
          conflicts: [
            { id: 'c1', severity: 'ERROR', description: 'Deux cours à 08:30' },
            { id: 'c2', severity: 'WARNING', description: 'Salle partagée' },
          ],
        })}
      />,
    );
    expect(screen.getByTestId('schedule-summary')).toHaveTextContent('Total: 18h/sem');
    expect(screen.getByTestId('hours-remaining')).toHaveTextContent('-2h');
    expect(screen.getByTestId('hours-remaining').className).toContain('text-orange-600');
    expect(screen.getByText('2 conflit(s)')).toBeInTheDocument();
    expect(screen.getByText('Conflits détectés (2)')).toBeInTheDocument();
    expect(screen.getByText('Erreur')).toBeInTheDocument();
    expect(screen.getByText('Attention')).toBeInTheDocument();
  });

  it('moves between weeks and back to the current week', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date(2026, 0, 11, 12, 0));
    render(<TeacherScheduleView teacher={teacherRecord()} schedule={schedule()} />);
    expect(screen.getByText('Semaine du 12 janv. au 17 janv.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Semaine suivante' }));
    expect(screen.getByText('Semaine du 19 janv. au 24 janv.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: "Aujourd'hui" }));
    fireEvent.click(screen.getByRole('button', { name: 'Semaine précédente' }));
    expect(screen.getByText('Semaine du 5 janv. au 10 janv.')).toBeInTheDocument();
  });

  it('shows one day with its type badge, the lunch band and empty periods', () => {
    const slots = [
      slot({ dayOfWeek: 2, startTime: '14:00', endTime: '14:50', type: 'EXAMEN', title: 'Examen final' }),
    ];
    render(<TeacherScheduleView teacher={teacherRecord()} schedule={schedule({ slots })} />);
    fireEvent.click(screen.getByRole('button', { name: 'Jour' }));
    expect(screen.getByRole('tab', { selected: true })).toHaveTextContent('Lundi');
    expect(screen.getAllByTestId('empty-period')).toHaveLength(8);
    fireEvent.click(screen.getByRole('tab', { name: /Mercredi/ }));
    expect(screen.getByText('Pause déjeuner')).toBeInTheDocument();
    expect(screen.getByText('Examen final').closest('button')).toHaveTextContent('EXAMEN');
    expect(screen.getAllByTestId('empty-period')).toHaveLength(7);
  });

  it('offers print and export only when given', () => {
    const onPrint = vi.fn();
    const onExport = vi.fn();
    render(
      <TeacherScheduleView
        teacher={teacherRecord()}
        schedule={schedule()}
        onPrint={onPrint}
        onExport={onExport}
      />,
    );
    fireEvent.click(screen.getByRole('button', { name: 'Imprimer' }));
    fireEvent.click(screen.getByRole('button', { name: 'Exporter en PDF' }));
    expect(onPrint).toHaveBeenCalledTimes(1);
    expect(onExport).toHaveBeenCalledWith('pdf');
  });
});
