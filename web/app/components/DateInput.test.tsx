import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { DateInput, type DateInputProps } from './DateInput';

function Controlled({ initial, onChange, ...rest }: Partial<DateInputProps> & { initial: string }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <DateInput
        label="Date de début"
        value={value}
        onChange={(next) => {
          onChange?.(next);
          setValue(next);
        }}
        {...rest}
      />
      <output data-testid="value">{value}</output>
      <button>ailleurs</button>
    </>
  );
}

function setup(initial = '2024-09-01', props: Partial<DateInputProps> = {}) {
  const onChange = vi.fn();
  const user = userEvent.setup();
  render(<Controlled initial={initial} onChange={onChange} {...props} />);
  const field = screen.getByLabelText('Date de début') as HTMLInputElement;
  return { onChange, user, field };
}

// The field measures itself before the calendar opens; jsdom lays nothing out.
function giveFieldASize() {
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({
    top: 100,
    bottom: 140,
    left: 50,
    right: 350,
    width: 300,
    height: 40,
    x: 50,
    y: 100,
    toJSON: () => ({}),
  });
}

async function openCalendar(user: ReturnType<typeof userEvent.setup>) {
  await user.click(screen.getByLabelText('Ouvrir le calendrier'));
  return screen.findByTestId('date-input-calendar');
}

describe('DateInput typing', () => {
  it('shows the value as dd/MM/yyyy and emits a typed date at its tenth character', async () => {
    const { onChange, user, field } = setup();
    expect(field.value).toBe('01/09/2024');
    await user.clear(field);
    await user.type(field, '15/10/202');
    expect(onChange).not.toHaveBeenCalled();
    await user.type(field, '4');
    expect(onChange).toHaveBeenCalledExactlyOnceWith('2024-10-15');
    expect(field.value).toBe('15/10/2024');
  });

  it('refuses a day the month lacks and shows the current value again on leaving', async () => {
    const { onChange, user, field } = setup();
    await user.clear(field);
    await user.type(field, '31/02/2024');
    expect(field.value).toBe('31/02/2024');
    await user.click(screen.getByText('ailleurs'));
    expect(onChange).not.toHaveBeenCalled();
    expect(field.value).toBe('01/09/2024');
  });

  it('keeps a text of another length as typed and the value unchanged, even an empty one', async () => {
    const { onChange, user, field } = setup();
    await user.clear(field);
    await user.type(field, '1/9/2024');
    await user.click(screen.getByText('ailleurs'));
    expect(field.value).toBe('1/9/2024');
    await user.clear(field);
    await user.click(screen.getByText('ailleurs'));
    expect(field.value).toBe('');
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByTestId('value')).toHaveTextContent('2024-09-01');
  });

  it('emits again on leaving a valid ten-character text', async () => {
    const { onChange, user, field } = setup('');
    await user.type(field, '05/01/2025');
    await user.click(screen.getByText('ailleurs'));
    expect(onChange.mock.calls).toEqual([['2025-01-05'], ['2025-01-05']]);
    expect(field.value).toBe('05/01/2025');
  });

  it('accepts a typed date outside min, which only limits the calendar', async () => {
    const { onChange, user, field } = setup('', { min: '2024-09-01' });
    await user.type(field, '31/08/2024');
    expect(onChange).toHaveBeenCalledWith('2024-08-31');
  });

  it.each([['2024-09-01T00:00:00.000Z'], ['pas une date'], ['2024-02-30']])(
    'shows an empty field for the value %s',
    (value) => {
      render(<DateInput value={value} onChange={() => {}} />);
      expect(screen.getByRole('textbox')).toHaveValue('');
    },
  );

  it('rewrites the field when the page changes the value', () => {
    const { rerender } = render(<DateInput value="2024-09-01" onChange={() => {}} />);
    rerender(<DateInput value="2025-03-07" onChange={() => {}} />);
    expect(screen.getByRole('textbox')).toHaveValue('07/03/2025');
    rerender(<DateInput value="" onChange={() => {}} />);
    expect(screen.getByRole('textbox')).toHaveValue('');
  });

  it('shows the required star, the error and no clear button while disabled', () => {
    render(
      <DateInput label="Fin" value="2024-09-01" onChange={() => {}} required error="Date requise" disabled />,
    );
    expect(screen.getByText('*')).toBeInTheDocument();
    expect(screen.getByRole('textbox')).toHaveAccessibleDescription('Date requise');
    // Said as it appears, as the other fields' errors are.
    expect(screen.getByRole('alert')).toHaveTextContent('Date requise');
    expect(screen.queryByLabelText('Effacer la date')).toBeNull();
    expect(screen.getByLabelText('Ouvrir le calendrier')).toBeDisabled();
  });
});

describe('DateInput clearing and calendar', () => {
  it('clears through the clear button', async () => {
    const { onChange, user, field } = setup();
    await user.click(screen.getByLabelText('Effacer la date'));
    expect(onChange).toHaveBeenCalledExactlyOnceWith('');
    expect(field.value).toBe('');
    expect(screen.queryByLabelText('Effacer la date')).toBeNull();
  });

  it('stays closed when the field has no size', async () => {
    const { user } = setup();
    await user.click(screen.getByLabelText('Ouvrir le calendrier'));
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(screen.queryByTestId('date-input-calendar')).toBeNull();
  });

  it('opens on the value month, in French from Monday, and picks a day', async () => {
    giveFieldASize();
    const { onChange, user } = setup();
    const calendar = await openCalendar(user);
    expect(calendar.style.zIndex).toBe('9999');
    expect(calendar.parentElement).toBe(document.body);
    const headers = calendar.querySelectorAll('th[scope="col"]');
    expect(headers[0]).toHaveAttribute('aria-label', 'lundi');
    // Always six weeks, the neighbouring months' days shown.
    expect(calendar.querySelectorAll('tbody tr')).toHaveLength(6);
    expect(calendar.querySelector('[data-day="2024-08-26"]')).toHaveAttribute('data-outside', 'true');
    expect(within(calendar).getByRole('combobox', { name: /mois/i })).toHaveDisplayValue(/sept/i);

    // The chosen day again changes nothing.
    await user.click(within(calendar).getByRole('button', { name: /\b1 septembre 2024/i }));
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByTestId('date-input-calendar')).toBeInTheDocument();

    await user.click(within(calendar).getByRole('button', { name: /18 septembre 2024/i }));
    expect(onChange).toHaveBeenCalledExactlyOnceWith('2024-09-18');
    await vi.waitFor(() => expect(screen.queryByTestId('date-input-calendar')).toBeNull());
    expect(screen.getByLabelText('Date de début')).toHaveValue('18/09/2024');
  });

  it('does not let the user pick days before min or inside a disabled range', async () => {
    giveFieldASize();
    const { user } = setup('2024-09-10', {
      min: '2024-09-02',
      disabledRanges: [
        { from: '2024-09-20', to: '2024-09-22' },
        { from: 'nonsense', to: '2024-09-25' },
      ],
    });
    const calendar = await openCalendar(user);
    const day = (name: RegExp) => within(calendar).getByRole('button', { name });
    expect(day(/\b1 septembre 2024/i)).toBeDisabled();
    expect(day(/\b2 septembre 2024/i)).toBeEnabled();
    expect(day(/20 septembre 2024/i)).toBeDisabled();
    expect(day(/22 septembre 2024/i)).toBeDisabled();
    expect(day(/23 septembre 2024/i)).toBeEnabled();
    expect(day(/25 septembre 2024/i)).toBeEnabled();
  });

  it('closes on Escape without closing a dialog around it, and on a press outside', async () => {
    giveFieldASize();
    const outer = vi.fn();
    document.addEventListener('keydown', outer);
    const { user } = setup();
    await openCalendar(user);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    await vi.waitFor(() => expect(screen.queryByTestId('date-input-calendar')).toBeNull());
    expect(outer).not.toHaveBeenCalled();
    document.removeEventListener('keydown', outer);

    await openCalendar(user);
    fireEvent.mouseDown(screen.getByText('ailleurs'));
    await vi.waitFor(() => expect(screen.queryByTestId('date-input-calendar')).toBeNull());
  });

  it('is worked from the keyboard: the focus goes in, Tab stays in it, and comes back to the field', async () => {
    giveFieldASize();
    const { onChange, user } = setup();
    screen.getByLabelText('Ouvrir le calendrier').focus();
    await user.keyboard('{Enter}');
    const calendar = await screen.findByTestId('date-input-calendar');
    // The chosen day takes the focus, and the arrows move it.
    await vi.waitFor(() =>
      expect(document.activeElement).toBe(within(calendar).getByRole('button', { name: /\b1 septembre 2024/i })),
    );
    await user.keyboard('{ArrowRight}');
    expect(document.activeElement).toBe(within(calendar).getByRole('button', { name: /\b2 septembre 2024/i }));
    // Tab goes round the calendar's controls instead of leaving for the end of the page.
    const controls = calendar.querySelectorAll('button:not([tabindex="-1"]), select');
    for (let i = 0; i < controls.length + 1; i += 1) {
      await user.tab();
      expect(calendar.contains(document.activeElement)).toBe(true);
    }
    await user.tab({ shift: true });
    expect(calendar.contains(document.activeElement)).toBe(true);

    // A day chosen from the keyboard hands the focus back to the field's button.
    within(calendar).getByRole('button', { name: /\b2 septembre 2024/i }).focus();
    await user.keyboard('{Enter}');
    expect(onChange).toHaveBeenCalledExactlyOnceWith('2024-09-02');
    await vi.waitFor(() => expect(screen.queryByTestId('date-input-calendar')).toBeNull());
    expect(document.activeElement).toBe(screen.getByLabelText('Ouvrir le calendrier'));

    // So does Escape.
    await user.keyboard('{Enter}');
    await screen.findByTestId('date-input-calendar');
    await user.keyboard('{Escape}');
    await vi.waitFor(() => expect(screen.queryByTestId('date-input-calendar')).toBeNull());
    expect(document.activeElement).toBe(screen.getByLabelText('Ouvrir le calendrier'));
  });

  it('sets today with "Aujourd\'hui" and clears with "Effacer"', async () => {
    giveFieldASize();
    const { onChange, user } = setup();
    await user.click(within(await openCalendar(user)).getByText("Aujourd'hui"));
    const today = new Date();
    const pad = (n: number) => String(n).padStart(2, '0');
    expect(onChange).toHaveBeenLastCalledWith(
      `${today.getFullYear()}-${pad(today.getMonth() + 1)}-${pad(today.getDate())}`,
    );
    await vi.waitFor(() => expect(screen.queryByTestId('date-input-calendar')).toBeNull());
    await user.click(within(await openCalendar(user)).getByText('Effacer'));
    expect(onChange).toHaveBeenLastCalledWith('');
    expect(screen.getByLabelText('Date de début')).toHaveValue('');
  });
});
