import type { KeyboardEvent } from 'react';

const MOVES = new Set(['ArrowRight', 'ArrowLeft', 'Home', 'End']);

/**
 * A tab list's keys: the arrows, Home and End move the focus among its tabs, and Enter or
 * Space opens the one reached (a panel may take a while to come, so arrows alone open none).
 */
export function moveAmongTabs(event: KeyboardEvent<HTMLElement>): void {
  if (!MOVES.has(event.key) || event.altKey || event.ctrlKey || event.metaKey) return;
  const tabs = Array.from(event.currentTarget.querySelectorAll<HTMLElement>('[role="tab"]')).filter(
    (tab) => !tab.matches(':disabled'),
  );
  const at = tabs.indexOf(document.activeElement as HTMLElement);
  if (at < 0) return;
  const last = tabs.length - 1;
  const next =
    event.key === 'Home'
      ? 0
      : event.key === 'End'
        ? last
        : event.key === 'ArrowRight'
          ? (at + 1) % tabs.length
          : (at - 1 + tabs.length) % tabs.length;
  event.preventDefault();
  tabs[next].focus();
}
