import { Check, CircleX, FileText, Gavel, MapPin, Printer, Send } from 'lucide-react';
import { useState } from 'react';
import type { IncidentView, NewSanction, SanctionTypeKey, SanctionView } from './api/disciplineOperations';
import {
  SANCTION_TYPE_CONFIG,
  sanctionKind,
  sanctionStatusDisplay,
  sanctionTypeConfig,
  severityDisplay,
} from './disciplineConfig';
import { safeHref, StatusBadge } from './disciplineBadges';
import { formatShortDate, todayUtc } from './disciplineDates';
import { Modal } from '../../app/components/Modal';
import { DialogFrame } from './DialogFrame';
import {
  buildNewSanction,
  exclusionDuration,
  initialSanctionValues,
  offeredSanctionTypes,
  type SanctionFormValues,
} from './sanctionModel';

import type { Outcome } from '../serviceAnswer';
import { useServiceRun } from './useServiceRun';
import { RefusalNotice } from '../RefusalNotice';
import { FIELD_CLASS } from './fieldStyles';

export type SanctionDocumentType = 'WARNING_LETTER' | 'SUMMONS' | 'EXCLUSION_NOTICE';

export interface SanctionDialogProps {
  incident: IncidentView;
  sanction?: SanctionView | null;
  onIssue: (sanction: NewSanction) => Outcome;
  onChangeStatus: (sanctionId: string, change: { status: string }) => Outcome;
  onComplete: (sanctionId: string) => Outcome;
  onCancelSanction: (sanctionId: string, reason: string) => Outcome;
  onNotifyParents: (sanctionId: string) => Outcome;
  onClose: () => void;
  /** No document service exists yet; without it the document buttons stay disabled. */
  onGenerateDocument?: (sanctionId: string, documentType: SanctionDocumentType) => void;
}

export function SanctionDialog(props: SanctionDialogProps) {
  // The values are taken once per sanction shown.
  return <SanctionDialogBody key={props.sanction?.id ?? 'new'} {...props} />;
}

function SanctionDialogBody({
  incident,
  sanction,
  onIssue,
  onChangeStatus,
  onComplete,
  onCancelSanction,
  onNotifyParents,
  onClose,
  onGenerateDocument,
}: SanctionDialogProps) {
  const [today] = useState(() => todayUtc());
  const [values, setValues] = useState<SanctionFormValues>(() =>
    initialSanctionValues(incident.severity, sanction, today),
  );
  const [confirmOpen, setConfirmOpen] = useState(false);
  const [reason, setReason] = useState('');
  // A refusal keeps the dialog and its values, with the reason.
  const { busy, refusal, run } = useServiceRun();

  const existing = sanction ?? null;
  const kind = sanctionKind(values.sanctionType);
  const gravity = severityDisplay(incident.severity);
  const offered = offeredSanctionTypes(incident.severity);
  const duration = exclusionDuration(values.startDate, values.endDate);
  const status = existing?.status ?? '';
  // No operation changes an issued sanction's fields: they show what is stored.
  const locked = existing !== null;
  const cancellable = existing !== null && status !== 'COMPLETED' && status !== 'CANCELLED';

  const set = <K extends keyof SanctionFormValues>(key: K, value: SanctionFormValues[K]) =>
    setValues((current) => ({ ...current, [key]: value }));

  const issue = () => {
    if (values.description === '') return;
    void run(() => onIssue(buildNewSanction(incident, values)), onClose);
  };

  const confirmCancel = () => {
    if (!existing || reason === '') return;
    setConfirmOpen(false);
    void run(() => onCancelSanction(existing.id, reason), onClose);
  };

  const documentHref = safeHref(existing?.documentUrl);

  return (
    <DialogFrame labelledBy="sanction-dialog-title" onClose={onClose} busy={busy}>
      <header className="flex items-center justify-between border-b border-gray-200 px-6 py-4 dark:border-gray-700">
        <h2
          id="sanction-dialog-title"
          className="flex items-center gap-2 text-lg font-semibold text-gray-900 dark:text-white"
        >
          <Gavel className="h-5 w-5 text-orange-500" aria-hidden="true" />
          {existing ? 'Gestion de la sanction' : 'Appliquer une sanction'}
        </h2>
        <button
          type="button"
          aria-label="Fermer la fenêtre"
          onClick={onClose}
          className="rounded-lg p-1 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-800"
        >
          <CircleX className="h-5 w-5" aria-hidden="true" />
        </button>
      </header>

      <div className="space-y-5 px-6 py-5">
        <div className="flex gap-4 rounded-lg bg-gray-50 p-4 dark:bg-gray-800">
          <div
            data-testid="incident-gravity"
            className={`flex h-12 w-12 shrink-0 items-center justify-center rounded-lg text-xl font-bold ${gravity.bg} ${gravity.text}`}
          >
            {incident.severity}
          </div>
          <div className="min-w-0">
            <p className="font-semibold text-gray-900 dark:text-white">
              {incident.studentName} <span className="font-normal text-gray-500">{incident.className}</span>
            </p>
            <p className="text-sm text-gray-600 dark:text-gray-300">
              {incident.description.slice(0, 150)}...
            </p>
            <p className="mt-1 flex flex-wrap gap-2 text-xs text-gray-500">
              <span>{formatShortDate(incident.date)}</span>
              <span>•</span>
              <span>{incident.incidentType}</span>
              {incident.previousIncidents > 0 && (
                <>
                  <span>•</span>
                  <span className="text-orange-600">
                    {incident.previousIncidents} incident(s) précédent(s)
                  </span>
                </>
              )}
            </p>
          </div>
        </div>

        {existing && (
          <div className="flex items-center justify-between gap-3">
            <div className="flex items-center gap-2">
              <StatusBadge look={sanctionStatusDisplay(status)} />
              <span className="font-medium">
                {sanctionTypeConfig(existing.sanctionType)?.label ?? existing.sanctionType}
              </span>
            </div>
            {status === 'PENDING' && (
              <button
                type="button"
                disabled={busy}
                onClick={() => void run(() => onChangeStatus(existing.id, { status: 'ACTIVE' }))}
                className="rounded-lg bg-blue-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-blue-700"
              >
                Activer
              </button>
            )}
            {status === 'ACTIVE' && (
              <button
                type="button"
                disabled={busy}
                onClick={() => void run(() => onComplete(existing.id))}
                className="rounded-lg bg-green-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-green-700"
              >
                Marquer terminée
              </button>
            )}
          </div>
        )}

        {!existing && (
          <fieldset>
            <legend className="mb-2 text-sm font-medium">Type de sanction</legend>
            <div className="grid grid-cols-2 gap-2">
              {offered.map((type: SanctionTypeKey) => {
                const config = SANCTION_TYPE_CONFIG[type];
                const chosen = type === values.sanctionType;
                return (
                  <button
                    key={type}
                    type="button"
                    aria-pressed={chosen}
                    onClick={() => set('sanctionType', type)}
                    className={`relative rounded-lg border p-3 text-left text-sm ${
                      chosen
                        ? 'border-orange-500 bg-orange-50 ring-2 ring-orange-500 dark:bg-orange-900/30'
                        : 'border-gray-200 hover:border-orange-300 dark:border-gray-700'
                    }`}
                  >
                    {type === gravity.defaultSanction && (
                      <span className="absolute -top-2 -right-2 rounded-full bg-orange-500 px-2 py-0.5 text-[10px] font-semibold text-white">
                        Recommandée
                      </span>
                    )}
                    <span className="block font-medium">{config.label}</span>
                    <span className="block text-xs text-gray-500">{config.description}</span>
                  </button>
                );
              })}
            </div>
          </fieldset>
        )}

        <div>
          <label htmlFor="sanction-description" className="mb-1 block text-sm font-medium">
            Motif / Description
          </label>
          <textarea
            id="sanction-description"
            rows={3}
            value={values.description}
            disabled={locked}
            onChange={(event) => set('description', event.target.value)}
            placeholder="Détails de la sanction..."
            className={FIELD_CLASS}
          />
        </div>

        {kind === 'exclusion' && (
          <div>
            <div className="grid grid-cols-2 gap-4">
              <div>
                <label htmlFor="sanction-start" className="mb-1 block text-sm font-medium">
                  Date de début
                </label>
                <input
                  id="sanction-start"
                  type="date"
                  value={values.startDate}
                  disabled={locked}
                  onChange={(event) => set('startDate', event.target.value)}
                  className={FIELD_CLASS}
                />
              </div>
              <div>
                <label htmlFor="sanction-end" className="mb-1 block text-sm font-medium">
                  Date de fin
                </label>
                <input
                  id="sanction-end"
                  type="date"
                  value={values.endDate}
                  min={values.startDate || undefined}
                  disabled={locked}
                  onChange={(event) => set('endDate', event.target.value)}
                  className={FIELD_CLASS}
                />
              </div>
            </div>
            {duration > 0 && (
              <p className="mt-2 text-sm text-gray-600 dark:text-gray-300">Durée: {duration} jour(s)</p>
            )}
          </div>
        )}

        {kind === 'detention' && (
          <div className="rounded-lg border border-gray-200 p-4 dark:border-gray-700">
            <p className="mb-3 text-sm font-semibold">Détails de la retenue</p>
            <div className="grid grid-cols-3 gap-3">
              <div>
                <label htmlFor="detention-date" className="mb-1 block text-sm">
                  Date
                </label>
                <input
                  id="detention-date"
                  type="date"
                  value={values.detentionDate}
                  min={today}
                  disabled={locked}
                  onChange={(event) => set('detentionDate', event.target.value)}
                  className={FIELD_CLASS}
                />
              </div>
              <div>
                <label htmlFor="detention-time" className="mb-1 block text-sm">
                  Heure
                </label>
                <input
                  id="detention-time"
                  type="time"
                  value={values.detentionTime}
                  disabled={locked}
                  onChange={(event) => set('detentionTime', event.target.value)}
                  className={FIELD_CLASS}
                />
              </div>
              <div>
                <label htmlFor="detention-location" className="mb-1 block text-sm">
                  Lieu
                </label>
                <div className="relative">
                  <MapPin className="absolute top-2.5 left-2 h-4 w-4 text-gray-400" aria-hidden="true" />
                  <input
                    id="detention-location"
                    type="text"
                    value={values.detentionLocation}
                    disabled={locked}
                    onChange={(event) => set('detentionLocation', event.target.value)}
                    placeholder="Salle de retenue..."
                    className={`${FIELD_CLASS} pl-8`}
                  />
                </div>
              </div>
            </div>
          </div>
        )}

        {kind === 'reparation' && (
          <div>
            <label htmlFor="reparation-description" className="mb-1 block text-sm font-medium">
              Description de la mesure réparatrice
            </label>
            <textarea
              id="reparation-description"
              rows={3}
              value={values.reparationDescription}
              disabled={locked}
              onChange={(event) => set('reparationDescription', event.target.value)}
              placeholder="Décrivez la mesure de réparation attendue..."
              className={FIELD_CLASS}
            />
          </div>
        )}

        {existing && (
          <div className="grid grid-cols-2 gap-4">
            <div className="rounded-lg border border-gray-200 p-4 dark:border-gray-700">
              <p className="mb-2 flex items-center gap-2 text-sm font-semibold">
                <FileText className="h-4 w-4" aria-hidden="true" />
                Documents
              </p>
              {existing.documentGenerated ? (
                <div className="flex items-center justify-between gap-2 text-sm">
                  <span className="flex items-center gap-1 text-green-700">
                    <Check className="h-4 w-4" aria-hidden="true" />
                    Document généré
                  </span>
                  {documentHref && (
                    <a
                      href={documentHref}
                      target="_blank"
                      rel="noreferrer"
                      className="text-sm font-medium text-blue-600 hover:underline"
                    >
                      Télécharger
                    </a>
                  )}
                </div>
              ) : (
                <div className="flex flex-col gap-1">
                  {(
                    [
                      ['WARNING_LETTER', "Lettre d'avertissement"],
                      ['SUMMONS', 'Convocation'],
                      ...(kind === 'exclusion' ? [['EXCLUSION_NOTICE', "Notification d'exclusion"]] : []),
                    ] as [SanctionDocumentType, string][]
                  ).map(([type, label]) => (
                    <button
                      key={type}
                      type="button"
                      disabled={!onGenerateDocument}
                      onClick={() => onGenerateDocument?.(existing.id, type)}
                      className="flex items-center gap-2 rounded px-2 py-1 text-left text-sm hover:bg-gray-100 disabled:cursor-not-allowed disabled:opacity-50 dark:hover:bg-gray-800"
                    >
                      <Printer className="h-4 w-4" aria-hidden="true" />
                      {label}
                    </button>
                  ))}
                </div>
              )}
            </div>
            <div className="rounded-lg border border-gray-200 p-4 dark:border-gray-700">
              <p className="mb-2 flex items-center gap-2 text-sm font-semibold">
                <Send className="h-4 w-4" aria-hidden="true" />
                Notification parents
              </p>
              {existing.parentNotified ? (
                <p className="text-sm text-green-700">
                  Parents notifiés le {formatShortDate(existing.parentNotifiedAt)}
                </p>
              ) : (
                <button
                  type="button"
                  disabled={busy}
                  onClick={() => void run(() => onNotifyParents(existing.id))}
                  className="rounded-lg bg-orange-500 px-3 py-1.5 text-sm font-medium text-white hover:bg-orange-600"
                >
                  Notifier via Nolka
                </button>
              )}
            </div>
          </div>
        )}
      </div>

      <RefusalNotice reason={refusal} />
      <footer className="flex items-center justify-between gap-3 border-t border-gray-200 px-6 py-4 dark:border-gray-700">
        {existing ? (
          <>
            <button
              type="button"
              disabled={!cancellable || busy}
              onClick={() => setConfirmOpen(true)}
              className="inline-flex items-center gap-2 rounded-lg px-4 py-2 text-sm font-medium text-red-600 hover:bg-red-50 disabled:cursor-not-allowed disabled:opacity-50 dark:hover:bg-red-900/30"
            >
              <CircleX className="h-4 w-4" aria-hidden="true" />
              Annuler la sanction
            </button>
            <button
              type="button"
              onClick={onClose}
              className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium hover:bg-gray-50 dark:border-gray-600 dark:hover:bg-gray-800"
            >
              Fermer
            </button>
          </>
        ) : (
          <>
            <button
              type="button"
              onClick={onClose}
              className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium hover:bg-gray-50 dark:border-gray-600 dark:hover:bg-gray-800"
            >
              Annuler
            </button>
            <button
              type="button"
              disabled={values.description === '' || busy}
              onClick={issue}
              className="inline-flex items-center gap-2 rounded-lg bg-orange-500 px-4 py-2 text-sm font-medium text-white hover:bg-orange-600 disabled:cursor-not-allowed disabled:opacity-50"
            >
              <Gavel className="h-4 w-4" aria-hidden="true" />
              Appliquer la sanction
            </button>
          </>
        )}
      </footer>

      <Modal
        isOpen={confirmOpen}
        onClose={() => setConfirmOpen(false)}
        role="alertdialog"
        labelledBy="sanction-cancel-title"
        showCloseButton={false}
        noPadding
        panelClassName="w-[calc(100%-2rem)] max-w-md rounded-xl bg-white p-6 text-gray-900 shadow-xl dark:bg-gray-900 dark:text-gray-100"
      >
        <h3 id="sanction-cancel-title" className="text-lg font-semibold text-gray-900 dark:text-white">
          Annuler la sanction
        </h3>
        <label
          htmlFor="sanction-cancel-reason"
          className="mt-2 block text-sm text-gray-600 dark:text-gray-300"
        >
          Veuillez indiquer la raison de l&apos;annulation :
        </label>
        <textarea
          id="sanction-cancel-reason"
          rows={3}
          value={reason}
          onChange={(event) => setReason(event.target.value)}
          placeholder="Raison de l'annulation..."
          className={`${FIELD_CLASS} mt-2`}
        />
        <div className="mt-4 flex justify-end gap-2">
          <button
            type="button"
            onClick={() => setConfirmOpen(false)}
            className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium hover:bg-gray-50 dark:border-gray-600 dark:hover:bg-gray-800"
          >
            Retour
          </button>
          <button
            type="button"
            disabled={reason === ''}
            onClick={confirmCancel}
            className="rounded-lg bg-red-600 px-4 py-2 text-sm font-medium text-white hover:bg-red-700 disabled:cursor-not-allowed disabled:opacity-50"
          >
            Confirmer l&apos;annulation
          </button>
        </div>
      </Modal>
    </DialogFrame>
  );
}
