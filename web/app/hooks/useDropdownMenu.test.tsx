import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { useDropdownMenu } from './useDropdownMenu';

function Menu() {
  const { open, setOpen, ref } = useDropdownMenu();
  return (
    <div>
      <p>Dehors</p>
      <div ref={ref}>
        <button type="button" onClick={() => setOpen((o) => !o)}>
          Actions
        </button>
        {open && <div role="menu">Modifier</div>}
      </div>
    </div>
  );
}

describe('useDropdownMenu', () => {
  it('stays open on a press inside its element and closes on a press outside', () => {
    render(<Menu />);
    fireEvent.click(screen.getByText('Actions'));
    fireEvent.mouseDown(screen.getByRole('menu'));
    fireEvent.mouseDown(screen.getByText('Actions'));
    expect(screen.getByRole('menu')).toBeTruthy();
    fireEvent.mouseDown(screen.getByText('Dehors'));
    expect(screen.queryByRole('menu')).toBeNull();
  });
});
