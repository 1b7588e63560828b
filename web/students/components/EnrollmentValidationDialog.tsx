import { CheckCircle } from 'lucide-react';
import { useId } from 'react';
import { Button } from '../../app/components/Button';
import { Modal } from '../../app/components/Modal';
import { FormAlert } from '../../app/pages/FormAlert';
import {
  ENROLLMENT_PAYMENT_MODE_LABELS,
  ENROLLMENT_PAYMENT_MODES,
  PAYMENT_REFERENCE_PLACEHOLDERS,
} from '../enrollment/formModel';
import type { EnrollmentPaymentMode, PaymentFormState, StudentListRecord } from '../types/students';
import { AmountInput } from './AmountInput';

export const INITIAL_PAYMENT_FORM: PaymentFormState = {
  enrollmentFee: 0,
  paymentMode: 'CASH',
  paymentReference: '',
};

/** The entry a validation approves: the first one still waiting. */
export function findPendingEnrollment(
  student: Pick<StudentListRecord, 'enrollmentHistory'> | null | undefined,
) {
  return student?.enrollmentHistory.find((entry) => entry.status === 'EN_ATTENTE');
}

export function referencePlaceholder(mode: string): string {
  return Object.prototype.hasOwnProperty.call(PAYMENT_REFERENCE_PLACEHOLDERS, mode)
    ? PAYMENT_REFERENCE_PLACEHOLDERS[mode as EnrollmentPaymentMode]
    : 'Référence de paiement';
}

export interface EnrollmentValidationDialogProps {
  isOpen: boolean;
  onClose: () => void;
  student: Pick<StudentListRecord, 'firstName' | 'lastName'> | null;
  payment: PaymentFormState;
  onPaymentChange: (payment: PaymentFormState) => void;
  onConfirm: () => void;
  loading: boolean;
  /** Why the last validation was refused, shown above the actions. */
  refusal?: string | null;
}

const CONTROL =
  'w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 focus:ring-2 focus:ring-blue-500/30 focus:outline-none dark:border-gray-600 dark:bg-gray-800 dark:text-white';

export function EnrollmentValidationDialog({
  isOpen,
  onClose,
  student,
  payment,
  onPaymentChange,
  onConfirm,
  loading,
  refusal = null,
}: EnrollmentValidationDialogProps) {
  const amountId = useId();
  const modeId = useId();
  const referenceId = useId();
  const disabled = payment.enrollmentFee === 0 || payment.paymentReference === '';

  return (
    // While the validation runs nothing closes it: a refusal must find the payment typed.
    <Modal isOpen={isOpen} onClose={onClose} busy={loading} title="Valider l'inscription" size="md">
      <div className="space-y-4">
        <div className="flex items-start gap-3 rounded-lg border border-green-200 bg-green-50 p-4 dark:border-green-800 dark:bg-green-900/20">
          <CheckCircle className="mt-0.5 h-5 w-5 shrink-0 text-green-600" aria-hidden="true" />
          <div>
            <p className="font-medium text-green-800 dark:text-green-200">
              Valider l'inscription de {student ? `${student.firstName} ${student.lastName}` : ''}
            </p>
            <p className="text-sm text-green-700 dark:text-green-300">
              Renseignez les informations de paiement reçu
            </p>
          </div>
        </div>
        <div className="grid grid-cols-2 gap-4">
          <div>
            <label
              htmlFor={amountId}
              className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
            >
              Montant (USD) *
            </label>
            <AmountInput
              id={amountId}
              min={0}
              step="any"
              value={payment.enrollmentFee}
              disabled={loading}
              onValueChange={(amount) => onPaymentChange({ ...payment, enrollmentFee: amount })}
              className={CONTROL}
            />
          </div>
          <div>
            <label
              htmlFor={modeId}
              className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
            >
              Mode *
            </label>
            <select
              id={modeId}
              value={payment.paymentMode}
              disabled={loading}
              onChange={(e) =>
                onPaymentChange({ ...payment, paymentMode: e.target.value as EnrollmentPaymentMode })
              }
              className={CONTROL}
            >
              {ENROLLMENT_PAYMENT_MODES.map((mode) => (
                <option key={mode} value={mode}>
                  {ENROLLMENT_PAYMENT_MODE_LABELS[mode]}
                </option>
              ))}
            </select>
          </div>
        </div>
        <div>
          <label
            htmlFor={referenceId}
            className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300"
          >
            Référence *
          </label>
          <input
            id={referenceId}
            type="text"
            value={payment.paymentReference}
            disabled={loading}
            placeholder={referencePlaceholder(payment.paymentMode)}
            onChange={(e) => onPaymentChange({ ...payment, paymentReference: e.target.value })}
            className={CONTROL}
          />
        </div>
        {refusal && <FormAlert text={refusal} />}
        <div className="flex justify-end gap-3 border-t border-gray-200 pt-4 dark:border-gray-700">
          <Button variant="outline" onClick={onClose} disabled={loading}>
            Annuler
          </Button>
          <Button
            onClick={onConfirm}
            disabled={disabled}
            loading={loading}
            leftIcon={<CheckCircle className="h-4 w-4" aria-hidden="true" />}
          >
            Valider l'inscription
          </Button>
        </div>
      </div>
    </Modal>
  );
}
