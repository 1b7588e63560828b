// What the dev-service tests share: a service on a loopback port, a signed-in session,
// posting a document and reading its answer.
import { existsSync } from 'node:fs';
import { createServer } from 'node:http';
import { print } from 'graphql';
import { expect } from 'vitest';
import { signJwt } from './jwt.mjs';
import { createDevService } from './service.mjs';

export const SCHOOL_ID = 'sch-lumiere';
export const SCHOOL_ADMIN = { adminId: 'adm0001', password: 'Lumiere2024!' };

const LOGIN = `mutation LoginSchool($adminId: String!, $password: String!) {
  loginSchool(input: { adminId: $adminId, password: $password }) { accessToken } }`;

/** A dev service listening on a free loopback port, and how to stop it. */
export async function startDevService(options) {
  const dev = createDevService(options);
  const server = createServer(dev.handler);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    dev,
    base: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}

/**
 * Posts one GraphQL document (parsed, or as text) to the service; the answer's JSON
 * with the HTTP status beside it.
 */
export async function postDocument(base, { operationName, query, variables = {}, authorization }) {
  const res = await fetch(`${base}/graphql`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', ...(authorization ? { authorization } : {}) },
    body: JSON.stringify({
      operationName,
      query: typeof query === 'string' ? query : print(query),
      variables,
    }),
  });
  return { status: res.status, ...(await res.json()) };
}

/** Signs a school user in through `loginSchool`; the access token. */
export async function signIn(base, { adminId, password } = SCHOOL_ADMIN) {
  const answer = await postDocument(base, {
    operationName: 'LoginSchool',
    query: LOGIN,
    variables: { adminId, password },
  });
  return answer.data.loginSchool.accessToken;
}

/** An authorization header for a session the service did not open itself: ten minutes from now. */
export function bearerFor(secret, claims) {
  const now = Math.floor(Date.now() / 1000);
  return `Bearer ${signJwt({ iat: now, exp: now + 600, ...claims }, secret)}`;
}

/** The root field's value of an answer that must carry no error. */
export function dataOf({ data, errors }, operationName) {
  expect(errors, operationName).toBeUndefined();
  return Object.values(data ?? {})[0];
}

/** The first error of an answer that must fail. */
export function errorOf({ errors }, operationName) {
  expect(errors, `${operationName} should fail`).toBeDefined();
  return { message: errors[0].message, code: errors[0].extensions?.code };
}

const isDocument = (value) => value?.kind === 'Document';
const operationName = (doc) => doc.definitions.find((d) => d.kind === 'OperationDefinition')?.name?.value;

/** The parsed documents a module exports. */
export const documentsIn = (module) => Object.values(module).filter(isDocument);

/** The operations the given modules export, by operation name; fragment-only documents are left out. */
export function operationsByName(modules) {
  return Object.fromEntries(
    modules
      .flatMap(documentsIn)
      .filter(operationName)
      .map((doc) => [operationName(doc), doc]),
  );
}

/** The fragment-only documents the given modules export. */
export const fragmentsIn = (modules) => modules.flatMap(documentsIn).filter((doc) => !operationName(doc));

/**
 * The documents of the interface modules that exist yet (paths relative to `from`), as
 * [path, document] pairs; each one named in `texts` replaces the text written there.
 */
export async function takeWebDocuments(paths, from, texts) {
  const found = [];
  for (const path of paths) {
    if (!existsSync(new URL(path, from))) continue;
    for (const value of Object.values(await import(new URL(path, from).href)))
      if (isDocument(value)) found.push([path, value]);
  }
  for (const [, doc] of found) {
    const name = operationName(doc);
    if (name && name in texts) texts[name] = print(doc);
  }
  return found;
}
