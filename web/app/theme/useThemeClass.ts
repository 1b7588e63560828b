import { useEffect } from 'react';
import { applyThemeClass, useUIStore } from '../stores/useUIStore';

/** Full-window pages outside the layout apply the theme themselves while shown. */
export function useThemeClass(): void {
  const theme = useUIStore((state) => state.theme);
  useEffect(() => {
    applyThemeClass(theme);
  }, [theme]);
}
