import { fireEvent, render, screen } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { useUIStore } from '../stores/useUIStore';
import { ThemeSync } from './ThemeSync';
import { ThemeToggle } from './ThemeToggle';

const root = () => document.documentElement.classList;

describe('theme', () => {
  beforeEach(() => {
    root().remove('dark');
    useUIStore.setState({ theme: 'dark' });
  });

  it('starts dark with a sun labelled for the light mode, and switches both ways at once', () => {
    render(
      <>
        <ThemeSync />
        <ThemeToggle />
      </>,
    );
    expect(root().contains('dark')).toBe(true);
    const toggle = screen.getByRole('button', { name: 'Activer le mode clair' });
    expect(toggle.querySelector('.lucide-sun')).not.toBeNull();

    fireEvent.click(toggle);
    expect(useUIStore.getState().theme).toBe('light');
    expect(root().contains('dark')).toBe(false);
    expect(
      screen.getByRole('button', { name: 'Activer le mode sombre' }).querySelector('.lucide-moon'),
    ).not.toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Activer le mode sombre' }));
    expect(root().contains('dark')).toBe(true);
  });

  it('treats a stored value other than light as not light: the toggle makes it light', () => {
    useUIStore.setState({ theme: 'sepia' as 'dark' });
    render(<ThemeSync />);
    expect(root().contains('dark')).toBe(false);
    useUIStore.getState().toggleTheme();
    expect(useUIStore.getState().theme).toBe('light');
  });

  it('lets a className replace the default colours', () => {
    render(<ThemeToggle className="bg-white/20 text-white" />);
    const toggle = screen.getByRole('button');
    expect(toggle.className).toContain('bg-white/20');
    expect(toggle.className).not.toContain('yellow');
  });
});
