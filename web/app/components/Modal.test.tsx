import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ConfirmationModal } from './ConfirmationModal';
import { Modal } from './Modal';

function Page({ onClose = () => {} }: { onClose?: () => void }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button onClick={() => setOpen(true)}>Ouvrir</button>
      <Modal
        isOpen={open}
        onClose={() => {
          onClose();
          setOpen(false);
        }}
        title="Nouvelle classe"
        footer={
          <>
            <button>Annuler</button>
            <button>Enregistrer</button>
          </>
        }
      >
        <input aria-label="Nom" />
      </Modal>
    </>
  );
}

describe('Modal', () => {
  beforeEach(() => vi.useFakeTimers({ shouldAdvanceTime: true }));
  afterEach(() => vi.useRealTimers());

  async function openPage(onClose?: () => void) {
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    render(<Page onClose={onClose} />);
    await user.click(screen.getByText('Ouvrir'));
    await act(() => vi.advanceTimersByTimeAsync(100));
    return user;
  }

  it('is a labelled dialog that focuses its first control after 100 ms and locks the page scroll', async () => {
    await openPage();
    const dialog = screen.getByRole('dialog', { name: 'Nouvelle classe' });
    expect(dialog).toHaveAttribute('aria-modal', 'true');
    expect(document.getElementById('modal-title')).toHaveTextContent('Nouvelle classe');
    expect(screen.getByLabelText('Fermer la boîte de dialogue')).toHaveFocus();
    expect(document.body.style.overflow).toBe('hidden');
  });

  it('leaves the focus on a control chosen inside the dialog before the 100 ms', async () => {
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    render(<Page />);
    await user.click(screen.getByText('Ouvrir'));
    await user.click(screen.getByLabelText('Nom'));
    await user.keyboard('Les');
    await act(() => vi.advanceTimersByTimeAsync(100));
    expect(screen.getByLabelText('Nom')).toHaveFocus();
    await user.keyboard(' Lions');
    expect(screen.getByLabelText('Nom')).toHaveValue('Les Lions');
  });

  it('traps Tab between the first and the last focusable element', async () => {
    const user = await openPage();
    const close = screen.getByLabelText('Fermer la boîte de dialogue');
    const last = screen.getByText('Enregistrer');
    last.focus();
    await user.tab();
    expect(close).toHaveFocus();
    await user.tab({ shift: true });
    expect(last).toHaveFocus();
    // An inner Tab moves on as usual.
    close.focus();
    await user.tab();
    expect(screen.getByLabelText('Nom')).toHaveFocus();
  });

  it('closes on Escape wherever the focus is, then unlocks the page and refocuses the opener', async () => {
    const onClose = vi.fn();
    await openPage(onClose);
    screen.getByLabelText('Nom').blur();
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(document.body.style.overflow).toBe('unset');
    expect(screen.getByText('Ouvrir')).toHaveFocus();
  });

  it('closes on the backdrop unless told not to', async () => {
    const onClose = vi.fn();
    const { rerender } = render(
      <Modal isOpen onClose={onClose} title="T">
        x
      </Modal>,
    );
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    expect(onClose).toHaveBeenCalledTimes(1);
    rerender(
      <Modal isOpen onClose={onClose} title="T" closeOnOverlayClick={false}>
        x
      </Modal>,
    );
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('resets the page scroll when removed while open', () => {
    const { unmount } = render(
      <Modal isOpen onClose={() => {}}>
        x
      </Modal>,
    );
    expect(document.body.style.overflow).toBe('hidden');
    unmount();
    expect(document.body.style.overflow).toBe('unset');
  });

  it('leaves an Escape consumed by a confirmation above it alone', async () => {
    const onClose = vi.fn();
    render(
      <>
        <Modal isOpen onClose={onClose} title="Dessous">
          x
        </Modal>
        <ConfirmationModal
          isOpen
          onClose={() => {}}
          onConfirm={() => {}}
          title="Supprimer ?"
          message="Sûr ?"
        />
      </>,
    );
    const confirm = screen.getByRole('dialog', { name: 'Supprimer ?' });
    fireEvent.keyDown(confirm.querySelector('button')!, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
  });
});

describe('ConfirmationModal', () => {
  const base = { title: 'Supprimer la classe', message: 'Cette action est définitive.' };

  it('draws nothing while closed', () => {
    render(<ConfirmationModal {...base} isOpen={false} onClose={() => {}} onConfirm={() => {}} />);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('confirms without closing, cancels through every control, with the default texts', async () => {
    const onClose = vi.fn();
    const onConfirm = vi.fn();
    render(<ConfirmationModal {...base} isOpen onClose={onClose} onConfirm={onConfirm} />);
    const dialog = screen.getByRole('dialog', { name: 'Supprimer la classe' });
    expect(screen.getByTestId('confirmation-icon-danger')).toBeInTheDocument();
    fireEvent.click(screen.getByText('Confirmer'));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('Annuler'));
    fireEvent.click(screen.getByLabelText('Fermer'));
    fireEvent.click(screen.getByTestId('confirmation-backdrop'));
    fireEvent.keyDown(dialog, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(4);
  });

  it('ignores Escape pressed outside it', () => {
    const onClose = vi.fn();
    render(<ConfirmationModal {...base} isOpen onClose={onClose} onConfirm={() => {}} />);
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
  });

  it('while loading shows "Traitement...", disables its buttons and refuses every way out', () => {
    const onClose = vi.fn();
    const onConfirm = vi.fn();
    render(
      <ConfirmationModal
        {...base}
        isOpen
        isLoading
        variant="warning"
        confirmText="Archiver"
        onClose={onClose}
        onConfirm={onConfirm}
      />,
    );
    const confirm = screen.getByText('Traitement...').closest('button')!;
    expect(screen.queryByText('Archiver')).toBeNull();
    for (const button of screen.getAllByRole('button')) expect(button).toBeDisabled();
    fireEvent.click(confirm);
    fireEvent.click(screen.getByTestId('confirmation-backdrop'));
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    expect(onConfirm).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByTestId('confirmation-icon-warning')).toBeInTheDocument();
  });
});
