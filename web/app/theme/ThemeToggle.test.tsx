import { fireEvent, render, screen } from '@testing-library/react';
import { Moon, Sun } from 'lucide-react';
import { renderToStaticMarkup } from 'react-dom/server';
import { beforeEach, describe, expect, it } from 'vitest';
import { useUIStore } from '../stores/useUIStore';
import { ThemeSync } from './ThemeSync';
import { ThemeToggle } from './ThemeToggle';

const root = () => document.documentElement.classList;
const icon = (button: HTMLElement) => button.querySelector('svg')?.outerHTML;
const classes = (element: Element) => new Set(element.className.split(/\s+/).filter(Boolean));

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
    expect(icon(toggle)).toBe(renderToStaticMarkup(<Sun size={20} aria-hidden="true" />));

    fireEvent.click(toggle);
    expect(useUIStore.getState().theme).toBe('light');
    expect(root().contains('dark')).toBe(false);
    const back = screen.getByRole('button', { name: 'Activer le mode sombre' });
    expect(icon(back)).toBe(renderToStaticMarkup(<Moon size={20} aria-hidden="true" />));

    fireEvent.click(back);
    expect(root().contains('dark')).toBe(true);
  });

  it('lets a className replace the colours of both themes and keep the rest of the look', () => {
    const { unmount } = render(<ThemeToggle />);
    const dark = classes(screen.getByRole('button'));
    unmount();
    useUIStore.setState({ theme: 'light' });
    const second = render(<ThemeToggle />);
    const light = classes(second.getByRole('button'));
    second.unmount();
    // The colours are what the two themes' default looks do not share.
    const colours = [...dark, ...light].filter((c) => !(dark.has(c) && light.has(c)));
    const shape = [...dark].filter((c) => light.has(c));
    expect(colours.length).toBeGreaterThan(0);

    for (const theme of ['dark', 'light'] as const) {
      useUIStore.setState({ theme });
      const { getByRole, unmount: done } = render(<ThemeToggle className="bg-white/20 text-white" />);
      const given = classes(getByRole('button'));
      expect(given.has('bg-white/20') && given.has('text-white')).toBe(true);
      expect(colours.filter((c) => given.has(c))).toEqual([]);
      expect(shape.filter((c) => !given.has(c))).toEqual([]);
      done();
    }
  });
});
