import { memo, useId, type ReactNode } from 'react';
import { formatClassDisplay, sortClasses } from '../../../app/domain/formatClassDisplay';
import { PROVINCES } from '../../../app/domain/student.types';
import type { StudentClassRecord } from '../../types/students';
import {
  BLOOD_GROUP_OPTIONS,
  ENTRY_MOTIF_OPTIONS,
  GENDER_OPTIONS,
  type StudentEditErrors,
  type StudentEditField,
  type StudentEditFormData,
} from './studentEditForm';

export interface SectionProps {
  formData: StudentEditFormData;
  errors: StudentEditErrors;
  updateField: (field: StudentEditField, value: string) => void;
}

const CONTROL =
  'w-full rounded-lg border bg-white px-3 py-2 text-sm text-gray-900 focus:ring-2 focus:outline-none dark:bg-gray-800 dark:text-white';
const controlClass = (error?: string) =>
  `${CONTROL} ${error ? 'border-red-500 focus:ring-red-500/30' : 'border-gray-300 focus:ring-blue-500/30 dark:border-gray-600'}`;

function Field({
  label,
  error,
  children,
  id,
  className = '',
}: {
  label: string;
  error?: string;
  children: ReactNode;
  id: string;
  className?: string;
}) {
  return (
    <div className={className}>
      <label htmlFor={id} className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300">
        {label}
      </label>
      {children}
      {error && (
        <p id={`${id}-error`} role="alert" className="mt-1 text-xs text-red-600 dark:text-red-400">
          {error}
        </p>
      )}
    </div>
  );
}

interface TextProps extends SectionProps {
  field: StudentEditField;
  label: string;
  type?: string;
  placeholder?: string;
  onBlur?: () => void;
}

function TextField({
  field,
  label,
  type = 'text',
  placeholder,
  onBlur,
  formData,
  errors,
  updateField,
}: TextProps) {
  const id = useId();
  return (
    <Field id={id} label={label} error={errors[field]}>
      <input
        id={id}
        type={type}
        value={formData[field]}
        placeholder={placeholder}
        onChange={(e) => updateField(field, e.target.value)}
        onBlur={onBlur}
        aria-invalid={errors[field] ? true : undefined}
        aria-describedby={errors[field] ? `${id}-error` : undefined}
        className={controlClass(errors[field])}
      />
    </Field>
  );
}

interface SelectProps extends SectionProps {
  field: StudentEditField;
  label: string;
  options: ReadonlyArray<{ value: string; label: string }>;
}

function SelectField({ field, label, options, formData, errors, updateField }: SelectProps) {
  const id = useId();
  const value = formData[field];
  // A stored value outside the list is still shown rather than silently replaced.
  const shown = options.some((o) => o.value === value) ? options : [...options, { value, label: value }];
  return (
    <Field id={id} label={label} error={errors[field]}>
      <select
        id={id}
        value={value}
        onChange={(e) => updateField(field, e.target.value)}
        aria-invalid={errors[field] ? true : undefined}
        aria-describedby={errors[field] ? `${id}-error` : undefined}
        className={controlClass(errors[field])}
      >
        {shown.map((o) => (
          <option key={o.value} value={o.value}>
            {o.label}
          </option>
        ))}
      </select>
    </Field>
  );
}

interface AreaProps extends SectionProps {
  field: StudentEditField;
  label: string;
  rows: number;
  maxLength: number;
  placeholder: string;
  counter?: boolean;
}

function AreaField({
  field,
  label,
  rows,
  maxLength,
  placeholder,
  counter,
  formData,
  errors,
  updateField,
}: AreaProps) {
  const id = useId();
  return (
    <div>
      <label htmlFor={id} className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300">
        {label}
      </label>
      <textarea
        id={id}
        rows={rows}
        maxLength={maxLength}
        placeholder={placeholder}
        value={formData[field]}
        onChange={(e) => updateField(field, e.target.value)}
        aria-invalid={errors[field] ? true : undefined}
        aria-describedby={errors[field] ? `${id}-error` : undefined}
        className={controlClass(errors[field])}
      />
      <div className="mt-1 flex justify-between text-xs">
        <span
          id={`${id}-error`}
          role={errors[field] ? 'alert' : undefined}
          className="text-red-600 dark:text-red-400"
        >
          {errors[field] ?? ''}
        </span>
        {counter && (
          <span className="text-gray-500 dark:text-gray-400">
            {formData[field].length}/{maxLength}
          </span>
        )}
      </div>
    </div>
  );
}

function Fieldset({ legend, children }: { legend: string; children: ReactNode }) {
  return (
    <fieldset className="rounded-xl border border-gray-200 p-4 dark:border-gray-700">
      <legend className="px-2 text-sm font-semibold text-gray-900 dark:text-white">{legend}</legend>
      <div className="space-y-4">{children}</div>
    </fieldset>
  );
}

const PROVINCE_OPTIONS = [{ value: '', label: '--' }, ...PROVINCES.map((p) => ({ value: p, label: p }))];

export const SectionIdentity = memo(function SectionIdentity(props: SectionProps) {
  return (
    <Fieldset legend="Identité">
      <div className="grid grid-cols-1 gap-4 md:grid-cols-3">
        <TextField
          {...props}
          field="lastName"
          label="Nom *"
          onBlur={() => props.updateField('lastName', props.formData.lastName.toUpperCase())}
        />
        <TextField {...props} field="postName" label="Post-nom" />
        <TextField {...props} field="firstName" label="Prénom *" />
      </div>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-3">
        <SelectField {...props} field="gender" label="Genre *" options={GENDER_OPTIONS} />
        <TextField {...props} field="birthDate" label="Date de naissance *" type="date" />
        <TextField {...props} field="birthPlace" label="Lieu de naissance" />
      </div>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        <SelectField {...props} field="birthProvince" label="Province d'origine" options={PROVINCE_OPTIONS} />
        <TextField {...props} field="nationality" label="Nationalité" placeholder="Congolaise" />
      </div>
    </Fieldset>
  );
});

export const SectionAddress = memo(function SectionAddress(props: SectionProps) {
  return (
    <Fieldset legend="Adresse">
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        <TextField {...props} field="address" label="Adresse" />
        <TextField {...props} field="commune" label="Commune" />
      </div>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        <TextField {...props} field="city" label="Ville" />
        <TextField {...props} field="province" label="Province" />
      </div>
    </Fieldset>
  );
});

export const SectionSchooling = memo(function SectionSchooling({
  classes,
  ...props
}: SectionProps & { classes: readonly StudentClassRecord[] }) {
  const classOptions = [
    { value: '', label: 'Sans classe' },
    ...sortClasses(classes).map((c) => ({ value: c.id, label: formatClassDisplay(c) })),
  ];
  return (
    <Fieldset legend="Scolarité">
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        <SelectField {...props} field="classId" label="Classe" options={classOptions} />
        <SelectField {...props} field="entryMotif" label="Motif d'entrée" options={ENTRY_MOTIF_OPTIONS} />
      </div>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-3">
        <TextField {...props} field="previousSchool" label="École précédente" />
        <TextField {...props} field="previousClass" label="Classe précédente" />
        <TextField {...props} field="previousResult" label="Résultat précédent" />
      </div>
    </Fieldset>
  );
});

export const SectionMedical = memo(function SectionMedical(props: SectionProps) {
  return (
    <Fieldset legend="Informations médicales">
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        <SelectField {...props} field="bloodGroup" label="Groupe sanguin" options={BLOOD_GROUP_OPTIONS} />
        <TextField
          {...props}
          field="emergencyContact"
          label="Contact d'urgence"
          placeholder="Nom et téléphone"
        />
      </div>
      <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
        <AreaField
          {...props}
          field="allergies"
          label="Allergies"
          rows={3}
          maxLength={500}
          placeholder="Allergies connues..."
        />
        <AreaField
          {...props}
          field="medicalConditions"
          label="Conditions médicales"
          rows={3}
          maxLength={500}
          placeholder="Conditions à signaler..."
        />
      </div>
    </Fieldset>
  );
});

export const SectionNotes = memo(function SectionNotes(props: SectionProps) {
  return (
    <Fieldset legend="Notes internes">
      <AreaField
        {...props}
        field="notes"
        label="Notes"
        rows={4}
        maxLength={1000}
        counter
        placeholder="Notes internes sur l'élève (visibles uniquement par l'administration)..."
      />
    </Fieldset>
  );
});
