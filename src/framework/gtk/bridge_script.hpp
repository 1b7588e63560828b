/*
 * Builds the script that gives a page its two calls, invoke and listen, and gives native code
 * settle and emit to reach back. An invoke stores its promise in pending under a fresh id and
 * posts "<id> <token> <JSON>"; settle later finds the promise by that id, removes it and resolves
 * or rejects it. Events take the other path: emit hands a payload to the handlers that listen
 * stored under the event's name. The tables live in the closure, so they start empty with each
 * page load.
 */
#pragma once
#include <string>

namespace belvaren::gtk {

// The page bridge, injected at document start into the top frame of the
// application's own pages only, never into a window the page opened. `nonce`
// is known to this closure alone, so a frame or page without the script
// cannot make calls.
inline std::string bridge_script(const std::string& nonce) {
  // The nonce is pasted between double quotes unescaped, so it must hold no quote, backslash or
  // line break. The token is 16 bytes as 32 hex digits, within the 64 that read_head accepts; a
  // first call goes out as "1 <token> {...}". emit walks a copy of the set, so a handler may
  // unsubscribe while it runs.
  return R"JS((function () {
  'use strict';
  if (window.__BELVAREN__) return;
  // Windows the page opens (printable sheets) share its content manager and,
  // once written, its address: they get no bridge.
  if (window.opener !== null) return;
  const nonce = ")JS" + nonce + R"JS(";
  const channel = window.webkit.messageHandlers.belvaren;
  const pending = new Map();
  const listeners = new Map();
  // Ids restart with every load; the load's own token keeps an answer to a
  // call of an earlier load from settling a call of this one.
  const token = Array.from(crypto.getRandomValues(new Uint8Array(16)), function (b) {
    return (b < 16 ? '0' : '') + b.toString(16);
  }).join('');
  let nextId = 1;
  function post(id, message) { channel.postMessage(id + ' ' + token + ' ' + JSON.stringify(message)); }
  function invoke(cmd, args, options) {
    return new Promise(function (resolve, reject) {
      const id = nextId++;
      pending.set(id, { resolve: resolve, reject: reject });
      const message = { nonce: nonce, kind: 'invoke', id: id, cmd: String(cmd) };
      if (args instanceof ArrayBuffer) message.bytes = Array.from(new Uint8Array(args));
      else if (ArrayBuffer.isView(args)) message.bytes = Array.from(new Uint8Array(args.buffer, args.byteOffset, args.byteLength));
      else message.args = args === undefined ? {} : args;
      if (options !== undefined) message.options = options;
      try { post(id, message); } catch (e) { pending.delete(id); reject(String(e)); }
    });
  }
  function listen(event, handler) {
    const name = String(event);
    let set = listeners.get(name);
    if (!set) { set = new Set(); listeners.set(name, set); }
    set.add(handler);
    return Promise.resolve(function () { set.delete(handler); });
  }
  const native = Object.freeze({
    settle: function (forToken, id, ok, value) {
      if (forToken !== token) return;
      const p = pending.get(id);
      if (!p) return;
      pending.delete(id);
      if (ok) p.resolve(value); else p.reject(value);
    },
    emit: function (event, payload) {
      const set = listeners.get(event);
      if (!set) return;
      for (const handler of Array.from(set)) {
        try { handler({ event: event, payload: payload }); } catch (e) { console.error(e); }
      }
    }
  });
  Object.defineProperty(window, '__BELVAREN_NATIVE__', { value: native });
  Object.defineProperty(window, '__BELVAREN__', { value: Object.freeze({ invoke: invoke, listen: listen }) });
})();)JS";
}

}  // namespace belvaren::gtk
