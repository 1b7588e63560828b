import { CheckCircle2, Clock } from 'lucide-react';
import { memo, useId, useMemo } from 'react';
import { AmountInput } from '../../components/AmountInput';
import { FastSelect } from '../components/FastSelect';
import { ChoiceCard } from './Step3Parent';
import type { SetEnrollmentField, StepErrors } from '../enrollmentTypes';
import {
  ENROLLMENT_PAYMENT_MODE_OPTIONS,
  paymentReferencePlaceholder,
  type EnrollmentFormData,
} from '../formModel';

export interface Step4PaymentProps {
  form: EnrollmentFormData;
  setField: SetEnrollmentField;
  errors: StepErrors;
}

const fieldClass = (error: string | undefined) =>
  `w-full rounded-lg border px-3 py-2 text-sm outline-none focus:ring-2 dark:bg-slate-800 dark:text-slate-100 ${
    error
      ? 'border-red-500 focus:ring-red-200'
      : 'border-slate-300 focus:border-blue-500 focus:ring-blue-100 dark:border-slate-600'
  }`;

export const Step4Payment = memo(function Step4Payment({ form, setField, errors }: Step4PaymentProps) {
  const amountId = useId();
  const referenceId = useId();
  const on = useMemo(
    () => ({
      received: () => setField('paymentReceived', true),
      deferred: () => setField('paymentReceived', false),
      mode: (value: string) => setField('paymentMode', value),
    }),
    [setField],
  );

  return (
    <div className="space-y-4">
      <div>
        <h3 className="text-base font-semibold text-slate-800 dark:text-slate-100">
          Frais d&apos;inscription
        </h3>
        <p className="text-sm text-slate-500 dark:text-slate-400">Le paiement a-t-il été reçu ?</p>
      </div>
      <div className="flex flex-col gap-3 sm:flex-row">
        <ChoiceCard
          title="Paiement reçu"
          subtitle="L'élève sera inscrit immédiatement"
          chosen={form.paymentReceived}
          chosenClass="border-green-500 bg-green-50 dark:bg-green-950/30"
          icon={<CheckCircle2 size={20} className="text-green-600" aria-hidden="true" />}
          onClick={on.received}
        />
        <ChoiceCard
          title="Paiement différé"
          subtitle="Inscription en attente de paiement"
          chosen={!form.paymentReceived}
          chosenClass="border-amber-500 bg-amber-50 dark:bg-amber-950/30"
          icon={<Clock size={20} className="text-amber-600" aria-hidden="true" />}
          onClick={on.deferred}
        />
      </div>

      {form.paymentReceived ? (
        <fieldset className="space-y-3 rounded-xl border border-slate-200 p-4 dark:border-slate-700">
          <legend className="px-1 text-sm font-semibold text-slate-700 dark:text-slate-200">
            Détails du paiement
          </legend>
          <div className="grid gap-3 sm:grid-cols-2">
            <div className="flex flex-col gap-1">
              <label htmlFor={amountId} className="text-xs font-medium text-slate-600 dark:text-slate-300">
                Montant (USD)<span className="ml-0.5 text-red-500">*</span>
              </label>
              <AmountInput
                id={amountId}
                min={0}
                step="any"
                placeholder="0"
                value={form.paymentAmount}
                onValueChange={(amount) => setField('paymentAmount', amount)}
                aria-invalid={errors.enrollmentFee ? true : undefined}
                aria-describedby={errors.enrollmentFee ? `${amountId}-error` : undefined}
                className={fieldClass(errors.enrollmentFee)}
              />
              {errors.enrollmentFee && (
                <p id={`${amountId}-error`} role="alert" className="text-xs text-red-600">
                  {errors.enrollmentFee}
                </p>
              )}
            </div>
            <FastSelect
              label="Mode de paiement"
              required
              value={form.paymentMode}
              options={ENROLLMENT_PAYMENT_MODE_OPTIONS}
              onChange={on.mode}
            />
          </div>
          <div className="flex flex-col gap-1">
            <label htmlFor={referenceId} className="text-xs font-medium text-slate-600 dark:text-slate-300">
              Référence<span className="ml-0.5 text-red-500">*</span>
            </label>
            <input
              id={referenceId}
              type="text"
              maxLength={100}
              placeholder={paymentReferencePlaceholder(form.paymentMode)}
              value={form.paymentReference}
              onChange={(event) => setField('paymentReference', event.target.value)}
              aria-invalid={errors.paymentReference ? true : undefined}
              aria-describedby={errors.paymentReference ? `${referenceId}-error` : undefined}
              className={fieldClass(errors.paymentReference)}
            />
            {errors.paymentReference && (
              <p id={`${referenceId}-error`} role="alert" className="text-xs text-red-600">
                {errors.paymentReference}
              </p>
            )}
          </div>
        </fieldset>
      ) : (
        <p className="rounded-lg border border-amber-200 bg-amber-50 p-3 text-sm text-amber-800 dark:border-amber-800 dark:bg-amber-950/30 dark:text-amber-200">
          <strong>Paiement différé :</strong> L&apos;inscription sera enregistrée en attente. Vous pourrez la
          valider depuis la liste des élèves quand le paiement sera reçu.
        </p>
      )}
    </div>
  );
});
