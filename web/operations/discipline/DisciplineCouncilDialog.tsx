import type { Outcome } from '../serviceAnswer';
import { useServiceRun } from './useServiceRun';
import {
  Calendar,
  Check,
  Clock,
  File as FileIcon,
  Gavel,
  MapPin,
  Play,
  Plus,
  Printer,
  Scale,
  Trash2,
  TriangleAlert,
  User,
  UserCheck,
  UserX,
} from 'lucide-react';
import { useMemo, useState } from 'react';
import type {
  CouncilParticipant,
  CouncilSchedule,
  CouncilView,
  IncidentView,
} from './api/disciplineOperations';
import {
  COUNCIL_DECISIONS,
  SANCTION_TYPE_CONFIG,
  councilStatusDisplay,
  sanctionTypeConfig,
} from './disciplineConfig';
import { safeHref, StatusBadge } from './disciplineBadges';
import { formatShortDate, todayUtc, toUtcDay } from './disciplineDates';
import { DialogFrame } from './DialogFrame';
import { computeQuorum, togglePresent, voteCount } from './councilModel';
import { RefusalNotice } from '../RefusalNotice';
import { FIELD_CLASS } from './fieldStyles';

export interface CouncilCandidateInput {
  id: string;
  name: string;
  role: string;
}

export interface DisciplineCouncilDialogProps {
  incident: IncidentView;
  council?: CouncilView | null;
  candidates: readonly CouncilCandidateInput[];
  /** Each may answer the reason the service refused; the dialog then keeps its values and shows it. */
  onSchedule: (schedule: CouncilSchedule) => Outcome;
  onStart: (councilId: string) => Outcome;
  onDecide: (councilId: string, decision: string, decisionNote: string) => Outcome;
  onClose: () => void;
  /** No minutes service exists yet; without it "Générer le PV" stays disabled. */
  onGenerateMinutes?: (councilId: string) => void;
}

export function DisciplineCouncilDialog(props: DisciplineCouncilDialogProps) {
  // The values are taken once per council shown.
  return <CouncilDialogBody key={props.council?.id ?? 'new'} {...props} />;
}

function PresenceBadge({ present }: { present?: boolean | null }) {
  if (present === true)
    return (
      <span
        data-presence="present"
        className="flex h-8 w-8 items-center justify-center rounded-full bg-green-100 text-green-700"
      >
        <UserCheck className="h-4 w-4" aria-hidden="true" />
      </span>
    );
  if (present === false)
    return (
      <span
        data-presence="absent"
        className="flex h-8 w-8 items-center justify-center rounded-full bg-red-100 text-red-700"
      >
        <UserX className="h-4 w-4" aria-hidden="true" />
      </span>
    );
  return (
    <span
      data-presence="unmarked"
      className="flex h-8 w-8 items-center justify-center rounded-full bg-gray-100 text-gray-500"
    >
      <User className="h-4 w-4" aria-hidden="true" />
    </span>
  );
}

function CouncilDialogBody({
  incident,
  council,
  candidates,
  onSchedule,
  onStart,
  onDecide,
  onClose,
  onGenerateMinutes,
}: DisciplineCouncilDialogProps) {
  const [today] = useState(() => todayUtc());
  const [date, setDate] = useState(() => toUtcDay(council?.scheduledDate));
  const [time, setTime] = useState(() => (council ? (council.scheduledTime ?? '') : '14:00'));
  const [place, setPlace] = useState(() => council?.location ?? '');
  const [participants, setParticipants] = useState<CouncilParticipant[]>(() =>
    (council?.participants ?? []).map((item) => ({ ...item })),
  );
  const [decision, setDecision] = useState(() => council?.decision ?? '');
  const [decisionNote, setDecisionNote] = useState(() => council?.decisionNote ?? '');
  const [votes, setVotes] = useState({ pour: '0', contre: '0', abstention: '0' });
  // A refusal keeps the dialog and its values, with the reason.
  const { busy, refusal, run } = useServiceRun();

  const quorum = useMemo(() => computeQuorum(participants), [participants]);
  const status = council?.status;
  const isNew = !council;
  const scheduled = status === 'SCHEDULED';
  const inProgress = status === 'IN_PROGRESS';
  const completed = status === 'COMPLETED';
  // Only a new council's arrangements are sent (when it is scheduled); no operation
  // changes a scheduled one, so its date, place and participants show what is stored.
  const editable = isNew;

  const tally = {
    pour: voteCount(votes.pour),
    contre: voteCount(votes.contre),
    abstention: voteCount(votes.abstention),
  };
  const voteSum = tally.pour + tally.contre + tally.abstention;

  // One seat per person and per role: a candidate whose person or role already sits is not offered.
  const offeredCandidates = candidates.filter(
    (candidate) => !participants.some((item) => item.id === candidate.id || item.role === candidate.role),
  );
  const canSchedule = date !== '' && time !== '' && place.trim() !== '' && participants.length > 0;
  // Presence is marked only once the deliberation is open, so the start rests on confirmations.
  const canStart = quorum.confirmed >= quorum.required;
  const decisionValid = (COUNCIL_DECISIONS as readonly string[]).includes(decision);
  const canDecide = decisionValid && quorum.reached;

  const update = (id: string, change: (item: CouncilParticipant) => CouncilParticipant) =>
    setParticipants((current) => current.map((item) => (item.id === id ? change(item) : item)));

  // The record keeps no tally: the votes are stored with the decision's motivation.
  const decide = () => {
    if (!council || !canDecide) return;
    const tallyLine =
      voteSum > 0
        ? `Votes — Pour : ${tally.pour} · Contre : ${tally.contre} · Abstention : ${tally.abstention}`
        : '';
    const note = [decisionNote.trim(), tallyLine].filter(Boolean).join('\n\n');
    void run(() => onDecide(council.id, decision, note));
  };

  const schedule = () => {
    if (!canSchedule) return;
    void run(() =>
      onSchedule({
        scheduledDate: date,
        scheduledTime: time,
        location: place.trim(),
        participants: participants.map((item) => ({ ...item })),
      }),
    );
  };

  const minutesHref = safeHref(council?.minutesUrl);

  return (
    <DialogFrame labelledBy="council-dialog-title" width="lg" onClose={onClose} busy={busy}>
      <header className="flex items-center justify-between rounded-t-xl bg-purple-600 px-6 py-4 text-white">
        <h2 id="council-dialog-title" className="flex items-center gap-2 text-lg font-semibold">
          <Scale className="h-5 w-5" aria-hidden="true" />
          Conseil de discipline
        </h2>
        {council && <StatusBadge look={councilStatusDisplay(council.status)} />}
      </header>

      <div className="space-y-5 px-6 py-5">
        <div className="flex items-center gap-4 rounded-lg bg-gray-50 p-4 dark:bg-gray-800">
          <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-full bg-red-100 text-red-600">
            <TriangleAlert className="h-5 w-5" aria-hidden="true" />
          </span>
          <div>
            <p className="flex flex-wrap items-center gap-2 font-semibold text-gray-900 dark:text-white">
              {incident.studentName}
              <span className="font-normal text-gray-500">{incident.className}</span>
              <span className="rounded-full bg-purple-100 px-2 py-0.5 text-xs font-semibold text-purple-700">
                Niveau {incident.severity}
              </span>
            </p>
            <p className="text-sm text-gray-500">
              {incident.incidentType} - {formatShortDate(incident.date)}
            </p>
          </div>
        </div>

        {(editable || scheduled || inProgress) && (
          <>
            <div className="grid grid-cols-3 gap-3">
              <div>
                <label htmlFor="council-date" className="mb-1 flex items-center gap-1 text-sm font-medium">
                  <Calendar className="h-4 w-4" aria-hidden="true" />
                  Date
                </label>
                <input
                  id="council-date"
                  type="date"
                  value={date}
                  min={today}
                  disabled={!editable}
                  onChange={(event) => setDate(event.target.value)}
                  className={FIELD_CLASS}
                />
              </div>
              <div>
                <label htmlFor="council-time" className="mb-1 flex items-center gap-1 text-sm font-medium">
                  <Clock className="h-4 w-4" aria-hidden="true" />
                  Heure
                </label>
                <input
                  id="council-time"
                  type="time"
                  value={time}
                  disabled={!editable}
                  onChange={(event) => setTime(event.target.value)}
                  className={FIELD_CLASS}
                />
              </div>
              <div>
                <label htmlFor="council-place" className="mb-1 flex items-center gap-1 text-sm font-medium">
                  <MapPin className="h-4 w-4" aria-hidden="true" />
                  Lieu
                </label>
                <input
                  id="council-place"
                  type="text"
                  value={place}
                  disabled={!editable}
                  onChange={(event) => setPlace(event.target.value)}
                  placeholder="Salle de réunion..."
                  className={FIELD_CLASS}
                />
              </div>
            </div>

            <div>
              <div className="mb-2 flex items-center justify-between text-sm">
                <span className="font-medium">Participants ({participants.length})</span>
                <span data-testid="quorum-confirmed" className="text-gray-500">
                  Quorum: {quorum.confirmed}/{quorum.required} confirmés
                </span>
              </div>
              <ul className="space-y-2" aria-label="Participants">
                {participants.map((item) => (
                  <li
                    key={item.id}
                    data-testid={`participant-${item.id}`}
                    className="flex items-center gap-3 rounded-lg border border-gray-200 px-3 py-2 dark:border-gray-700"
                  >
                    <PresenceBadge present={item.present} />
                    <div className="min-w-0 flex-1">
                      <p className="truncate text-sm font-medium">{item.name}</p>
                      <p className="text-xs text-gray-500">{item.role}</p>
                    </div>
                    {editable && (
                      <>
                        <label className="flex items-center gap-1 text-sm">
                          <input
                            type="checkbox"
                            checked={item.confirmed}
                            onChange={() =>
                              update(item.id, (current) => ({ ...current, confirmed: !current.confirmed }))
                            }
                          />
                          Confirmé
                        </label>
                        <button
                          type="button"
                          aria-label={`Retirer ${item.name}`}
                          onClick={() =>
                            setParticipants((current) => current.filter((other) => other.id !== item.id))
                          }
                          className="rounded p-1 text-gray-500 hover:text-red-600"
                        >
                          <Trash2 className="h-4 w-4" aria-hidden="true" />
                        </button>
                      </>
                    )}
                    {inProgress && (
                      <>
                        <button
                          type="button"
                          aria-pressed={item.present === true}
                          onClick={() => update(item.id, togglePresent)}
                          className={`rounded px-2 py-1 text-xs font-medium ${
                            item.present === true ? 'bg-green-600 text-white' : 'bg-gray-100 text-gray-700'
                          }`}
                        >
                          Présent
                        </button>
                        <button
                          type="button"
                          aria-pressed={item.present === false}
                          onClick={() => update(item.id, (current) => ({ ...current, present: false }))}
                          className={`rounded px-2 py-1 text-xs font-medium ${
                            item.present === false ? 'bg-red-600 text-white' : 'bg-gray-100 text-gray-700'
                          }`}
                        >
                          Absent
                        </button>
                      </>
                    )}
                  </li>
                ))}
              </ul>
              {editable && (
                <div className="mt-3">
                  <p className="mb-2 text-sm font-medium">Ajouter un participant</p>
                  <div className="flex flex-wrap gap-2">
                    {offeredCandidates.map((candidate) => (
                      <button
                        key={candidate.id}
                        type="button"
                        onClick={() =>
                          setParticipants((current) => [
                            ...current,
                            {
                              id: candidate.id,
                              name: candidate.name,
                              role: candidate.role,
                              confirmed: false,
                            },
                          ])
                        }
                        className="inline-flex items-center gap-1 rounded-full border border-purple-200 px-3 py-1 text-sm text-purple-700 hover:bg-purple-50"
                      >
                        <Plus className="h-3.5 w-3.5" aria-hidden="true" />
                        {candidate.name}
                      </button>
                    ))}
                  </div>
                </div>
              )}
            </div>
          </>
        )}

        {inProgress && (
          <div className="space-y-4">
            {quorum.reached ? (
              <p
                data-testid="quorum-banner"
                className="flex items-center gap-2 rounded-lg bg-green-50 p-3 text-sm font-medium text-green-800"
              >
                <Check className="h-4 w-4" aria-hidden="true" />
                Quorum atteint ({quorum.present}/{quorum.required})
              </p>
            ) : (
              <p
                data-testid="quorum-banner"
                className="flex items-center gap-2 rounded-lg bg-red-50 p-3 text-sm font-medium text-red-800"
              >
                <TriangleAlert className="h-4 w-4" aria-hidden="true" />
                Quorum non atteint ({quorum.present}/{quorum.required} requis)
              </p>
            )}

            <fieldset>
              <legend className="mb-2 text-sm font-medium">Décision du conseil</legend>
              <div className="grid grid-cols-2 gap-2">
                {COUNCIL_DECISIONS.map((key) => {
                  const config = SANCTION_TYPE_CONFIG[key];
                  const chosen = key === decision;
                  return (
                    <button
                      key={key}
                      type="button"
                      aria-pressed={chosen}
                      onClick={() => setDecision(key)}
                      className={`rounded-lg border p-3 text-left text-sm ${
                        chosen
                          ? 'border-purple-500 bg-purple-50 ring-2 ring-purple-500 dark:bg-purple-900/30'
                          : 'border-gray-200 hover:border-purple-300 dark:border-gray-700'
                      }`}
                    >
                      <span className="block font-medium">{config.label}</span>
                      <span className="block text-xs text-gray-500">{config.description}</span>
                    </button>
                  );
                })}
              </div>
            </fieldset>

            <div>
              <p className="mb-2 text-sm font-medium">Votes</p>
              <div className="grid grid-cols-3 gap-3">
                {(
                  [
                    ['pour', 'Pour'],
                    ['contre', 'Contre'],
                    ['abstention', 'Abstention'],
                  ] as const
                ).map(([key, label]) => (
                  <label key={key} className="text-sm">
                    {label}
                    <input
                      type="number"
                      min={0}
                      max={quorum.present}
                      value={votes[key]}
                      onChange={(event) => setVotes((current) => ({ ...current, [key]: event.target.value }))}
                      className={`${FIELD_CLASS} mt-1`}
                    />
                  </label>
                ))}
              </div>
              {voteSum !== quorum.present && (
                <p className="mt-2 text-sm text-orange-600">
                  Le total des votes ({voteSum}) ne correspond pas au nombre de présents ({quorum.present})
                </p>
              )}
            </div>

            <div>
              <label htmlFor="council-note" className="mb-1 block text-sm font-medium">
                Motivation de la décision
              </label>
              <textarea
                id="council-note"
                rows={4}
                value={decisionNote}
                onChange={(event) => setDecisionNote(event.target.value)}
                placeholder="Exposé des motifs..."
                className={FIELD_CLASS}
              />
            </div>
          </div>
        )}

        {completed && council && (
          <div className="space-y-3">
            <div className="rounded-lg border border-purple-200 bg-purple-50 p-4 dark:border-purple-800 dark:bg-purple-900/30">
              <p className="flex items-center gap-2 text-sm font-semibold text-purple-800 dark:text-purple-200">
                <Gavel className="h-4 w-4" aria-hidden="true" />
                Décision du conseil
              </p>
              <p className="mt-1 font-medium">
                {sanctionTypeConfig(council.decision)?.label ?? council.decision}
              </p>
              {council.decisionNote && (
                <p className="mt-1 text-sm whitespace-pre-line text-gray-600">{council.decisionNote}</p>
              )}
            </div>
            <div className="rounded-lg border border-gray-200 p-4 dark:border-gray-700">
              <p className="text-sm font-semibold">Procès-verbal</p>
              {council.minutesUrl ? (
                <div className="mt-1 flex items-center justify-between text-sm">
                  <span className="flex items-center gap-2">
                    <FileIcon className="h-4 w-4" aria-hidden="true" />
                    Généré le {formatShortDate(council.minutesGeneratedAt)}
                  </span>
                  {minutesHref && (
                    <a
                      href={minutesHref}
                      target="_blank"
                      rel="noreferrer"
                      className="font-medium text-blue-600 hover:underline"
                    >
                      Télécharger
                    </a>
                  )}
                </div>
              ) : (
                <button
                  type="button"
                  disabled={!onGenerateMinutes}
                  onClick={() => onGenerateMinutes?.(council.id)}
                  className="mt-1 inline-flex items-center gap-2 rounded-lg px-2 py-1 text-sm hover:bg-gray-100 disabled:cursor-not-allowed disabled:opacity-50"
                >
                  <Printer className="h-4 w-4" aria-hidden="true" />
                  Générer le PV
                </button>
              )}
            </div>
            {council.appealDeadline && (
              <p className="flex items-center gap-2 rounded-lg bg-yellow-50 p-3 text-sm text-yellow-800">
                <TriangleAlert className="h-4 w-4" aria-hidden="true" />
                Délai d&apos;appel: jusqu&apos;au {formatShortDate(council.appealDeadline)}
              </p>
            )}
          </div>
        )}
      </div>

      <RefusalNotice reason={refusal} />
      <footer className="flex items-center justify-between gap-3 border-t border-gray-200 px-6 py-4 dark:border-gray-700">
        <button
          type="button"
          onClick={onClose}
          className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium hover:bg-gray-50 dark:border-gray-600 dark:hover:bg-gray-800"
        >
          Fermer
        </button>
        {isNew && (
          <button
            type="button"
            disabled={!canSchedule || busy}
            onClick={schedule}
            className="inline-flex items-center gap-2 rounded-lg bg-purple-600 px-4 py-2 text-sm font-medium text-white hover:bg-purple-700 disabled:cursor-not-allowed disabled:opacity-50"
          >
            <Calendar className="h-4 w-4" aria-hidden="true" />
            Programmer le conseil
          </button>
        )}
        {scheduled && council && (
          <button
            type="button"
            disabled={!canStart || busy}
            onClick={() => void run(() => onStart(council.id))}
            className="inline-flex items-center gap-2 rounded-lg bg-purple-600 px-4 py-2 text-sm font-medium text-white hover:bg-purple-700 disabled:cursor-not-allowed disabled:opacity-50"
          >
            <Play className="h-4 w-4" aria-hidden="true" />
            Commencer la délibération
          </button>
        )}
        {inProgress && council && (
          <button
            type="button"
            disabled={!canDecide || busy}
            onClick={decide}
            className="inline-flex items-center gap-2 rounded-lg bg-purple-600 px-4 py-2 text-sm font-medium text-white hover:bg-purple-700 disabled:cursor-not-allowed disabled:opacity-50"
          >
            <Check className="h-4 w-4" aria-hidden="true" />
            Enregistrer la décision
          </button>
        )}
      </footer>
    </DialogFrame>
  );
}
