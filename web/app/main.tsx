import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { ENTRY_DOCUMENT, entryAddress } from './routes/entryAddress';

const root = document.getElementById('root');
if (!root) throw new Error('Missing #root element');

// The window opens the entry document itself: start at the address its redirects
// lead to, so the first screen is drawn without a redirect's render before it.
if (window.location.pathname === ENTRY_DOCUMENT) {
  const { search, hash } = window.location;
  window.history.replaceState(window.history.state, '', entryAddress() + search + hash);
}

createRoot(root).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
