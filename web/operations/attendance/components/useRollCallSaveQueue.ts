// The roll call's save: one request at a time, and marks made while it runs
// stay unsaved and go in a save of their own right after it, so that none is
// shown as saved without being sent.
import { useEffect, useRef, useState, type Dispatch, type SetStateAction } from 'react';
import { changedEntries, settleSent, type RollCallChange, type RollCallEntry } from './rollCallModel';

export const rollCallFailureText = (failure: unknown) =>
  failure instanceof Error && failure.message ? failure.message : "L'appel n'a pas pu être enregistré.";

export function useRollCallSaveQueue({
  entries,
  setEntries,
  setUnsaved,
  setFailure,
  onSave,
}: {
  entries: RollCallEntry[];
  setEntries: Dispatch<SetStateAction<RollCallEntry[]>>;
  setUnsaved: (unsaved: boolean) => void;
  setFailure: (failure: string | null) => void;
  /** Rejects with the reason to show when nothing was saved. */
  onSave: (changes: RollCallChange[]) => Promise<void>;
}) {
  const [saving, setSaving] = useState(false);
  // The entries as last drawn, for a save that reads them after its request.
  const latest = useRef(entries);
  useEffect(() => {
    latest.current = entries;
  });
  const savingNow = useRef(false);

  const save = async () => {
    if (savingNow.current) return;
    savingNow.current = true;
    setSaving(true);
    setFailure(null);
    try {
      let changes = changedEntries(latest.current);
      while (changes.length > 0) {
        try {
          await onSave(changes);
        } catch (error) {
          // The marks stay unsaved and can be saved again.
          setFailure(rollCallFailureText(error));
          return;
        }
        const sent = changes;
        const settled = settleSent(latest.current, sent);
        latest.current = settled;
        setEntries((current) => settleSent(current, sent));
        changes = changedEntries(settled);
        setUnsaved(changes.length > 0);
      }
    } finally {
      savingNow.current = false;
      setSaving(false);
    }
  };

  return { saving, save };
}
