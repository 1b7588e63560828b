import { useEffect, useRef, type ReactNode } from 'react';

/**
 * Calls `onVisible` each time it comes within 100 px of the visible area (and on mounting there).
 * While `active` is false it watches nothing, so a page already asked for is not asked again.
 */
export function LoadMoreSentinel({
  onVisible,
  testId,
  active = true,
  className = 'h-4',
  children,
}: {
  onVisible: () => void;
  testId: string;
  active?: boolean;
  className?: string;
  children?: ReactNode;
}) {
  const ref = useRef<HTMLDivElement>(null);
  const visible = useRef(onVisible);
  useEffect(() => {
    visible.current = onVisible;
  }, [onVisible]);
  useEffect(() => {
    const node = ref.current;
    if (!node || !active || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) visible.current();
      },
      { rootMargin: '100px', threshold: 0.1 },
    );
    observer.observe(node);
    return () => observer.disconnect();
  }, [active]);
  return (
    <div ref={ref} data-testid={testId} className={className}>
      {children}
    </div>
  );
}
