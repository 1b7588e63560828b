#pragma once
// The compilation environment's own script, injected at document start into
// every report card's page.

namespace belvaren::gtk::typesetting {

// The message handler the script posts to.
inline constexpr const char* kMessageHandler = "belvarenBulletin";

// Injected at document start: error capture, the template API and the
// settle step the environment awaits before printing.
inline constexpr const char* kEnvironmentScript = R"JS((() => {
  'use strict';
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.belvarenBulletin;
  const job = new URLSearchParams(location.search).get('job') || '';
  const describe = (value) => {
    // "TypeError: …" keeps its kind; a plain Error is just its message.
    if (value && typeof value === 'object' && 'message' in value) {
      return value.name && value.name !== 'Error' ? value.name + ': ' + value.message : String(value.message);
    }
    return String(value);
  };
  const report = (message) => {
    try { handler.postMessage(JSON.stringify({ job, message: String(message) })); } catch (_) {}
  };
  window.addEventListener('error', (event) => {
    // Resource errors target their element; the environment reports missing files itself.
    if (event.target !== window) return;
    report(event.error !== undefined && event.error !== null ? describe(event.error) : event.message);
  }, true);
  window.addEventListener('unhandledrejection', (event) => report(describe(event.reason)));
  document.addEventListener('securitypolicyviolation', (event) => {
    report('blocked: ' + (event.blockedURI || event.violatedDirective) + ' (only files of the templates folder can be loaded)');
  }, true);
  // The engine's own end-of-load signal can be lost when a page tries to navigate; this one is not.
  window.addEventListener('load', () => {
    try { handler.postMessage(JSON.stringify({ job, loaded: true })); } catch (_) {}
  });
  const waits = [];
  const api = {
    error(message) { report(message); },
    ready(work) {
      const settled = Promise.resolve(work).then(() => {}, (e) => report(describe(e)));
      waits.push(settled);
      return settled;
    },
    // Local calendar date; an offset from UTC is ignored.
    today(offset) {
      void offset;
      const now = new Date();
      return { year: now.getFullYear(), month: now.getMonth() + 1, day: now.getDate() };
    },
  };
  Object.defineProperty(window, 'belvaren', { value: Object.freeze(api) });
  Object.defineProperty(window, '__belvarenSettle', { value: async () => {
    for (let i = 0; i < waits.length; ++i) await waits[i];
    if (document.body) void document.body.offsetHeight;
    await document.fonts.ready;
    await Promise.all(Array.from(document.images, (img) => img.complete ? null : new Promise((done) => {
      img.addEventListener('load', done, { once: true });
      img.addEventListener('error', done, { once: true });
    })));
    if (document.body) void document.body.offsetHeight;
    await document.fonts.ready;
    return job;
  } });
})();)JS";

}  // namespace belvaren::gtk::typesetting
