import { fireEvent, render, screen } from '@testing-library/react';
import { Suspense, useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { ErrorBoundary } from '../components/ErrorBoundary';
import { lazyPage, prefetchPages, renewFailedPages } from './lazyPage';

function Routes({ children }: { children: React.ReactNode }) {
  useState(renewFailedPages);
  return <Suspense fallback={<p>Chargement de la page...</p>}>{children}</Suspense>;
}

describe('lazyPage', () => {
  it('lets "Réessayer" load a page whose module failed, and loads a page only once', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    let reachable = false;
    const load = vi.fn(async () => {
      if (!reachable) throw new TypeError('Failed to fetch dynamically imported module');
      return { Eleves: () => <h1>Élèves</h1> };
    });
    const Page = lazyPage(load, 'Eleves');
    render(
      <ErrorBoundary>
        <Routes>
          <Page />
        </Routes>
      </ErrorBoundary>,
    );
    expect(await screen.findByText("Oups ! Quelque chose s'est mal passé")).toBeInTheDocument();

    // Still unreachable: the screen comes back after one more attempt, without looping.
    fireEvent.click(screen.getByRole('button', { name: /Réessayer/ }));
    expect(await screen.findByText("Oups ! Quelque chose s'est mal passé")).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(2);

    reachable = true;
    fireEvent.click(screen.getByRole('button', { name: /Réessayer/ }));
    expect(await screen.findByRole('heading', { name: 'Élèves' })).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(3);

    renewFailedPages();
    expect(load).toHaveBeenCalledTimes(3);
  });

  it('loads the pages ahead of their visit, drawn without a fallback; a failed early load loads at the visit', async () => {
    let reachable = false;
    const loadStaff = vi.fn(async () => {
      if (!reachable) throw new TypeError('Failed to fetch dynamically imported module');
      return { Personnel: () => <h1>Personnel</h1> };
    });
    const loadClasses = vi.fn(async () => ({ Classes: () => <h1>Classes</h1> }));
    const Staff = lazyPage(loadStaff, 'Personnel');
    const Classes = lazyPage(loadClasses, 'Classes');

    prefetchPages();
    prefetchPages();
    await vi.waitFor(() => expect(loadClasses).toHaveBeenCalledTimes(1));
    expect(loadStaff).toHaveBeenCalledTimes(1);

    reachable = true;
    // The page loaded ahead is there at once; the other waits for its module.
    const first = render(
      <Routes>
        <Classes />
      </Routes>,
    );
    expect(screen.getByRole('heading', { name: 'Classes' })).toBeInTheDocument();
    first.unmount();
    render(
      <Routes>
        <Staff />
      </Routes>,
    );
    expect(screen.getByText('Chargement de la page...')).toBeInTheDocument();
    expect(await screen.findByRole('heading', { name: 'Personnel' })).toBeInTheDocument();
    expect(loadClasses).toHaveBeenCalledTimes(1);
    expect(loadStaff).toHaveBeenCalledTimes(2);
  });
});
