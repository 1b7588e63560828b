import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { stubIntersectionObserver } from '../../../test/intersectionObserver';
import { teacherRecord } from '../../model/testTeachers';
import { TeachersListArea } from './TeachersListArea';

let stub: ReturnType<typeof stubIntersectionObserver>;
beforeEach(() => {
  stub = stubIntersectionObserver();
  vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame'] });
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

// Every marker being watched comes into view.
const markerInView = () => act(() => stub.live().forEach((o) => o.callback([{ isIntersecting: true }])));

const teachers = (n: number) =>
  Array.from({ length: n }, (_, i) =>
    teacherRecord({ id: `t${i}`, firstName: `Prénom${i}`, lastName: `Nom${i}` }),
  );

const actions = { onView: vi.fn(), onEdit: vi.fn(), onDelete: vi.fn(), onViewSchedule: vi.fn() };

function area(
  shown: ReturnType<typeof teachers>,
  loadMoreTeachers: () => Promise<void>,
  failures: { loadError?: string; loadMoreError?: string } = {},
  retryLoad: () => void = () => {},
  retryLoadMore: () => void = () => void loadMoreTeachers(),
) {
  return (
    <TeachersListArea
      list={{
        loadError: failures.loadError ?? null,
        loadMoreError: failures.loadMoreError ?? null,
        retryLoad,
        retryLoadMore,
        shown,
        teachers: shown,
        total: 95,
        hasMore: true,
        isLoadingMore: false,
        loadMoreTeachers,
        nothingLoaded: false,
      }}
      selectedIds={[]}
      viewMode="grid"
      actions={actions}
      onCreate={vi.fn()}
    />
  );
}

describe('TeachersListArea', () => {
  it('draws a further page over a few frames and asks for the next one only once it is drawn', async () => {
    const loadMore = vi.fn(async () => {});
    const { rerender } = render(area(teachers(20), loadMore));
    expect(screen.getAllByTestId('teacher-card')).toHaveLength(20);
    markerInView();
    expect(loadMore).toHaveBeenCalledTimes(1);

    rerender(area(teachers(40), loadMore));
    expect(screen.getAllByTestId('teacher-card')).toHaveLength(20);
    // The end marker sits right under the cards drawn so far: it watches nothing meanwhile.
    expect(stub.live()).toHaveLength(0);
    for (let frame = 1; frame <= 5; frame += 1) {
      await act(async () => vi.advanceTimersByTime(16));
      expect(screen.getAllByTestId('teacher-card')).toHaveLength(Math.min(40, 20 + 4 * frame));
    }
    markerInView();
    expect(loadMore).toHaveBeenCalledTimes(2);
  });

  it('shows why a further page failed under the list, watches nothing and asks again only on "Réessayer"', async () => {
    const loadMore = vi.fn(async () => {});
    render(area(teachers(20), loadMore, { loadMoreError: 'Erreur: Trop de requêtes' }));
    expect(screen.getAllByTestId('teacher-card')).toHaveLength(20);
    expect(screen.getByRole('alert')).toHaveTextContent('Erreur: Trop de requêtes');
    expect(stub.live()).toHaveLength(0);
    act(() => screen.getByRole('button', { name: 'Réessayer' }).click());
    expect(loadMore).toHaveBeenCalledTimes(1);
  });

  it('shows the reason of a failed first page instead of the empty list', () => {
    const retry = vi.fn();
    render(
      area(
        [],
        vi.fn(async () => {}),
        { loadError: 'Erreur: Service en maintenance' },
        retry,
      ),
    );
    expect(screen.getByRole('alert')).toHaveTextContent('Erreur: Service en maintenance');
    expect(screen.queryByText('Aucun enseignant trouvé')).toBeNull();
    act(() => screen.getByRole('button', { name: 'Réessayer' }).click());
    expect(retry).toHaveBeenCalledTimes(1);
  });

  it('opens the virtualised grid on the card the user had reached in the plain grid, not on the first teachers', async () => {
    const { preloadVirtualGrid } = await import('../lazyVirtualGrid');
    await preloadVirtualGrid();
    const intoView = vi.fn();
    Element.prototype.scrollIntoView = intoView;
    const loadMore = vi.fn(async () => {});
    const { rerender } = render(area(teachers(48), loadMore));
    // The page scrolled down to the tenth row of the plain grid: card 36 is the first in sight.
    const cards = screen.getAllByTestId('teacher-card');
    cards.forEach((card, i) => {
      const bottom = (Math.floor(i / 4) - 9) * 320 + 300;
      card.getBoundingClientRect = () => ({ bottom, top: bottom - 300 }) as DOMRect;
    });
    rerender(area(teachers(60), loadMore));
    for (let frame = 1; frame <= 3; frame += 1) await act(async () => vi.advanceTimersByTime(16));
    const grid = screen.getByTestId('teacher-virtual-grid');
    // 1,200 px assumed without a measure: 3 columns, rows of 396 px; card 36 opens row 12.
    expect(grid.querySelector('div[style*="overflow"]')?.scrollTop).toBe(12 * 396);
    const names = screen.getAllByTestId('teacher-card').map((card) => card.querySelector('h3')?.textContent);
    expect(names).toContain('Nom36 Prénom36');
    expect(names).not.toContain('Nom0 Prénom0');
    // The page above shrank to the grid: the grid is brought into sight.
    expect(intoView).toHaveBeenCalledTimes(1);
    expect(intoView.mock.contexts[0]).toBe(grid);
  });
});
