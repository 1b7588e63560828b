import { Moon, Sun } from 'lucide-react';
import { useUIStore } from '../stores/useUIStore';

export function ThemeToggle({ className }: { className?: string }) {
  const theme = useUIStore((state) => state.theme);
  const toggleTheme = useUIStore((state) => state.toggleTheme);
  const dark = theme === 'dark';
  const colours = dark
    ? 'bg-yellow-400/15 text-yellow-300 hover:bg-yellow-400/25'
    : 'bg-blue-500/10 text-blue-600 hover:bg-blue-500/20';
  return (
    <button
      type="button"
      onClick={toggleTheme}
      aria-label={`Activer le mode ${dark ? 'clair' : 'sombre'}`}
      title={`Activer le mode ${dark ? 'clair' : 'sombre'}`}
      className={`inline-flex items-center justify-center rounded-xl p-2 transition hover:scale-105 active:scale-95 ${className ?? colours}`}
    >
      {dark ? <Sun size={20} aria-hidden="true" /> : <Moon size={20} aria-hidden="true" />}
    </button>
  );
}
