import { useState, type FormEvent } from 'react';
import { Modal } from '../../../app/components/Modal';
import { FINANCE_PAYMENT_MODE_LABELS } from '../financeLabels';
import { formatAmount, readAmount } from '../financeModel';
import type { FinanceFee, PaymentFormValues, PaymentMode } from '../types';
import { DialogButtons, Field, LabelSelect, inputClass } from './formFields';
import { DemoDataNotice } from '../../shared/DemoDataNotice';

const FORM_ID = 'finance-payment-form';

/** Modes that carry a transaction or bank reference. */
export const MODES_WITH_REFERENCE: readonly PaymentMode[] = ['BANK', 'ONLINE', 'CHECK'];

export function PaymentFormModal({
  fees,
  onSave,
  onClose,
}: {
  fees: FinanceFee[];
  onSave: (values: PaymentFormValues) => void;
  onClose: () => void;
}) {
  const [studentName, setStudentName] = useState('');
  const [className, setClassName] = useState('');
  const [parentName, setParentName] = useState('');
  const [feeId, setFeeId] = useState('');
  const [amount, setAmount] = useState('');
  const [mode, setMode] = useState<PaymentMode>('CASH');
  const [reference, setReference] = useState('');

  const showsReference = MODES_WITH_REFERENCE.includes(mode);
  const canSave = studentName.trim() !== '' && feeId !== '' && amount.trim() !== '';

  const chooseFee = (id: string) => {
    setFeeId(id);
    const chosen = fees.find((fee) => fee.id === id);
    if (chosen) setAmount(String(chosen.amount));
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!canSave) return;
    const now = new Date();
    // A reference typed before switching to a mode without one is not kept.
    const kept = showsReference ? reference.trim() : '';
    onSave({
      studentId: `stu-${now.getTime()}`,
      studentName: studentName.trim(),
      className: className.trim(),
      parentName: parentName.trim(),
      feeId,
      feeName: fees.find((fee) => fee.id === feeId)?.name ?? '',
      amount: readAmount(amount),
      mode,
      ...(kept !== '' && { reference: kept }),
      paidAt: now.toISOString(),
    });
  };

  return (
    <Modal
      isOpen
      onClose={onClose}
      title="Nouveau paiement"
      footer={<DialogButtons formId={FORM_ID} saveLabel="Enregistrer" canSave={canSave} onCancel={onClose} />}
    >
      <form id={FORM_ID} onSubmit={submit} className="grid gap-4 sm:grid-cols-2">
        <DemoDataNotice className="sm:col-span-2" />
        <Field id="payment-student" label="Nom de l'élève">
          <input
            id="payment-student"
            className={inputClass}
            placeholder="Ex: Jean Kabongo"
            value={studentName}
            onChange={(event) => setStudentName(event.target.value)}
          />
        </Field>
        <Field id="payment-class" label="Classe">
          <input
            id="payment-class"
            className={inputClass}
            placeholder="Ex: 6ème A"
            value={className}
            onChange={(event) => setClassName(event.target.value)}
          />
        </Field>
        <Field id="payment-parent" label="Nom du parent">
          <input
            id="payment-parent"
            className={inputClass}
            placeholder="Ex: Marie Kabongo"
            value={parentName}
            onChange={(event) => setParentName(event.target.value)}
          />
        </Field>
        <Field id="payment-fee" label="Type de frais">
          <select
            id="payment-fee"
            className={inputClass}
            value={feeId}
            onChange={(event) => chooseFee(event.target.value)}
          >
            <option value="">Sélectionner...</option>
            {fees
              .filter((fee) => fee.isActive)
              .map((fee) => (
                <option key={fee.id} value={fee.id}>
                  {fee.name} ({formatAmount(fee.amount)})
                </option>
              ))}
          </select>
        </Field>
        <Field id="payment-amount" label="Montant ($)">
          <input
            id="payment-amount"
            type="number"
            step="any"
            className={inputClass}
            placeholder="0"
            value={amount}
            onChange={(event) => setAmount(event.target.value)}
          />
        </Field>
        <LabelSelect
          id="payment-mode"
          label="Mode de paiement"
          labels={FINANCE_PAYMENT_MODE_LABELS}
          value={mode}
          onChange={setMode}
        />
        {showsReference && (
          <div className="sm:col-span-2">
            <Field id="payment-reference" label="Référence">
              <input
                id="payment-reference"
                className={inputClass}
                placeholder="N° de transaction ou référence"
                value={reference}
                onChange={(event) => setReference(event.target.value)}
              />
            </Field>
          </div>
        )}
      </form>
    </Modal>
  );
}
