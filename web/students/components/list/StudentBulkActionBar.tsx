import {
  ArrowRightLeft,
  CreditCard,
  Download,
  MessageSquare,
  RefreshCw,
  Wallet,
  X,
  type LucideIcon,
} from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { Button } from '../../../app/components/Button';
import { Modal } from '../../../app/components/Modal';
import { formatClassDisplay } from '../../../app/domain/formatClassDisplay';
import { firstRefusal } from '../../../app/requests/outcome';
import type { StudentClassRecord, StudentListRecord } from '../../types/students';

export type BulkActionId =
  'CHANGE_CLASS' | 'SEND_MESSAGE' | 'GENERATE_CARDS' | 'EXPORT_LIST' | 'ASSIGN_FEES' | 'CHANGE_STATUS';

export interface BulkActionInput {
  classId?: string;
  message?: string;
  format?: 'xlsx' | 'csv' | 'pdf';
  status?: 'ACTIF' | 'SUSPENDU' | 'ARCHIVE';
}

interface BulkAction {
  id: BulkActionId;
  label: string;
  description: string;
  icon: LucideIcon;
  success?: (n: number, input: BulkActionInput) => string;
}

export const BULK_ACTIONS: readonly BulkAction[] = [
  {
    id: 'CHANGE_CLASS',
    label: 'Changer de classe',
    description: 'Réassigner les élèves sélectionnés à une autre classe',
    icon: ArrowRightLeft,
    success: (n) => `${n} élève(s) transféré(s) avec succès`,
  },
  {
    id: 'SEND_MESSAGE',
    label: 'Envoyer un message',
    description: 'Envoyer un message aux parents des élèves sélectionnés via Nolka',
    icon: MessageSquare,
    success: (n) => `Message envoyé aux parents de ${n} élève(s)`,
  },
  {
    id: 'GENERATE_CARDS',
    label: 'Générer cartes',
    description: 'Générer les cartes scolaires des élèves sélectionnés',
    icon: CreditCard,
    success: (n) => `${n} carte(s) scolaire(s) générée(s)`,
  },
  {
    id: 'EXPORT_LIST',
    label: 'Exporter',
    description: 'Exporter la liste des élèves sélectionnés',
    icon: Download,
    success: (n, input) => `Liste de ${n} élève(s) exportée en ${(input.format ?? 'xlsx').toUpperCase()}`,
  },
  {
    id: 'ASSIGN_FEES',
    label: 'Assigner frais',
    description: 'Assigner des frais scolaires aux élèves sélectionnés',
    icon: Wallet,
  },
  {
    id: 'CHANGE_STATUS',
    label: 'Changer statut',
    description: 'Modifier le statut des élèves sélectionnés',
    icon: RefreshCw,
    success: (n) => `Statut de ${n} élève(s) modifié`,
  },
];

/** Checks an action's input before it runs; a message when it cannot. */
export function bulkInputError(id: BulkActionId, input: BulkActionInput): string | undefined {
  if (id === 'CHANGE_CLASS' && !input.classId) return 'Veuillez sélectionner une classe';
  if (id === 'SEND_MESSAGE' && !input.message?.trim()) return 'Veuillez saisir un message';
  return undefined;
}

export const BULK_RESET_DELAY_MS = 2000;

export interface ChangeClassOutcome {
  moved: string[];
  failed: Array<{ id: string; message: string }>;
}

type ChangeClassAnswer = {
  data?: { updateStudent?: { id: string } | null } | null;
  errors?: ReadonlyArray<{ message: string }>;
};

/** An answer that refuses nothing but holds no student: nothing says the move was stored. */
export const MOVE_NOT_STORED = "le service n'a pas enregistré le changement";

/**
 * Moves each student in turn; a refusal is noted and the others are still moved. Once
 * `stillOpen` fails (the session ended) nothing more is sent: the next request would go
 * with the next account's token.
 */
export async function changeStudentsClass(
  ids: readonly string[],
  classId: string,
  send: (studentId: string, classId: string) => Promise<ChangeClassAnswer>,
  stillOpen: () => boolean = () => true,
): Promise<ChangeClassOutcome> {
  const outcome: ChangeClassOutcome = { moved: [], failed: [] };
  for (const id of ids) {
    if (!stillOpen()) break;
    try {
      const answer = await send(id, classId);
      // GraphQL errors or a refusal inside the data; a move is counted only once the student came back.
      const refusal = firstRefusal(answer) ?? (answer.data?.updateStudent ? null : MOVE_NOT_STORED);
      if (refusal) outcome.failed.push({ id, message: refusal });
      else outcome.moved.push(id);
    } catch (error) {
      outcome.failed.push({ id, message: error instanceof Error ? error.message : String(error) });
    }
  }
  return outcome;
}

/** "1 élève(s) transféré(s), 2 échec(s) : A B (raison) ; C D (raison)". */
export function changeClassFailureMessage(
  outcome: ChangeClassOutcome,
  names: ReadonlyMap<string, string>,
): string {
  const failures = outcome.failed.map((f) => `${names.get(f.id) ?? f.id} (${f.message})`).join(' ; ');
  return `${outcome.moved.length} élève(s) transféré(s), ${outcome.failed.length} échec(s) : ${failures}`;
}

export interface StudentBulkActionBarProps {
  selectedIds: ReadonlySet<string>;
  students: readonly StudentListRecord[];
  classes: readonly StudentClassRecord[];
  onClear: () => void;
  onAction: (id: BulkActionId, ids: string[], input: BulkActionInput) => Promise<void>;
}

const CONTROL =
  'w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-800 dark:text-white';

export function StudentBulkActionBar({
  selectedIds,
  students,
  classes,
  onClear,
  onAction,
}: StudentBulkActionBarProps) {
  const [action, setAction] = useState<BulkAction | null>(null);
  const [input, setInput] = useState<BulkActionInput>({});
  const [running, setRunning] = useState(false);
  // The state renders late; the ref keeps a second press from running the action again.
  const runningNow = useRef(false);
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);

  useEffect(() => {
    if (!success) return;
    const timer = setTimeout(() => {
      setAction(null);
      setSuccess(null);
      setInput({});
      onClear();
    }, BULK_RESET_DELAY_MS);
    return () => clearTimeout(timer);
  }, [success, onClear]);

  if (selectedIds.size === 0) return null;
  const count = selectedIds.size;
  const chosen = students.filter((s) => selectedIds.has(s.id));
  const plural = count > 1 ? 's' : '';

  const open = (a: BulkAction) => {
    setAction(a);
    setInput(
      a.id === 'EXPORT_LIST' ? { format: 'xlsx' } : a.id === 'CHANGE_STATUS' ? { status: 'ACTIF' } : {},
    );
    setError(null);
    setSuccess(null);
  };

  const confirm = async () => {
    if (!action || runningNow.current) return;
    const problem = bulkInputError(action.id, input);
    if (problem) {
      setError(problem);
      return;
    }
    runningNow.current = true;
    setRunning(true);
    setError(null);
    try {
      await onAction(action.id, [...selectedIds], input);
      setSuccess(action.success ? action.success(count, input) : 'Action effectuée');
    } catch (e) {
      setError(e instanceof Error && e.message ? e.message : 'Une erreur est survenue');
    } finally {
      runningNow.current = false;
      setRunning(false);
    }
  };

  return (
    <>
      <div
        role="toolbar"
        aria-label="Actions groupées"
        className="fixed bottom-6 left-1/2 z-30 flex -translate-x-1/2 items-center gap-3 rounded-2xl border border-gray-200 bg-white px-4 py-3 shadow-2xl dark:border-gray-700 dark:bg-gray-900"
      >
        <span className="flex h-8 w-8 items-center justify-center rounded-full bg-blue-600 text-sm font-bold text-white">
          {count}
        </span>
        <div className="text-sm">
          <p className="font-medium text-gray-900 dark:text-white">
            élève{plural} sélectionné{plural}
          </p>
          <button
            type="button"
            onClick={onClear}
            className="text-xs text-blue-600 hover:underline dark:text-blue-400"
          >
            Annuler la sélection
          </button>
        </div>
        <div className="flex items-center gap-1 border-l border-gray-200 pl-3 dark:border-gray-700">
          {BULK_ACTIONS.map((a) => (
            <button
              key={a.id}
              type="button"
              title={a.description}
              onClick={() => open(a)}
              className="flex items-center gap-1.5 rounded-lg px-2.5 py-1.5 text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-800"
            >
              <a.icon className="h-4 w-4" aria-hidden="true" />
              <span className="hidden lg:inline">{a.label}</span>
            </button>
          ))}
        </div>
        <button
          type="button"
          onClick={onClear}
          aria-label="Fermer la barre de sélection"
          className="rounded-lg p-1.5 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-800"
        >
          <X className="h-4 w-4" aria-hidden="true" />
        </button>
      </div>
      <Modal
        isOpen={action !== null}
        onClose={() => setAction(null)}
        busy={running}
        title={action?.label}
        size="md"
      >
        {action && (
          <div className="space-y-4">
            <p className="text-sm text-gray-600 dark:text-gray-300">{action.description}</p>
            <p className="text-sm font-medium text-gray-900 dark:text-white">
              {count} élève(s) sélectionné(s)
            </p>
            <div className="flex flex-wrap gap-1">
              {chosen.slice(0, 10).map((s) => (
                <span key={s.id} className="rounded-full bg-gray-100 px-2 py-0.5 text-xs dark:bg-gray-800">
                  {s.firstName} {s.lastName}
                </span>
              ))}
              {chosen.length > 10 && (
                <span className="rounded-full bg-gray-200 px-2 py-0.5 text-xs dark:bg-gray-700">
                  +{chosen.length - 10} autres
                </span>
              )}
            </div>
            {action.id === 'CHANGE_CLASS' && (
              <label className="block text-sm">
                <span className="mb-1 block font-medium">Nouvelle classe</span>
                <select
                  value={input.classId ?? ''}
                  onChange={(e) => setInput({ classId: e.target.value })}
                  className={CONTROL}
                >
                  <option value="">Sélectionner une classe...</option>
                  {classes
                    .filter((c) => c.isActive !== false)
                    .map((c) => (
                      <option key={c.id} value={c.id}>
                        {formatClassDisplay(c)} ({c._count?.students ?? 0} élèves)
                      </option>
                    ))}
                </select>
              </label>
            )}
            {action.id === 'SEND_MESSAGE' && (
              <label className="block text-sm">
                <span className="mb-1 block font-medium">Message (envoyé aux parents via Nolka)</span>
                <textarea
                  rows={4}
                  value={input.message ?? ''}
                  placeholder="Saisissez votre message..."
                  onChange={(e) => setInput({ message: e.target.value })}
                  className={CONTROL}
                />
                <span className="mt-1 block text-xs text-gray-500">
                  Ce message sera envoyé aux parents des {count} élèves sélectionnés.
                </span>
              </label>
            )}
            {action.id === 'GENERATE_CARDS' && (
              <div className="rounded-lg bg-blue-50 p-3 text-sm text-blue-800 dark:bg-blue-900/20 dark:text-blue-200">
                <p>Les cartes scolaires seront générées au format PDF avec :</p>
                <ul className="mt-1 list-disc pl-5">
                  <li>Photo de l'élève</li>
                  <li>Nom, matricule, classe</li>
                  <li>QR Code d'authentification</li>
                  <li>Logo de l'école</li>
                </ul>
              </div>
            )}
            {action.id === 'EXPORT_LIST' && (
              <label className="block text-sm">
                <span className="mb-1 block font-medium">Format d'export</span>
                <select
                  value={input.format ?? 'xlsx'}
                  onChange={(e) => setInput({ format: e.target.value as BulkActionInput['format'] })}
                  className={CONTROL}
                >
                  <option value="xlsx">Excel (.xlsx)</option>
                  <option value="csv">CSV (.csv)</option>
                  <option value="pdf">PDF (.pdf)</option>
                </select>
              </label>
            )}
            {action.id === 'CHANGE_STATUS' && (
              <label className="block text-sm">
                <span className="mb-1 block font-medium">Nouveau statut</span>
                <select
                  value={input.status ?? 'ACTIF'}
                  onChange={(e) => setInput({ status: e.target.value as BulkActionInput['status'] })}
                  className={CONTROL}
                >
                  <option value="ACTIF">Actif</option>
                  <option value="SUSPENDU">Suspendu</option>
                  <option value="ARCHIVE">Archivé</option>
                </select>
              </label>
            )}
            {error && (
              <p role="alert" className="text-sm text-red-600 dark:text-red-400">
                {error}
              </p>
            )}
            {success && (
              <p role="status" className="text-sm text-green-600 dark:text-green-400">
                {success}
              </p>
            )}
            <div className="flex justify-end gap-3 border-t border-gray-200 pt-4 dark:border-gray-700">
              <Button variant="outline" onClick={() => setAction(null)} disabled={running}>
                Annuler
              </Button>
              <Button onClick={() => void confirm()} disabled={running || success !== null}>
                {running ? 'Traitement...' : 'Confirmer'}
              </Button>
            </div>
          </div>
        )}
      </Modal>
    </>
  );
}
