import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { authenticatedFetch } from './authenticatedFetch';
import {
  buildUploadForm,
  downloadEndpoint,
  downloadFile,
  fileEndpointBase,
  imageAsDataUrl,
  readUploadAnswer,
  schoolImageUpload,
  teacherDocumentUpload,
  teacherPhotoUpload,
  uploadEndpoint,
  uploadFile,
} from './fileTransfer';

vi.mock('./authenticatedFetch', () => ({ authenticatedFetch: vi.fn() }));

beforeEach(() => {
  vi.mocked(authenticatedFetch).mockReset();
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('file endpoints', () => {
  it.each([
    ['http://localhost:3000/graphql', 'http://localhost:3000', 'http://localhost:3000/api/upload'],
    ['https://api.ecole.cd/graphql', 'https://api.ecole.cd', 'https://api.ecole.cd/api/upload'],
    [
      'https://api.ecole.cd:8443/graphql',
      'https://api.ecole.cd:8443',
      'https://api.ecole.cd:8443/api/upload',
    ],
  ])('derive from %s', (api, base, upload) => {
    expect(fileEndpointBase(api)).toBe(base);
    expect(uploadEndpoint(api)).toBe(upload);
  });

  it('sends the stored address as one percent-encoded parameter', () => {
    const stored = "https://cdn.ecole.cd/files/teachers/a b/photo.jpg?v=2&size=large#x(1)!~*'";
    const address = downloadEndpoint(stored, 'https://api.ecole.cd/graphql');
    expect(address).toBe(
      'https://api.ecole.cd/api/download?url=' +
        "https%3A%2F%2Fcdn.ecole.cd%2Ffiles%2Fteachers%2Fa%20b%2Fphoto.jpg%3Fv%3D2%26size%3Dlarge%23x(1)!~*'",
    );
    expect(new URL(address).searchParams.get('url')).toBe(stored);
  });
});

describe('upload forms', () => {
  it('puts the fields in order, the document kind only for teacher documents', () => {
    const photo = buildUploadForm(teacherPhotoUpload(new Blob(['jpg']), 1700000000123));
    expect([...photo.keys()]).toEqual(['file', 'fileName', 'folder']);
    expect(photo.get('fileName')).toBe('teacher-photo-1700000000123.jpg');
    expect(photo.get('folder')).toBe('teachers');
    const file = photo.get('file') as File;
    expect([file.name, file.type]).toEqual(['teacher-photo-1700000000123.jpg', 'image/jpeg']);

    const doc = new File(['%PDF'], 'Diplôme d’État.pdf', { type: 'application/pdf' });
    const form = buildUploadForm(teacherDocumentUpload(doc, 'DIPLOME'));
    expect([...form.entries()].map(([k, v]) => [k, typeof v === 'string' ? v : (v as File).name])).toEqual([
      ['file', 'Diplôme d’État.pdf'],
      ['fileName', 'Diplôme d’État.pdf'],
      ['folder', 'teachers'],
      ['documentType', 'DIPLOME'],
    ]);
  });

  it.each(['logo', 'seal'] as const)('names the school %s as a PNG in the schools folder', (kind) => {
    const upload = schoolImageUpload(new Blob(['png']), kind, 42);
    expect(upload.fileName).toBe(`school-${kind}-42.png`);
    expect(upload.folder).toBe('schools');
    expect((upload.file as File).type).toBe('image/png');
  });

  it('posts the form through the authenticated request', async () => {
    vi.mocked(authenticatedFetch).mockResolvedValue(new Response('{}'));
    await uploadFile(schoolImageUpload(new Blob(['png']), 'logo', 1));
    const [url, init] = vi.mocked(authenticatedFetch).mock.calls[0];
    expect(url).toBe('http://localhost:3000/api/upload');
    expect(init?.method).toBe('POST');
    expect(init?.body).toBeInstanceOf(FormData);
    expect(init?.headers).toBeUndefined();
  });

  it.each([
    [
      'a success',
      new Response('{"url":"https://x/f.png"}', { status: 200 }),
      { ok: true, url: 'https://x/f.png', message: null },
    ],
    [
      'a refusal with a reason',
      new Response('{"message":"Trop gros"}', { status: 413 }),
      { ok: false, url: null, message: 'Trop gros' },
    ],
    [
      'a refusal without JSON',
      new Response('<html>', { status: 502 }),
      { ok: false, url: null, message: null },
    ],
    ['a success without url', new Response('{}', { status: 200 }), { ok: true, url: null, message: null }],
  ])('reads %s', async (_case, response, expected) => {
    expect(await readUploadAnswer(response)).toMatchObject({ ...expected, status: response.status });
  });
});

describe('downloads', () => {
  it('turns a stored image into a data address through the download endpoint', async () => {
    vi.mocked(authenticatedFetch).mockResolvedValue(
      new Response(new Uint8Array([1, 2, 3]), { status: 200, headers: { 'content-type': 'image/png' } }),
    );
    const dataUrl = await imageAsDataUrl('https://cdn.ecole.cd/p.png?a=1&b=2');
    expect(dataUrl).toBe('data:image/png;base64,AQID');
    expect(vi.mocked(authenticatedFetch).mock.calls[0]).toEqual([
      'http://localhost:3000/api/download?url=https%3A%2F%2Fcdn.ecole.cd%2Fp.png%3Fa%3D1%26b%3D2',
    ]);
  });

  it('hands an inline image back without a request', async () => {
    expect(await imageAsDataUrl('data:image/jpeg;base64,AAAA')).toBe('data:image/jpeg;base64,AAAA');
    expect(authenticatedFetch).not.toHaveBeenCalled();
  });

  it('fails on any status outside 200 to 299', async () => {
    vi.mocked(authenticatedFetch).mockResolvedValue(new Response('nope', { status: 404 }));
    await expect(downloadFile('https://cdn.ecole.cd/p.png')).rejects.toThrow('Erreur HTTP 404');
  });
});
