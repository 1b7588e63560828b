import '@testing-library/jest-dom/vitest';
import { cleanup, configure } from '@testing-library/react';
import { afterEach } from 'vitest';

// A loaded CI machine can take well over a second to settle a render; waiting
// longer only costs time when an assertion is about to fail anyway.
configure({ asyncUtilTimeout: 5000 });

afterEach(() => {
  cleanup();
});
