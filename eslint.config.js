import js from '@eslint/js';
import importPlugin from 'eslint-plugin-import';
import reactHooks from 'eslint-plugin-react-hooks';
import globals from 'globals';
import tseslint from 'typescript-eslint';

const AREAS = ['structure', 'students', 'teachers', 'operations', 'evaluation'];

// The one crossing between areas: the teachers page fills the school-structure
// store with the school's subjects, which the structure pages read.
const CROSSINGS = { 'teachers>structure': ['./stores/useClassStore.ts'] };

// Areas never import each other; the shared kit imports no area, except the
// route table, which is where the areas' pages meet.
const areaZones = AREAS.flatMap((area) => [
  ...AREAS.filter((other) => other !== area).map((other) => ({
    target: `./web/${area}`,
    from: `./web/${other}`,
    except: CROSSINGS[`${area}>${other}`] ?? [],
    message: `web/${area} may not import web/${other}; share through web/app.`,
  })),
  {
    target: './web/app/!(routes)/**',
    from: `./web/${area}`,
    message: 'The shared kit in web/app may not import a page area.',
  },
]);

export default tseslint.config(
  {
    ignores: [
      'dist/**',
      'node_modules/**',
      'e2e/.output*/**',
      'test-results*/**',
      'playwright-report/**',
      'build*/**',
    ],
  },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['web/**/*.{ts,tsx}'],
    languageOptions: { globals: globals.browser },
    plugins: { 'react-hooks': reactHooks, import: importPlugin },
    settings: {
      'import/resolver': { typescript: { project: './tsconfig.json' } },
    },
    rules: {
      ...reactHooks.configs.recommended.rules,
      'import/no-restricted-paths': ['error', { zones: areaZones }],
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  {
    // Test components record what they saw in variables of the test.
    files: ['web/**/*.test.{ts,tsx}'],
    rules: { 'react-hooks/globals': 'off' },
  },
  {
    files: ['tools/**/*.{js,mjs}', 'e2e/**/*.{ts,mjs}', '*.config.{js,ts}', 'web/build/**/*.ts'],
    languageOptions: { globals: globals.node },
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
  {
    // Node drives the window; the scripts it sends run in the page.
    files: ['e2e-desktop/**/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
);
