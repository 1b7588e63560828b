import { expect, type APIRequestContext } from '@playwright/test';
import { E2E_API_ORIGIN } from '../support/ports';

/** A rule of the development service's `/__test/inject` (see tools/dev-service/README.md). */
export interface InjectRule {
  /** The operation it applies to; every operation when absent. */
  operationName?: string;
  /** How many matching requests it answers (default 1; 0 = until reset or clear). */
  times?: number;
  /** Wait before answering; with nothing else, the request is then answered normally. */
  delayMs?: number;
  /** Answer this HTTP status with `body` (or `{ errors }`). */
  httpStatus?: number;
  /** GraphQL errors; with HTTP 200 and `data` when no status is given. */
  errors?: { message: string; extensions?: Record<string, unknown> }[];
  data?: unknown;
  body?: unknown;
}

export async function inject(request: APIRequestContext, rule: InjectRule): Promise<void> {
  const res = await request.post(`${E2E_API_ORIGIN}/__test/inject`, { data: rule });
  expect(res.ok(), `injection refused: ${await res.text()}`).toBe(true);
}

/** Drops every pending rule; the service answers normally again. */
export async function clearInjections(request: APIRequestContext): Promise<void> {
  const res = await request.delete(`${E2E_API_ORIGIN}/__test/inject`);
  expect(res.ok()).toBe(true);
}

/** A refusal in GraphQL errors, as the service words one. */
export function refusal(message: string, code = 'INTERNAL_SERVER_ERROR'): InjectRule['errors'] {
  return [{ message, extensions: { code } }];
}
