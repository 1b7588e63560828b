import { renderHook } from '@testing-library/react';
import toast from 'react-hot-toast';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { runSessionEndCleanups } from '../../../app/session/sessionEnd';
import { fakeService, GraphErrors } from '../../../test/fakeService';
import type { AcademicYear } from '../types/calendar';
import { calendarHandlers } from './calendarHandlers';
import { useCalendarMutations } from './useCalendarMutations';

const YEAR = { id: 'y1', name: '2025-2026' } as AcademicYear;

describe('a calendar change answered after its session ended', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each<[string, () => unknown]>([
    [
      'stored',
      () => ({
        setCurrentAcademicYear: { __typename: 'AcademicYear', id: 'y1', name: '2025-2026', isCurrent: true },
      }),
    ],
    ['refused', () => new GraphErrors(['Année clôturée'])],
    ['without an answer', () => new Error('Failed to fetch')],
  ])('%s: the next account sees no toast and nothing is refreshed', async (_case, answer) => {
    const service = fakeService(
      {
        SetCurrentAcademicYear: () => {
          // Sign-out, then the next account's sign-in, while the change is on its way.
          runSessionEndCleanups();
          runSessionEndCleanups();
          return answer();
        },
      },
      { appDefaults: true },
    );
    const { result } = renderHook(() => useCalendarMutations(), {
      wrapper: ({ children }) => service.wrap(children),
    });
    const said = [vi.spyOn(toast, 'success'), vi.spyOn(toast, 'error')];
    const refresh = { years: vi.fn(async () => {}), list: vi.fn(), listAndStats: vi.fn() };

    await calendarHandlers(result.current.run, refresh).setCurrent(YEAR);

    expect(service.sent('SetCurrentAcademicYear')).toHaveLength(1);
    for (const spy of said) expect(spy).not.toHaveBeenCalled();
    expect(refresh.years).not.toHaveBeenCalled();
  });
});
