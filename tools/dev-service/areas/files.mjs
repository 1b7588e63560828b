// File upload and download beside the GraphQL endpoint. Uploaded files live
// in memory until the next reset and are served at the absolute address the
// upload answers; the download endpoint hands back only files stored here,
// never fetches another address.
import { randomBytes } from 'node:crypto';

export const MAX_UPLOAD_BYTES = 10 * 1024 * 1024;
// Room for the multipart framing around the largest file.
const MAX_FORM_BYTES = MAX_UPLOAD_BYTES + 64 * 1024;

const FOLDERS = new Set(['schools', 'teachers']);
const DOCUMENT_TYPES = new Set([
  'PIECE_IDENTITE',
  'DIPLOME',
  'CERTIFICAT_MEDICAL',
  'CASIER_JUDICIAIRE',
  'CONTRAT',
  'CV',
  'ATTESTATION_TRAVAIL',
  'AUTRE',
]);

const STORED_PATH = /^\/files\/(schools|teachers)\/([0-9a-f]{24})\/[^/]+$/;
const SANE_HOST = /^(?:[A-Za-z0-9.-]+|\[[0-9A-Fa-f:]+\])(?::\d{1,5})?$/;

export function seed(data) {
  data.files ??= new Map();
}

class HttpError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

function readLimited(req, limit) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (chunk) => {
      size += chunk.length;
      if (size > limit) {
        reject(new HttpError(413, 'Fichier trop volumineux (10 Mo au plus)'));
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

function originOf(req) {
  const host = req.headers.host;
  return `http://${host && SANE_HOST.test(host) ? host : `127.0.0.1:${req.socket.localPort}`}`;
}

function record(service, req, url, variables = null) {
  const entry = {
    id: service.state.nextRequestId++,
    at: new Date().toISOString(),
    method: req.method,
    path: url.pathname,
    origin: req.headers.origin ?? null,
    operationName: null,
    variables,
    authorization: req.headers.authorization ?? null,
  };
  service.state.requests.push(entry);
  return entry;
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Injections name a file route by its path, e.g. `{ operationName: '/api/upload', httpStatus: 401 }`. */
async function answeredByInjection(ctx) {
  const rule = ctx.service.takeInjection(ctx.url.pathname);
  if (rule?.delayMs) await sleep(rule.delayMs);
  if (!rule?.httpStatus) return false;
  ctx.send(ctx.res, rule.httpStatus, rule.body ?? { message: `HTTP ${rule.httpStatus}` }, ctx.cors);
  return true;
}

function requireUser(ctx) {
  const user = ctx.service.userFromAuthorization(ctx.req.headers.authorization);
  if (!user) throw new HttpError(401, 'Unauthenticated');
  return user;
}

function fail(ctx, error) {
  if (!(error instanceof HttpError)) throw error;
  ctx.send(ctx.res, error.status, { message: error.message }, ctx.cors);
}

async function readForm(req) {
  const type = req.headers['content-type'] ?? '';
  if (!/^multipart\/form-data;/i.test(type)) throw new HttpError(400, 'Formulaire multipart attendu');
  const body = await readLimited(req, MAX_FORM_BYTES);
  try {
    return await new Request('http://localhost/', {
      method: 'POST',
      headers: { 'content-type': type },
      body,
    }).formData();
  } catch {
    throw new HttpError(400, 'Formulaire multipart illisible');
  }
}

async function upload(ctx) {
  const { req, res, url, service, cors } = ctx;
  const entry = record(service, req, url);
  if (await answeredByInjection(ctx)) return;
  try {
    const user = requireUser(ctx);
    const form = await readForm(req);
    const file = form.get('file');
    if (!(file instanceof File)) throw new HttpError(400, 'Fichier manquant');
    if (file.size > MAX_UPLOAD_BYTES) throw new HttpError(413, 'Fichier trop volumineux (10 Mo au plus)');
    const folder = form.get('folder');
    if (typeof folder !== 'string' || !FOLDERS.has(folder))
      throw new HttpError(400, 'Dossier de stockage invalide');
    const documentType = form.get('documentType');
    if (documentType !== null && (typeof documentType !== 'string' || !DOCUMENT_TYPES.has(documentType))) {
      throw new HttpError(400, 'Type de document invalide');
    }
    const named = form.get('fileName');
    const fileName = (typeof named === 'string' && named.trim()) || file.name || 'fichier';

    const id = randomBytes(12).toString('hex');
    const address = `${originOf(req)}/files/${folder}/${id}/${encodeURIComponent(fileName)}`;
    service.state.data.files.set(id, {
      id,
      folder,
      fileName,
      documentType,
      type: file.type || 'application/octet-stream',
      bytes: Buffer.from(await file.arrayBuffer()),
      uploadedBy: user.id,
      uploadedAt: new Date().toISOString(),
    });
    entry.variables = { fileName, folder, documentType, size: file.size };
    ctx.send(res, 200, { url: address }, cors);
  } catch (error) {
    fail(ctx, error);
  }
}

function storedFileAt(service, address) {
  let parsed;
  try {
    parsed = new URL(address);
  } catch {
    return null;
  }
  const match = STORED_PATH.exec(parsed.pathname);
  const file = match ? service.state.data.files.get(match[2]) : undefined;
  return file && file.folder === match[1] ? file : null;
}

function sendFile(res, file, cors) {
  res.writeHead(200, {
    'content-type': file.type,
    'content-length': String(file.bytes.length),
    'x-content-type-options': 'nosniff',
    'cache-control': 'no-store',
    ...cors,
  });
  res.end(file.bytes);
}

async function download(ctx) {
  const { req, url, service, res, cors } = ctx;
  const address = url.searchParams.get('url');
  record(service, req, url, { url: address });
  if (await answeredByInjection(ctx)) return;
  try {
    requireUser(ctx);
    if (!address) throw new HttpError(400, 'Paramètre url manquant');
    const file = storedFileAt(service, address);
    if (!file) throw new HttpError(404, 'Fichier introuvable');
    sendFile(res, file, cors);
  } catch (error) {
    fail(ctx, error);
  }
}

/** The stored files themselves, public like the addresses pages show directly. */
function serveStored(ctx) {
  const { url, service, res, cors } = ctx;
  const file = storedFileAt(service, `http://localhost${url.pathname}`);
  if (!file) {
    ctx.send(res, 404, 'Not found', cors);
    return;
  }
  sendFile(res, file, cors);
}

export const routes = [
  { method: 'POST', path: '/api/upload', handle: upload },
  { method: 'GET', path: '/api/download', handle: download },
  { method: 'GET', path: STORED_PATH, handle: serveStored },
];
