import { useEffect, useLayoutEffect, useRef, useState } from 'react';

const ITEMS = '[role="menuitem"]:not(:disabled), [role="menuitemcheckbox"]:not(:disabled)';

/** The button that opens the menu: the element holding `ref` itself, or the first one inside it. */
function triggerOf(holder: HTMLElement | null): HTMLElement | null {
  if (!holder) return null;
  return holder.matches('[aria-haspopup], button')
    ? holder
    : holder.querySelector<HTMLElement>('[aria-haspopup], button');
}

/**
 * The open state of a small drop-down menu (a card's "more actions", an export menu):
 * - opening puts the focus on the first item; the arrow keys, Home and End move among the items;
 * - a press anywhere outside the element holding `ref` closes it, and so does the focus going
 *   elsewhere (Tab past the menu);
 * - Escape closes it and goes no further (a dialog around the menu stays open);
 * - closed from the keyboard or by choosing an item, the focus goes back to the menu's button,
 *   so that a dialog opened by an item gives it back there when it closes.
 * A menu drawn elsewhere (in a portal) puts `menuRef` on its list.
 */
export function useDropdownMenu<E extends HTMLElement = HTMLDivElement>() {
  const [open, setOpen] = useState(false);
  const ref = useRef<E>(null);
  const menuRef = useRef<HTMLDivElement>(null);
  // Cleared when the user went elsewhere (a press outside, the focus moved on): the focus stays there.
  const giveBack = useRef(false);
  const wasOpen = useRef(false);

  useEffect(() => {
    if (!open) return;
    const inside = (node: EventTarget | null) =>
      node instanceof Node && Boolean(ref.current?.contains(node) || menuRef.current?.contains(node));
    const items = () => {
      const list = menuRef.current ?? ref.current?.querySelector('[role="menu"]');
      return list ? Array.from(list.querySelectorAll<HTMLElement>(ITEMS)) : [];
    };
    items()[0]?.focus();

    const onPress = (event: MouseEvent) => {
      if (inside(event.target)) return;
      giveBack.current = false;
      setOpen(false);
    };
    const onFocus = (event: FocusEvent) => {
      if (inside(event.target)) return;
      giveBack.current = false;
      setOpen(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') {
        event.stopPropagation();
        setOpen(false);
        return;
      }
      if (!inside(document.activeElement)) return;
      const list = items();
      if (list.length === 0) return;
      const at = list.indexOf(document.activeElement as HTMLElement);
      let next: number;
      if (event.key === 'ArrowDown') next = at < 0 ? 0 : (at + 1) % list.length;
      else if (event.key === 'ArrowUp')
        next = at < 0 ? list.length - 1 : (at - 1 + list.length) % list.length;
      else if (event.key === 'Home') next = 0;
      else if (event.key === 'End') next = list.length - 1;
      else return;
      // The arrows would scroll the page or the list under the menu.
      event.preventDefault();
      list[next].focus();
    };
    document.addEventListener('mousedown', onPress);
    document.addEventListener('focusin', onFocus);
    // On the window's capture phase: before a dialog's own Escape.
    window.addEventListener('keydown', onKey, true);
    return () => {
      document.removeEventListener('mousedown', onPress);
      document.removeEventListener('focusin', onFocus);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [open]);

  // Before the effects of the same change run: a dialog opened by the chosen item takes the
  // button, not the removed item (nor the page), as the place to give the focus back to.
  useLayoutEffect(() => {
    if (open) {
      wasOpen.current = true;
      giveBack.current = true;
      return;
    }
    if (!wasOpen.current) return;
    wasOpen.current = false;
    if (!giveBack.current) return;
    const trigger = triggerOf(ref.current);
    const active = document.activeElement;
    const lost = !active || active === document.body || !active.isConnected;
    const held =
      active instanceof Node && (ref.current?.contains(active) || menuRef.current?.contains(active));
    if (trigger?.isConnected && (lost || held)) trigger.focus();
  }, [open]);

  return { open, setOpen, ref, menuRef };
}
