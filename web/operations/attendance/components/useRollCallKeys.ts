// The roll call's keyboard: a status key marks the current pupil, the arrows
// move along the list, Ctrl+S saves and Ctrl+P marks everyone present in the
// quick call. The keys act only while the sheet has the focus, never on the
// rest of the page, and never while a field takes the typing (a late pupil's
// time field keeps its own arrows).
import { useEffect, useRef, type RefObject } from 'react';
import type { RollCallStatus } from '../types/attendance';
import type { RollCallStudent } from './rollCallModel';

const STATUS_KEYS: Record<string, RollCallStatus> = {
  p: 'PRESENT',
  a: 'ABSENT',
  r: 'LATE',
  e: 'EXCUSED',
};

function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName);
}

export interface RollCallKeyActions {
  students: readonly RollCallStudent[];
  current: number;
  setCurrent: (index: number) => void;
  /** The list of rows, to bring the row moved to into view. */
  list: RefObject<HTMLOListElement | null>;
  canSave: boolean;
  save: () => void;
  /** Set only where the sheet offers "Tous présents". */
  allPresent: (() => void) | null;
  chooseStatus: (studentId: string, status: RollCallStatus) => void;
  cycle: (studentId: string) => void;
}

/** Acts on one key; true when the key was the sheet's. */
function handleRollCallKey(event: globalThis.KeyboardEvent, actions: RollCallKeyActions): boolean {
  if (isTypingTarget(event.target) || event.altKey) return false;
  const { students, current } = actions;
  const key = event.key.toLowerCase();
  if (event.ctrlKey || event.metaKey) {
    if (key === 's') {
      if (actions.canSave) actions.save();
      return true;
    }
    if (key === 'p' && actions.allPresent) {
      actions.allPresent();
      return true;
    }
    return false;
  }
  const student = students[Math.min(current, students.length - 1)];
  if (key === 'arrowdown' || key === 'arrowup') {
    const step = key === 'arrowdown' ? 1 : -1;
    const next = Math.max(0, Math.min(students.length - 1, current + step));
    actions.setCurrent(next);
    // The row moved to is scrolled into view.
    const target = students[next];
    if (target)
      actions.list.current
        ?.querySelector(`[data-testid="roll-row-${CSS.escape(target.id)}"]`)
        ?.scrollIntoView?.({ block: 'nearest' });
    return true;
  }
  if (!student) return false;
  if (STATUS_KEYS[key]) {
    actions.chooseStatus(student.id, STATUS_KEYS[key]);
    return true;
  }
  if (key === ' ') {
    actions.cycle(student.id);
    return true;
  }
  return false;
}

/** The sheet's keys, given the actions as last drawn; returns the ref of the panel that listens. */
export function useRollCallKeys(actions: RollCallKeyActions): RefObject<HTMLElement | null> {
  const latest = useRef(actions);
  useEffect(() => {
    latest.current = actions;
  });
  const panel = useRef<HTMLElement>(null);
  useEffect(() => {
    const node = panel.current;
    if (!node) return;
    let swallowSpaceUp = false;
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if (!handleRollCallKey(event, latest.current)) return;
      event.preventDefault();
      swallowSpaceUp = event.key === ' ';
    };
    // A focused button would take the space as a click once the key is released.
    const onKeyUp = (event: globalThis.KeyboardEvent) => {
      if (event.key !== ' ' || !swallowSpaceUp) return;
      swallowSpaceUp = false;
      event.preventDefault();
    };
    node.addEventListener('keydown', onKeyDown);
    node.addEventListener('keyup', onKeyUp);
    return () => {
      node.removeEventListener('keydown', onKeyDown);
      node.removeEventListener('keyup', onKeyUp);
    };
  }, []);
  return panel;
}
