/** Operations that obtain or renew a session: their refusals never end one. */
export const authOperationNames: readonly string[] = [
  'RefreshToken',
  'refreshToken',
  'LoginSchool',
  'InitializePassword',
  'Login',
];

/** Error codes that mean a bad request rather than a rejected token. */
export const exemptErrorCodes: readonly string[] = [
  'BAD_USER_INPUT',
  'BAD_REQUEST',
  'GRAPHQL_VALIDATION_FAILED',
  'GRAPHQL_PARSE_FAILED',
  'PERSISTED_QUERY_NOT_FOUND',
  'PERSISTED_QUERY_NOT_SUPPORTED',
  'INTERNAL_SERVER_ERROR',
  'FORBIDDEN',
];

/** Words of ordinary input errors, matched without regard to case. */
export const exemptMessageWords: readonly string[] = [
  'validation',
  'invalid input',
  'bad request',
  'not found',
  'already exists',
  'duplicate',
  'constraint',
  'required',
  'must be',
  'cannot',
  'foreign key',
  'unique',
  'reference',
];

export interface RuleGraphQLError {
  message: string;
  extensions?: Record<string, unknown> | null;
}

export interface RuleInput {
  operationName: string | undefined | null;
  pathname: string;
  graphQLErrors?: ReadonlyArray<RuleGraphQLError> | null;
  networkError?: unknown;
}

export type RuleEvent =
  | { kind: 'ignored-on-auth-page'; message: string; operation: string }
  | { kind: 'logout'; message: string; errorCode: unknown; httpStatus: unknown; operation: string }
  | { kind: 'graphql-error'; message: string; operation: string; errorCode: unknown }
  | { kind: 'network-error'; message: string; statusCode: unknown; operation: string }
  | { kind: 'network-401-logout'; operation: string }
  | { kind: 'network-400-kept'; operation: string };

const AUTH_PAGES = ['/login', '/initialize-password'];

function isPresent(value: unknown): boolean {
  return value !== undefined && value !== null && value !== 0 && value !== '';
}

function asRecord(value: unknown): Record<string, unknown> | undefined {
  return typeof value === 'object' && value !== null ? (value as Record<string, unknown>) : undefined;
}

/** The status an error's extensions carry: the first present, non-zero, non-empty one. */
export function graphQLErrorStatus(extensions: Record<string, unknown> | null | undefined): unknown {
  if (!extensions) return undefined;
  const original = asRecord(extensions.originalError);
  const candidates = [extensions.status, extensions.statusCode, original?.statusCode];
  return candidates.find(isPresent);
}

/** The HTTP status of a network error: its own, its response's, then its parsed result's. */
export function networkErrorStatus(networkError: unknown): unknown {
  const error = asRecord(networkError);
  if (!error) return undefined;
  const candidates = [error.statusCode, asRecord(error.response)?.status, asRecord(error.result)?.status];
  return candidates.find((v) => v !== undefined && v !== null);
}

function messageIsExempt(message: string): boolean {
  const lower = message.toLowerCase();
  return exemptMessageWords.some((word) => lower.includes(word));
}

/**
 * Decides, for one answer, which errors end the session. Pure: the link turns
 * the events into log lines and forced sign-outs.
 */
export function evaluateSessionRule(input: RuleInput): RuleEvent[] {
  const operation = input.operationName ?? '';
  const isAuthOperation = authOperationNames.includes(operation);
  const graphQLErrors = input.graphQLErrors ?? [];
  const events: RuleEvent[] = [];

  if (AUTH_PAGES.includes(input.pathname)) {
    for (const error of graphQLErrors) {
      events.push({ kind: 'ignored-on-auth-page', message: error.message, operation });
    }
    return events;
  }

  for (const error of graphQLErrors) {
    const message = typeof error.message === 'string' ? error.message : String(error.message);
    const code = error.extensions?.code;
    const status = graphQLErrorStatus(error.extensions);
    const endsSession =
      !isAuthOperation &&
      !(typeof code === 'string' && exemptErrorCodes.includes(code)) &&
      !messageIsExempt(message) &&
      (code === 'UNAUTHENTICATED' || status === 401);
    if (endsSession) {
      events.push({ kind: 'logout', message, errorCode: code, httpStatus: status, operation });
    } else {
      events.push({ kind: 'graphql-error', message, operation, errorCode: code });
    }
  }

  if (input.networkError) {
    const statusCode = networkErrorStatus(input.networkError);
    const message = String(asRecord(input.networkError)?.message ?? input.networkError);
    events.push({ kind: 'network-error', message, statusCode, operation });
    if (statusCode === 401 && !isAuthOperation) {
      events.push({ kind: 'network-401-logout', operation });
    } else if (statusCode === 400) {
      events.push({ kind: 'network-400-kept', operation });
    }
  }
  return events;
}
