/// <reference types="vite/client" />

/** The GraphQL service address fixed at build time. */
declare const __API_URL__: string;
/** The application version fixed at build time. */
declare const __APP_VERSION__: string;
