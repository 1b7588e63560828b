import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { createPortal } from 'react-dom';
import { describe, expect, it, vi } from 'vitest';
import { ConfirmationModal } from '../components/ConfirmationModal';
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

  it('puts the focus on the first item when it opens; the arrows, Home and End move among the items', async () => {
    const user = userEvent.setup();
    render(<Card />);
    screen.getByRole('button', { name: 'Actions' }).focus();
    await user.keyboard('{Enter}');
    const [edit, archive, remove] = screen.getAllByRole('menuitem');
    expect(edit).toHaveFocus();
    const moves: [string, HTMLElement][] = [
      ['{ArrowDown}', archive],
      ['{ArrowDown}', remove],
      ['{ArrowDown}', edit],
      ['{ArrowUp}', remove],
      ['{Home}', edit],
      ['{End}', remove],
    ];
    for (const [keys, expected] of moves) {
      await user.keyboard(keys);
      expect(expected).toHaveFocus();
    }
  });

  it('closes when Tab takes the focus past it, and leaves the focus where Tab put it', async () => {
    const user = userEvent.setup();
    render(<Card />);
    await user.click(screen.getByRole('button', { name: 'Actions' }));
    await user.keyboard('{End}');
    await user.tab();
    expect(screen.queryByRole('menu')).toBeNull();
    expect(screen.getByRole('button', { name: 'Après' })).toHaveFocus();
  });

  it('gives the focus back to its button after an item opens a dialog and the dialog closes', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    try {
      const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
      render(<Card />);
      screen.getByRole('button', { name: 'Actions' }).focus();
      await user.keyboard('{Enter}{End}{Enter}');
      await act(() => vi.advanceTimersByTimeAsync(100));
      expect(screen.getByRole('dialog')).toContainElement(document.activeElement as HTMLElement);
      await user.keyboard('{Escape}');
      // Closed: the panel may still be leaving.
      expect(screen.getByRole('button', { name: 'Actions' })).toHaveFocus();
    } finally {
      vi.useRealTimers();
    }
  });

  it('leaves the focus alone when a press outside closes it', async () => {
    const user = userEvent.setup();
    render(<Card />);
    await user.click(screen.getByRole('button', { name: 'Actions' }));
    await user.click(screen.getByRole('button', { name: 'Après' }));
    expect(screen.queryByRole('menu')).toBeNull();
    expect(screen.getByRole('button', { name: 'Après' })).toHaveFocus();
  });

  it('counts a menu drawn in the body as its own: its items are reached and a press on one is not outside', async () => {
    const user = userEvent.setup();
    const chosen = vi.fn();
    render(<PortalMenu onChoose={chosen} />);
    screen.getByRole('button', { name: 'Menu' }).focus();
    await user.keyboard('{Enter}');
    expect(screen.getByRole('menuitem', { name: 'Modifier' })).toHaveFocus();
    await user.keyboard('{ArrowDown}');
    expect(screen.getByRole('menuitem', { name: 'Supprimer' })).toHaveFocus();
    await user.click(screen.getByRole('menuitem', { name: 'Supprimer' }));
    expect(chosen).toHaveBeenCalledWith('Supprimer');
    expect(screen.getByRole('button', { name: 'Menu' })).toHaveFocus();
  });
});

// A card's menu whose last item asks for a confirmation, as the list pages do.
function Card() {
  const { open, setOpen, ref } = useDropdownMenu();
  const [confirming, setConfirming] = useState(false);
  const choose = (action?: () => void) => () => {
    setOpen(false);
    action?.();
  };
  return (
    <>
      <div ref={ref}>
        <button type="button" aria-label="Actions" aria-haspopup="menu" onClick={() => setOpen((o) => !o)}>
          ⋮
        </button>
        {open && (
          <div role="menu">
            <button type="button" role="menuitem" onClick={choose()}>
              Modifier
            </button>
            <button type="button" role="menuitem" onClick={choose()}>
              Archiver
            </button>
            <button type="button" role="menuitem" onClick={choose(() => setConfirming(true))}>
              Supprimer
            </button>
          </div>
        )}
      </div>
      <button type="button">Après</button>
      <ConfirmationModal
        isOpen={confirming}
        onClose={() => setConfirming(false)}
        onConfirm={() => setConfirming(false)}
        title="Supprimer ?"
        message="Irréversible."
      />
    </>
  );
}

function PortalMenu({ onChoose }: { onChoose: (label: string) => void }) {
  const { open, setOpen, ref, menuRef } = useDropdownMenu<HTMLButtonElement>();
  return (
    <>
      <button
        ref={ref}
        type="button"
        aria-label="Menu"
        aria-haspopup="menu"
        onClick={() => setOpen((o) => !o)}
      >
        ⋮
      </button>
      {open &&
        createPortal(
          <div role="menu" ref={menuRef}>
            {['Modifier', 'Supprimer'].map((label) => (
              <button
                key={label}
                type="button"
                role="menuitem"
                onClick={() => {
                  onChoose(label);
                  setOpen(false);
                }}
              >
                {label}
              </button>
            ))}
          </div>,
          document.body,
        )}
    </>
  );
}
