import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { ColorPicker, placePopover } from './ColorPicker';

/** A picker whose value follows what it reports, as the branding tab uses it. */
function Controlled({ initial, onChange }: { initial: string; onChange: (c: string) => void }) {
  const [value, setValue] = useState(initial);
  return (
    <ColorPicker
      value={value}
      onChange={(c) => {
        onChange(c);
        setValue(c);
      }}
    />
  );
}

function openPicker(initial = '#1e40af') {
  const onChange = vi.fn();
  render(<Controlled initial={initial} onChange={onChange} />);
  fireEvent.click(screen.getByRole('button', { name: new RegExp(initial, 'i') }));
  return onChange;
}

const trigger = () => document.querySelector('[aria-haspopup="dialog"]') as HTMLButtonElement;
const hexField = () => screen.getByLabelText('Hex') as HTMLInputElement;

describe('ColorPicker', () => {
  it('sends a typed hex text once it is six digits, adding the "#" and keeping the letter case', () => {
    const onChange = openPicker();
    fireEvent.change(hexField(), { target: { value: '1E40A' } });
    expect(onChange).not.toHaveBeenCalled();
    expect(hexField().value).toBe('1E40A');
    fireEvent.change(hexField(), { target: { value: '1E40AF' } });
    expect(onChange).toHaveBeenLastCalledWith('#1E40AF');
  });

  it.each([
    ['300', 255],
    ['', 0],
    ['-4', 0],
    ['abc', 0],
    ['77', 77],
  ])('reads %j in "R" as %i', (typed, red) => {
    const onChange = openPicker('#000000');
    fireEvent.change(screen.getByLabelText('R'), { target: { value: typed } });
    const hex = `#${red.toString(16).padStart(2, '0')}0000`;
    expect(onChange).toHaveBeenLastCalledWith(hex);
    expect((screen.getByLabelText('R') as HTMLInputElement).value).toBe(String(red));
  });

  it('pins saturation and value at the edges while a drag leaves the area', () => {
    const onChange = openPicker('#ff0000');
    const area = screen.getByTestId('color-area');
    vi.spyOn(area, 'getBoundingClientRect').mockReturnValue({
      left: 100,
      top: 100,
      width: 200,
      height: 100,
      right: 300,
      bottom: 200,
      x: 100,
      y: 100,
      toJSON: () => ({}),
    });
    fireEvent.mouseDown(area, { clientX: 200, clientY: 150 });
    expect(onChange).toHaveBeenLastCalledWith('#804040');
    // beyond the right and top edges: full saturation and value
    fireEvent.mouseMove(document, { clientX: 900, clientY: -50 });
    expect(onChange).toHaveBeenLastCalledWith('#ff0000');
    // beyond the left and bottom edges: black
    fireEvent.mouseMove(document, { clientX: -900, clientY: 900 });
    expect(onChange).toHaveBeenLastCalledWith('#000000');
    fireEvent.mouseUp(document);
    onChange.mockClear();
    fireEvent.mouseMove(document, { clientX: 200, clientY: 150 });
    expect(onChange).not.toHaveBeenCalled();
  });

  it('marks the preset equal to the value whatever its letter case, and sends a preset as listed', () => {
    const onChange = openPicker('#1E40AF');
    const preset = screen.getByTitle('#1e40af');
    expect(preset).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getAllByTestId('preset-check')).toHaveLength(1);
    fireEvent.click(screen.getByTitle('#ffffff'));
    expect(onChange).toHaveBeenLastCalledWith('#ffffff');
    expect(screen.getByTitle('#ffffff')).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByTestId('preset-check')).toHaveClass('text-gray-900');
  });

  it('closes on a press outside and on its close button, not on a press inside', () => {
    openPicker();
    fireEvent.mouseDown(hexField());
    expect(trigger()).toHaveAttribute('aria-expanded', 'true');
    fireEvent.mouseDown(document.body);
    expect(trigger()).toHaveAttribute('aria-expanded', 'false');
    fireEvent.click(trigger());
    expect(trigger()).toHaveAttribute('aria-expanded', 'true');
    fireEvent.click(screen.getByRole('button', { name: 'Fermer' }));
    expect(trigger()).toHaveAttribute('aria-expanded', 'false');
  });

  it('ignores clicks while disabled', () => {
    render(<ColorPicker value="#1e40af" onChange={() => {}} disabled />);
    const button = screen.getByRole('button', { name: /#1e40af/i });
    fireEvent.click(button);
    expect(button).toHaveAttribute('aria-expanded', 'false');
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('loses the hue of a grey that comes back as its value', () => {
    const onChange = openPicker('#ff0000');
    fireEvent.change(screen.getByLabelText('G'), { target: { value: '255' } });
    fireEvent.change(screen.getByLabelText('B'), { target: { value: '255' } });
    expect(onChange).toHaveBeenLastCalledWith('#ffffff');
    // white has no hue: lowering the value now gives a grey, not a red
    fireEvent.change(screen.getByLabelText('R'), { target: { value: '128' } });
    expect(onChange).toHaveBeenLastCalledWith('#80ffff');
  });
});

describe('ColorPicker from the keyboard', () => {
  it('takes the focus into its popover, closes on Escape or on Tab past it, and gives the focus back', async () => {
    const user = userEvent.setup();
    render(
      <>
        <Controlled initial="#1e40af" onChange={() => {}} />
        <button type="button">Enregistrer</button>
      </>,
    );
    trigger().focus();
    await user.keyboard('{Enter}');
    const popover = screen.getByRole('dialog', { name: 'Sélecteur de couleur' });
    expect(popover).toContainElement(document.activeElement as HTMLElement);
    await user.keyboard('{Escape}');
    expect(trigger()).toHaveFocus();
    expect(trigger()).toHaveAttribute('aria-expanded', 'false');

    await user.keyboard('{Enter}');
    expect(trigger()).toHaveAttribute('aria-expanded', 'true');
    await act(async () => screen.getByRole('button', { name: 'Enregistrer' }).focus());
    expect(trigger()).toHaveAttribute('aria-expanded', 'false');
    expect(screen.getByRole('button', { name: 'Enregistrer' })).toHaveFocus();
  });
});

describe('placePopover', () => {
  const box = (top: number, right: number) => ({ top, bottom: top + 40, right });
  it.each([
    ['below, right-aligned', box(100, 600), 1200, 900, { top: 148, left: 320 }],
    ['above when too low', box(700, 600), 1200, 900, { top: 700 - 420 - 8, left: 320 }],
    ['8 px from the left edge', box(100, 120), 1200, 900, { top: 148, left: 8 }],
    ['inside the right edge', box(100, 1300), 1200, 900, { top: 148, left: 1200 - 280 - 8 }],
  ])('%s', (_name, button, width, height, expected) => {
    expect(placePopover(button, width, height)).toEqual(expected);
  });
});
