/**
 * How long an object address handed to a download stays valid. The real
 * window's engine reads it after the click has returned, so releasing it at
 * once loses the file there.
 */
export const OBJECT_URL_LIFETIME_MS = 60_000;

/** Offers the address to the web view's download under the given name. An object address is released after a delay. */
export function saveUrl(url: string, fileName: string): void {
  const link = document.createElement('a');
  link.href = url;
  link.download = fileName;
  link.rel = 'noopener';
  document.body.appendChild(link);
  link.click();
  link.remove();
  if (url.startsWith('blob:')) setTimeout(() => URL.revokeObjectURL(url), OBJECT_URL_LIFETIME_MS);
}

/** Offers the bytes to the web view's download under the given name. */
export function saveBlob(blob: Blob, fileName: string): void {
  saveUrl(URL.createObjectURL(blob), fileName);
}
