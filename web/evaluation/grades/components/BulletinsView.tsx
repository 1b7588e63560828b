import { useApolloClient } from '@apollo/client';
import {
  AlertTriangle,
  CheckCircle2,
  Eye,
  FileText,
  Layers,
  Loader2,
  Printer,
  Send,
  Sparkles,
  Users,
  X,
  type LucideIcon,
} from 'lucide-react';
import { useCallback, useMemo, useRef, useState } from 'react';
import { Modal } from '../../../app/components/Modal';
import { LoadFailure } from '../../../app/requests/LoadFailure';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import {
  GRADE_GENERATE_BULLETINS,
  GRADE_PUBLISH_CLASS_BULLETINS,
  type GradeBulletin,
  type GradeGenerateBulletinsVariables,
  type GradePublishClassBulletinsVariables,
} from '../api/gradesOperations';
import { runRequest, SERVICE_UNREACHABLE } from '../../../app/requests/outcome';
import {
  fetchClassBulletins,
  fetchValidationGrids,
  refetchGradesDashboard,
  useTabLoad,
} from '../hooks/classLoads';
import {
  BULLETIN_STATUS_CONFIG,
  PUBLICATION_LEVELS,
  bulletinsOfReference,
  classBulletinStatus,
  periodReference,
  toBulletinLevel,
  type PublicationLevel,
} from '../types/bulletinStatus';
import type { GradingPeriod } from '../types/gradingPeriod';
import { coveredPeriods, generationPlan, isAllValidated, type GenerationPlan } from '../types/generationRule';
import { classStudentCount, type GradesClass, type ValidationGrids } from '../types/validationStatus';
import { settleCutRun, type CutRun } from '../types/cutRun';
import { BulletinRunDialog, type BulletinRunScope } from './BulletinRunDialog';
import { CutRunNotice } from './CutRunNotice';

type ViewPeriod = Pick<GradingPeriod, 'id' | 'name' | 'termId' | 'semesterId' | 'academicYearId'>;

export interface BulletinsViewProps {
  period: ViewPeriod;
  classes: readonly GradesClass[];
  /** The periods of the year, so that a term or year card can wait for all the periods it covers. */
  periods?: readonly ViewPeriod[];
}

interface Maps {
  bulletins: Record<string, GradeBulletin[]>;
  grids: ValidationGrids;
  /** The grids of the other periods the level covers, by period id. */
  others: Record<string, ValidationGrids>;
  /** The period and level they were read for: nothing of another one is shown or acted on. */
  key: string;
}

const NOTHING_LOADED: Maps = { bulletins: {}, grids: {}, others: {}, key: '' };

const doneChip = (done: boolean) =>
  done
    ? 'bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-200'
    : 'bg-orange-100 text-orange-800 dark:bg-orange-900/40 dark:text-orange-200';

const RUN_BUTTONS: ReadonlyArray<[string, string, LucideIcon, BulletinRunScope | 'all']> = [
  ['Par classe', 'Sélectionner une classe', Users, 'class'],
  ['Par niveau', "Tous les élèves d'un niveau", Layers, 'level'],
  ['Tout générer', 'Toutes les classes', Sparkles, 'all'],
];

/** Refused or failed actions: under the generation card (key ''), or under the class they concern. */
type Notices = Readonly<Record<string, string>>;
const GENERAL = '';

export function BulletinsView({ period, classes, periods }: BulletinsViewProps) {
  const client = useApolloClient();
  const [level, setLevel] = useState<PublicationLevel>('PERIOD');
  const [loadedMaps, setMaps] = useState<Maps>(NOTHING_LOADED);
  const [previewOpen, setPreviewOpen] = useState(false);
  const [runScope, setRunScope] = useState<BulletinRunScope | null>(null);
  const [notices, setNotices] = useState<Notices>({});
  const [cutRun, setCutRun] = useState<CutRun<GradesClass> | null>(null);
  // One run or publication at a time: a second press while one is under way would send it again.
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  const exclusive = useCallback(async (work: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await work();
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);

  const sentLevel = toBulletinLevel(level);
  const levelLabel = PUBLICATION_LEVELS.find((l) => l.level === level)!.label;
  const periodId = period.id;
  const covered = useMemo(
    () => coveredPeriods(sentLevel, period, periods ?? [period]),
    [sentLevel, period, periods],
  );
  const othersKey = useMemo(
    () =>
      covered
        .slice(1)
        .map((p) => p.id)
        .join('|'),
    [covered],
  );
  const otherIds = othersKey ? othersKey.split('|') : [];

  const fetchMaps = useMemo(
    () =>
      periodId && classes.length > 0
        ? async (): Promise<Maps> => {
            const ids = classes.map((c) => c.id);
            const others = othersKey ? othersKey.split('|') : [];
            const [bulletins, grids] = await Promise.all([
              fetchClassBulletins(client, ids, sentLevel),
              fetchValidationGrids(client, ids, periodId, 'cache-first'),
            ]);
            // The other periods matter only where this one is validated: ask for those classes alone.
            const validated = ids.filter((id) => isAllValidated(grids[id]));
            const otherGrids =
              validated.length > 0
                ? await Promise.all(
                    others.map((id) => fetchValidationGrids(client, validated, id, 'cache-first')),
                  )
                : [];
            return {
              bulletins,
              grids,
              others: Object.fromEntries(others.map((id, i) => [id, otherGrids[i] ?? {}])),
              key: `${sentLevel}|${periodId}`,
            };
          }
        : null,
    [client, classes, periodId, sentLevel, othersKey],
  );
  const { loading, load, failure: loadFailure } = useTabLoad(fetchMaps, setMaps);
  const maps = loadedMaps.key === `${sentLevel}|${periodId}` ? loadedMaps : NOTHING_LOADED;
  // After a lost answer, the service's state tells whether the lost class was generated.
  const reread = useCallback(
    async (run: CutRun<GradesClass>) => {
      const read = await load();
      const ref = periodReference(sentLevel, period);
      if (read && read.key === run.key)
        setCutRun(settleCutRun(run, bulletinsOfReference(read.bulletins[run.lost.id], ref)));
    },
    [load, sentLevel, period],
  );

  // Every class is tried; each refusal (an error, or one inside the answer's
  // data) is shown under its class, with a count under the generation card.
  const generate = useCallback(
    (targets: readonly GradesClass[]) =>
      exclusive(async () => {
        const ref = periodReference(sentLevel, period);
        const key = `${sentLevel}|${periodId}`;
        setNotices({});
        setCutRun(null);
        const refused: Record<string, string> = {};
        const answered: GradesClass[] = [];
        for (const [i, klass] of targets.entries()) {
          // The cards held when the run began: a lost answer is judged against them.
          const before = bulletinsOfReference(maps.bulletins[klass.id], ref);
          const outcome = await runRequest(() =>
            client.mutate<unknown, GradeGenerateBulletinsVariables>({
              mutation: GRADE_GENERATE_BULLETINS,
              variables: { input: { classId: klass.id, level: sentLevel, ...ref } },
            }),
          );
          if (outcome.ok) {
            answered.push(klass);
            continue;
          }
          if (outcome.message === null) {
            // No answer at all: the run ends here; what the service stored is read again.
            const run: CutRun<GradesClass> = {
              key,
              reason: outcome.reason ?? SERVICE_UNREACHABLE,
              answered,
              refused: targets.slice(0, i).filter((c) => refused[c.id] !== undefined),
              lost: klass,
              before,
              unsent: targets.slice(i + 1),
              verdict: null,
            };
            setNotices(refused);
            setCutRun(run);
            await reread(run);
            return;
          }
          console.error('Generate error:', outcome.message);
          refused[klass.id] = outcome.reason ?? outcome.message;
        }
        const count = Object.keys(refused).length;
        if (count > 0) {
          refused[GENERAL] =
            targets.length === 1
              ? `${replaceLevelIds(targets[0].name)} : ${refused[targets[0].id]}`
              : `${count} classe(s) sur ${targets.length} refusée(s) : voir le motif sous chaque classe`;
        }
        setNotices(refused);
        await load();
      }),
    [client, load, reread, maps, sentLevel, period, periodId, exclusive],
  );

  const publish = (classId: string) =>
    exclusive(async () => {
      const reference = periodReference(sentLevel, period);
      setNotices({});
      const outcome = await runRequest(() =>
        client.mutate<unknown, GradePublishClassBulletinsVariables>({
          mutation: GRADE_PUBLISH_CLASS_BULLETINS,
          variables: { input: { classId, ...reference } },
        }),
      );
      if (!outcome.ok && outcome.message !== null) {
        setNotices({ [classId]: outcome.reason ?? SERVICE_UNREACHABLE });
        return;
      }
      const read = await load();
      if (!outcome.ok) {
        // No answer: the parents may have been notified already; the state read again tells.
        const reason = outcome.reason ?? SERVICE_UNREACHABLE;
        const cards = read ? bulletinsOfReference(read.bulletins[classId], reference) : null;
        const published = cards && cards.length > 0 && cards.every((card) => card.status === 'PUBLIE');
        setNotices({
          [classId]: !cards
            ? `${reason}. L'état n'a pas pu être relu : vérifiez avant de publier à nouveau.`
            : published
              ? `${reason}. La publication a pourtant été enregistrée.`
              : `${reason}. La publication n'a pas été enregistrée.`,
        });
        if (!published) return;
      }
      await refetchGradesDashboard(client);
    });

  // The class's answer holds its report cards of every period of the level: count the chosen one's.
  const reference = periodReference(sentLevel, period);
  const statuses = classes.map((c) =>
    classBulletinStatus(c.id, maps.grids[c.id], bulletinsOfReference(maps.bulletins[c.id], reference)),
  );
  const plans = new Map<string, GenerationPlan>(
    classes.map((c) => {
      const grids = {
        [periodId]: maps.grids[c.id],
        ...Object.fromEntries(otherIds.map((id) => [id, maps.others[id]?.[c.id]])),
      };
      const cards = bulletinsOfReference(maps.bulletins[c.id], reference);
      return [c.id, generationPlan(covered, grids, classStudentCount(c), cards)];
    }),
  );
  const noticeAlert = (text: string) => (
    <p
      role="alert"
      className="mt-3 rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-900/30 dark:text-red-200"
    >
      {text}
    </p>
  );

  return (
    <div className="space-y-6">
      <section className="rounded-xl border border-gray-200 bg-white p-5 dark:border-gray-700 dark:bg-gray-800">
        <h2 className="mb-3 text-lg font-semibold text-gray-900 dark:text-white">Niveau de publication</h2>
        <div className="grid gap-3 sm:grid-cols-3">
          {PUBLICATION_LEVELS.map((l) => (
            <button
              key={l.level}
              type="button"
              aria-pressed={l.level === level}
              onClick={() => setLevel(l.level)}
              className={`rounded-lg border-2 p-3 text-left transition ${
                l.level === level
                  ? 'border-indigo-500 bg-indigo-50 dark:bg-indigo-900/30'
                  : 'border-gray-200 hover:border-indigo-300 dark:border-gray-700'
              }`}
            >
              <div className="font-semibold text-gray-900 dark:text-white">{l.label}</div>
              <div className="text-xs text-gray-500 dark:text-gray-400">{l.description}</div>
            </button>
          ))}
        </div>
      </section>

      <section className="rounded-xl border border-gray-200 bg-white p-5 dark:border-gray-700 dark:bg-gray-800">
        <h2 className="mb-3 text-lg font-semibold text-gray-900 dark:text-white">
          Génération — {levelLabel} • {period.name}
        </h2>
        <div className="grid gap-3 sm:grid-cols-3">
          {RUN_BUTTONS.map(([label, caption, Icon, scope]) => (
            <button
              key={label}
              type="button"
              disabled={busy}
              onClick={() => (scope === 'all' ? void generate(classes) : setRunScope(scope))}
              className="flex flex-col items-center gap-1 rounded-xl bg-gradient-to-br from-indigo-500 to-purple-600 p-5 text-white shadow hover:from-indigo-600 hover:to-purple-700 disabled:cursor-not-allowed disabled:opacity-50"
            >
              <Icon className="h-6 w-6" aria-hidden="true" />
              <span className="font-semibold">{label}</span>
              <span className="text-xs text-indigo-100">{caption}</span>
            </button>
          ))}
        </div>
        {notices[GENERAL] !== undefined && noticeAlert(notices[GENERAL])}
        {cutRun && cutRun.key === `${sentLevel}|${periodId}` && (
          <CutRunNotice
            run={cutRun}
            busy={busy}
            onReread={() => void exclusive(() => reread(cutRun))}
            onResume={(rest) => void generate(rest)}
          />
        )}
      </section>

      {level === 'END_OF_YEAR' && (
        <section
          data-testid="decisions-card"
          className="rounded-xl border border-gray-200 bg-white p-5 dark:border-gray-700 dark:bg-gray-800"
        >
          <h2 className="text-lg font-semibold text-gray-900 dark:text-white">
            Saisie des décisions du conseil
          </h2>
          <p className="mb-3 text-sm text-gray-500 dark:text-gray-400">
            Obligatoire avant la génération des bulletins de fin d'année
          </p>
          <div className="space-y-2">
            {classes.map((klass, i) => (
              <button
                key={klass.id}
                type="button"
                className="flex w-full items-center justify-between rounded-lg border border-gray-200 px-3 py-2 text-left text-sm dark:border-gray-700"
              >
                <span className="font-medium text-gray-900 dark:text-white">
                  {replaceLevelIds(klass.name)}
                </span>
                <span className="text-gray-500 dark:text-gray-400">{classStudentCount(klass)} élèves</span>
                <span className={`rounded-full px-2 py-0.5 text-xs ${doneChip(statuses[i].decisionsDone)}`}>
                  {statuses[i].decisionsDone ? 'Saisies' : 'À compléter'}
                </span>
              </button>
            ))}
          </div>
        </section>
      )}

      <section className="rounded-xl border border-gray-200 bg-white p-5 dark:border-gray-700 dark:bg-gray-800">
        <div className="mb-4 flex items-center justify-between">
          <h2 className="text-lg font-semibold text-gray-900 dark:text-white">Statut par classe</h2>
          <div className="flex items-center gap-2 text-sm text-gray-500 dark:text-gray-400">
            {loading && <Loader2 className="h-4 w-4 animate-spin" aria-label="Chargement" />}
            <span data-testid="bulletins-class-count">{classes.length} classes</span>
          </div>
        </div>
        {loadFailure && (
          <div className="mb-4">
            <LoadFailure
              title="L'état des bulletins n'a pas pu être chargé"
              reason={loadFailure}
              onRetry={() => void load()}
            />
          </div>
        )}
        <div className="space-y-3">
          {classes.map((klass, i) => {
            const s = statuses[i];
            const plan = plans.get(klass.id)!;
            const state = BULLETIN_STATUS_CONFIG[s.bulletinStatus];
            const published = s.bulletinStatus === 'PUBLISHED';
            return (
              <div
                key={klass.id}
                data-testid={`bulletin-class-${klass.id}`}
                className="rounded-lg border border-gray-200 p-4 dark:border-gray-700"
              >
                <div className="flex flex-wrap items-center gap-3">
                  <h3 className="font-semibold text-gray-900 dark:text-white">
                    {replaceLevelIds(klass.name)}
                  </h3>
                  <span className="text-sm text-gray-500 dark:text-gray-400">
                    {classStudentCount(klass)} élèves
                  </span>
                  <span
                    data-testid="bulletin-state"
                    className={`rounded-full px-2 py-0.5 text-xs font-medium ${state.chip}`}
                  >
                    {state.label}
                  </span>
                </div>
                <div className="mt-2 flex flex-wrap items-center gap-4 text-sm">
                  <span
                    data-testid="subjects-indicator"
                    className={`inline-flex items-center gap-1 ${
                      s.allValidated
                        ? 'text-green-600 dark:text-green-400'
                        : 'text-yellow-600 dark:text-yellow-400'
                    }`}
                  >
                    {s.allValidated ? (
                      <CheckCircle2 className="h-4 w-4" aria-hidden="true" />
                    ) : (
                      <AlertTriangle className="h-4 w-4" aria-hidden="true" />
                    )}
                    {s.validatedCount}/{s.totalSubjects} matières validées
                  </span>
                  {level !== 'PERIOD' && (
                    <span className="text-gray-600 dark:text-gray-300">
                      Appréciations : {s.appreciationsDone ? 'Saisies' : 'À compléter'}
                    </span>
                  )}
                  {level === 'END_OF_YEAR' && (
                    <span className="text-gray-600 dark:text-gray-300">
                      Décisions : {s.decisionsDone ? 'Saisies' : 'À compléter'}
                    </span>
                  )}
                </div>
                <div className="mt-3 flex flex-wrap items-center gap-2">
                  <button
                    type="button"
                    disabled={!plan.ready || busy}
                    title={plan.reason ?? 'Générer les bulletins'}
                    onClick={() => void generate([klass])}
                    className="inline-flex items-center gap-1 rounded-lg bg-indigo-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-indigo-700 disabled:cursor-not-allowed disabled:opacity-40"
                  >
                    <FileText className="h-4 w-4" aria-hidden="true" />
                    Générer
                  </button>
                  {s.generated > 0 && (
                    <>
                      <button
                        type="button"
                        onClick={() => setPreviewOpen(true)}
                        className="inline-flex items-center gap-1 rounded-lg border border-gray-300 px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-700"
                      >
                        <Eye className="h-4 w-4" aria-hidden="true" />
                        Prévisualiser
                      </button>
                      <button
                        type="button"
                        disabled={published || busy}
                        title={published ? 'Déjà publié' : 'Publier et notifier les parents'}
                        onClick={() => void publish(klass.id)}
                        className="inline-flex items-center gap-1 rounded-lg bg-emerald-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-emerald-700 disabled:cursor-not-allowed disabled:opacity-50"
                      >
                        <Send className="h-4 w-4" aria-hidden="true" />
                        {published ? 'Publié' : 'Publier'}
                      </button>
                    </>
                  )}
                  <span
                    className="ml-auto text-sm text-gray-500 dark:text-gray-400"
                    data-testid="bulletin-counts"
                  >
                    {s.generated} générés • {s.published} publiés
                  </span>
                </div>
                {notices[klass.id] !== undefined && noticeAlert(notices[klass.id])}
              </div>
            );
          })}
        </div>
      </section>

      {previewOpen && <BulletinPreviewOverlay onClose={() => setPreviewOpen(false)} />}
      {runScope && (
        <BulletinRunDialog
          scope={runScope}
          classes={classes}
          plans={plans}
          onClose={() => setRunScope(null)}
          onConfirm={(targets) => {
            setRunScope(null);
            void generate(targets);
          }}
        />
      )}
    </div>
  );
}

function BulletinPreviewOverlay({ onClose }: { onClose: () => void }) {
  return (
    <Modal
      isOpen
      onClose={onClose}
      ariaLabel="Bulletin Officiel RDC — Prévisualisation"
      showCloseButton={false}
      closeOnOverlayClick={false}
      noPadding
      panelClassName="flex h-screen w-screen flex-col bg-black/80"
    >
      <div className="flex items-center justify-between bg-gray-900 px-5 py-3 text-white">
        <h2 className="font-semibold">Bulletin Officiel RDC — Prévisualisation</h2>
        <div className="flex items-center gap-2">
          <button
            type="button"
            onClick={() => window.print()}
            className="inline-flex items-center gap-1 rounded-lg bg-white/10 px-3 py-1.5 text-sm hover:bg-white/20"
          >
            <Printer className="h-4 w-4" aria-hidden="true" />
            Imprimer
          </button>
          <button
            type="button"
            onClick={onClose}
            aria-label="Fermer la prévisualisation"
            className="rounded-lg p-2 hover:bg-white/10"
          >
            <X className="h-5 w-5" aria-hidden="true" />
          </button>
        </div>
      </div>
      <div className="flex flex-1 items-center justify-center p-6">
        <div className="max-w-lg rounded-2xl bg-white p-8 text-center shadow-xl dark:bg-gray-800 dark:text-gray-100">
          <FileText className="mx-auto mb-4 h-12 w-12 text-indigo-500" aria-hidden="true" />
          <p className="font-medium">
            La prévisualisation PDF est en cours de migration vers le moteur de rendu des bulletins.
          </p>
          <p className="mt-2 text-sm text-gray-500 dark:text-gray-400">
            La prévisualisation avec les vraies données élèves sera disponible prochainement.
          </p>
        </div>
      </div>
    </Modal>
  );
}
