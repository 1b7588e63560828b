/** The GraphQL service address, fixed at build time. */
export const API_URL: string = __API_URL__;

/** The same address under the WebSocket scheme. */
export function toWebSocketUrl(httpUrl: string): string {
  return httpUrl.replace('http://', 'ws://').replace('https://', 'wss://');
}

export const API_WS_URL: string = toWebSocketUrl(API_URL);
