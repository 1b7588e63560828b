import { ENROLLMENT_PAYMENT_MODE_OPTIONS, type EnrollmentPaymentMode } from '../../enrollment/formModel';
import type { ImportPaymentState } from './useStudentImportFlow';

/** "Inscriptions déjà réglées": pending payment unless the school says the fees were received. */
export function ImportPaymentFields({ payment }: { payment: ImportPaymentState }) {
  const { paid, setPaid, fee, setFee, mode, setMode, reference, setReference, invalid } = payment;
  return (
    <fieldset className="rounded-lg border border-gray-200 p-3 text-sm dark:border-gray-700">
      <label className="flex items-center gap-2 font-medium text-gray-800 dark:text-gray-200">
        <input
          type="checkbox"
          checked={paid}
          onChange={(e) => setPaid(e.target.checked)}
          data-testid="import-paid"
        />
        Inscriptions déjà réglées
      </label>
      <p className="mt-1 text-xs text-gray-500 dark:text-gray-400">
        {paid
          ? 'Chaque élève est inscrit avec ce paiement reçu.'
          : 'Les élèves sont inscrits en attente de paiement, à valider un par un.'}
      </p>
      {paid && (
        <div className="mt-2 grid grid-cols-3 gap-2">
          <label className="flex flex-col gap-1">
            <span>Montant payé *</span>
            <input
              type="number"
              min={0}
              value={fee}
              onChange={(e) => setFee(e.target.value)}
              aria-invalid={invalid}
              aria-describedby={invalid ? 'import-fee-error' : undefined}
              className="rounded border border-gray-300 px-2 py-1 dark:bg-gray-800"
            />
          </label>
          <label className="flex flex-col gap-1">
            <span>Mode de paiement</span>
            <select
              value={mode}
              onChange={(e) => setMode(e.target.value as EnrollmentPaymentMode)}
              className="rounded border border-gray-300 px-2 py-1 dark:bg-gray-800"
            >
              {ENROLLMENT_PAYMENT_MODE_OPTIONS.map((o) => (
                <option key={o.value} value={o.value}>
                  {o.label}
                </option>
              ))}
            </select>
          </label>
          <label className="flex flex-col gap-1">
            <span>Référence</span>
            <input
              value={reference}
              onChange={(e) => setReference(e.target.value)}
              className="rounded border border-gray-300 px-2 py-1 dark:bg-gray-800"
            />
          </label>
        </div>
      )}
      {invalid && (
        <p id="import-fee-error" role="alert" className="mt-1 text-xs text-red-600 dark:text-red-400">
          Indiquez le montant payé
        </p>
      )}
    </fieldset>
  );
}
