import { useEffect, useRef, useState } from 'react';

/**
 * The open state of a small drop-down menu (a card's "more actions", an export menu):
 * a press anywhere outside the element holding `ref` closes it, and so does Escape, which
 * then goes no further (a dialog around the menu stays open) and puts the focus back on the
 * menu's button when it was inside the menu.
 */
export function useDropdownMenu<E extends HTMLElement = HTMLDivElement>() {
  const [open, setOpen] = useState(false);
  const ref = useRef<E>(null);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (ref.current && !ref.current.contains(event.target as Node)) setOpen(false);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      event.stopPropagation();
      const holder = ref.current;
      const focusInside = holder?.contains(document.activeElement) ?? false;
      setOpen(false);
      if (focusInside) holder?.querySelector<HTMLElement>('[aria-haspopup], button')?.focus();
    };
    document.addEventListener('mousedown', onPress);
    // On the window's capture phase: before a dialog's own Escape.
    window.addEventListener('keydown', onKey, true);
    return () => {
      document.removeEventListener('mousedown', onPress);
      window.removeEventListener('keydown', onKey, true);
    };
  }, [open]);

  return { open, setOpen, ref };
}
