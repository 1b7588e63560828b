import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { CacheStatusBadge, formatCacheAge } from './CacheStatusBadge';

describe('formatCacheAge', () => {
  it.each([
    [null, ''],
    [-1, ''],
    [0, 'il y a quelques secondes'],
    [59_999, 'il y a quelques secondes'],
    [60_000, 'il y a 1 min'],
    [119_999, 'il y a 1 min'],
    [120_000, 'il y a 2 min'],
    [3_599_999, 'il y a 59 min'],
    [3_600_000, 'il y a 1 h'],
    [86_399_999, 'il y a 23 h'],
    [86_400_000, 'il y a plus de 24 h'],
  ])('%s ms gives "%s"', (age, text) => {
    expect(formatCacheAge(age)).toBe(text);
  });
});

describe('CacheStatusBadge', () => {
  const none = { fromCache: false, cacheAge: null, isOffline: false, revalidating: false };

  it.each([
    ['nothing set', {}, null, null],
    ['only offline', { isOffline: true }, null, null],
    ['revalidating', { fromCache: true, cacheAge: 0, revalidating: true }, 'Mise à jour...', 'bg-green-500'],
    [
      'revalidating offline',
      { fromCache: true, cacheAge: 0, revalidating: true, isOffline: true },
      'Mise à jour...',
      'bg-green-500',
    ],
    [
      'offline from cache',
      { fromCache: true, cacheAge: 5_000, isOffline: true },
      'Hors ligne · il y a quelques secondes',
      'bg-orange-500',
    ],
    [
      'offline from cache, an hour old',
      { fromCache: true, cacheAge: 3_700_000, isOffline: true },
      'Hors ligne · il y a 1 h',
      'bg-orange-500',
    ],
    ['from cache', { fromCache: true, cacheAge: 90_000 }, 'il y a 1 min', 'bg-gray-400'],
  ])('%s', (_label, props, text, dot) => {
    const { container } = render(<CacheStatusBadge {...none} {...props} />);
    if (text === null) {
      expect(container).toBeEmptyDOMElement();
      return;
    }
    expect(container.textContent).toBe(text);
    const dotElement = container.querySelector('span > span');
    expect(dotElement).toHaveClass('rounded-full', 'h-1.5', 'w-1.5', dot!);
    expect(container.firstElementChild).toHaveClass('text-xs');
  });

  it('pulses the dot only while revalidating', () => {
    const { container, rerender } = render(
      <CacheStatusBadge {...none} fromCache cacheAge={0} revalidating />,
    );
    expect(container.querySelector('.animate-pulse')).not.toBeNull();
    rerender(<CacheStatusBadge {...none} fromCache cacheAge={0} />);
    expect(container.querySelector('.animate-pulse')).toBeNull();
  });
});
