import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import type { ExistingMark } from '../types/attendance';
import { RollCallSheet, type RollCallSheetProps } from './RollCallSheet';
import type { RollCallStudent } from './rollCallModel';

const students: RollCallStudent[] = [
  { id: 's1', name: 'Grâce Mwamba Kabila', matricule: 'EL001' },
  { id: 's2', name: 'Jean Ilunga', matricule: 'EL002', photoUrl: 'https://cdn.test/jean.jpg' },
  { id: 's3', name: 'Amani Tshala', matricule: 'EL003' },
];

function renderSheet(props: Partial<RollCallSheetProps> = {}) {
  const onSave = vi.fn<RollCallSheetProps['onSave']>().mockResolvedValue(undefined);
  const onFinish = vi.fn<NonNullable<RollCallSheetProps['onFinish']>>().mockResolvedValue(undefined);
  const onLock = vi.fn<NonNullable<RollCallSheetProps['onLock']>>().mockResolvedValue(undefined);
  const all: RollCallSheetProps = {
    classId: 'c1',
    className: '7ème A',
    date: '2025-03-10',
    students,
    existingMarks: null,
    onSave,
    onFinish,
    onLock,
    ...props,
  };
  const view = render(<RollCallSheet {...all} />);
  return { ...view, onSave: all.onSave as typeof onSave, onFinish, onLock, props: all };
}

const row = (id: string) => screen.getByTestId(`roll-row-${id}`);
const press = (id: string, label: string) =>
  userEvent.click(within(row(id)).getByRole('button', { name: label }));
const counter = (label: string) => screen.getByTestId(`counter-${label}`);
const saveButton = () => screen.getByRole('button', { name: 'Sauvegarder' });

describe('RollCallSheet', () => {
  it('starts from the day marks, everyone else present, and counts them', () => {
    const marks: ExistingMark[] = [
      { studentId: 's1', status: 'LATE', arrivalTime: '08:15' },
      { studentId: 's3', status: 'INFIRMARY', arrivalTime: null },
    ];
    renderSheet({ existingMarks: marks });
    expect(screen.getByText('Pointage - 7ème A')).toBeInTheDocument();
    expect(screen.getByText('lundi 10 mars')).toBeInTheDocument();
    expect(within(row('s1')).getByText('Arrivé à 08:15')).toBeInTheDocument();
    expect(within(row('s2')).getByRole('button', { name: 'Présent' })).toHaveAttribute(
      'aria-pressed',
      'true',
    );
    // A service-only status selects no button and counts in the total only.
    expect(within(row('s3')).queryByRole('button', { pressed: true })).toBeNull();
    expect(counter('Présents')).toHaveTextContent('1');
    expect(counter('Présents')).toHaveTextContent('33%');
    expect(screen.getByTestId('rate-tile')).toHaveTextContent('67%');
    expect(screen.getByTestId('rate-tile')).toHaveAttribute('data-tone', 'red');
    expect(saveButton()).toBeDisabled();
  });

  it('a class without students counts 0 everywhere and cannot be saved', () => {
    renderSheet({ students: [] });
    expect(screen.getByTestId('rate-tile')).toHaveTextContent('0%');
    for (const label of ['Présents', 'Absents', 'Retards', 'Excusés'])
      expect(counter(label)).toHaveTextContent('0%');
    expect(saveButton()).toBeDisabled();
  });

  it('marks a late student, stores an empty arrival time and saves only changed entries', async () => {
    const { onSave } = renderSheet();
    await press('s1', 'Retard');
    const field = within(row('s1')).getByLabelText("Heure d'arrivée de Grâce Mwamba Kabila");
    expect(field).toHaveFocus();
    fireEvent.blur(field);
    await press('s2', 'Absent');
    expect(screen.getByText('2 modification(s) non sauvegardée(s)')).toBeInTheDocument();
    expect(screen.getByText('1 élève(s) absent(s)')).toBeInTheDocument();
    expect(within(row('s1')).getByTitle('Modifié')).toBeInTheDocument();
    await userEvent.click(saveButton());
    expect(onSave).toHaveBeenCalledWith([
      { studentId: 's1', status: 'LATE', arrivalTime: '' },
      { studentId: 's2', status: 'ABSENT', arrivalTime: null },
    ]);
    expect(screen.queryByText(/non sauvegardée/)).toBeNull();
    expect(within(row('s1')).queryByTitle('Modifié')).toBeNull();
  });

  it('stores a typed arrival time on Enter and keeps it only while late', async () => {
    const { onSave } = renderSheet();
    await press('s1', 'Retard');
    const field = within(row('s1')).getByLabelText(/Heure d'arrivée/);
    fireEvent.change(field, { target: { value: '08:40' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(within(row('s1')).getByText('Arrivé à 08:40')).toBeInTheDocument();
    // Cycling a late entry moves it to excused and drops the time.
    await press('s1', 'Cycle statut (Espace)');
    expect(row('s1')).toHaveAttribute('data-status', 'EXCUSED');
    await press('s1', 'Retard');
    expect(within(row('s1')).getByLabelText(/Heure d'arrivée/)).toHaveValue('');
    await userEvent.click(saveButton());
    expect(onSave.mock.calls[0][0][0]).toEqual({ studentId: 's1', status: 'LATE', arrivalTime: '' });
  });

  it.each([
    ['PRESENT', 'ABSENT'],
    ['LATE', 'EXCUSED'],
    ['EXCUSED', 'AUTHORIZED_OUT'],
    ['AUTHORIZED_OUT', 'PRESENT'],
    ['INFIRMARY', 'PRESENT'],
    ['EARLY_DEPARTURE', 'PRESENT'],
  ])('cycling %s gives %s', async (from, to) => {
    renderSheet({ existingMarks: [{ studentId: 's1', status: from, arrivalTime: null }] });
    await press('s1', 'Cycle statut (Espace)');
    expect(row('s1')).toHaveAttribute('data-status', to);
    expect(within(row('s1')).queryByLabelText(/Heure d'arrivée/)).toBeNull();
  });

  it('"Tous présents" marks a class of 30 and saves 30 entries', async () => {
    const thirty = Array.from({ length: 30 }, (_, i) => ({
      id: `k${i}`,
      name: `Élève ${i}`,
      matricule: `M${i}`,
    }));
    const { onSave } = renderSheet({ students: thirty });
    expect(screen.queryByRole('button', { name: /Tous présents/ })).toBeNull();
    await userEvent.selectOptions(screen.getByLabelText("Mode d'appel"), 'QUICK_CALL');
    expect(screen.getByText('puis marquez les absents ci-dessous')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: /Tous présents/ }));
    expect(screen.getByText('30 modification(s) non sauvegardée(s)')).toBeInTheDocument();
    await userEvent.click(saveButton());
    expect(onSave.mock.calls[0][0]).toHaveLength(30);
  });

  it('keeps the marks unsaved when the save fails, and blocks a second save while one runs', async () => {
    let fail: (error: Error) => void = () => {};
    const onSave = vi.fn(() => new Promise<void>((_resolve, reject) => (fail = reject)));
    renderSheet({ onSave });
    await press('s2', 'Absent');
    await userEvent.click(saveButton());
    expect(saveButton()).toBeDisabled();
    expect(screen.getByTestId('saving-icon')).toBeInTheDocument();
    await act(async () => fail(new Error('offline')));
    expect(screen.getByText('1 modification(s) non sauvegardée(s)')).toBeInTheDocument();
    expect(screen.getByRole('alert')).toHaveTextContent('offline');
    expect(saveButton()).toBeEnabled();
    expect(onSave).toHaveBeenCalledTimes(1);
  });

  it('resets to the day marks and offers finish and lock only once saved', async () => {
    const { onFinish, onLock } = renderSheet();
    const finish = screen.getByRole('button', { name: "Terminer l'appel" });
    const lock = screen.getByRole('button', { name: 'Verrouiller' });
    expect(lock).toHaveAttribute('title', 'Verrouiller (empêche les modifications)');
    await press('s3', 'Excusé');
    expect(finish).toBeDisabled();
    expect(lock).toBeDisabled();
    await userEvent.click(screen.getByRole('button', { name: 'Réinitialiser' }));
    expect(row('s3')).toHaveAttribute('data-status', 'PRESENT');
    expect(screen.getByRole('button', { name: 'Réinitialiser' })).toBeDisabled();
    await userEvent.click(finish);
    await userEvent.click(lock);
    await userEvent.click(lock);
    expect(onFinish).toHaveBeenCalledTimes(1);
    expect(onLock).toHaveBeenCalledTimes(2);
  });

  it('is read-only once locked', async () => {
    const { onSave } = renderSheet({
      readOnly: true,
      existingMarks: [{ studentId: 's1', status: 'ABSENT', arrivalTime: null }],
    });
    expect(screen.getByLabelText("Mode d'appel")).toBeDisabled();
    expect(within(row('s1')).getByRole('button', { name: 'Présent' })).toBeDisabled();
    expect(screen.queryByRole('button', { name: 'Cycle statut (Espace)' })).toBeNull();
    expect(screen.queryByText(/élève\(s\) absent\(s\)/)).toBeNull();
    for (const name of ['Sauvegarder', 'Réinitialiser', "Terminer l'appel", 'Verrouiller']) {
      expect(screen.getByRole('button', { name })).toBeDisabled();
    }
    expect(onSave).not.toHaveBeenCalled();
  });

  it('takes new marks for what the user left alone and keeps the marks not saved yet', async () => {
    const { rerender, props } = renderSheet();
    await press('s1', 'Absent');
    const marks: ExistingMark[] = [
      { studentId: 's1', status: 'PRESENT', arrivalTime: null },
      { studentId: 's2', status: 'LATE', arrivalTime: '09:00' },
    ];
    rerender(<RollCallSheet {...props} existingMarks={marks} />);
    expect(row('s1')).toHaveAttribute('data-status', 'ABSENT');
    expect(row('s2')).toHaveAttribute('data-status', 'LATE');
    expect(screen.getByText('1 modification(s) non sauvegardée(s)')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Réinitialiser' }));
    expect(row('s1')).toHaveAttribute('data-status', 'PRESENT');
  });

  it('keeps a mark made while a save runs unsaved, through the save answer, and sends it next', async () => {
    const answers: Array<() => void> = [];
    const onSave = vi.fn(() => new Promise<void>((resolve) => answers.push(resolve)));
    const { rerender, props } = renderSheet({ onSave });
    await press('s1', 'Absent');
    await userEvent.click(saveButton());
    await press('s2', 'Retard');
    fireEvent.blur(within(row('s2')).getByLabelText(/Heure d'arrivée/));
    // The save's answer comes back as the day's marks, without the mark made meanwhile.
    rerender(
      <RollCallSheet
        {...props}
        onSave={onSave}
        existingMarks={[{ studentId: 's1', status: 'ABSENT', arrivalTime: null }]}
      />,
    );
    await act(async () => answers[0]());
    expect(row('s2')).toHaveAttribute('data-status', 'LATE');
    expect(within(row('s2')).getByTitle('Modifié')).toBeInTheDocument();
    expect(within(row('s1')).queryByTitle('Modifié')).toBeNull();
    expect(onSave).toHaveBeenCalledTimes(2);
    expect(onSave.mock.calls[1]).toEqual([[{ studentId: 's2', status: 'LATE', arrivalTime: '' }]]);
    await act(async () => answers[1]());
    expect(within(row('s2')).queryByTitle('Modifié')).toBeNull();
    expect(screen.queryByText(/non sauvegardée/)).toBeNull();
  });

  it('keeps unsaved marks when the same marks are read again, as an empty roll call after a refused save', async () => {
    const { rerender, props } = renderSheet();
    await press('s1', 'Absent');
    rerender(<RollCallSheet {...props} existingMarks={[]} students={[...students]} />);
    expect(row('s1')).toHaveAttribute('data-status', 'ABSENT');
    expect(screen.getByText('1 modification(s) non sauvegardée(s)')).toBeInTheDocument();
  });

  it('finishes with the students the day roll call does not hold yet, as shown', async () => {
    const { onFinish } = renderSheet({
      existingMarks: [{ studentId: 's1', status: 'ABSENT', arrivalTime: null }],
    });
    await userEvent.click(screen.getByRole('button', { name: "Terminer l'appel" }));
    expect(onFinish).toHaveBeenCalledWith([
      { studentId: 's2', status: 'PRESENT', arrivalTime: null },
      { studentId: 's3', status: 'PRESENT', arrivalTime: null },
    ]);
  });

  it('acts on the keys its shortcut panel lists, but not while a field has the focus', async () => {
    const { onSave } = renderSheet({ initialMode: 'QUICK_CALL' });
    const user = userEvent.setup();
    screen.getByRole('region', { name: "Feuille d'appel" }).focus();
    await user.keyboard('{ArrowDown}a{ArrowDown}e{ArrowUp}{ArrowUp} ');
    expect(row('s1')).toHaveAttribute('data-status', 'ABSENT');
    expect(row('s2')).toHaveAttribute('data-status', 'ABSENT');
    expect(row('s3')).toHaveAttribute('data-status', 'EXCUSED');
    expect(row('s1')).toHaveAttribute('aria-current', 'true');
    await user.keyboard('r');
    // R opens the arrival field, which takes the keys typed next.
    const field = within(row('s1')).getByLabelText(/Heure d'arrivée/);
    expect(field).toHaveFocus();
    await user.keyboard('p');
    expect(row('s1')).toHaveAttribute('data-status', 'LATE');
    await user.keyboard('{Enter}{Control>}s{/Control}');
    expect(onSave).toHaveBeenCalledTimes(1);
    expect(onSave.mock.calls[0][0].map((change) => change.status)).toEqual(['LATE', 'ABSENT', 'EXCUSED']);
    await user.keyboard('{Control>}p{/Control}');
    for (const id of ['s1', 's2', 's3']) expect(row(id)).toHaveAttribute('data-status', 'PRESENT');
  });

  it('leaves the keys to the rest of the page, Ctrl+P to the quick call, and ↓ to a time field', async () => {
    const scrolled = vi.fn();
    Element.prototype.scrollIntoView = scrolled;
    const outside = document.createElement('button');
    document.body.append(outside);
    renderSheet();
    const user = userEvent.setup();
    outside.focus();
    await user.keyboard('a{ArrowDown}');
    for (const id of ['s1', 's2', 's3']) expect(row(id)).toHaveAttribute('data-status', 'PRESENT');
    expect(scrolled).not.toHaveBeenCalled();
    await press('s1', 'Absent');
    await user.keyboard('{ArrowDown}');
    expect(row('s2')).toHaveAttribute('aria-current', 'true');
    expect(scrolled).toHaveBeenCalledWith({ block: 'nearest' });
    // Without "Tous présents" on screen, Ctrl+P marks nobody.
    await user.keyboard('{Control>}p{/Control}');
    expect(row('s1')).toHaveAttribute('data-status', 'ABSENT');
    await user.keyboard('r');
    const field = within(row('s2')).getByLabelText(/Heure d'arrivée/);
    await user.keyboard('{ArrowDown}');
    expect(field).toHaveFocus();
    expect(row('s2')).toHaveAttribute('aria-current', 'true');
    outside.remove();
  });

  it('shows the photo or the first letter, and the shortcut panel on demand', async () => {
    renderSheet();
    expect(within(row('s1')).getByText('G')).toBeInTheDocument();
    expect(within(row('s2')).getByRole('presentation')).toHaveAttribute('src', 'https://cdn.test/jean.jpg');
    await userEvent.click(screen.getByRole('button', { name: 'Raccourcis clavier' }));
    const panel = screen.getByTestId('shortcut-panel');
    expect(within(panel).getByText('Tous présents')).toBeInTheDocument();
    expect(within(panel).getAllByText('Ctrl')).toHaveLength(2);
  });
});
