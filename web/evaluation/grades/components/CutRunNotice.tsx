import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import type { CutRun } from '../types/cutRun';

/** A school-wide run can leave dozens of classes: the first few are named, the rest counted. */
const NAMED = 6;
const names = (classes: readonly { name: string }[]) => {
  const named = classes
    .slice(0, NAMED)
    .map((c) => replaceLevelIds(c.name))
    .join(', ');
  return classes.length > NAMED ? `${named} et ${classes.length - NAMED} autre(s)` : named;
};

interface CutRunNoticeProps<C extends { id: string; name: string }> {
  run: CutRun<C>;
  /** A run or a reading is under way: nothing can be started from here. */
  busy: boolean;
  onReread: () => void;
  onResume: (classes: C[]) => void;
}

/** What a run cut by a lost connection left done and undone, and how to go on. */
export function CutRunNotice<C extends { id: string; name: string }>({
  run,
  busy,
  onReread,
  onResume,
}: CutRunNoticeProps<C>) {
  const { verdict } = run;
  const generated = verdict ? verdict.generated : run.answered;
  const lines = [
    generated.length > 0 ? `Bulletins générés : ${names(generated)}.` : 'Aucun bulletin généré.',
    run.refused.length > 0 && `Refusées (motif sous la classe) : ${names(run.refused)}.`,
    verdict
      ? verdict.notGenerated.length > 0 && `Non générés : ${names(verdict.notGenerated)}.`
      : `État inconnu : ${names([run.lost])}${busy ? ' (relecture en cours)' : " (l'état n'a pas pu être relu)"}.`,
    !verdict && run.unsent.length > 0 && `Non envoyées : ${names(run.unsent)}.`,
  ].filter((line): line is string => typeof line === 'string');
  const button =
    'mt-2 rounded-lg bg-white px-3 py-1.5 text-sm font-medium text-red-800 ring-1 ring-red-300 hover:bg-red-100 disabled:cursor-not-allowed disabled:opacity-50 dark:bg-red-950 dark:text-red-200';

  return (
    <div
      role="alert"
      data-testid="cut-run"
      className="mt-3 rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-900/30 dark:text-red-200"
    >
      <p className="font-medium">La génération a été interrompue : {run.reason}</p>
      {lines.map((line) => (
        <p key={line}>{line}</p>
      ))}
      {!verdict && (
        <button type="button" disabled={busy} onClick={onReread} className={button}>
          Relire l'état
        </button>
      )}
      {verdict && verdict.notGenerated.length > 0 && (
        <button
          type="button"
          disabled={busy}
          onClick={() => onResume(verdict.notGenerated)}
          className={button}
        >
          Reprendre la génération ({verdict.notGenerated.length} classe(s))
        </button>
      )}
    </div>
  );
}
