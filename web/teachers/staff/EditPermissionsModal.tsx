import { useMutation } from '@apollo/client';
import { Check, Shield } from 'lucide-react';
import { useState } from 'react';
import toast from 'react-hot-toast';
import { closeDialog, Modal } from '../../app/components/Modal';
import { DialogBanner } from '../components/DialogBanner';
import { useOutcomeRunner } from '../../app/requests/useOutcomeRunner';
import { sessionScope } from '../../app/session/sessionEnd';
import {
  UPDATE_STAFF_PERMISSIONS,
  type StaffUser,
  type UpdateStaffPermissionsData,
  type UpdateStaffPermissionsVariables,
} from './api/staffOperations';
import {
  ALL_STAFF_PAGE_KEYS,
  STAFF_PAGE_OPTIONS,
  permissionsChanged,
  selectedPagesLine,
  togglePageKey,
} from './staffPages';

export interface EditPermissionsModalProps {
  staff: StaffUser;
  onClose: () => void;
  /** The page reads its list again; the dialog stays shut to input until this settles. */
  onSuccess: () => Promise<void> | void;
}

const FALLBACK_ERROR = 'Erreur lors de la mise à jour des permissions';

export function EditPermissionsModal({ staff, onClose, onSuccess }: EditPermissionsModalProps) {
  // Keys outside the offered pages stay chosen until the user resets the choice.
  const [chosen, setChosen] = useState<string[]>(() => [...(staff.allowedPages ?? [])]);
  const [updatePermissions] = useMutation<UpdateStaffPermissionsData, UpdateStaffPermissionsVariables>(
    UPDATE_STAFF_PERMISSIONS,
  );
  const { busy: sending, run } = useOutcomeRunner();
  // From a stored change until the page has read its list again: the dialog still shows
  // the choice as it was before, so it must neither be sent again nor changed.
  const [saved, setSaved] = useState(false);
  const loading = sending || saved;

  const changed = permissionsChanged(chosen, staff.allowedPages);
  const canSave = !loading && changed && chosen.length > 0;

  const save = async () => {
    if (!canSave) return;
    const inSession = sessionScope();
    const outcome = await run(() =>
      updatePermissions({ variables: { input: { userId: staff.id, allowedPages: chosen } } }),
    );
    // An answer that comes after the session ended is not the next account's to hear.
    if (!outcome || !inSession()) return;
    if (outcome.ok && outcome.data?.updateStaffPermissions?.id) {
      setSaved(true);
      toast.success('Permissions mises à jour');
      await onSuccess();
      return;
    }
    // The service's own words; without an answer, the unreachable text. The choice stays.
    toast.error(outcome.message ?? (outcome.ok ? FALLBACK_ERROR : outcome.reason) ?? FALLBACK_ERROR);
  };
  const cancel = () => closeDialog(onClose, { busy: loading, dirty: changed });

  return (
    <Modal
      isOpen
      onClose={onClose}
      busy={loading}
      dirty={changed}
      labelledBy="staff-permissions-title"
      showCloseButton={false}
      noPadding
      footer={
        <>
          <button
            type="button"
            onClick={cancel}
            disabled={loading}
            className="rounded-lg disabled:opacity-40 border border-gray-300 px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-100 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-700"
          >
            Annuler
          </button>
          <button
            type="button"
            onClick={() => void save()}
            disabled={!canSave}
            className="rounded-lg bg-teal-600 px-4 py-2 text-sm font-medium text-white hover:bg-teal-700 disabled:cursor-not-allowed disabled:opacity-50"
          >
            {loading ? 'Enregistrement...' : 'Enregistrer'}
          </button>
        </>
      }
      panelClassName="w-[calc(100%-2rem)] max-w-2xl overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-gray-900 text-gray-900 dark:text-gray-100"
    >
      <DialogBanner
        gradient="from-teal-600 to-teal-500"
        icon={
          <div className="rounded-xl bg-white/20 p-2">
            <Shield className="h-6 w-6" aria-hidden="true" />
          </div>
        }
        titleId="staff-permissions-title"
        title={
          <>
            Permissions de {staff.firstName} {staff.lastName}
          </>
        }
        subtitle={staff.jobTitle && <p className="text-sm text-teal-50">{staff.jobTitle}</p>}
        onClose={cancel}
        closeDisabled={loading}
      />

      <div className="premium-scrollbar max-h-[60vh] overflow-y-auto px-6 py-5">
        <div className="mb-4 flex items-center justify-between">
          <h3 className="font-medium text-gray-900 dark:text-white">Pages autorisées</h3>
          <div className="flex gap-3 text-sm">
            <button
              type="button"
              className="text-teal-600 hover:underline"
              disabled={loading}
              onClick={() => setChosen([...ALL_STAFF_PAGE_KEYS])}
            >
              Tout sélectionner
            </button>
            <button
              type="button"
              className="text-gray-500 hover:underline"
              disabled={loading}
              onClick={() => setChosen([])}
            >
              Tout décocher
            </button>
          </div>
        </div>
        <div className="grid grid-cols-2 gap-2">
          {STAFF_PAGE_OPTIONS.map((option) => {
            const selected = chosen.includes(option.key);
            return (
              <button
                key={option.key}
                type="button"
                aria-pressed={selected}
                disabled={loading}
                onClick={() => setChosen((current) => togglePageKey(current, option.key))}
                className={`flex items-center gap-3 rounded-lg border px-3 py-2.5 text-left text-sm transition-colors ${
                  selected
                    ? 'border-teal-300 bg-teal-50 text-teal-900 dark:border-teal-700 dark:bg-teal-900/30 dark:text-teal-100'
                    : 'border-gray-200 bg-white text-gray-700 hover:bg-gray-50 dark:border-gray-700 dark:bg-gray-800 dark:text-gray-200'
                }`}
              >
                <span
                  className={`flex h-5 w-5 shrink-0 items-center justify-center rounded border ${
                    selected
                      ? 'border-teal-600 bg-teal-600 text-white'
                      : 'border-gray-300 bg-gray-100 dark:border-gray-600 dark:bg-gray-700'
                  }`}
                  aria-hidden="true"
                >
                  {selected && <Check className="h-3.5 w-3.5" />}
                </span>
                {option.label}
              </button>
            );
          })}
        </div>
        <p className="mt-4 text-sm text-gray-600 dark:text-gray-400">{selectedPagesLine(chosen.length)}</p>
      </div>
    </Modal>
  );
}
