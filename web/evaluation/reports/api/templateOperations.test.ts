import { ApolloClient, ApolloLink, InMemoryCache, Observable, type FetchResult } from '@apollo/client';
import { Kind, type FragmentDefinitionNode } from 'graphql';
import { describe, expect, it } from 'vitest';
import { typePolicies } from '../../../app/graphql/typePolicies';
import {
  DELETE_REPORT_CARD_TEMPLATE,
  GET_REPORT_CARD_TEMPLATES,
  removeDeletedTemplateFromCache,
  REPORT_CARD_TEMPLATE_FIELDS,
  UPDATE_REPORT_CARD_TEMPLATE,
  type GetReportCardTemplatesData,
} from './templateOperations';

function fieldNames(doc: typeof REPORT_CARD_TEMPLATE_FIELDS): string[] {
  const fragment = doc.definitions[0] as FragmentDefinitionNode;
  return fragment.selectionSet.selections.map((s) => (s.kind === Kind.FIELD ? s.name.value : '?'));
}

const template = (id: string) => ({
  __typename: 'ReportCardTemplateType',
  ...Object.fromEntries(fieldNames(REPORT_CARD_TEMPLATE_FIELDS).map((f) => [f, null])),
  id,
  name: `Modèle ${id}`,
});

function clientAnswering(deleteAnswer: FetchResult | 'network-failure') {
  const link = new ApolloLink((operation) => {
    if (operation.operationName === 'GetReportCardTemplates') {
      return Observable.of({
        data: {
          reportCardTemplates: {
            __typename: 'ReportCardTemplateList',
            templates: [template('a'), template('b')],
            total: 2,
          },
        },
      });
    }
    if (deleteAnswer === 'network-failure') {
      return new Observable((o) => o.error(new Error('Failed to fetch')));
    }
    return Observable.of(deleteAnswer);
  });
  return new ApolloClient({
    link,
    cache: new InMemoryCache({ typePolicies }),
    defaultOptions: { mutate: { errorPolicy: 'all' }, query: { errorPolicy: 'all' } },
  });
}

const cachedIds = (client: ApolloClient<unknown>) =>
  client
    .readQuery<GetReportCardTemplatesData>({ query: GET_REPORT_CARD_TEMPLATES })
    ?.reportCardTemplates?.templates.map((t) => t.id);

describe('template fragments', () => {
  it('a query selects the 49 fields of a template once each, from id to updatedAt', () => {
    const query = fieldNames(REPORT_CARD_TEMPLATE_FIELDS);
    expect(query).toHaveLength(49);
    expect(new Set(query).size).toBe(49);
    expect(query.slice(0, 3)).toEqual(['id', 'schoolId', 'name']);
    expect(query.at(-1)).toBe('updatedAt');
  });

  // What a save answers must refresh everything the list shows: a field the
  // mutations did not select would stay as it was before the save.
  it('a saved template shows in the cached list with every field as the service answered it', async () => {
    const saved = {
      ...Object.fromEntries(fieldNames(REPORT_CARD_TEMPLATE_FIELDS).map((f) => [f, `enregistré-${f}`])),
      __typename: 'ReportCardTemplateType',
      id: 'a',
    };
    const client = clientAnswering({ data: { updateReportCardTemplate: saved } });
    await client.query({ query: GET_REPORT_CARD_TEMPLATES });
    await client.mutate({ mutation: UPDATE_REPORT_CARD_TEMPLATE, variables: { id: 'a', input: {} } });
    const [shown] =
      client.readQuery<GetReportCardTemplatesData>({ query: GET_REPORT_CARD_TEMPLATES })?.reportCardTemplates
        ?.templates ?? [];
    expect(shown).toEqual(saved);
  });
});

describe('deleting a template', () => {
  it.each([
    [
      'a successful answer',
      {
        data: {
          deleteReportCardTemplate: {
            __typename: 'ReportCardTemplateType',
            id: 'a',
            isActive: false,
            updatedAt: '2025-03-01T00:00:00Z',
          },
        },
      },
    ],
    [
      'an answer with errors and no data',
      { data: { deleteReportCardTemplate: null }, errors: [{ message: 'Impossible de supprimer' }] },
    ],
  ])('removes it from the cached list at once on %s, keeping the total', async (_case, answer) => {
    const client = clientAnswering(answer as FetchResult);
    await client.query({ query: GET_REPORT_CARD_TEMPLATES });
    await client.mutate({
      mutation: DELETE_REPORT_CARD_TEMPLATE,
      variables: { id: 'a' },
      update: removeDeletedTemplateFromCache,
    });
    expect(cachedIds(client)).toEqual(['b']);
    expect(
      client.readQuery<GetReportCardTemplatesData>({ query: GET_REPORT_CARD_TEMPLATES })?.reportCardTemplates
        ?.total,
    ).toBe(2);
  });

  it('leaves the list alone when the request gets no answer', async () => {
    const client = clientAnswering('network-failure');
    await client.query({ query: GET_REPORT_CARD_TEMPLATES });
    await expect(
      client.mutate({
        mutation: DELETE_REPORT_CARD_TEMPLATE,
        variables: { id: 'a' },
        update: removeDeletedTemplateFromCache,
      }),
    ).rejects.toThrow('Failed to fetch');
    expect(cachedIds(client)).toEqual(['a', 'b']);
  });

  it('does nothing when no list is cached', async () => {
    const client = clientAnswering({ data: { deleteReportCardTemplate: null } });
    await client.mutate({
      mutation: DELETE_REPORT_CARD_TEMPLATE,
      variables: { id: 'a' },
      update: removeDeletedTemplateFromCache,
    });
    expect(client.cache.extract().ROOT_QUERY?.reportCardTemplates).toBeUndefined();
  });
});
