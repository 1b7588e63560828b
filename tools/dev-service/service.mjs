import { randomBytes } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { buildSchema, GraphQLError, graphql } from 'graphql';
import { resolveSecret, signJwt, verifyJwt } from './jwt.mjs';
import { checkPassword, hashPassword, passwordPolicyError } from './passwords.mjs';
import { badInput, createResolvers } from './resolvers.mjs';
import { ACCOUNTS, SCHOOL_ID, seedData } from './seed.mjs';
import { completeLargeData, largeSeedData } from './seed-large.mjs';

import { AREAS, guardPageAccess } from './areas.mjs';

// The base schema, then each page area's extension (areas/*.mjs).
const SDL = [
  readFileSync(new URL('./schema.graphql', import.meta.url), 'utf8'),
  ...AREAS.map((a) => a.sdl ?? ''),
].join('\n');

// DEV_SERVICE_SEED=large: a school complex at full size instead of the demo school.
function seedAll() {
  const large = process.env.DEV_SERVICE_SEED === 'large';
  const data = large ? largeSeedData() : seedData();
  for (const area of AREAS) area.seed?.(data);
  if (large) completeLargeData(data);
  return data;
}

function allResolvers(service) {
  const merged = createResolvers(service);
  for (const area of AREAS) {
    for (const [typeName, fields] of Object.entries(area.createResolvers?.(service) ?? {})) {
      merged[typeName] = { ...(merged[typeName] ?? {}), ...fields };
    }
  }
  return guardPageAccess(merged, service);
}

// Plain HTTP routes of the areas: { method, path (text or RegExp), handle({ req, res, url, cors, service, send }) }.
const ROUTES = AREAS.flatMap((a) => a.routes ?? []);
const routesFor = (pathname) =>
  ROUTES.filter((r) => (typeof r.path === 'string' ? r.path === pathname : r.path.test(pathname)));
const MAX_BODY_BYTES = 1024 * 1024;
const REFRESH_TTL_SECONDS = 7 * 24 * 3600;
const DEFAULT_ACCESS_TTL_SECONDS = 15 * 60;

/** The application's own origins: the native page scheme and the development servers. */
export const DEFAULT_ALLOWED_ORIGINS = [
  'belvaren://localhost',
  'http://localhost:1422',
  'http://127.0.0.1:1422',
  'http://localhost:4173',
  'http://127.0.0.1:4173',
];

function attachResolvers(schema, resolvers) {
  for (const [typeName, fields] of Object.entries(resolvers)) {
    const type = schema.getType(typeName);
    if (!type) throw new Error(`Unknown type in resolvers: ${typeName}`);
    const typeFields = type.getFields();
    for (const [fieldName, resolve] of Object.entries(fields)) {
      if (!typeFields[fieldName]) throw new Error(`Unknown field in resolvers: ${typeName}.${fieldName}`);
      typeFields[fieldName].resolve = resolve;
    }
  }
  return schema;
}

const SECRET_KEYS = /password/i;
function redact(variables) {
  if (!variables || typeof variables !== 'object') return variables ?? null;
  return Object.fromEntries(
    Object.entries(variables).map(([k, v]) => [k, SECRET_KEYS.test(k) ? '[redacted]' : v]),
  );
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * The development service: state, sign-in logic and the HTTP handler.
 * `options`: { secret, allowedOrigins, accessTokenTtlSeconds }.
 */
export function createDevService(options = {}) {
  const secret = resolveSecret(options.secret);
  const allowedOrigins = new Set([...DEFAULT_ALLOWED_ORIGINS, ...(options.allowedOrigins ?? [])]);
  const passwordHashes = new Map(ACCOUNTS.map((a) => [a.id, hashPassword(a.password)]));

  const service = {
    state: null,
    reset(settings = {}) {
      service.state = {
        data: seedAll(),
        accounts: ACCOUNTS.map(({ password: _password, ...account }) => ({
          ...account,
          passwordHash: passwordHashes.get(account.id),
          needsPasswordInitialization: account.needsPasswordInitialization === true,
          disabled: account.disabled === true,
        })),
        refreshTokens: new Map(),
        injections: [],
        requests: [],
        nextRequestId: 1,
        accessTokenTtlSeconds:
          settings.accessTokenTtlSeconds ?? options.accessTokenTtlSeconds ?? DEFAULT_ACCESS_TTL_SECONDS,
      };
    },

    issueTokens(account) {
      const now = Math.floor(Date.now() / 1000);
      const accessToken = signJwt(
        {
          sub: account.id,
          schoolId: SCHOOL_ID,
          role: account.role,
          iat: now,
          exp: now + service.state.accessTokenTtlSeconds,
          jti: randomBytes(8).toString('hex'),
        },
        secret,
      );
      const refreshToken = randomBytes(32).toString('base64url');
      service.state.refreshTokens.set(refreshToken, { userId: account.id, exp: now + REFRESH_TTL_SECONDS });
      return {
        accessToken,
        refreshToken,
        needsPasswordInitialization: false,
        user: {
          id: account.id,
          email: account.email,
          role: account.role,
          schoolId: SCHOOL_ID,
          allowedPages: account.allowedPages,
        },
      };
    },

    login(adminId, password) {
      const account = service.state.accounts.find((a) => a.adminId === adminId || a.email === adminId);
      // One answer for an unknown account and a wrong password.
      if (!account || !checkPassword(password, account.passwordHash)) {
        throw new GraphQLError('Invalid credentials', { extensions: { code: 'UNAUTHENTICATED' } });
      }
      if (account.disabled) throw new GraphQLError('Account disabled', { extensions: { code: 'FORBIDDEN' } });
      if (account.needsPasswordInitialization) {
        return {
          accessToken: '',
          refreshToken: '',
          needsPasswordInitialization: true,
          user: {
            id: account.id,
            email: account.email,
            role: account.role,
            schoolId: SCHOOL_ID,
            allowedPages: account.allowedPages,
          },
        };
      }
      return service.issueTokens(account);
    },

    initializePassword(userId, provisionalPassword, newPassword) {
      const account = service.state.accounts.find((a) => a.id === userId);
      if (
        !account ||
        !account.needsPasswordInitialization ||
        !checkPassword(provisionalPassword, account.passwordHash)
      ) {
        throw badInput('Mot de passe provisoire invalide ou déjà remplacé');
      }
      const policy = passwordPolicyError(newPassword);
      if (policy) throw badInput(policy);
      if (newPassword === provisionalPassword) {
        throw badInput('Le nouveau mot de passe doit être différent du mot de passe provisoire');
      }
      account.passwordHash = hashPassword(newPassword);
      account.needsPasswordInitialization = false;
      return service.issueTokens(account);
    },

    refresh(refreshToken) {
      const entry = service.state.refreshTokens.get(refreshToken);
      const now = Math.floor(Date.now() / 1000);
      if (!entry)
        throw new GraphQLError('Invalid refresh token', { extensions: { code: 'UNAUTHENTICATED' } });
      service.state.refreshTokens.delete(refreshToken);
      if (entry.exp <= now)
        throw new GraphQLError('Refresh token expired', { extensions: { code: 'UNAUTHENTICATED' } });
      const account = service.state.accounts.find((a) => a.id === entry.userId);
      if (!account || account.disabled) {
        throw new GraphQLError('Invalid refresh token', { extensions: { code: 'UNAUTHENTICATED' } });
      }
      return service.issueTokens(account);
    },

    userFromAuthorization(header) {
      const match = /^Bearer (.+)$/.exec(header ?? '');
      if (!match) return null;
      const claims = verifyJwt(match[1], secret);
      if (!claims) return null;
      const account = service.state.accounts.find((a) => a.id === claims.sub);
      if (!account || account.disabled) return null;
      return { id: account.id, role: account.role, schoolId: claims.schoolId };
    },

    /** Takes the first injection that matches the operation, counting it down. */
    takeInjection(operationName) {
      const list = service.state.injections;
      const index = list.findIndex((rule) => !rule.operationName || rule.operationName === operationName);
      if (index < 0) return null;
      const rule = list[index];
      if (rule.times > 0) {
        rule.times -= 1;
        if (rule.times === 0) list.splice(index, 1);
      }
      return rule;
    },
  };
  service.reset();

  const schema = attachResolvers(buildSchema(SDL), allResolvers(service));

  function corsHeaders(origin) {
    if (!origin || !allowedOrigins.has(origin)) return {};
    return {
      'access-control-allow-origin': origin,
      'access-control-allow-methods': 'GET, POST, OPTIONS',
      'access-control-allow-headers': 'authorization, content-type, accept',
      'access-control-max-age': '600',
      vary: 'Origin',
    };
  }

  function send(res, status, body, extraHeaders = {}) {
    const text = typeof body === 'string' ? body : JSON.stringify(body);
    res.writeHead(status, {
      'content-type':
        typeof body === 'string' ? 'text/plain; charset=utf-8' : 'application/json; charset=utf-8',
      'cache-control': 'no-store',
      ...extraHeaders,
    });
    res.end(text);
  }

  function readBody(req) {
    return new Promise((resolve, reject) => {
      const chunks = [];
      let size = 0;
      req.on('data', (chunk) => {
        size += chunk.length;
        if (size > MAX_BODY_BYTES) {
          reject(Object.assign(new Error('Request body too large'), { status: 413 }));
          req.destroy();
          return;
        }
        chunks.push(chunk);
      });
      req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
      req.on('error', reject);
    });
  }

  async function readJson(req) {
    const text = await readBody(req);
    if (text.trim() === '') return {};
    try {
      return JSON.parse(text);
    } catch {
      throw Object.assign(new Error('Body is not JSON'), { status: 400 });
    }
  }

  async function handleGraphQL(req, res, cors) {
    let body;
    try {
      body = await readJson(req);
    } catch (error) {
      send(
        res,
        error.status ?? 400,
        { errors: [{ message: error.message, extensions: { code: 'BAD_REQUEST' } }] },
        cors,
      );
      return;
    }
    const operationName = typeof body.operationName === 'string' ? body.operationName : null;
    service.state.requests.push({
      id: service.state.nextRequestId++,
      at: new Date().toISOString(),
      method: req.method,
      path: '/graphql',
      origin: req.headers.origin ?? null,
      operationName,
      variables: redact(body.variables),
      authorization: req.headers.authorization ?? null,
    });

    const rule = service.takeInjection(operationName);
    if (rule?.delayMs) await sleep(rule.delayMs);
    if (rule?.httpStatus) {
      send(
        res,
        rule.httpStatus,
        rule.body ?? { errors: rule.errors ?? [{ message: `HTTP ${rule.httpStatus}` }] },
        cors,
      );
      return;
    }
    if (rule?.errors) {
      send(res, 200, { data: rule.data ?? null, errors: rule.errors }, cors);
      return;
    }

    if (typeof body.query !== 'string') {
      send(res, 400, { errors: [{ message: 'Missing query', extensions: { code: 'BAD_REQUEST' } }] }, cors);
      return;
    }
    const user = service.userFromAuthorization(req.headers.authorization);
    const result = await graphql({
      schema,
      source: body.query,
      variableValues: body.variables ?? undefined,
      operationName: operationName ?? undefined,
      contextValue: { user },
    });
    // Documents that do not fit the schema are the client's fault: answer 400.
    const invalid = !('data' in result) || result.data === undefined;
    if (invalid && result.errors) {
      const code = result.errors.some((e) => /^Syntax Error/.test(e.message))
        ? 'GRAPHQL_PARSE_FAILED'
        : 'GRAPHQL_VALIDATION_FAILED';
      send(
        res,
        400,
        { errors: result.errors.map((e) => ({ ...e.toJSON(), extensions: { ...e.extensions, code } })) },
        cors,
      );
      return;
    }
    send(res, 200, result, cors);
  }

  async function handleControl(req, res, url) {
    const route = `${req.method} ${url.pathname}`;
    switch (route) {
      case 'POST /__test/reset': {
        const body = await readJson(req);
        service.reset({ accessTokenTtlSeconds: body.accessTokenTtlSeconds });
        send(res, 200, { ok: true });
        return;
      }
      case 'POST /__test/inject': {
        const body = await readJson(req);
        const rule = {
          operationName: typeof body.operationName === 'string' ? body.operationName : null,
          times: Number.isInteger(body.times) && body.times >= 0 ? body.times : 1,
          delayMs: Number.isFinite(body.delayMs) ? Math.min(Math.max(0, body.delayMs), 60_000) : 0,
          httpStatus: Number.isInteger(body.httpStatus) ? body.httpStatus : null,
          errors: Array.isArray(body.errors) ? body.errors : null,
          data: body.data ?? null,
          body: body.body ?? null,
        };
        if (rule.httpStatus !== null && (rule.httpStatus < 200 || rule.httpStatus > 599)) {
          send(res, 400, { error: 'httpStatus must lie between 200 and 599' });
          return;
        }
        service.state.injections.push(rule);
        send(res, 200, { ok: true, pending: service.state.injections.length });
        return;
      }
      case 'DELETE /__test/inject':
        service.state.injections = [];
        send(res, 200, { ok: true });
        return;
      case 'GET /__test/requests':
        send(res, 200, { requests: service.state.requests });
        return;
      case 'DELETE /__test/requests':
        service.state.requests = [];
        send(res, 200, { ok: true });
        return;
      // A slow answer on the service's own origin, for probes that must take a while.
      case 'HEAD /__test/slow':
      case 'GET /__test/slow': {
        const ms = Number(url.searchParams.get('ms') ?? 0);
        await sleep(Number.isFinite(ms) ? Math.min(Math.max(0, ms), 60_000) : 0);
        send(res, 200, { ok: true });
        return;
      }
      default:
        send(res, 404, { error: 'Unknown control route' });
    }
  }

  async function handler(req, res) {
    const url = new URL(req.url ?? '/', 'http://localhost');
    const cors = corsHeaders(req.headers.origin);
    try {
      if (url.pathname.startsWith('/__test/')) {
        await handleControl(req, res, url);
        return;
      }
      if (url.pathname === '/graphql') {
        if (req.method === 'OPTIONS') {
          res.writeHead(204, cors);
          res.end();
          return;
        }
        if (req.method === 'POST') {
          await handleGraphQL(req, res, cors);
          return;
        }
        send(res, 405, 'Method not allowed', { allow: 'POST, OPTIONS', ...cors });
        return;
      }
      const routes = routesFor(url.pathname);
      if (routes.length > 0) {
        const route = routes.find((r) => r.method === req.method);
        if (route) await route.handle({ req, res, url, cors, service, send });
        else if (req.method === 'OPTIONS') {
          res.writeHead(204, cors);
          res.end();
        } else
          send(res, 405, 'Method not allowed', { allow: routes.map((r) => r.method).join(', '), ...cors });
        return;
      }
      if (url.pathname === '/health') {
        send(res, 200, { ok: true });
        return;
      }
      send(res, 404, 'Not found', cors);
    } catch (error) {
      if (!res.headersSent) send(res, error.status ?? 500, { errors: [{ message: error.message }] }, cors);
      else res.destroy();
    }
  }

  return { service, handler, schema };
}

/** Listens on the loopback addresses only (IPv4, and IPv6 where the machine has it). */
export async function listenOnLoopback(handler, port) {
  const listen = (host) =>
    new Promise((resolve, reject) => {
      const server = createServer(handler);
      server.once('error', reject);
      server.listen(port, host, () => resolve(server));
    });
  const servers = [await listen('127.0.0.1')];
  try {
    servers.push(await listen('::1'));
  } catch (error) {
    if (!['EADDRNOTAVAIL', 'EAFNOSUPPORT'].includes(error.code)) throw error;
  }
  return servers;
}
