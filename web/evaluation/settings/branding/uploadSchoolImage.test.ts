import { afterEach, describe, expect, it, vi } from 'vitest';
import { authenticatedFetch } from '../../../app/files/authenticatedFetch';
import { dataUrlToBlob, uploadSchoolImage } from './uploadSchoolImage';

vi.mock('../../../app/files/authenticatedFetch', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../../app/files/authenticatedFetch')>()),
  authenticatedFetch: vi.fn(),
}));

const IMAGE = 'data:image/png;base64,iVBORw0KGgo=';

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

function readBytes(blob: Blob): Promise<Uint8Array> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(new Uint8Array(reader.result as ArrayBuffer));
    reader.onerror = () => reject(reader.error);
    reader.readAsArrayBuffer(blob);
  });
}

afterEach(() => vi.mocked(authenticatedFetch).mockReset());

describe('uploadSchoolImage', () => {
  it('posts the PNG as file, fileName and folder "schools" and gives the address', async () => {
    vi.spyOn(Date, 'now').mockReturnValue(1700000000000);
    vi.mocked(authenticatedFetch).mockResolvedValue(json(200, { url: 'http://files/logo.png' }));
    await expect(uploadSchoolImage(IMAGE, 'logo')).resolves.toBe('http://files/logo.png');
    const [url, init] = vi.mocked(authenticatedFetch).mock.calls[0];
    expect(url).toBe('http://localhost:3000/api/upload');
    expect(init?.method).toBe('POST');
    const form = init?.body as FormData;
    expect([...form.keys()]).toEqual(['file', 'fileName', 'folder']);
    const file = form.get('file') as File;
    expect(file.name).toBe('school-logo-1700000000000.png');
    expect(file.type).toBe('image/png');
    expect((await readBytes(file)).slice(0, 4)).toEqual(new Uint8Array([0x89, 0x50, 0x4e, 0x47]));
    expect(form.get('fileName')).toBe('school-logo-1700000000000.png');
    expect(form.get('folder')).toBe('schools');
  });

  it.each([
    ['the service reason', json(413, { message: 'Fichier trop volumineux' }), 'Fichier trop volumineux'],
    ['the status without a reason', new Response('oops', { status: 502 }), 'Erreur HTTP 502'],
  ])('raises %s on a refusal and logs it', async (_n, response, message) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.mocked(authenticatedFetch).mockResolvedValue(response);
    await expect(uploadSchoolImage(IMAGE, 'seal')).rejects.toThrow(message);
    expect(log).toHaveBeenCalledWith('Erreur upload seal:', expect.any(Error));
  });

  it('gives null for a success without an address and passes on the sign-in failure', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.mocked(authenticatedFetch).mockResolvedValueOnce(json(200, {}));
    await expect(uploadSchoolImage(IMAGE, 'logo')).resolves.toBeNull();
    vi.mocked(authenticatedFetch).mockRejectedValueOnce(new Error('Authentication required'));
    await expect(uploadSchoolImage(IMAGE, 'logo')).rejects.toThrow('Authentication required');
  });

  it('reads a data address that is not base64 and refuses text that is none', async () => {
    expect(new TextDecoder().decode(await readBytes(dataUrlToBlob('data:text/plain,a%20b')))).toBe('a b');
    expect(() => dataUrlToBlob('not a data address')).toThrow();
  });
});
