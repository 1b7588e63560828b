import { AnimatePresence, motion } from 'framer-motion';
import { X } from 'lucide-react';
import { useCallback, useEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { focusableElements, focusPlace, restoreFocus } from './focusable';

export type ModalSize = 'sm' | 'md' | 'lg' | 'xl' | 'fullscreen';

export interface ModalProps {
  isOpen: boolean;
  onClose: () => void;
  title?: ReactNode;
  children?: ReactNode;
  footer?: ReactNode;
  size?: ModalSize;
  closeOnOverlayClick?: boolean;
  showCloseButton?: boolean;
  noPadding?: boolean;
  /** A request of the dialog is running: nothing closes it, the close button is disabled. */
  busy?: boolean;
  /** The dialog holds typed input: closing it asks first. */
  dirty?: boolean;
  /** "alertdialog" for a confirmation that interrupts the user. */
  role?: 'dialog' | 'alertdialog';
  /** The id of a heading the dialog draws itself, when it has no `title`. */
  labelledBy?: string;
  /** The dialog's name, when it shows no heading to be labelled by. */
  ariaLabel?: string;
  /** The id of the text that describes the dialog. */
  describedBy?: string;
  /** A panel of the dialog's own look (width, height, corners) in place of `size`'s. */
  panelClassName?: string;
  /** Escape closes the dialog (a warning that only its own buttons answer says false). */
  closeOnEscape?: boolean;
  /** Stacking level and inner margin of the whole-window layer, when not the usual `z-50`. */
  layerClassName?: string;
  /** The backdrop's own look, when not the usual dimmed blur. */
  backdropClassName?: string;
}

const SIZE_CLASSES: Record<ModalSize, string> = {
  sm: 'max-w-md w-[calc(100%-2rem)]',
  md: 'max-w-lg w-[calc(100%-2rem)]',
  lg: 'max-w-2xl w-[calc(100%-2rem)]',
  xl: 'max-w-4xl w-[calc(100%-2rem)]',
  fullscreen: 'w-[95vw] h-[95vh] max-w-none flex flex-col',
};

const FOCUS_DELAY_MS = 100;

/** Asked before a dialog holding typed input closes. */
export const DISCARD_CONFIRMATION = 'Les informations saisies seront perdues. Fermer quand même ?';

/** The user's answer to closing a form with typed input (the web view's own confirm dialog). */
export function confirmDiscard(): boolean {
  return window.confirm(DISCARD_CONFIRMATION);
}

/**
 * Closes a dialog the way its own buttons ("Annuler", its own ×) should: never
 * while its request runs, and with typed input only once the user agrees.
 */
export function closeDialog(
  onClose: () => void,
  { busy = false, dirty = false }: { busy?: boolean; dirty?: boolean },
) {
  if (busy) return;
  if (dirty && !confirmDiscard()) return;
  onClose();
}

// Open dialogs, the last one on top: only the top one answers Escape and Tab,
// and the page scrolls again only once none is left.
const openDialogs: object[] = [];

function isTop(dialog: object): boolean {
  return openDialogs[openDialogs.length - 1] === dialog;
}

function follows(reference: Node, other: Node): boolean {
  return (reference.compareDocumentPosition(other) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
}

/**
 * Where Tab goes from `active` inside the panel, or null to let the engine move
 * on as usual (there is still an element to reach before the panel's edge).
 */
function tabTarget(panel: HTMLElement, active: Element | null, backwards: boolean): HTMLElement | null {
  const items = focusableElements(panel);
  if (items.length === 0) return panel;
  if (!active || active === document.body || !panel.contains(active)) {
    return backwards ? items[items.length - 1] : items[0];
  }
  if (backwards) {
    const before = items.filter((item) => item !== active && !item.contains(active) && follows(item, active));
    return before.length > 0 ? null : items[items.length - 1];
  }
  const after = items.some((item) => item !== active && follows(active, item));
  return after ? null : items[0];
}

export function Modal({
  isOpen,
  onClose,
  title,
  children,
  footer,
  size = 'md',
  closeOnOverlayClick = true,
  showCloseButton = true,
  noPadding = false,
  busy = false,
  dirty = false,
  role = 'dialog',
  labelledBy,
  ariaLabel,
  describedBy,
  panelClassName,
  closeOnEscape = true,
  layerClassName = 'z-50',
  backdropClassName = 'bg-black/50 backdrop-blur-sm',
}: ModalProps) {
  const panelRef = useRef<HTMLDivElement>(null);
  const latest = useRef({ onClose, busy, dirty, closeOnEscape });
  useEffect(() => {
    latest.current = { onClose, busy, dirty, closeOnEscape };
  }, [onClose, busy, dirty, closeOnEscape]);

  // Every way out of the dialog but the page's own buttons comes through here.
  const requestClose = useCallback(() => {
    const { onClose: close, busy: running, dirty: typed } = latest.current;
    closeDialog(close, { busy: running, dirty: typed });
  }, []);

  useEffect(() => {
    if (!isOpen) return;
    const dialog = {};
    openDialogs.push(dialog);
    const opener = document.activeElement instanceof HTMLElement ? focusPlace(document.activeElement) : null;
    document.body.style.overflow = 'hidden';
    // A control the user already chose inside the dialog keeps the focus.
    const timer = setTimeout(() => {
      const panel = panelRef.current;
      if (panel && !panel.contains(document.activeElement)) (focusableElements(panel)[0] ?? panel).focus();
    }, FOCUS_DELAY_MS);

    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if (!isTop(dialog) || event.defaultPrevented) return;
      // A layer drawn above (a confirmation, an open calendar) marks the Escape it consumed.
      if (event.key === 'Escape') {
        // Consumed, so a layer beneath that listens on its own does not close as well.
        event.preventDefault();
        if (latest.current.closeOnEscape) requestClose();
        return;
      }
      if (event.key !== 'Tab' || !panelRef.current) return;
      const active = document.activeElement;
      // Focus in another layer (a confirmation, a calendar drawn in the body) is that layer's business.
      if (active && active !== document.body && !panelRef.current.contains(active)) return;
      const target = tabTarget(panelRef.current, active, event.shiftKey);
      if (!target) return;
      event.preventDefault();
      target.focus();
    };
    document.addEventListener('keydown', onKeyDown);

    return () => {
      clearTimeout(timer);
      document.removeEventListener('keydown', onKeyDown);
      openDialogs.splice(openDialogs.indexOf(dialog), 1);
      if (openDialogs.length === 0) document.body.style.overflow = 'unset';
      if (opener) restoreFocus(opener);
    };
  }, [isOpen, requestClose]);

  const fullscreen = size === 'fullscreen';
  const hasTitleBar = title !== undefined || showCloseButton;

  return createPortal(
    <AnimatePresence>
      {isOpen && (
        <div key="modal" className={`fixed inset-0 flex items-center justify-center ${layerClassName}`}>
          <motion.div
            key="modal-backdrop"
            data-testid="modal-backdrop"
            className={`absolute inset-0 ${backdropClassName}`}
            initial={{ opacity: 0 }}
            animate={{ opacity: 1 }}
            exit={{ opacity: 0 }}
            onClick={closeOnOverlayClick ? requestClose : undefined}
            aria-hidden="true"
          />
          <motion.div
            key="modal-panel"
            ref={panelRef}
            role={role}
            aria-modal="true"
            aria-labelledby={title !== undefined ? 'modal-title' : labelledBy}
            aria-label={title === undefined && !labelledBy ? ariaLabel : undefined}
            aria-describedby={describedBy}
            tabIndex={-1}
            aria-busy={busy || undefined}
            initial={{ opacity: 0, scale: 0.95, y: 20 }}
            animate={{ opacity: 1, scale: 1, y: 0 }}
            exit={{ opacity: 0, scale: 0.95, y: 20 }}
            transition={{ type: 'spring', damping: 25, stiffness: 300 }}
            className={
              panelClassName !== undefined
                ? `relative outline-none ${panelClassName}`
                : `relative overflow-hidden rounded-xl bg-white shadow-2xl outline-none dark:bg-gray-900 ${SIZE_CLASSES[size]}`
            }
          >
            {hasTitleBar && (
              <div className="flex shrink-0 items-center justify-between gap-4 border-b border-gray-200 px-6 py-4 dark:border-gray-700">
                <h2 id="modal-title" className="text-lg font-semibold text-gray-900 dark:text-white">
                  {title}
                </h2>
                {showCloseButton && (
                  <button
                    type="button"
                    onClick={requestClose}
                    disabled={busy}
                    aria-label="Fermer la boîte de dialogue"
                    className="rounded-lg disabled:cursor-not-allowed disabled:opacity-40 p-1.5 text-gray-500 transition-colors hover:bg-gray-100 hover:text-gray-700 dark:text-gray-400 dark:hover:bg-gray-800 dark:hover:text-gray-200"
                  >
                    <X className="h-5 w-5" aria-hidden="true" />
                  </button>
                )}
              </div>
            )}
            {fullscreen ? (
              <div className="min-h-0 flex-1 overflow-hidden">{children}</div>
            ) : noPadding ? (
              children
            ) : (
              <div className="premium-scrollbar max-h-[calc(100vh-200px)] overflow-y-auto px-6 py-4">
                {children}
              </div>
            )}
            {footer !== undefined && (
              <div className="flex shrink-0 items-center justify-end gap-3 border-t border-gray-200 bg-gray-50 px-6 py-4 dark:border-gray-700 dark:bg-gray-800/50">
                {footer}
              </div>
            )}
          </motion.div>
        </div>
      )}
    </AnimatePresence>,
    document.body,
  );
}
