import { ApolloProvider, type ApolloClient } from '@apollo/client';
import { render } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter } from 'react-router';
import { AuthContext } from '../../app/session/AuthContext';
import { adminAuth } from '../../test/auth';
import { GraphErrors } from '../../test/fakeService';

/** How a paged list misbehaves: `shift` answers the page at a skip from rows earlier (the list moved). */
export interface PagingQuirks {
  shift?: Record<number, number>;
  /** The page at this skip is refused. */
  refuse?: number;
}

/** The page of `all` a paged service answers at `skip`, with the total and whether more follow. */
export function pageOf<T>(all: readonly T[], variables: Record<string, unknown>, quirks: PagingQuirks = {}) {
  const skip = (variables.skip as number | undefined) ?? 0;
  const take = Math.min((variables.take as number | undefined) ?? 20, 100);
  if (skip === quirks.refuse) return new GraphErrors(['Service surchargé']);
  const from = skip - (quirks.shift?.[skip] ?? 0);
  const rows = all.slice(from, from + take);
  return { rows, skip, take, total: all.length, hasMore: from + rows.length < all.length };
}

/** Renders a page or dialog signed in as the school's administrator, against a fake service. */
export function renderSignedIn(client: ApolloClient<unknown>, node: ReactNode) {
  return render(
    <ApolloProvider client={client}>
      <AuthContext.Provider value={adminAuth('sch-1')}>
        <MemoryRouter>{node}</MemoryRouter>
      </AuthContext.Provider>
    </ApolloProvider>,
  );
}
