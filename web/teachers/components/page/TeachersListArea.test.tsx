import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { teacherRecord } from '../../model/testTeachers';
import { TeachersListArea } from './TeachersListArea';

type Callback = (entries: { isIntersecting: boolean }[]) => void;
let observers: { callback: Callback; disconnected: boolean }[] = [];

beforeEach(() => {
  observers = [];
  // Every observed marker is in view: a live observer asks at once.
  vi.stubGlobal(
    'IntersectionObserver',
    class {
      record: (typeof observers)[number];
      constructor(callback: Callback) {
        this.record = { callback, disconnected: false };
        observers.push(this.record);
      }
      observe() {
        queueMicrotask(() => !this.record.disconnected && this.record.callback([{ isIntersecting: true }]));
      }
      disconnect() {
        this.record.disconnected = true;
      }
    },
  );
  vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame'] });
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

const teachers = (n: number) =>
  Array.from({ length: n }, (_, i) =>
    teacherRecord({ id: `t${i}`, firstName: `Prénom${i}`, lastName: `Nom${i}` }),
  );

const actions = { onView: vi.fn(), onEdit: vi.fn(), onDelete: vi.fn(), onViewSchedule: vi.fn() };

function area(shown: ReturnType<typeof teachers>, loadMoreTeachers: () => Promise<void>) {
  return (
    <TeachersListArea
      list={{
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
    await act(async () => {});
    expect(loadMore).toHaveBeenCalledTimes(1);

    rerender(area(teachers(40), loadMore));
    await act(async () => {});
    expect(screen.getAllByTestId('teacher-card')).toHaveLength(20);
    expect(loadMore).toHaveBeenCalledTimes(1);
    for (let frame = 1; frame <= 5; frame += 1) {
      await act(async () => vi.advanceTimersByTime(16));
      expect(screen.getAllByTestId('teacher-card')).toHaveLength(Math.min(40, 20 + 4 * frame));
    }
    await act(async () => {});
    expect(loadMore).toHaveBeenCalledTimes(2);
  });
});
