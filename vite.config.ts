import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { bundleReport } from './web/build/bundleReport';
import { resolveApiUrl } from './web/build/apiUrl';

const apiUrl = resolveApiUrl(process.env.API_URL);

export default defineConfig(({ command }) => ({
  root: 'web',
  base: '/',
  publicDir: 'public',
  plugins: [react(), tailwindcss(), bundleReport()],
  define: {
    __API_URL__: JSON.stringify(apiUrl),
    __APP_VERSION__: JSON.stringify('0.1.0'),
    // The GraphQL client's development checks (frozen answers, warnings) stay out of builds.
    ...(command === 'build' ? { 'globalThis.__DEV__': 'false' } : {}),
  },
  server: {
    host: 'localhost',
    port: 1422,
    strictPort: true,
  },
  preview: {
    host: '127.0.0.1',
    port: 4173,
  },
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    target: 'es2022',
    // The native page protocol serves the built files under a strict policy:
    // no inline code, so nothing may be inlined as a data URL either.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    // The bundle report tracks the entry, which keeps only the application's own start-up code.
    chunkSizeWarningLimit: 700,
    rolldownOptions: {
      output: {
        entryFileNames: 'js/[name]-[hash:8].js',
        chunkFileNames: 'js/[name]-[hash:8].js',
        assetFileNames: 'assets/[name]-[hash:8][extname]',
        // Libraries every screen needs go in chunks of their own: they change less
        // often than the application and load beside the entry, not inside it.
        codeSplitting: {
          groups: [
            { name: 'react', test: /node_modules[\\/](react|react-dom|scheduler)[\\/]/ },
            { name: 'router', test: /node_modules[\\/]react-router[\\/]/ },
            {
              name: 'graphql',
              test: /node_modules[\\/](@apollo|graphql|graphql-tag|zen-observable-ts|zen-observable|optimism|@wry|ts-invariant|tslib|rehackt)[\\/]/,
            },
            { name: 'motion', test: /node_modules[\\/](framer-motion|motion-dom|motion-utils)[\\/]/ },
          ],
        },
      },
    },
  },
}));
