import { renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { uploadFile } from '../../app/files/fileTransfer';
import { useEvidenceUpload } from './useEvidenceUpload';

vi.mock('../../app/files/fileTransfer', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../app/files/fileTransfer')>()),
  uploadFile: vi.fn(),
}));

const upload = vi.mocked(uploadFile);
const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'content-type': 'application/json' } });

describe('useEvidenceUpload', () => {
  beforeEach(() => upload.mockReset());

  it('stores each file once into the school storage, and sends none again after a refused report', async () => {
    const photo = new File(['a'], 'photo.jpg', { type: 'image/jpeg' });
    const pv = new File(['b'], 'pv.pdf', { type: 'application/pdf' });
    upload
      .mockResolvedValueOnce(json(200, { url: 'http://svc/files/schools/1/photo.jpg' }))
      .mockResolvedValueOnce(json(413, { message: 'Fichier trop volumineux (10 Mo au plus)' }))
      .mockResolvedValueOnce(json(200, { url: 'http://svc/files/schools/2/pv.pdf' }));
    const { result } = renderHook(() => useEvidenceUpload());

    expect(await result.current([photo, pv])).toEqual({
      ok: false,
      reason: 'Preuve « pv.pdf » non enregistrée : Fichier trop volumineux (10 Mo au plus)',
    });
    expect(await result.current([photo, pv])).toEqual({
      ok: true,
      urls: ['http://svc/files/schools/1/photo.jpg', 'http://svc/files/schools/2/pv.pdf'],
    });
    expect(upload.mock.calls.map(([sent]) => [sent.fileName, sent.folder])).toEqual([
      ['photo.jpg', 'schools'],
      ['pv.pdf', 'schools'],
      ['pv.pdf', 'schools'],
    ]);
  });

  it.each([
    [new Error('Authentication required'), 'Session expirée. Veuillez vous reconnecter.'],
    [new TypeError('Failed to fetch'), 'Service injoignable — vérifiez la connexion'],
  ])('tells why when the upload cannot be made (%s)', async (failure, reason) => {
    upload.mockRejectedValueOnce(failure);
    const { result } = renderHook(() => useEvidenceUpload());
    expect(await result.current([new File(['a'], 'a.png', { type: 'image/png' })])).toEqual({
      ok: false,
      reason,
    });
  });
});
