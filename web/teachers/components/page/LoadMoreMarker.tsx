import { useEffect, useRef, type ReactNode } from 'react';

/** Asks for the next page once it comes within 100 px of the visible area, while `active`. */
export function LoadMoreMarker({
  onVisible,
  active,
  children,
}: {
  onVisible: () => void;
  active: boolean;
  children?: ReactNode;
}) {
  const ref = useRef<HTMLDivElement>(null);
  const callback = useRef(onVisible);
  useEffect(() => {
    callback.current = onVisible;
  }, [onVisible]);
  useEffect(() => {
    const el = ref.current;
    if (!el || !active || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) callback.current();
      },
      { rootMargin: '100px', threshold: 0.1 },
    );
    observer.observe(el);
    return () => observer.disconnect();
  }, [active]);
  return (
    <div ref={ref} className="py-4 text-center text-sm text-gray-500" data-testid="load-more-marker">
      {children}
    </div>
  );
}
