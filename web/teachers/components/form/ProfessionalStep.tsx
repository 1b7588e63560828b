import { KeyRound } from 'lucide-react';
import { DateInput } from '../../../app/components/DateInput';
import {
  CONTRACT_TYPE_LABELS,
  CONTRACT_TYPES,
  SALARY_PAYMENT_MODE_LABELS,
  SALARY_PAYMENT_MODES,
  TEACHER_CATEGORIES,
  TEACHER_CATEGORY_LABELS,
  type SalaryPaymentMode,
} from '../../model/teacher';
import { readWholeNumber } from '../../model/teacherForm';
import { DocumentsPicker, NumberField, SelectField, SubjectPicker } from './teacherFormParts';
import type { TeacherFormState } from './useTeacherForm';

const CATEGORY_CHOICES = TEACHER_CATEGORIES.map((c) => [c, TEACHER_CATEGORY_LABELS[c]] as const);
const CONTRACT_CHOICES = CONTRACT_TYPES.map((c) => [c, CONTRACT_TYPE_LABELS[c]] as const);
const PAYMENT_CHOICES = SALARY_PAYMENT_MODES.map((m) => [m, SALARY_PAYMENT_MODE_LABELS[m]] as const);

/** Step 2: category, contract, hours and pay, subjects and documents. */
export function ProfessionalStep({
  form,
  subjects,
}: {
  form: TeacherFormState;
  subjects: ReadonlyArray<{ id: string; name: string; code: string }>;
}) {
  const { values, set, errors } = form;
  const currentYear = new Date().getFullYear();
  const isCdi = values.contractType === 'CDI';
  return (
    <>
      <SelectField
        id="tf-category"
        label="Catégorie"
        required
        value={values.category}
        onChange={(v) => set('category', v)}
        options={CATEGORY_CHOICES}
      />
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        <SelectField
          id="tf-contractType"
          label="Type de contrat"
          required
          value={values.contractType}
          onChange={(v) => set('contractType', v)}
          options={CONTRACT_CHOICES}
        />
        <DateInput
          label="Date début"
          placeholder="jj/mm/aaaa"
          value={values.contractStartDate}
          onChange={(v) => set('contractStartDate', v)}
          fromYear={2010}
          toYear={currentYear + 1}
        />
        <div>
          <DateInput
            label={values.contractType === 'CDD' ? 'Date fin *' : 'Date fin'}
            placeholder={isCdi ? 'Non applicable' : 'jj/mm/aaaa'}
            value={isCdi ? '' : values.contractEndDate}
            onChange={(v) => set('contractEndDate', v)}
            disabled={isCdi}
            min={values.contractStartDate || undefined}
            error={isCdi ? undefined : errors.contractEndDate}
            fromYear={2010}
            toYear={currentYear + 10}
          />
          {isCdi && <p className="mt-1 text-xs text-gray-500">Non applicable pour un CDI</p>}
        </div>
      </div>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        <NumberField
          id="tf-maxHours"
          label="Heures max/semaine"
          required
          min={1}
          max={40}
          value={values.maxHoursPerWeek}
          onChange={(typed) => set('maxHoursPerWeek', readWholeNumber(typed, 0))}
          error={errors.maxHoursPerWeek}
        />
        <NumberField
          id="tf-salary"
          label="Salaire (USD)"
          min={0}
          placeholder="Montant"
          value={values.salary ?? ''}
          onChange={(typed) => set('salary', readWholeNumber(typed, undefined))}
        />
        <SelectField<SalaryPaymentMode | ''>
          id="tf-paymentMode"
          label="Mode de paiement"
          value={values.paymentMode}
          onChange={(v) => set('paymentMode', v)}
          options={PAYMENT_CHOICES}
          emptyChoice="Sélectionner"
        />
      </div>
      <SubjectPicker subjects={subjects} ticked={form.ticked} onToggle={form.toggleSubject} />
      <DocumentsPicker
        documents={form.pending}
        onAdd={form.addDocuments}
        onRemove={form.removeDocument}
        error={form.documentsError}
      />
      <div className="rounded-lg border border-blue-200 bg-blue-50 p-3 dark:border-blue-800 dark:bg-blue-900/20">
        <p className="flex items-center gap-2 text-sm font-semibold text-blue-800 dark:text-blue-300">
          <KeyRound className="h-4 w-4" aria-hidden="true" />
          Génération automatique des identifiants
        </p>
        <p className="mt-1 text-xs text-blue-700 dark:text-blue-300">
          Un identifiant de connexion à 10 chiffres et un mot de passe provisoire à 6 chiffres seront générés
          automatiquement. Le mot de passe est valide 24 heures.
        </p>
      </div>
      {/* Enter in a step-2 field submits. */}
      <button type="submit" className="hidden" tabIndex={-1} aria-hidden="true" />
    </>
  );
}
