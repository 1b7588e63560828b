import { useEffect, useRef, useState } from 'react';

/**
 * The open state of a small drop-down menu (a card's "more actions", an export menu):
 * a press anywhere outside the element holding `ref` closes it.
 */
export function useDropdownMenu<E extends HTMLElement = HTMLDivElement>() {
  const [open, setOpen] = useState(false);
  const ref = useRef<E>(null);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (ref.current && !ref.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open]);

  return { open, setOpen, ref };
}
