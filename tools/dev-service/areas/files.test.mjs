import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { signIn, startDevService } from '../testSupport.mjs';

const SECRET = 'files-test-secret-long-enough-for-hs256-000000';
const ORIGIN = 'http://127.0.0.1:4310';

let close;
let base;
let token;

async function control(path, body) {
  return fetch(base + path, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(body),
  });
}

function form(fields) {
  const data = new FormData();
  for (const [name, value] of fields) {
    if (value instanceof Blob) data.append(name, value, fields.find(([n]) => n === 'fileName')?.[1] ?? 'f');
    else data.append(name, value);
  }
  return data;
}

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 1, 2, 255]);

function upload(body, auth = `Bearer ${token}`) {
  return fetch(`${base}/api/upload`, {
    method: 'POST',
    headers: { ...(auth ? { authorization: auth } : {}), origin: ORIGIN },
    body,
  });
}

const logoForm = (fileName = 'school-logo-1700000000000.png', extra = []) =>
  form([
    ['file', new Blob([PNG], { type: 'image/png' })],
    ['fileName', fileName],
    ['folder', 'schools'],
    ...extra,
  ]);

beforeAll(async () => {
  ({ base, close } = await startDevService({ secret: SECRET, allowedOrigins: [ORIGIN] }));
});
afterAll(() => close());
beforeEach(async () => {
  await control('/__test/reset', {});
  token = await signIn(base);
  await fetch(`${base}/__test/requests`, { method: 'DELETE' });
});

describe('upload and download', () => {
  it('stores a file, answers its absolute address, and hands the same bytes back', async () => {
    const res = await upload(logoForm('logo de l’école ?&.png'));
    expect(res.status).toBe(200);
    expect(res.headers.get('access-control-allow-origin')).toBe(ORIGIN);
    const { url } = await res.json();
    expect(url).toMatch(new RegExp(`^${base}/files/schools/[0-9a-f]{24}/`));

    const direct = await fetch(url);
    expect(direct.status).toBe(200);
    expect(direct.headers.get('content-type')).toBe('image/png');
    expect(new Uint8Array(await direct.arrayBuffer())).toEqual(PNG);

    const down = await fetch(`${base}/api/download?url=${encodeURIComponent(url)}`, {
      headers: { authorization: `Bearer ${token}`, origin: ORIGIN },
    });
    expect(down.status).toBe(200);
    expect(down.headers.get('access-control-allow-origin')).toBe(ORIGIN);
    expect(new Uint8Array(await down.arrayBuffer())).toEqual(PNG);

    const log = (await (await fetch(`${base}/__test/requests`)).json()).requests;
    expect(log.map((r) => [r.method, r.path])).toEqual([
      ['POST', '/api/upload'],
      ['GET', '/api/download'],
    ]);
    expect(log[0].variables).toMatchObject({ folder: 'schools', size: PNG.length });
    expect(log[1].variables).toEqual({ url });
  });

  it('keeps a teacher document with its kind', async () => {
    const res = await upload(
      form([
        ['file', new Blob(['%PDF-1.4'], { type: 'application/pdf' })],
        ['fileName', 'diplome.pdf'],
        ['folder', 'teachers'],
        ['documentType', 'DIPLOME'],
      ]),
    );
    expect(res.status).toBe(200);
    expect((await res.json()).url).toMatch(/\/files\/teachers\/[0-9a-f]{24}\/diplome\.pdf$/);
  });

  it.each([
    ['no token', logoForm(), '', 401, 'Unauthenticated'],
    ['a forged token', logoForm(), 'Bearer a.b.c', 401, 'Unauthenticated'],
    [
      'no file',
      form([
        ['fileName', 'x.png'],
        ['folder', 'schools'],
      ]),
      undefined,
      400,
      'Fichier manquant',
    ],
    [
      'another folder',
      form([
        ['file', new Blob([PNG])],
        ['fileName', 'x.png'],
        ['folder', '../etc'],
      ]),
      undefined,
      400,
      'Dossier de stockage invalide',
    ],
    [
      'an unknown document kind',
      logoForm('x.png', [['documentType', 'PASSEPORT']]),
      undefined,
      400,
      'Type de document invalide',
    ],
    [
      'a body that is not multipart',
      JSON.stringify({ file: 'x' }),
      undefined,
      400,
      'Formulaire multipart attendu',
    ],
  ])('refuses an upload with %s', async (_case, body, auth, status, message) => {
    const res = await upload(body, auth === undefined ? `Bearer ${token}` : auth);
    expect(res.status).toBe(status);
    expect(await res.json()).toEqual({ message });
  });

  it('refuses a file above the size limit', async () => {
    const big = new Blob([new Uint8Array(10 * 1024 * 1024 + 1)]);
    const res = await upload(
      form([
        ['file', big],
        ['fileName', 'big.bin'],
        ['folder', 'teachers'],
      ]),
    );
    expect(res.status).toBe(413);
  });

  it('downloads only files stored here, and only with a token', async () => {
    const { url } = await (await upload(logoForm())).json();
    const get = (address, auth = `Bearer ${token}`) =>
      fetch(`${base}/api/download${address === null ? '' : `?url=${encodeURIComponent(address)}`}`, {
        headers: auth ? { authorization: auth } : {},
      });
    expect((await get(url, '')).status).toBe(401);
    expect((await get(null)).status).toBe(400);
    expect((await get('https://example.org/photo.png')).status).toBe(404);
    expect((await get(url.replace('/schools/', '/teachers/'))).status).toBe(404);
    expect((await get(url)).status).toBe(200);

    await control('/__test/reset', {});
    expect((await fetch(url)).status).toBe(404);
  });

  it('answers the preflight of a page, and injected statuses by path', async () => {
    const pre = await fetch(`${base}/api/upload`, {
      method: 'OPTIONS',
      headers: { origin: ORIGIN, 'access-control-request-headers': 'authorization' },
    });
    expect(pre.status).toBe(204);
    expect(pre.headers.get('access-control-allow-headers')).toContain('authorization');

    await control('/__test/inject', { operationName: '/api/upload', httpStatus: 401, times: 1 });
    expect((await upload(logoForm())).status).toBe(401);
    expect((await upload(logoForm())).status).toBe(200);
    expect((await fetch(`${base}/api/upload`, { method: 'PUT' })).status).toBe(405);
  });
});
