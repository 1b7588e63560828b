import { useState, type FormEvent } from 'react';
import { Modal } from '../../../app/components/Modal';
import { DemoDataNotice } from '../../shared/DemoDataNotice';
import { FEE_FREQUENCY_LABELS, FEE_TYPE_LABELS } from '../financeLabels';
import { readAmount, readOptionalNumber } from '../financeModel';
import type { FeeFormValues, FeeFrequency, FeeType, FinanceFee } from '../types';
import { DialogButtons, Field, LabelSelect, inputClass } from './formFields';

const FORM_ID = 'finance-fee-form';

export function FeeFormModal({
  fee,
  onSave,
  onClose,
}: {
  fee: FinanceFee | null;
  onSave: (values: FeeFormValues) => void;
  onClose: () => void;
}) {
  // Initial values are taken once, when the dialog opens.
  const [name, setName] = useState(fee?.name ?? '');
  const [code, setCode] = useState(fee?.code ?? '');
  const [type, setType] = useState<FeeType>(fee?.type ?? 'PRINCIPAL');
  const [amount, setAmount] = useState(fee ? String(fee.amount) : '');
  const [frequency, setFrequency] = useState<FeeFrequency>(fee?.frequency ?? 'ANNUEL');
  const [penalty, setPenalty] = useState(
    fee?.latePenaltyPercent !== undefined ? String(fee.latePenaltyPercent) : '',
  );
  const [allowDiscount, setAllowDiscount] = useState(fee?.allowDiscount ?? true);

  const canSave = name.trim() !== '' && amount.trim() !== '';

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!canSave) return;
    const latePenaltyPercent = readOptionalNumber(penalty);
    onSave({
      name: name.trim(),
      code: code.trim(),
      type,
      amount: readAmount(amount),
      frequency,
      ...(latePenaltyPercent !== undefined && { latePenaltyPercent }),
      allowDiscount,
      applicableClasses: ['all'],
    });
  };

  return (
    <Modal
      isOpen
      onClose={onClose}
      title={fee ? 'Modifier le frais' : 'Nouveau frais scolaire'}
      footer={
        <DialogButtons
          formId={FORM_ID}
          saveLabel={fee ? 'Enregistrer' : 'Créer'}
          canSave={canSave}
          onCancel={onClose}
        />
      }
    >
      <form id={FORM_ID} onSubmit={submit} className="grid gap-4 sm:grid-cols-2">
        {/* The fees are the page's samples: a created or edited one is not the school's. */}
        <DemoDataNotice className="sm:col-span-2" />
        <Field id="fee-name" label="Nom">
          <input
            id="fee-name"
            className={inputClass}
            placeholder="Ex: Minerval"
            value={name}
            onChange={(event) => setName(event.target.value)}
          />
        </Field>
        <Field id="fee-code" label="Code">
          <input
            id="fee-code"
            className={inputClass}
            placeholder="Ex: MIN-2024"
            value={code}
            onChange={(event) => setCode(event.target.value)}
          />
        </Field>
        <LabelSelect id="fee-type" label="Type" labels={FEE_TYPE_LABELS} value={type} onChange={setType} />
        <Field id="fee-amount" label="Montant ($)">
          <input
            id="fee-amount"
            type="number"
            step="any"
            className={inputClass}
            placeholder="0"
            value={amount}
            onChange={(event) => setAmount(event.target.value)}
          />
        </Field>
        <LabelSelect
          id="fee-frequency"
          label="Fréquence"
          labels={FEE_FREQUENCY_LABELS}
          value={frequency}
          onChange={setFrequency}
        />
        <Field id="fee-penalty" label="Pénalité retard (%)">
          <input
            id="fee-penalty"
            type="number"
            step="any"
            className={inputClass}
            placeholder="0"
            value={penalty}
            onChange={(event) => setPenalty(event.target.value)}
          />
        </Field>
        <label className="flex items-center gap-2 text-sm text-gray-700 sm:col-span-2 dark:text-gray-300">
          <input
            type="checkbox"
            checked={allowDiscount}
            onChange={(event) => setAllowDiscount(event.target.checked)}
            className="h-4 w-4 rounded border-gray-300 text-green-600"
          />
          Autoriser les remises/réductions
        </label>
      </form>
    </Modal>
  );
}
