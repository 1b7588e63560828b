import { screen, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeService, GraphErrors } from '../../test/fakeService';
import { useClassStore } from '../stores/useClassStore';
import { pageOf, renderSignedIn, type PagingQuirks } from '../test/pagedService';
import { MatieresV2 } from './MatieresV2';

vi.mock('../../app/layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <div>{children}</div>,
}));
vi.mock('../../app/hooks/useSchoolSections', () => ({
  useSchoolSections: () => ({ sections: [], getSectionLabel: (id: string) => id }),
}));

const NOTHING_MATCHES = 'Aucune matière ne correspond à vos critères de recherche';

/** 60 primary subjects, the service's 20 a page; `humanities` lists the ones of the Humanités. */
function subjects(humanities: number[] = []) {
  return Array.from({ length: 60 }, (_, i) => ({
    __typename: 'Subject',
    id: `sub-${i}`,
    name: `Matière ${i}`,
    code: `M${i}`,
    type: 'OBLIGATOIRE',
    cycles: humanities.includes(i) ? ['HUMANITES'] : ['PRIMAIRE'],
    niveaux: [],
    isActive: true,
  }));
}

function service(all: ReturnType<typeof subjects>, quirks: PagingQuirks = {}) {
  return fakeService(
    {
      GetSubjectsPaginated: (variables) => {
        const page = pageOf(all, variables, quirks);
        if (page instanceof GraphErrors) return page;
        const { rows, ...rest } = page;
        return { subjectsPaginated: { __typename: 'SubjectPage', subjects: rows, ...rest, stats: null } };
      },
    },
    { appDefaults: true },
  );
}

const renderPage = (fake: ReturnType<typeof service>) => renderSignedIn(fake.client, <MatieresV2 />);

const skips = (fake: ReturnType<typeof service>) => fake.sent('GetSubjectsPaginated').map((v) => v.skip ?? 0);

describe('the subjects page while its filters show nothing of the pages read', () => {
  beforeEach(() => {
    useClassStore.getState().resetStore();
    // The cycle is filtered here, not by the service: a page may hold none of them.
    useClassStore.getState().setSubjectFilters({ cycle: 'HUMANITES' });
  });

  it('reads on until a match comes, and says nothing of "no match" meanwhile', async () => {
    const fake = service(subjects([45]));
    renderPage(fake);
    expect(await screen.findByText('Matière 45')).toBeInTheDocument();
    expect(skips(fake)).toEqual([0, 20, 40]);
    expect(screen.queryByText(NOTHING_MATCHES)).toBeNull();
  });

  it('says that nothing matches only once every page is read, each page asked once', async () => {
    const fake = service(subjects());
    renderPage(fake);
    expect(await screen.findByText(NOTHING_MATCHES)).toBeInTheDocument();
    expect(skips(fake)).toEqual([0, 20, 40]);
    expect(useClassStore.getState().subjects).toHaveLength(60);
  });

  it('takes the next offset from the merged answer when a page repeats a row', async () => {
    // The second page starts one row early (a subject was added before it): 39 distinct rows after it.
    const fake = service(subjects(), { shift: { 20: 1 } });
    renderPage(fake);
    expect(await screen.findByText(NOTHING_MATCHES)).toBeInTheDocument();
    expect(skips(fake)).toEqual([0, 20, 39, 59]);
    const ids = useClassStore.getState().subjects.map((s) => s.id);
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids).toHaveLength(60);
  });

  it('stops reading at a refused page instead of asking it again and again', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const fake = service(subjects([45]), { refuse: 20 });
    renderPage(fake);
    await waitFor(() => expect(skips(fake)).toEqual([0, 20]));
    await new Promise((resolve) => setTimeout(resolve, 100));
    expect(skips(fake)).toEqual([0, 20]);
    expect(screen.queryByText('Matière 45')).toBeNull();
  });
});
