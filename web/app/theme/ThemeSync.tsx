import { useEffect } from 'react';
import { applyThemeClass, useUIStore } from '../stores/useUIStore';

/** Keeps the root element's `dark` class in step with the theme. */
export function ThemeSync() {
  const theme = useUIStore((state) => state.theme);
  useEffect(() => {
    applyThemeClass(theme);
  }, [theme]);
  return null;
}
