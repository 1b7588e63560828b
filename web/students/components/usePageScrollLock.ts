import { useEffect } from 'react';

/**
 * Keeps the page under a dialog still: the document body and the main
 * content area stop scrolling while `active`, and get back the overflow they
 * had before.
 */
export function usePageScrollLock(active: boolean): void {
  useEffect(() => {
    if (!active) return;
    const body = document.body;
    const main = document.getElementById('main-content');
    const previousBody = body.style.overflow;
    const previousMain = main?.style.overflow;
    body.style.overflow = 'hidden';
    if (main) main.style.overflow = 'hidden';
    return () => {
      body.style.overflow = previousBody;
      if (main) main.style.overflow = previousMain ?? '';
    };
  }, [active]);
}
