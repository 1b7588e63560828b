import type { FetchResult } from '@apollo/client';

/** Shown when the request never reached the service or came back without an answer. */
export const SERVICE_UNREACHABLE = 'Service injoignable — vérifiez la connexion';

/** What one request to the service came to. */
export interface Outcome<T> {
  ok: boolean;
  /** The answer's data, also on a refusal (partial data). */
  data: T | undefined;
  /** The first reason, ready to show: "Erreur: <message du service>", or the unreachable text. */
  reason: string | null;
  /** The service's own first message, bare (null on success and on a transport failure). */
  message: string | null;
}

type ErrorLike = { message?: unknown } | string | null | undefined;

function messageOf(entry: ErrorLike): string | null {
  if (typeof entry === 'string') return entry.trim() || null;
  if (entry && typeof entry === 'object') {
    const fields = entry as { message?: unknown; error?: unknown; reason?: unknown };
    for (const value of [fields.message, fields.error, fields.reason]) {
      if (typeof value === 'string' && value.trim()) return value.trim();
    }
  }
  return null;
}

function firstOfList(list: unknown): string | null {
  if (!Array.isArray(list)) return null;
  for (const entry of list as ErrorLike[]) {
    const message = messageOf(entry);
    if (message) return message;
  }
  return null;
}

/** Text for a data-level refusal that names no reason. */
const REFUSED_WITHOUT_REASON = 'Le service a refusé la demande.';

/**
 * The refusal a payload carries inside its data: `success: false` (with `error`
 * or `message`), a non-empty `errors` list, or `failed > 0`. Looks at the payload
 * and one level of nested objects (the root field's own payload). Null when none.
 */
export function refusalInData(data: unknown, depth = 0): string | null {
  if (!data || typeof data !== 'object' || depth > 2) return null;
  if (Array.isArray(data)) return null;
  const record = data as Record<string, unknown>;
  const listed = firstOfList(record.errors);
  if (record.success === false) {
    return (
      messageOf(record.error as ErrorLike) ??
      messageOf(record.message as ErrorLike) ??
      listed ??
      REFUSED_WITHOUT_REASON
    );
  }
  if (typeof record.failed === 'number' && record.failed > 0) {
    return listed ?? messageOf(record.error as ErrorLike) ?? `${record.failed} échec(s)`;
  }
  if (listed) return listed;
  for (const value of Object.values(record)) {
    const nested = refusalInData(value, depth + 1);
    if (nested) return nested;
  }
  return null;
}

function refused<T>(message: string | null, data?: T): Outcome<T> {
  return {
    ok: false,
    data,
    reason: message ? `Erreur: ${message}` : SERVICE_UNREACHABLE,
    message,
  };
}

/** Reads an answer: GraphQL errors first, then a refusal inside the data. */
export function outcomeOf<T>(result: Pick<FetchResult<T>, 'data' | 'errors'>): Outcome<T> {
  const data = (result.data ?? undefined) as T | undefined;
  if (result.errors?.length) return refused(firstOfList(result.errors) ?? null, data);
  const inData = refusalInData(data);
  if (inData) return refused(inData, data);
  return { ok: true, data, reason: null, message: null };
}

/**
 * The service's own first reason for refusing an answer (its errors, or a
 * refusal inside its data), bare; null when it took the request. `noReason`
 * stands for a refusal that names none.
 */
export function firstRefusal(
  result: { data?: unknown; errors?: readonly unknown[] | null },
  noReason: string = SERVICE_UNREACHABLE,
): string | null {
  const outcome = outcomeOf(result as Pick<FetchResult<unknown>, 'data' | 'errors'>);
  return outcome.ok ? null : (outcome.message ?? noReason);
}

/**
 * Reads a rejected request: GraphQL errors carried by the rejection (a policy
 * other than "all", or a server error whose body holds them) are the service's
 * refusal; anything else never reached it.
 */
export function outcomeOfFailure<T = never>(failure: unknown): Outcome<T> {
  const f = failure as {
    graphQLErrors?: readonly ErrorLike[];
    networkError?: { statusCode?: number; result?: { errors?: readonly ErrorLike[] } } | null;
  } | null;
  // A 5xx body names the gateway's trouble, not a decision of the service.
  const status = f?.networkError?.statusCode;
  const bodyErrors = status !== undefined && status >= 500 ? null : f?.networkError?.result?.errors;
  const fromService = firstOfList(f?.graphQLErrors) ?? firstOfList(bodyErrors);
  return refused<T>(fromService);
}

/** Sends one request and reads its outcome; never throws. */
export async function runRequest<T>(
  request: () => Promise<Pick<FetchResult<T>, 'data' | 'errors'>>,
): Promise<Outcome<T>> {
  try {
    return outcomeOf(await request());
  } catch (failure) {
    return outcomeOfFailure<T>(failure);
  }
}

/**
 * The text to show for a failed load: a ready text as it is, else the reason of
 * a rejected request or of an answer's error (Apollo's `error` of a query).
 */
export function reasonOfFailure(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  return outcomeOfFailure(failure).reason ?? SERVICE_UNREACHABLE;
}

/**
 * Why a read that left nothing to show failed, ready to show; null while it has an answer (a
 * copy standing in included) or no failure. A refused read must not pass for an empty list.
 */
export function failureWithoutAnswer(read: { data?: unknown; error?: unknown }): string | null {
  return (read.data === undefined || read.data === null) && read.error ? reasonOfFailure(read.error) : null;
}

/**
 * Why a further page's answer adds nothing to the list: its error, the service's refusal, or an
 * answer without the page; null when the page came.
 */
export function pageFailure(
  result: { data?: unknown; errors?: readonly unknown[] | null; error?: unknown },
  page: unknown,
): string | null {
  if (result.error) return reasonOfFailure(result.error);
  const outcome = outcomeOf(result as Pick<FetchResult<unknown>, 'data' | 'errors'>);
  if (!outcome.ok) return outcome.reason;
  return page ? null : SERVICE_UNREACHABLE;
}

/** A further page that could not be read, with the reason. */
export function pageNotLoaded(reason: string): string {
  return `Erreur lors du chargement. ${reason}`;
}

/** A refresh that failed: the list on screen is the earlier one, and why is said. */
export function notRefreshed(reason: string): string {
  return `Liste non actualisée. ${reason}`;
}
