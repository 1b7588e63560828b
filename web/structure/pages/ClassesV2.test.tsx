import { screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { cacheManager } from '../../app/cache/CacheManager';
import { fakeService, GraphErrors } from '../../test/fakeService';
import { useClassStore } from '../stores/useClassStore';
import { pageOf, renderSignedIn, type PagingQuirks } from '../test/pagedService';
import { ClassesV2 } from './ClassesV2';

vi.mock('../../app/layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <div>{children}</div>,
}));
vi.mock('../../app/hooks/useSchoolSections', () => ({
  useSchoolSections: () => ({
    sections: [],
    sectionOptions: [],
    sectionsMap: {},
    getSectionCode: () => undefined,
    getSectionLabel: (id: string) => id,
  }),
}));

const NOTHING_MATCHES = 'Aucune classe ne correspond à vos critères de recherche';

/** 60 classes of 5ème Primaire, the service's 20 a page; `sixth` lists those of 6ème Primaire. */
function classes(sixth: number[] = []) {
  return Array.from({ length: 60 }, (_, i) => {
    const niveau = sixth.includes(i) ? '6EME_PRIMAIRE' : '5EME_PRIMAIRE';
    return {
      __typename: 'Class',
      id: `cls-${i}`,
      name: `${niveau === '6EME_PRIMAIRE' ? '6ème' : '5ème'} Primaire ${i}`,
      code: `C${i}`,
      cycle: 'PRIMAIRE',
      niveau,
      division: String(i),
      isActive: true,
      _count: { __typename: 'ClassCount', students: 0, classSubjects: 0 },
    };
  });
}

function service(all: ReturnType<typeof classes>, quirks: PagingQuirks = {}) {
  return fakeService(
    {
      GetClassesPaginated: (variables) => {
        const page = pageOf(all, variables, quirks);
        if (page instanceof GraphErrors) return page;
        const { rows, ...rest } = page;
        return { classesPaginated: { __typename: 'ClassPage', classes: rows, ...rest, stats: null } };
      },
      GetSubjects: () => ({ subjects: [] }),
      GetTeachers: () => ({
        teachers: { __typename: 'TeacherPage', teachers: [], total: 0, skip: 0, take: 100, hasMore: false },
      }),
    },
    { appDefaults: true },
  );
}

const renderPage = (fake: ReturnType<typeof service>) => renderSignedIn(fake.client, <ClassesV2 />);

const skips = (fake: ReturnType<typeof service>) => fake.sent('GetClassesPaginated').map((v) => v.skip ?? 0);

describe('the classes page reading ahead', () => {
  beforeEach(async () => {
    await cacheManager.clear?.();
    useClassStore.getState().resetStore();
    // The level is filtered here, not by the service: a page may hold none of them.
    useClassStore.getState().setClassFilters({ niveau: '6EME_PRIMAIRE' });
  });

  it('reads on while nothing shown matches, until a match comes', async () => {
    const fake = service(classes([45]));
    renderPage(fake);
    expect(await screen.findByText('6ème Primaire 45')).toBeInTheDocument();
    expect(skips(fake)).toEqual([0, 20, 40]);
    expect(screen.queryByText(NOTHING_MATCHES)).toBeNull();
  });

  it('pages are merged by id and the offset is taken from the merged answer; no page is asked twice', async () => {
    const fake = service(classes(), { shift: { 20: 1 } });
    renderPage(fake);
    expect(await screen.findByText(NOTHING_MATCHES)).toBeInTheDocument();
    expect(skips(fake)).toEqual([0, 20, 39, 59]);
    const ids = useClassStore.getState().classes.map((c) => c.id);
    expect(ids).toHaveLength(60);
    expect(new Set(ids).size).toBe(60);
  });

  it('the tree reads every page even while the loaded ones match', async () => {
    useClassStore.getState().setClassFilters({ niveau: undefined });
    useClassStore.getState().setViewMode('tree');
    const fake = service(classes());
    renderPage(fake);
    await waitFor(() => expect(useClassStore.getState().classes).toHaveLength(60));
    expect(skips(fake)).toEqual([0, 20, 40]);
  });

  it('a refused page stops the reading instead of asking it again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const fake = service(classes([45]), { refuse: 20 });
    renderPage(fake);
    await waitFor(() => expect(skips(fake)).toEqual([0, 20]));
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(skips(fake)).toEqual([0, 20]);
    expect(await screen.findByText(NOTHING_MATCHES)).toBeInTheDocument();
  });
});

describe('the details of a class whose record could not be read', () => {
  beforeEach(async () => {
    await cacheManager.clear?.();
    useClassStore.getState().resetStore();
  });

  it('name the reason in place of its lists, never none, and show them once Réessayer reads them', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    let refusing = true;
    const all = classes();
    const fake = fakeService(
      {
        GetClassesPaginated: (variables) => {
          const { rows, ...rest } = pageOf(all, variables) as Exclude<ReturnType<typeof pageOf>, GraphErrors>;
          return { classesPaginated: { __typename: 'ClassPage', classes: rows, ...rest, stats: null } };
        },
        GetSubjects: () => ({ subjects: [] }),
        GetTeachers: () => ({
          teachers: { __typename: 'TeacherPage', teachers: [], total: 0, skip: 0, take: 100, hasMore: false },
        }),
        GetClass: () =>
          refusing
            ? new GraphErrors(['Lecture momentanément refusée'])
            : {
                class: {
                  ...all[0],
                  classSubjects: [
                    {
                      __typename: 'ClassSubject',
                      id: 'cs-1',
                      subjectId: 'math',
                      subjectName: 'Mathématiques',
                      hoursPerWeek: 4,
                    },
                  ],
                },
              },
      },
      { appDefaults: true },
    );
    renderPage(fake);
    const [view] = await screen.findAllByRole('button', { name: 'Voir' });
    await userEvent.click(view);
    await userEvent.click(await screen.findByRole('tab', { name: /^Matières/ }));

    expect(await screen.findByRole('alert')).toHaveTextContent('Erreur: Lecture momentanément refusée');
    expect(screen.queryByText('Aucune matière assignée')).toBeNull();
    await userEvent.click(screen.getByRole('tab', { name: 'Enseignants' }));
    expect(screen.queryByText('Aucun enseignant assigné')).toBeNull();

    refusing = false;
    await userEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    await userEvent.click(await screen.findByRole('tab', { name: /^Matières/ }));
    expect(await screen.findByText('Mathématiques')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
