import { ApolloError } from '@apollo/client';
import { GraphQLError } from 'graphql';
import { describe, expect, it } from 'vitest';
import {
  failureWithoutAnswer,
  firstRefusal,
  outcomeOf,
  outcomeOfFailure,
  pageFailure,
  refusalInData,
  runRequest,
  SERVICE_UNREACHABLE,
} from './outcome';

describe('outcomeOf', () => {
  it.each([
    ['a plain answer', { data: { createClass: { id: 'c1' } } }, true, null],
    [
      'GraphQL errors',
      { data: null, errors: [{ message: 'Classe déjà existante' }] },
      false,
      'Erreur: Classe déjà existante',
    ],
    [
      'partial data with errors',
      { data: { schoolStats: null, classes: [] }, errors: [{ message: 'Accès refusé' }] },
      false,
      'Erreur: Accès refusé',
    ],
    ['an error without a message', { data: null, errors: [{ message: '' }] }, false, SERVICE_UNREACHABLE],
    [
      'success false with error',
      {
        data: {
          gradeGenerateBulletins: { success: false, error: 'Toutes les matières doivent être validées' },
        },
      },
      false,
      'Erreur: Toutes les matières doivent être validées',
    ],
    [
      'success false with message',
      { data: { reviewJustification: { success: false, message: 'Ce justificatif a déjà été traité' } } },
      false,
      'Erreur: Ce justificatif a déjà été traité',
    ],
    [
      'success false without reason',
      { data: { deleteSlot: { success: false } } },
      false,
      'Erreur: Le service a refusé la demande.',
    ],
    [
      'an errors list of strings',
      { data: { importRows: { created: 3, errors: ['Ligne 4 : nom manquant'] } } },
      false,
      'Erreur: Ligne 4 : nom manquant',
    ],
    [
      'an errors list of objects',
      { data: { importRows: { errors: [{ row: 2, message: 'Classe inconnue' }] } } },
      false,
      'Erreur: Classe inconnue',
    ],
    [
      'failed > 0 with errors',
      {
        data: {
          generateReportCards: {
            generated: 2,
            failed: 1,
            errors: [{ studentId: 's3', error: 'Aucune note' }],
          },
        },
      },
      false,
      'Erreur: Aucune note',
    ],
    [
      'failed > 0 alone',
      { data: { generateReportCards: { generated: 2, failed: 1 } } },
      false,
      'Erreur: 1 échec(s)',
    ],
    [
      'an empty errors list',
      { data: { generateReportCards: { generated: 3, failed: 0, errors: [] } } },
      true,
      null,
    ],
    ['success true', { data: { publish: { success: true, error: null } } }, true, null],
  ])('%s', (_name, result, ok, reason) => {
    const outcome = outcomeOf(result as never);
    expect(outcome.ok).toBe(ok);
    expect(outcome.reason).toBe(reason);
  });

  it('keeps the partial data of a refusal', () => {
    const outcome = outcomeOf({ data: { a: 1 }, errors: [{ message: 'x' }] } as never);
    expect(outcome.data).toEqual({ a: 1 });
    expect(outcome.message).toBe('x');
  });

  it('does not read lists of records as refusals', () => {
    expect(refusalInData({ students: [{ id: 's1', errors: ['x'] }] })).toBeNull();
  });
});

describe('firstRefusal', () => {
  it.each([
    ['an answer taken', { data: { updateSubject: { id: 's1' } } }, undefined, null],
    [
      'GraphQL errors',
      { data: null, errors: [{ message: 'Matière déjà existante' }] },
      undefined,
      'Matière déjà existante',
    ],
    [
      'a refusal inside the data',
      { data: { deleteEvent: { success: false, error: 'Période verrouillée' } } },
      undefined,
      'Période verrouillée',
    ],
    // An error that names nothing is still a refusal, never a success.
    ['an error without a message', { data: null, errors: [{ message: '' }] }, undefined, SERVICE_UNREACHABLE],
    [
      'the same, with its own words',
      { data: null, errors: [{}] },
      'Une erreur est survenue',
      'Une erreur est survenue',
    ],
  ])('%s', (_name, result, noReason, expected) => {
    expect(firstRefusal(result, noReason)).toBe(expected);
  });
});

describe('outcomeOfFailure', () => {
  it.each([
    ['a transport failure', new TypeError('Failed to fetch'), SERVICE_UNREACHABLE],
    [
      'a rejection carrying GraphQL errors',
      { graphQLErrors: [{ message: 'Non autorisé' }] },
      'Erreur: Non autorisé',
    ],
    [
      'a server error whose body names the reason',
      { graphQLErrors: [], networkError: { result: { errors: [{ message: 'Service en maintenance' }] } } },
      'Erreur: Service en maintenance',
    ],
    [
      'an HTTP 503 without a body',
      { graphQLErrors: [], networkError: { statusCode: 503 } },
      SERVICE_UNREACHABLE,
    ],
    [
      'an HTTP 503 whose body holds errors',
      { graphQLErrors: [], networkError: { statusCode: 503, result: { errors: [{ message: 'HTTP 503' }] } } },
      SERVICE_UNREACHABLE,
    ],
    [
      'an HTTP 400 whose body names the reason',
      {
        graphQLErrors: [],
        networkError: { statusCode: 400, result: { errors: [{ message: 'Requête invalide' }] } },
      },
      'Erreur: Requête invalide',
    ],
    ['nothing at all', undefined, SERVICE_UNREACHABLE],
  ])('%s', (_name, failure, reason) => {
    const outcome = outcomeOfFailure(failure);
    expect(outcome.ok).toBe(false);
    expect(outcome.reason).toBe(reason);
  });

  it('runRequest turns a rejected request into an outcome', async () => {
    const outcome = await runRequest(() => Promise.reject(new TypeError('Failed to fetch')));
    expect(outcome).toEqual({ ok: false, data: undefined, reason: SERVICE_UNREACHABLE, message: null });
  });
});

describe('failureWithoutAnswer', () => {
  const refused = new ApolloError({ graphQLErrors: [new GraphQLError('Accès refusé')] });
  it.each<[string, { data?: unknown; error?: unknown }, string | null]>([
    ['a refusal with nothing to show', { data: undefined, error: refused }, 'Erreur: Accès refusé'],
    [
      'a null answer that never arrived',
      { data: null, error: new ApolloError({ networkError: new TypeError('x') }) },
      SERVICE_UNREACHABLE,
    ],
    ['a refusal while an answer is shown', { data: { things: [] }, error: refused }, null],
    ['no failure yet', { data: undefined, error: undefined }, null],
  ])('%s', (_case, read, expected) => {
    expect(failureWithoutAnswer(read)).toBe(expected);
  });
});

describe('pageFailure', () => {
  const page = { rows: [] };
  it.each<[string, Parameters<typeof pageFailure>[0], unknown, string | null]>([
    ['the page came', { data: { page } }, page, null],
    [
      'errors beside the answer',
      { data: null, errors: [{ message: 'Délai dépassé' }] },
      undefined,
      'Erreur: Délai dépassé',
    ],
    [
      'a rejected request',
      { error: new ApolloError({ graphQLErrors: [new GraphQLError('Accès refusé')] }) },
      undefined,
      'Erreur: Accès refusé',
    ],
    ['an answer without the page', { data: {} }, undefined, SERVICE_UNREACHABLE],
  ])('%s', (_case, result, got, expected) => {
    expect(pageFailure(result, got)).toBe(expected);
  });
});
