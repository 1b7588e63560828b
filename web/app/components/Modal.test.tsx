import { act, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SessionWarningModal } from '../session/SessionWarningModal';
import { ConfirmationModal } from './ConfirmationModal';
import { DISCARD_CONFIRMATION, Modal } from './Modal';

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
  afterEach(() => vi.useRealTimers());

  it('draws nothing while closed', () => {
    render(<ConfirmationModal {...base} isOpen={false} onClose={() => {}} onConfirm={() => {}} />);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('confirms without closing, cancels through every control and Escape, with the default texts', () => {
    const onClose = vi.fn();
    const onConfirm = vi.fn();
    render(<ConfirmationModal {...base} isOpen onClose={onClose} onConfirm={onConfirm} />);
    expect(screen.getByRole('dialog', { name: 'Supprimer la classe' })).toHaveAttribute('aria-modal', 'true');
    expect(screen.getByTestId('confirmation-icon-danger')).toBeInTheDocument();
    fireEvent.click(screen.getByText('Confirmer'));
    expect(onConfirm).toHaveBeenCalledTimes(1);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('Annuler'));
    fireEvent.click(screen.getByLabelText('Fermer'));
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    // Escape closes it wherever the focus is, as every dialog.
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(4);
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
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onConfirm).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByTestId('confirmation-icon-warning')).toBeInTheDocument();
  });

  // A caller as the pages write it: the confirm starts a request and passes its loading flag.
  function Archive({ request }: { request: () => Promise<void> }) {
    const [open, setOpen] = useState(false);
    const [loading, setLoading] = useState(false);
    return (
      <>
        <button onClick={() => setOpen(true)}>Archiver l&apos;enseignant</button>
        <ConfirmationModal
          {...base}
          isOpen={open}
          isLoading={loading}
          onClose={() => setOpen(false)}
          onConfirm={() => {
            setLoading(true);
            void request().finally(() => {
              setLoading(false);
              setOpen(false);
            });
          }}
        />
      </>
    );
  }

  it('stays open while the confirmed request runs, then closes and gives the focus back to its opener', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    let finish = () => {};
    render(<Archive request={() => new Promise<void>((resolve) => (finish = resolve))} />);
    await user.click(screen.getByText("Archiver l'enseignant"));
    await act(() => vi.advanceTimersByTimeAsync(100));
    expect(screen.getByRole('dialog')).toContainElement(document.activeElement as HTMLElement);
    await user.click(screen.getByText('Confirmer'));
    fireEvent.keyDown(document.body, { key: 'Escape' });
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    expect(screen.getByRole('dialog', { name: 'Supprimer la classe' })).toBeInTheDocument();
    await act(async () => finish());
    // Closed: the focus is back on the opener (the panel may still be leaving).
    expect(screen.getByText("Archiver l'enseignant")).toHaveFocus();
  });

  it('keeps Tab inside while its confirm button is disabled', async () => {
    const user = userEvent.setup();
    render(<ConfirmationModal {...base} isOpen onClose={() => {}} onConfirm={() => {}} />);
    const close = screen.getByLabelText('Fermer');
    const confirm = screen.getByText('Confirmer');
    confirm.focus();
    await user.tab();
    expect(close).toHaveFocus();
    await user.tab({ shift: true });
    expect(confirm).toHaveFocus();
  });
});

describe('the focus after a confirmed deletion', () => {
  // A list whose rows each open a confirmation; confirming removes the row, as the list pages do.
  // With `later`, the row goes only once the list has been read again, after the dialog closed.
  let readAgain = () => {};
  function Rows({ initial, later = false }: { initial: string[]; later?: boolean }) {
    const [names, setNames] = useState(initial);
    const [asked, setAsked] = useState<string | null>(null);
    return (
      <>
        <ul>
          {names.map((name) => (
            <li key={name}>
              <span>{name}</span>
              <button type="button" onClick={() => setAsked(name)}>
                Supprimer {name}
              </button>
            </li>
          ))}
        </ul>
        <button type="button">Nouvel élève</button>
        <ConfirmationModal
          isOpen={asked !== null}
          onClose={() => setAsked(null)}
          onConfirm={() => {
            const remove = () => setNames((all) => all.filter((n) => n !== asked));
            if (later) readAgain = remove;
            else remove();
            setAsked(null);
          }}
          title="Supprimer ?"
          message="Irréversible."
        />
      </>
    );
  }

  const cases: [string, string[], string, string][] = [
    ['a row in the middle: the next row', ['Amani', 'Bahati', 'Chausiku'], 'Bahati', 'Supprimer Chausiku'],
    ['the last row: the one before', ['Amani', 'Bahati'], 'Bahati', 'Supprimer Amani'],
    ['the only row: what follows the list', ['Amani'], 'Amani', 'Nouvel élève'],
  ];
  it.each(cases)('goes, for %s, not to the page', async (_, names, deleted, expected) => {
    const user = userEvent.setup();
    render(<Rows initial={names} />);
    screen.getByRole('button', { name: `Supprimer ${deleted}` }).focus();
    await user.keyboard('{Enter}');
    await user.click(screen.getByRole('button', { name: 'Confirmer' }));
    expect(screen.queryByRole('button', { name: `Supprimer ${deleted}` })).toBeNull();
    expect(screen.getByRole('button', { name: expected })).toHaveFocus();
  });

  it('goes to the next row when the row goes only after the dialog closed', async () => {
    const user = userEvent.setup();
    render(<Rows initial={['Amani', 'Bahati', 'Chausiku']} later />);
    screen.getByRole('button', { name: 'Supprimer Bahati' }).focus();
    await user.keyboard('{Enter}');
    await user.click(screen.getByRole('button', { name: 'Confirmer' }));
    expect(screen.getByRole('button', { name: 'Supprimer Bahati' })).toHaveFocus();
    await act(async () => readAgain());
    expect(screen.queryByRole('button', { name: 'Supprimer Bahati' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Supprimer Chausiku' })).toHaveFocus();
  });

  it('leaves the focus alone once the user has moved it', async () => {
    const user = userEvent.setup();
    render(<Rows initial={['Amani', 'Bahati', 'Chausiku']} later />);
    screen.getByRole('button', { name: 'Supprimer Bahati' }).focus();
    await user.keyboard('{Enter}');
    await user.click(screen.getByRole('button', { name: 'Confirmer' }));
    screen.getByRole('button', { name: 'Nouvel élève' }).focus();
    await act(async () => readAgain());
    expect(screen.getByRole('button', { name: 'Nouvel élève' })).toHaveFocus();
  });
});

describe('Modal focus trap: only enabled, drawn elements count', () => {
  beforeEach(() => vi.useFakeTimers({ shouldAdvanceTime: true }));
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  // Each tail is drawn after "Annuler", the last control Tab may reach.
  const tails: [string, ReactNode][] = [
    [
      'a disabled last button',
      <button key="t" disabled>
        Importer
      </button>,
    ],
    ['a hidden input', <input key="t" type="hidden" name="jeton" />],
    [
      'a display:none button',
      <button key="t" style={{ display: 'none' }}>
        Caché
      </button>,
    ],
    [
      'a button inside a display:none part',
      <div key="t" style={{ display: 'none' }}>
        <button>Caché</button>
      </div>,
    ],
    [
      'a button inside a visibility:hidden part',
      <div key="t" style={{ visibility: 'hidden' }}>
        <button>Invisible</button>
      </div>,
    ],
    [
      'a button with the hidden attribute',
      <button key="t" hidden>
        Caché
      </button>,
    ],
    [
      'a button inside an aria-hidden part',
      <div key="t" aria-hidden="true">
        <button>Décor</button>
      </div>,
    ],
    [
      'a button inside a disabled fieldset',
      <fieldset key="t" disabled>
        <button>Valider</button>
      </fieldset>,
    ],
    [
      'a button out of the tab order',
      <button key="t" tabIndex={-1}>
        Hors tabulation
      </button>,
    ],
  ];

  function renderWithTail(tail: ReactNode) {
    render(
      <Modal
        isOpen
        onClose={() => {}}
        title="Importer des élèves"
        footer={
          <>
            <button>Annuler</button>
            {tail}
          </>
        }
      >
        <input aria-label="Fichier" />
      </Modal>,
    );
    return {
      first: screen.getByLabelText('Fermer la boîte de dialogue'),
      last: screen.getByText('Annuler'),
    };
  }

  it.each(tails)('Tab from the last control wraps to the first past %s', async (_name, tail) => {
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    const { first, last } = renderWithTail(tail);
    last.focus();
    await user.tab();
    expect(first).toHaveFocus();
  });

  it.each(tails)('Shift+Tab from the first control wraps to the last past %s', async (_name, tail) => {
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    const { first, last } = renderWithTail(tail);
    first.focus();
    await user.tab({ shift: true });
    expect(last).toHaveFocus();
  });

  it('skips zero-size elements where the page is laid out', async () => {
    vi.spyOn(document.documentElement, 'getClientRects').mockReturnValue([{}] as unknown as DOMRectList);
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      const size = this.dataset.zero === undefined ? 20 : 0;
      return { width: size, height: size } as DOMRect;
    });
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    const { first, last } = renderWithTail(<button data-zero="">Zéro</button>);
    last.focus();
    await user.tab();
    expect(first).toHaveFocus();
  });

  it('brings a Tab pressed with the focus lost to the page body back into the dialog', async () => {
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    const { first, last } = renderWithTail(null);
    (document.activeElement as HTMLElement | null)?.blur();
    await user.tab();
    expect(first).toHaveFocus();
    (document.activeElement as HTMLElement).blur();
    await user.tab({ shift: true });
    expect(last).toHaveFocus();
  });

  it('focuses the panel itself when it holds nothing to focus, so Tab stays inside', async () => {
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    render(
      <>
        <button>Derrière</button>
        <Modal isOpen onClose={() => {}} showCloseButton={false}>
          <p>Chargement…</p>
        </Modal>
      </>,
    );
    await act(() => vi.advanceTimersByTimeAsync(100));
    expect(screen.getByRole('dialog')).toHaveFocus();
    await user.tab();
    expect(screen.getByText('Derrière')).not.toHaveFocus();
  });
});

describe('Modal while its request runs or with typed input', () => {
  afterEach(() => vi.restoreAllMocks());

  const ways: [string, () => void][] = [
    ['Escape', () => fireEvent.keyDown(document.body, { key: 'Escape' })],
    ['a click outside', () => fireEvent.click(screen.getByTestId('modal-backdrop'))],
    ['the close button', () => fireEvent.click(screen.getByLabelText('Fermer la boîte de dialogue'))],
  ];

  function renderModal(props: { busy?: boolean; dirty?: boolean }) {
    const onClose = vi.fn();
    render(
      <Modal isOpen onClose={onClose} title="Supprimer la classe" {...props}>
        <input aria-label="Nom" />
      </Modal>,
    );
    return onClose;
  }

  it.each(ways)('busy: %s does not close, and the close button is disabled', (_name, close) => {
    const confirm = vi.spyOn(window, 'confirm');
    const onClose = renderModal({ busy: true, dirty: true });
    close();
    expect(onClose).not.toHaveBeenCalled();
    expect(confirm).not.toHaveBeenCalled();
    expect(screen.getByLabelText('Fermer la boîte de dialogue')).toBeDisabled();
    expect(screen.getByRole('dialog')).toHaveAttribute('aria-busy', 'true');
  });

  it.each(ways)('dirty: %s asks first and stays open when the user declines', (_name, close) => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    const onClose = renderModal({ dirty: true });
    close();
    expect(confirm).toHaveBeenCalledWith(DISCARD_CONFIRMATION);
    expect(onClose).not.toHaveBeenCalled();
  });

  it.each(ways)('dirty: %s closes once the user agrees', (_name, close) => {
    vi.spyOn(window, 'confirm').mockReturnValue(true);
    const onClose = renderModal({ dirty: true });
    close();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it.each(ways)('clean: %s closes without asking', (_name, close) => {
    const confirm = vi.spyOn(window, 'confirm');
    const onClose = renderModal({});
    close();
    expect(confirm).not.toHaveBeenCalled();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('closes again once the request has ended', () => {
    const onClose = vi.fn();
    const { rerender } = render(
      <Modal isOpen busy onClose={onClose} title="T">
        x
      </Modal>,
    );
    fireEvent.keyDown(document.body, { key: 'Escape' });
    rerender(
      <Modal isOpen busy={false} onClose={onClose} title="T">
        x
      </Modal>,
    );
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('with two dialogs open, Escape closes only the top one and the page stays locked until both are gone', () => {
    const below = vi.fn();
    const above = vi.fn();
    const { rerender } = render(
      <>
        <Modal isOpen onClose={below} title="Classe">
          x
        </Modal>
        <Modal isOpen onClose={above} title="Élève">
          y
        </Modal>
      </>,
    );
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(above).toHaveBeenCalledTimes(1);
    expect(below).not.toHaveBeenCalled();
    rerender(
      <>
        <Modal isOpen onClose={below} title="Classe">
          x
        </Modal>
        <Modal isOpen={false} onClose={above} title="Élève">
          y
        </Modal>
      </>,
    );
    expect(document.body.style.overflow).toBe('hidden');
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(below).toHaveBeenCalledTimes(1);
  });
});

describe('the inactivity warning over an open dialog', () => {
  it('takes Escape for itself (it does nothing), so the form beneath stays open; its backdrop keeps the session', () => {
    const below = vi.fn();
    const stay = vi.fn();
    render(
      <>
        <Modal isOpen onClose={below} title="Nouvel élève">
          <input aria-label="Nom" />
        </Modal>
        <SessionWarningModal isOpen remainingSeconds={180} onStayConnected={stay} onLogout={() => {}} />
      </>,
    );
    expect(screen.getByRole('alertdialog', { name: 'Session inactive' })).toHaveAccessibleDescription(
      /aucune activité/,
    );
    fireEvent.keyDown(document.body, { key: 'Escape' });
    expect(below).not.toHaveBeenCalled();
    expect(stay).not.toHaveBeenCalled();
    const backdrops = screen.getAllByTestId('modal-backdrop');
    fireEvent.click(backdrops[backdrops.length - 1]);
    expect(stay).toHaveBeenCalledTimes(1);
    expect(below).not.toHaveBeenCalled();
  });
});
