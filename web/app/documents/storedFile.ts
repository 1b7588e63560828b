import { downloadEndpoint } from '../files/fileTransfer';
import { authenticatedFetch } from '../files/authenticatedFetch';
import { invoke } from '../native/invoke';
import { saveBlob as saveDownload } from '../files/download';

// Stored teacher files are fetched by the native HTTP plug-in (a plain GET,
// never with the session's token) and opened outside through the opener.
// Files the service keeps behind the session (justification documents) come
// through its download endpoint instead.

export interface StoredFileAnswer {
  ok: boolean;
  status: number;
  statusText: string;
  /** The content-type header, or null without one. */
  contentType: string | null;
  body: Uint8Array<ArrayBuffer>;
}

interface SentAnswer {
  status: number;
  statusText: string;
  headers: [string, string][];
  rid: number;
}

interface BodyChunk {
  data: string;
  done: boolean;
}

function decodeBase64(text: string): Uint8Array<ArrayBuffer> {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function joinChunks(chunks: Uint8Array<ArrayBuffer>[]): Uint8Array<ArrayBuffer> {
  const size = chunks.reduce((sum, chunk) => sum + chunk.length, 0);
  const out = new Uint8Array(size);
  let offset = 0;
  for (const chunk of chunks) {
    out.set(chunk, offset);
    offset += chunk.length;
  }
  return out;
}

/** How a viewer reads the bytes of the document at an address. */
export type StoredFileFetcher = (url: string) => Promise<StoredFileAnswer>;

/** GETs a stored file's absolute address through the HTTP plug-in and reads its whole body. */
export async function fetchStoredFile(url: string): Promise<StoredFileAnswer> {
  const rid = await invoke<number>('plugin:http|fetch', {
    clientConfig: { method: 'GET', url, headers: [], data: null },
  });
  const sent = await invoke<SentAnswer>('plugin:http|fetch_send', { rid });
  const chunks: Uint8Array<ArrayBuffer>[] = [];
  for (;;) {
    const chunk = await invoke<BodyChunk>('plugin:http|fetch_read_body', { rid: sent.rid });
    if (chunk.data) chunks.push(decodeBase64(chunk.data));
    if (chunk.done) break;
  }
  const header = (sent.headers ?? []).find(([name]) => name.toLowerCase() === 'content-type');
  return {
    ok: sent.status >= 200 && sent.status <= 299,
    status: sent.status,
    statusText: sent.statusText ?? '',
    contentType: header?.[1] || null,
    body: joinChunks(chunks),
  };
}

/** A stored file through the authenticated download endpoint. */
export async function fetchThroughDownloadEndpoint(url: string): Promise<StoredFileAnswer> {
  const response = await authenticatedFetch(downloadEndpoint(url));
  const body = response.ok ? new Uint8Array(await response.arrayBuffer()) : new Uint8Array(0);
  return {
    ok: response.ok,
    status: response.status,
    statusText: response.statusText,
    contentType: response.headers.get('content-type'),
    body,
  };
}

/** Only web addresses may reach a new window: a javascript: address would run inside the application. */
export function isWebAddress(url: string): boolean {
  try {
    const { protocol } = new URL(url);
    return protocol === 'http:' || protocol === 'https:';
  } catch {
    return false;
  }
}

/** The system's default handler, else a new window of the web view. */
export async function openExternally(url: string): Promise<void> {
  try {
    await invoke('plugin:opener|open_url', { url });
  } catch {
    if (isWebAddress(url)) window.open(url, '_blank');
  }
}

/** Saves bytes through the web view's download, under a default name when the record has none. */
export function saveBlob(blob: Blob, fileName: string | null | undefined): void {
  saveDownload(blob, fileName || 'document');
}
