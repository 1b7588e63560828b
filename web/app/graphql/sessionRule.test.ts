import { describe, expect, it } from 'vitest';
import { evaluateSessionRule, type RuleGraphQLError, type RuleInput } from './sessionRule';

const err = (message: string, extensions?: Record<string, unknown>): RuleGraphQLError => ({
  message,
  extensions,
});

function logouts(input: Partial<RuleInput>): number {
  const events = evaluateSessionRule({ operationName: 'GetStudents', pathname: '/students', ...input });
  return events.filter((e) => e.kind === 'logout' || e.kind === 'network-401-logout').length;
}

describe('session-ending rule: GraphQL errors', () => {
  it.each<[string, RuleGraphQLError, number]>([
    ['UNAUTHENTICATED code', err('Token rejected', { code: 'UNAUTHENTICATED' }), 1],
    ['numeric status 401 without code', err('Token rejected', { status: 401 }), 1],
    ['numeric statusCode 401 without code', err('Token rejected', { statusCode: 401 }), 1],
    ['originalError.statusCode 401', err('Token rejected', { originalError: { statusCode: 401 } }), 1],
    ['status given as the text "401"', err('Token rejected', { status: '401' }), 0],
    ['status 0 falls through to statusCode 401', err('Token rejected', { status: 0, statusCode: 401 }), 1],
    [
      'empty status falls through to statusCode 401',
      err('Token rejected', { status: '', statusCode: 401 }),
      1,
    ],
    [
      'first present status wins (403 before 401)',
      err('Token rejected', { status: 403, statusCode: 401 }),
      0,
    ],
    ['FORBIDDEN code with status 401', err('Token rejected', { code: 'FORBIDDEN', status: 401 }), 0],
    ['BAD_USER_INPUT with status 401', err('Token rejected', { code: 'BAD_USER_INPUT', status: 401 }), 0],
    ['INTERNAL_SERVER_ERROR with status 401', err('Oops', { code: 'INTERNAL_SERVER_ERROR', status: 401 }), 0],
    ['exempt word "cannot" in mixed case', err('You CanNot do that', { code: 'UNAUTHENTICATED' }), 0],
    ['exempt word "not found"', err('Token not found', { code: 'UNAUTHENTICATED' }), 0],
    ['exempt word "Validation"', err('Validation of token', { code: 'UNAUTHENTICATED' }), 0],
    ['exempt word "must be"', err('Token must be fresh', { status: 401 }), 0],
    ['other code, no status', err('Denied', { code: 'SOMETHING' }), 0],
    ['no extensions', err('Unauthenticated'), 0],
  ])('%s', (_name, error, expected) => {
    expect(logouts({ graphQLErrors: [error] })).toBe(expected);
  });

  it('counts every qualifying error of one answer (forceLogout absorbs the repeats)', () => {
    const three = [1, 2, 3].map((n) => err(`Token rejected ${n}`, { code: 'UNAUTHENTICATED' }));
    expect(logouts({ graphQLErrors: three })).toBe(3);
  });

  it.each(['RefreshToken', 'refreshToken', 'LoginSchool', 'InitializePassword', 'Login'])(
    'never ends the session for the auth operation %s',
    (operationName) => {
      expect(
        logouts({
          operationName,
          graphQLErrors: [err('Rejected', { code: 'UNAUTHENTICATED' })],
          networkError: { message: 'Response not successful', statusCode: 401 },
        }),
      ).toBe(0);
    },
  );

  it('compares operation names exactly and treats a missing name as empty', () => {
    expect(
      logouts({ operationName: 'loginSchool', graphQLErrors: [err('x', { code: 'UNAUTHENTICATED' })] }),
    ).toBe(1);
    expect(
      logouts({ operationName: undefined, graphQLErrors: [err('x', { code: 'UNAUTHENTICATED' })] }),
    ).toBe(1);
  });

  it.each(['/login', '/initialize-password'])('ignores every answer while on %s', (pathname) => {
    const events = evaluateSessionRule({
      operationName: 'GetCurrentSchool',
      pathname,
      graphQLErrors: [err('Rejected', { code: 'UNAUTHENTICATED' })],
      networkError: { message: 'Unauthorized', statusCode: 401 },
    });
    expect(events).toEqual([
      { kind: 'ignored-on-auth-page', message: 'Rejected', operation: 'GetCurrentSchool' },
    ]);
  });
});

describe('session-ending rule: network errors', () => {
  it.each<[string, unknown, number]>([
    ['own status code 401', { message: 'x', statusCode: 401 }, 1],
    ['response status 401', { message: 'x', response: { status: 401 } }, 1],
    ['parsed result status 401', { message: 'x', result: { status: 401 } }, 1],
    ['own status wins over response', { message: 'x', statusCode: 500, response: { status: 401 } }, 0],
    ['status 400 keeps the session', { message: 'x', statusCode: 400 }, 0],
    ['status 500', { message: 'x', statusCode: 500 }, 0],
    ['no status (transport failure)', new TypeError('Failed to fetch'), 0],
  ])('%s', (_name, networkError, expected) => {
    expect(logouts({ networkError })).toBe(expected);
  });

  it('ends the session on HTTP 401 even when the body holds exempt words', () => {
    expect(
      logouts({
        graphQLErrors: [err('Field is required', { code: 'BAD_USER_INPUT' })],
        networkError: { message: 'Response not successful', statusCode: 401 },
      }),
    ).toBe(1);
  });

  it('notes a kept session on 400 and a plain error line otherwise', () => {
    const kinds = (networkError: unknown) =>
      evaluateSessionRule({ operationName: 'GetClasses', pathname: '/classes', networkError }).map(
        (e) => e.kind,
      );
    expect(kinds({ message: 'bad', statusCode: 400 })).toEqual(['network-error', 'network-400-kept']);
    expect(kinds({ message: 'oops', statusCode: 502 })).toEqual(['network-error']);
    expect(kinds({ message: 'no', statusCode: 401 })).toEqual(['network-error', 'network-401-logout']);
  });
});
