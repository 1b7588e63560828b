// The elements a dialog's focus trap cycles through.
export const FOCUSABLE_SELECTOR =
  'button, a[href], area[href], input, select, textarea, iframe, [contenteditable=""], [contenteditable="true"], [tabindex]';

// Only a real engine lays the page out; without layout (jsdom) sizes say nothing.
function hasLayout(): boolean {
  return document.documentElement.getClientRects().length > 0;
}

/** Drawn: not hidden by style, not inside an inert or aria-hidden part, and, where the page is laid out, not of zero size. */
function isDrawn(element: HTMLElement, root: HTMLElement, laidOut: boolean): boolean {
  const style = getComputedStyle(element);
  // Visibility inherits, so the element's own value already says whether an ancestor hid it.
  if (style.visibility === 'hidden' || style.visibility === 'collapse') return false;
  for (let node: HTMLElement | null = element; node; node = node.parentElement) {
    if (node.inert || node.getAttribute('aria-hidden') === 'true') return false;
    if (node.hidden || getComputedStyle(node).display === 'none') return false;
    if (node === root) break;
  }
  if (laidOut) {
    const rect = element.getBoundingClientRect();
    if (rect.width === 0 && rect.height === 0) return false;
  }
  return true;
}

function isEnabled(element: HTMLElement): boolean {
  if (element.tabIndex < 0) return false;
  if (element instanceof HTMLInputElement && element.type === 'hidden') return false;
  // `:disabled` also covers controls inside a disabled fieldset.
  return !element.matches(':disabled');
}

/** The enabled, drawn elements of a dialog that Tab reaches, in document order. */
export function focusableElements(root: HTMLElement | null): HTMLElement[] {
  if (!root) return [];
  const laidOut = hasLayout();
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE_SELECTOR)).filter(
    (element) => isEnabled(element) && isDrawn(element, root, laidOut),
  );
}

/** Where an element stood: each ancestor with the siblings around the branch leading to it. */
export interface FocusPlace {
  element: HTMLElement;
  steps: { parent: Element; next: Element | null; previous: Element | null }[];
}

export function focusPlace(element: HTMLElement): FocusPlace {
  const steps: FocusPlace['steps'] = [];
  for (let node: Element = element; node.parentElement && node !== document.body; node = node.parentElement) {
    steps.push({
      parent: node.parentElement,
      next: node.nextElementSibling,
      previous: node.previousElementSibling,
    });
  }
  return { element, steps };
}

/** The item that followed the gone element, else the one before, else the first control of what held them. */
function focusNear(place: FocusPlace): void {
  for (const { parent, next, previous } of place.steps) {
    if (!parent.isConnected) continue;
    for (const sibling of [next, previous]) {
      if (!(sibling instanceof HTMLElement) || sibling.parentElement !== parent) continue;
      const target = sibling.matches(FOCUSABLE_SELECTOR) ? sibling : focusableElements(sibling)[0];
      if (target && isEnabled(target)) {
        target.focus();
        return;
      }
    }
    const first = parent instanceof HTMLElement ? focusableElements(parent)[0] : undefined;
    if (first) {
      first.focus();
      return;
    }
  }
}

// A list often drops the deleted item only once it has been read again, after its dialog closed.
const FOLLOW_MS = 30_000;
let stopFollowing: (() => void) | null = null;

/** Until the user moves on, an element given the focus that then goes takes the focus to its neighbour. */
function follow(place: FocusPlace): void {
  stopFollowing?.();
  const { element } = place;
  const observer = new MutationObserver(() => {
    if (element.isConnected) return;
    stop();
    const active = document.activeElement;
    if (!active || active === document.body || !active.isConnected) focusNear(place);
  });
  const onFocus = (event: FocusEvent) => {
    if (event.target !== element) stop();
  };
  const timer = setTimeout(stop, FOLLOW_MS);
  function stop() {
    observer.disconnect();
    document.removeEventListener('focusin', onFocus, true);
    clearTimeout(timer);
    if (stopFollowing === stop) stopFollowing = null;
  }
  observer.observe(document.body, { childList: true, subtree: true });
  document.addEventListener('focusin', onFocus, true);
  stopFollowing = stop;
}

/**
 * Puts the focus back where `place` was taken. When that element has gone (its item was
 * deleted), or goes while it still holds the focus, the focus goes to the item that took its
 * place, rather than to the page itself.
 */
export function restoreFocus(place: FocusPlace): void {
  if (!place.element.isConnected) {
    focusNear(place);
    return;
  }
  place.element.focus();
  if (place.element !== document.body && document.activeElement === place.element) follow(place);
}
