import {
  ApolloClient,
  ApolloError,
  ApolloLink,
  ApolloProvider,
  InMemoryCache,
  Observable,
  type FetchResult,
} from '@apollo/client';
import { act, render, renderHook, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { GraphQLError } from 'graphql';
import type { ReactNode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { AuthContext } from '../../../app/session/AuthContext';
import { adminAuth } from '../../../test/auth';
import { SERVICE_UNREACHABLE } from '../../../app/requests/outcome';
import { useUIStore } from '../../../app/stores/useUIStore';
import { DEFAULT_TEACHER_FILTERS, type TeacherFilters } from '../../model/teacher';
import { initialTeacherStoreState, useTeacherStore } from '../../stores/teacherStore';
import { TeachersSelectionBar } from './TeachersSelectionBar';
import { useTeachersList } from './useTeachersList';
import { useTeachersPage } from './useTeachersPage';

const row = (id: string, lastName: string, gender: 'M' | 'F', speciality: string | null) => ({
  id,
  userId: `usr-${id}`,
  schoolId: 'sch-lumiere',
  teacherCode: `ENS-${id}`,
  firstName: 'Prénom',
  lastName,
  postName: null,
  gender,
  phone: null,
  email: `${id}@lumiere.cd`,
  photoUrl: '',
  category: 'ENSEIGNANT_TITULAIRE',
  status: 'ACTIF',
  contractType: 'CDI',
  maxHoursPerWeek: 24,
  currentHoursPerWeek: 10,
  speciality,
  createdAt: '2024-08-20T08:00:00.000Z',
  updatedAt: null,
});
const subject = (id: string, name: string) => ({ id, name, code: id.toUpperCase(), schoolId: 'sch-lumiere' });

// The records name their subjects by the speciality text only, accents and case as typed.
const ROWS = [
  row('tch-1', 'Ilunga', 'M', 'Mathématiques, Physique'),
  row('tch-2', 'Tshibanda', 'F', 'Français'),
  row('tch-3', 'Kabongo', 'F', ' mathematiques'),
  row('tch-4', 'Mwamba', 'M', null),
];
const SUBJECTS = [
  subject('sub-math', 'Mathématiques'),
  subject('sub-fr', 'Français'),
  subject('sub-hist', 'Histoire'),
];

const query = {
  data: undefined as unknown,
  loading: false,
  error: undefined,
  fromCache: false,
  revalidating: false,
  isOffline: false,
  cacheAge: null,
  refetch: vi.fn(async () => {}),
  fetchMore: vi.fn(async (_options: unknown) => ({})),
};
vi.mock('../../../app/cache/useCachedQuery', () => ({ useCachedQuery: () => query }));

function pageData(rows: ReturnType<typeof row>[], hasMore = false) {
  return {
    teachers: { teachers: rows, total: hasMore ? 60 : rows.length, skip: 0, take: 20, hasMore, stats: null },
    subjects: SUBJECTS,
  };
}

const auth = adminAuth('sch-lumiere');

type Answer = FetchResult | Error;
let sent: string[] = [];

/** Answers each mutation by operation and teacher id; an id missing from `answers` is accepted. */
function wrapper(answers: Record<string, Answer> = {}) {
  sent = [];
  const link = new ApolloLink(
    (operation) =>
      new Observable<FetchResult>((observer) => {
        const id = String(operation.variables.id ?? '');
        if (!/^(Archive|Delete)Teacher$/.test(operation.operationName)) {
          // The lists read again after a single deletion are not what is under test.
          observer.next({ data: null });
          observer.complete();
          return;
        }
        sent.push(`${operation.operationName} ${id}`);
        const answer = answers[`${operation.operationName} ${id}`];
        setTimeout(() => {
          if (answer instanceof Error) return observer.error(answer);
          const key = operation.operationName === 'ArchiveTeacher' ? 'archiveTeacher' : 'deleteTeacher';
          observer.next(answer ?? { data: { [key]: { __typename: 'Teacher', ...ROWS[0], id } } });
          observer.complete();
        }, 0);
      }),
  );
  const client = new ApolloClient({ link, cache: new InMemoryCache({ addTypename: false }) });
  return function Wrapper({ children }: { children: ReactNode }) {
    return (
      <ApolloProvider client={client}>
        <AuthContext.Provider value={auth}>{children}</AuthContext.Provider>
      </ApolloProvider>
    );
  };
}

const refused = (message: string): FetchResult => ({ data: null, errors: [{ message }] as never });

beforeEach(() => {
  useTeacherStore.setState({ ...initialTeacherStoreState, filters: { ...DEFAULT_TEACHER_FILTERS } });
  useUIStore.setState({ notifications: [] });
  query.data = pageData(ROWS);
  query.refetch.mockClear();
  query.fetchMore.mockReset();
  query.fetchMore.mockImplementation(async () => ({}));
});

function SelectionHarness() {
  const list = useTeachersList('sch-lumiere');
  const selected = useTeacherStore((s) => s.selectedTeacherIds);
  return (
    <TeachersSelectionBar
      onSelectAll={list.selectAll}
      selectingAll={list.selectingAll}
      selectedCount={selected.length}
      viewMode="grid"
      onBulkDelete={() => {}}
    />
  );
}

describe('selecting every shown teacher', () => {
  it.each<[string, Partial<TeacherFilters>, string[]]>([
    [
      'a subject named in the speciality, accents and case aside',
      { subjectId: 'sub-math' },
      ['tch-1', 'tch-3'],
    ],
    ['another subject', { subjectId: 'sub-fr' }, ['tch-2']],
    ['the subject with another filter', { subjectId: 'sub-math', gender: 'F' }, ['tch-3']],
    ['no filter', {}, ['tch-1', 'tch-2', 'tch-3', 'tch-4']],
  ])('under %s selects exactly the teachers shown', async (_case, filters, expected) => {
    useTeacherStore.setState({ filters: { ...DEFAULT_TEACHER_FILTERS, ...filters } });
    render(<SelectionHarness />, { wrapper: wrapper() });
    await userEvent.click(await screen.findByRole('button', { name: 'Sélectionner tout' }));
    expect(useTeacherStore.getState().selectedTeacherIds).toEqual(expected);
    expect(screen.getByText(`${expected.length} sélectionné(s)`)).toBeInTheDocument();
  });

  it('reads the pages not read yet before selecting every teacher of the school', async () => {
    const first = ROWS.slice(0, 2);
    query.data = pageData(first, true);
    let finish = () => {};
    query.fetchMore.mockImplementation(
      () =>
        new Promise((resolve) => {
          finish = () => {
            query.data = pageData(ROWS);
            resolve({
              data: { teachers: { teachers: ROWS.slice(2), total: 4, skip: 2, take: 20, hasMore: false } },
            });
          };
        }),
    );
    const { rerender } = render(<SelectionHarness />, { wrapper: wrapper() });
    await userEvent.click(await screen.findByRole('button', { name: 'Sélectionner tout' }));
    await waitFor(() => expect(query.fetchMore).toHaveBeenCalledTimes(1));
    // Not the two teachers read so far.
    expect(useTeacherStore.getState().selectedTeacherIds).toEqual([]);
    await act(async () => finish());
    rerender(<SelectionHarness />);
    await waitFor(() =>
      expect(useTeacherStore.getState().selectedTeacherIds).toEqual(['tch-1', 'tch-2', 'tch-3', 'tch-4']),
    );
  });

  it('selects nobody under a subject no loaded teacher teaches', async () => {
    query.data = pageData(ROWS, true);
    useTeacherStore.setState({ filters: { ...DEFAULT_TEACHER_FILTERS, subjectId: 'sub-hist' } });
    render(<SelectionHarness />, { wrapper: wrapper() });
    await userEvent.click(await screen.findByRole('button', { name: 'Sélectionner tout' }));
    expect(useTeacherStore.getState().selectedTeacherIds).toEqual([]);
  });
});

describe('reading further pages', () => {
  it('asks past every teacher held while the filters hide all of them, keeping the sent filter', async () => {
    const rows = Array.from({ length: 20 }, (_, i) => row(`tch-${i}`, `Nom${i}`, 'M', 'Français'));
    query.data = pageData(rows, true);
    useTeacherStore.setState({
      filters: { ...DEFAULT_TEACHER_FILTERS, status: 'ACTIF', gender: 'F' },
    });
    renderHook(() => useTeachersList('sch-lumiere'), { wrapper: wrapper() });
    await waitFor(() => expect(query.fetchMore).toHaveBeenCalledTimes(1));
    const [{ variables }] = query.fetchMore.mock.calls[0] as [{ variables: { filter: object } }];
    // The gender filter stays on the page; status travels.
    expect(variables.filter).toEqual({ schoolId: 'sch-lumiere', status: 'ACTIF', skip: 20, take: 20 });
  });

  it('asks the next page only once the one before has reached the list, never the same page twice', async () => {
    const rows = (from: number, n: number) =>
      Array.from({ length: n }, (_, i) => row(`tch-${from + i}`, `Nom${from + i}`, 'M', 'Français'));
    // The request settles before its rows reach the answer the hook reads.
    query.fetchMore.mockImplementation(async (options: unknown) => {
      const { skip } = (options as { variables: { filter: { skip: number } } }).variables.filter;
      return { data: { teachers: { teachers: rows(skip, 20), total: 60, skip, take: 20, hasMore: true } } };
    });
    query.data = pageData(rows(0, 20), true);
    useTeacherStore.setState({ filters: { ...DEFAULT_TEACHER_FILTERS, gender: 'F' } });
    const { rerender } = renderHook(() => useTeachersList('sch-lumiere'), { wrapper: wrapper() });
    await waitFor(() => expect(query.fetchMore).toHaveBeenCalledTimes(1));
    await act(async () => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(query.fetchMore).toHaveBeenCalledTimes(1);

    query.data = pageData(rows(0, 40), true);
    rerender();
    await waitFor(() => expect(query.fetchMore).toHaveBeenCalledTimes(2));
    const skips = query.fetchMore.mock.calls.map(
      ([options]) => (options as { variables: { filter: { skip: number } } }).variables.filter.skip,
    );
    expect(skips).toEqual([20, 40]);
  });

  it('keeps the records of the teachers held when a further page arrives', async () => {
    const first = Array.from({ length: 20 }, (_, i) => row(`tch-${i}`, `Nom${i}`, 'M', 'Français'));
    query.data = pageData(first, true);
    const { result, rerender } = renderHook(() => useTeachersList('sch-lumiere'), { wrapper: wrapper() });
    await waitFor(() => expect(result.current.teachers).toHaveLength(20));
    const held = result.current.teachers;

    // The cache gives the same rows back, followed by the new page's.
    const next = Array.from({ length: 20 }, (_, i) => row(`tch-${20 + i}`, `Nom${20 + i}`, 'M', 'Français'));
    const changed = { ...first[3], lastName: 'Renommé' };
    query.data = pageData([...first.slice(0, 3), changed, ...first.slice(4), ...next], false);
    rerender();
    await waitFor(() => expect(result.current.teachers).toHaveLength(40));
    const now = result.current.teachers;
    expect(now.slice(0, 20).filter((t, i) => t !== held[i]).map((t) => t.id)).toEqual(['tch-3']);
    expect(now[3].lastName).toBe('Renommé');
  });

  it('does not ask again while a page is on its way', async () => {
    let finish = () => {};
    query.fetchMore.mockImplementationOnce(() => new Promise((resolve) => (finish = () => resolve({}))));
    query.data = pageData(ROWS, true);
    const { result } = renderHook(() => useTeachersList('sch-lumiere'), { wrapper: wrapper() });
    await waitFor(() => expect(result.current.teachers).toHaveLength(4));
    act(() => {
      void result.current.loadMoreTeachers();
    });
    await act(async () => {
      await result.current.loadMoreTeachers();
    });
    expect(query.fetchMore).toHaveBeenCalledTimes(1);
    expect(result.current.isLoadingMore).toBe(true);
    await act(async () => finish());
    expect(result.current.isLoadingMore).toBe(false);
  });
});

describe('the hours tiles', () => {
  function schoolWrapper(answer: (skip: number) => FetchResult) {
    const asked: number[] = [];
    const link = new ApolloLink(
      (operation) =>
        new Observable<FetchResult>((observer) => {
          const skip = Number(operation.variables.filter?.skip ?? 0);
          if (operation.operationName === 'GetTeachers') asked.push(skip);
          observer.next(operation.operationName === 'GetTeachers' ? answer(skip) : { data: null });
          observer.complete();
        }),
    );
    const client = new ApolloClient({ link, cache: new InMemoryCache({ addTypename: false }) });
    function Wrapper({ children }: { children: ReactNode }) {
      return (
        <ApolloProvider client={client}>
          <AuthContext.Provider value={auth}>{children}</AuthContext.Provider>
        </ApolloProvider>
      );
    }
    return { Wrapper, asked };
  }
  const busy = (id: string, status: string, current: number) => ({
    ...row(id, `Nom${id}`, 'M', null),
    status,
    currentHoursPerWeek: current,
    teacherSubjects: [],
  });

  it('count every teacher of the school while the list holds one page of it', async () => {
    const school = [
      busy('a', 'ACTIF', 10),
      busy('b', 'ACTIF', 30),
      busy('c', 'EN_CONGE', 12),
      busy('d', 'ACTIF', 20),
    ];
    const { Wrapper, asked } = schoolWrapper((skip) => ({
      data: {
        teachers: { teachers: school.slice(skip, skip + 2), total: 4, skip, take: 2, hasMore: skip + 2 < 4 },
      },
    }));
    query.data = pageData(ROWS.slice(0, 2), true);
    const { result } = renderHook(() => useTeachersList('sch-lumiere'), { wrapper: Wrapper });
    // Not a figure of the two teachers read: none until the school's are.
    expect(result.current.stats).toMatchObject({ hoursAssigned: null, overloaded: null });
    await waitFor(() => expect(result.current.stats).toMatchObject({ hoursAssigned: 60, overloaded: 1 }));
    expect(asked).toEqual([0, 2]);
  });

  it('show no figure when the school’s hours could not be read', async () => {
    const { Wrapper } = schoolWrapper(() => refused('Quota dépassé'));
    query.data = pageData(ROWS, true);
    const { result } = renderHook(() => useTeachersList('sch-lumiere'), { wrapper: Wrapper });
    await act(async () => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(result.current.stats).toMatchObject({ hoursAssigned: null, overloaded: null });
  });

  it('are the list’s own once it holds the whole school, without asking', async () => {
    const { Wrapper, asked } = schoolWrapper(() => refused('pas demandé'));
    query.data = pageData(ROWS);
    const { result } = renderHook(() => useTeachersList('sch-lumiere'), { wrapper: Wrapper });
    await waitFor(() => expect(result.current.stats).toMatchObject({ hoursAssigned: 40, overloaded: 0 }));
    expect(asked).toEqual([]);
  });
});

describe('a refused list', () => {
  it.each<[string, () => unknown, string]>([
    [
      'GraphQL errors in the answer',
      () => ({ data: null, errors: [{ message: 'Accès refusé' }] }),
      'Erreur: Accès refusé',
    ],
    ['an answer without the list', () => ({ data: { teachers: null, subjects: [] } }), SERVICE_UNREACHABLE],
    [
      'a rejected request',
      () => Promise.reject(new ApolloError({ networkError: new TypeError('Failed to fetch') })),
      SERVICE_UNREACHABLE,
    ],
  ])(
    'after %s, shows why a further page failed and does not ask again by itself',
    async (_case, answer, reason) => {
      query.fetchMore.mockImplementation(async () => answer() as never);
      const rows = Array.from({ length: 20 }, (_, i) => row(`tch-${i}`, `Nom${i}`, 'M', 'Français'));
      query.data = pageData(rows, true);
      // Every loaded teacher hidden: the page reads on by itself until the refusal.
      useTeacherStore.setState({ filters: { ...DEFAULT_TEACHER_FILTERS, gender: 'F' } });
      const { result } = renderHook(() => useTeachersList('sch-lumiere'), { wrapper: wrapper() });
      await waitFor(() => expect(result.current.loadMoreError).toBe(reason));
      await act(async () => new Promise((r) => setTimeout(r, 50)));
      expect(query.fetchMore).toHaveBeenCalledTimes(1);
      expect(result.current.isLoadingMore).toBe(false);
      expect(useTeacherStore.getState().teachers).toHaveLength(20);

      // Asked again by the user: the failure is gone while the page is on its way.
      query.fetchMore.mockImplementation(() => new Promise(() => {}));
      act(() => result.current.retryLoadMore());
      expect(result.current.loadMoreError).toBeNull();
      expect(query.fetchMore).toHaveBeenCalledTimes(2);
    },
  );

  it('names the reason of a first page that failed instead of an empty list', () => {
    query.data = undefined;
    Object.assign(query, {
      error: new ApolloError({ graphQLErrors: [new GraphQLError('Service en maintenance')] }),
    });
    try {
      const { result } = renderHook(() => useTeachersList('sch-lumiere'), { wrapper: wrapper() });
      expect(result.current.loadError).toBe('Erreur: Service en maintenance');
      expect(result.current.nothingLoaded).toBe(false);
    } finally {
      Object.assign(query, { error: undefined });
    }
  });
});

describe('deleting the selection', () => {
  const notices = () => useUIStore.getState().notifications.map((n) => `${n.type}: ${n.message}`);

  it.each<[string, Record<string, Answer>, string[], string | null, string[]]>([
    ['all archived', {}, ['ArchiveTeacher tch-1', 'ArchiveTeacher tch-4', 'ArchiveTeacher tch-2'], null, []],
    [
      'the second refused twice',
      {
        'ArchiveTeacher tch-4': refused('Archivage refusé'),
        'DeleteTeacher tch-4': refused('Suppression refusée'),
      },
      ['ArchiveTeacher tch-1', 'ArchiveTeacher tch-4', 'DeleteTeacher tch-4', 'ArchiveTeacher tch-2'],
      '2 enseignant(s) supprimé(s), 1 échec(s). Suppression refusée',
      ['tch-4'],
    ],
    [
      'an archive refused, then deleted, and one lost on the way',
      {
        'ArchiveTeacher tch-1': refused('Archivage refusé'),
        'ArchiveTeacher tch-2': new Error('Failed to fetch'),
        'DeleteTeacher tch-2': new Error('Failed to fetch'),
      },
      [
        'ArchiveTeacher tch-1',
        'DeleteTeacher tch-1',
        'ArchiveTeacher tch-4',
        'ArchiveTeacher tch-2',
        'DeleteTeacher tch-2',
      ],
      '2 enseignant(s) supprimé(s), 1 échec(s). Service injoignable — vérifiez la connexion',
      ['tch-2'],
    ],
  ])(
    '%s: one request at a time in selection order; a refusal stays in the confirmation over the teachers kept',
    async (_case, answers, order, refusal, keptSelected) => {
      // tch-2 is hidden by the filter and still deleted.
      useTeacherStore.setState({
        selectedTeacherIds: ['tch-1', 'tch-4', 'tch-2'],
        filters: { ...DEFAULT_TEACHER_FILTERS, gender: 'M' },
      });
      const { result } = renderHook(() => useTeachersPage(), { wrapper: wrapper(answers) });
      act(() => result.current.bulk.ask());
      expect(result.current.bulk.confirmOpen).toBe(true);
      await act(async () => {
        await result.current.bulk.confirm();
      });
      expect(sent).toEqual(order);
      expect(notices()).toEqual([]);
      expect(result.current.bulk.refusal).toBe(refusal);
      expect(result.current.bulk.confirmOpen).toBe(refusal !== null);
      expect(result.current.bulk.deleting).toBe(false);
      expect(useTeacherStore.getState().selectedTeacherIds).toEqual(keptSelected);
      expect(query.refetch).toHaveBeenCalledTimes(1);
    },
  );

  it('sends once on a double press, and a cancel while it runs keeps the confirmation open', async () => {
    useTeacherStore.setState({ selectedTeacherIds: ['tch-1'] });
    const { result } = renderHook(() => useTeachersPage(), {
      wrapper: wrapper({
        'ArchiveTeacher tch-1': refused('Archivage refusé'),
        'DeleteTeacher tch-1': refused('Enseignant lié à des notes'),
      }),
    });
    act(() => result.current.bulk.ask());
    await act(async () => {
      const first = result.current.bulk.confirm();
      const second = result.current.bulk.confirm();
      result.current.bulk.cancel();
      await Promise.all([first, second]);
    });
    expect(sent).toEqual(['ArchiveTeacher tch-1', 'DeleteTeacher tch-1']);
    expect(result.current.bulk.confirmOpen).toBe(true);
    expect(result.current.bulk.refusal).toBe(
      '0 enseignant(s) supprimé(s), 1 échec(s). Enseignant lié à des notes',
    );
  });

  it('sends nothing for an empty selection', async () => {
    const { result } = renderHook(() => useTeachersPage(), { wrapper: wrapper() });
    await act(async () => {
      await result.current.bulk.confirm();
    });
    expect(sent).toEqual([]);
    expect(query.refetch).not.toHaveBeenCalled();
  });
});

describe('deleting one teacher', () => {
  it('keeps the confirmation open with the refusal when neither archive nor deletion is accepted', async () => {
    const { result } = renderHook(() => useTeachersPage(), {
      wrapper: wrapper({
        'ArchiveTeacher tch-2': refused('Archivage refusé'),
        'DeleteTeacher tch-2': refused('Enseignant lié à des notes'),
      }),
    });
    await waitFor(() => expect(result.current.list.teachers).toHaveLength(4));
    const teacher = result.current.list.teachers[1];
    act(() => result.current.askDelete(teacher));
    await act(async () => {
      await result.current.deletion.confirm();
    });
    expect(sent).toEqual(['ArchiveTeacher tch-2', 'DeleteTeacher tch-2']);
    expect(result.current.deletion.toDelete).toBe(teacher);
    expect(result.current.deletion.deleting).toBe(false);
    expect(result.current.deletion.refusal).toBe('Enseignant lié à des notes');
    expect(useUIStore.getState().notifications).toEqual([]);
    expect(query.refetch).not.toHaveBeenCalled();

    // A second press while it runs sends nothing more; a fresh confirmation starts without the reason.
    sent.length = 0;
    await act(async () => {
      await Promise.all([result.current.deletion.confirm(), result.current.deletion.confirm()]);
    });
    expect(sent).toEqual(['ArchiveTeacher tch-2', 'DeleteTeacher tch-2']);
    act(() => result.current.askDelete(teacher));
    expect(result.current.deletion.refusal).toBeNull();
  });

  it('forgets the teacher and reads the list again once deleted instead of archived', async () => {
    const { result } = renderHook(() => useTeachersPage(), {
      wrapper: wrapper({ 'ArchiveTeacher tch-2': refused('Archivage refusé') }),
    });
    await waitFor(() => expect(result.current.list.teachers).toHaveLength(4));
    act(() => result.current.askDelete(result.current.list.teachers[1]));
    await act(async () => {
      await result.current.deletion.confirm();
    });
    expect(result.current.deletion.toDelete).toBeNull();
    expect(useUIStore.getState().notifications).toEqual([]);
    expect(query.refetch).toHaveBeenCalled();
  });
});
