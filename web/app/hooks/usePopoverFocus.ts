import { useEffect, useRef, type RefObject } from 'react';
import { focusableElements, focusPlace, restoreFocus } from '../components/focusable';

/**
 * The keyboard of a small popover drawn away from its button (in the body, after a whole
 * grid), which Tab would otherwise never reach: while `shown`, the focus goes into `panel`,
 * Escape closes it (and goes no further), and so does the focus going elsewhere; once it
 * closes, a focus left in it or lost goes back to what opened it.
 */
export function usePopoverFocus(
  shown: boolean,
  panel: RefObject<HTMLElement | null>,
  onClose: () => void,
): void {
  const close = useRef(onClose);
  useEffect(() => {
    close.current = onClose;
  });

  useEffect(() => {
    if (!shown) return;
    const opener = document.activeElement instanceof HTMLElement ? focusPlace(document.activeElement) : null;
    const root = panel.current;
    (focusableElements(root)[0] ?? root)?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      // On the window's capture phase: a dialog around the popover stays open.
      event.stopPropagation();
      close.current();
    };
    const onFocus = (event: FocusEvent) => {
      if (root && !root.contains(event.target as Node)) close.current();
    };
    window.addEventListener('keydown', onKey, true);
    document.addEventListener('focusin', onFocus);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      document.removeEventListener('focusin', onFocus);
      const active = document.activeElement;
      const lost = !active || active === document.body || !active.isConnected || root?.contains(active);
      if (opener && lost) restoreFocus(opener);
    };
  }, [shown, panel]);
}
