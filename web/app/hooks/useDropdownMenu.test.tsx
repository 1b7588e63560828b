import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { useDropdownMenu } from './useDropdownMenu';

function Menu({ onOuterKey = () => {} }: { onOuterKey?: (key: string) => void }) {
  const { open, setOpen, ref } = useDropdownMenu();
  return (
    <div onKeyDown={(e) => onOuterKey(e.key)}>
      <p>Dehors</p>
      <div ref={ref}>
        <button type="button" aria-haspopup="menu" onClick={() => setOpen((o) => !o)}>
          Actions
        </button>
        {open && (
          <div role="menu">
            <button type="button" role="menuitem">
              Modifier
            </button>
          </div>
        )}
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

  it('closes on Escape, which goes no further, and puts the focus back on its button', () => {
    const outer = vi.fn();
    render(<Menu onOuterKey={outer} />);
    fireEvent.click(screen.getByText('Actions'));
    screen.getByRole('menuitem').focus();
    fireEvent.keyDown(screen.getByRole('menuitem'), { key: 'Escape' });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(screen.getByText('Actions'));
    expect(outer).not.toHaveBeenCalled();
    // Closed, Escape is the page's again.
    fireEvent.keyDown(screen.getByText('Actions'), { key: 'Escape' });
    expect(outer).toHaveBeenCalledWith('Escape');
  });
});
