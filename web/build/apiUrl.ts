/** The local development back end, used when the build is given no service address. */
export const DEV_SERVICE_API_URL = 'http://localhost:3000/graphql';

/** Reads the build-time service address; a malformed one fails the build rather than the app. */
export function resolveApiUrl(raw: string | undefined): string {
  const value = (raw ?? '').trim();
  if (value === '') return DEV_SERVICE_API_URL;
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    throw new Error(`API_URL is not an absolute address: ${value}`);
  }
  if (url.protocol !== 'http:' && url.protocol !== 'https:') {
    throw new Error(`API_URL must be an http or https address: ${value}`);
  }
  return value;
}
