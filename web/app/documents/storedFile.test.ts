import { afterEach, describe, expect, it, vi } from 'vitest';
import { fetchStoredFile, fetchThroughDownloadEndpoint, isWebAddress, openExternally } from './storedFile';

afterEach(() => {
  delete window.__BELVAREN__;
});

describe('fetchStoredFile', () => {
  it('joins the body chunks and reads the content type whatever its case', async () => {
    const invoke = vi.fn(async (cmd: string) => {
      if (cmd === 'plugin:http|fetch') return 7;
      if (cmd === 'plugin:http|fetch_send')
        return {
          status: 206,
          statusText: 'Partial Content',
          headers: [['CONTENT-TYPE', 'image/png']],
          rid: 8,
        };
      const chunk = invoke.mock.calls.filter(([c]) => c === 'plugin:http|fetch_read_body').length;
      return chunk === 1 ? { data: btoa('ab'), done: false } : { data: btoa('cd'), done: true };
    });
    window.__BELVAREN__ = { invoke, listen: vi.fn() };
    const answer = await fetchStoredFile('https://files.example/a.png');
    expect(new TextDecoder().decode(answer.body)).toBe('abcd');
    expect(answer).toMatchObject({ ok: true, status: 206, contentType: 'image/png' });
    expect(invoke).toHaveBeenCalledWith('plugin:http|fetch_send', { rid: 7 });
    expect(invoke).toHaveBeenCalledWith('plugin:http|fetch_read_body', { rid: 8 });
  });

  it.each([
    [199, false],
    [200, true],
    [299, true],
    [300, false],
    [404, false],
  ])('status %i is a success: %s', async (status, ok) => {
    window.__BELVAREN__ = {
      listen: vi.fn(),
      invoke: vi.fn(async (cmd: string) =>
        cmd === 'plugin:http|fetch'
          ? 1
          : cmd === 'plugin:http|fetch_send'
            ? { status, statusText: '', headers: [], rid: 2 }
            : { data: '', done: true },
      ),
    };
    expect((await fetchStoredFile('https://files.example/a')).ok).toBe(ok);
  });
});

describe('openExternally', () => {
  it.each([
    ['https://files.example/a.pdf', true],
    ['http://127.0.0.1:3000/files/a.pdf', true],
    ['javascript:alert(1)', false],
    ['data:text/html,<script>1</script>', false],
    ['pas une adresse', false],
  ])('opens %s in a new window when the opener fails: %s', async (url, opened) => {
    window.__BELVAREN__ = { listen: vi.fn(), invoke: vi.fn().mockRejectedValue('not allowed') };
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await openExternally(url);
    expect(isWebAddress(url)).toBe(opened);
    expect(open).toHaveBeenCalledTimes(opened ? 1 : 0);
  });

  it('leaves a window closed when the opener took the address', async () => {
    window.__BELVAREN__ = { listen: vi.fn(), invoke: vi.fn().mockResolvedValue(null) };
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    await openExternally('https://files.example/a.pdf');
    expect(window.__BELVAREN__.invoke).toHaveBeenCalledWith('plugin:opener|open_url', {
      url: 'https://files.example/a.pdf',
    });
    expect(open).not.toHaveBeenCalled();
  });
});

describe('fetchThroughDownloadEndpoint', () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    localStorage.clear();
  });

  it('asks the download endpoint with the session token for the stored address, as one parameter', async () => {
    localStorage.setItem('token', 'tok-1');
    const fetchMock = vi.fn(
      async (_input: RequestInfo | URL, _init?: RequestInit) =>
        new Response(new Uint8Array([1, 2, 3]), {
          status: 200,
          headers: { 'content-type': 'application/pdf' },
        }),
    );
    vi.stubGlobal('fetch', fetchMock);
    const stored = 'http://127.0.0.1:3000/files/schools/abc/certificat médical.pdf?v=1&x=2';
    const answer = await fetchThroughDownloadEndpoint(stored);
    const [address, init] = fetchMock.mock.calls[0];
    expect(String(address)).toMatch(/\/api\/download\?url=/);
    expect(new URL(String(address)).searchParams.get('url')).toBe(stored);
    expect(new Headers(init?.headers).get('Authorization')).toBe('Bearer tok-1');
    expect(answer).toMatchObject({ ok: true, status: 200, contentType: 'application/pdf' });
    expect([...answer.body]).toEqual([1, 2, 3]);

    fetchMock.mockResolvedValueOnce(new Response('{}', { status: 404, statusText: 'Not Found' }));
    expect(await fetchThroughDownloadEndpoint(stored)).toMatchObject({
      ok: false,
      status: 404,
      statusText: 'Not Found',
    });
  });
});
