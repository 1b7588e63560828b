import { useEffect, useRef } from 'react';

/**
 * A page that swaps one view for another in place (tabs, a settings section) drops the
 * control that made the switch when it goes with the view it leaves. Each time `view`
 * changes, a focus left on the page itself goes to `target()` of the view now shown.
 */
export function useFocusAfterSwitch(view: unknown, target: () => HTMLElement | null | undefined): void {
  const shown = useRef(view);
  const latest = useRef(target);
  useEffect(() => {
    latest.current = target;
  });
  useEffect(() => {
    if (Object.is(shown.current, view)) return;
    shown.current = view;
    const active = document.activeElement;
    if (active && active !== document.body && active.isConnected) return;
    latest.current()?.focus();
  }, [view]);
}
