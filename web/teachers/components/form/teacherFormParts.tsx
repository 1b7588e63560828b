import { Camera, Crop, LoaderCircle, Trash2, Upload, User, X } from 'lucide-react';
import { useRef, useState, type ChangeEvent, type ReactNode } from 'react';
import { TEACHER_DOCUMENT_TYPE_LABELS, type TeacherDocumentType } from '../../model/teacher';
import {
  documentIcon,
  formatFileSize,
  UPLOADABLE_DOCUMENT_TYPES,
  type PendingTeacherDocument,
} from '../../model/teacherForm';

export const fieldClass = (error?: string) =>
  `w-full rounded-lg border px-3 py-2 text-sm focus:ring-2 focus:ring-blue-500 focus:outline-none disabled:bg-gray-100 dark:bg-gray-700 dark:text-white ${
    error ? 'border-red-500' : 'border-gray-300 dark:border-gray-600'
  }`;

export function FieldLabel({
  htmlFor,
  label,
  required,
}: {
  htmlFor: string;
  label: string;
  required?: boolean;
}) {
  return (
    <label htmlFor={htmlFor} className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300">
      {label}
      {required && <span className="text-red-500"> *</span>}
    </label>
  );
}

/** The error of one field; give the field `aria-describedby={errorIdOf(id)}` while it shows. */
export function FieldError({ message, id }: { message?: string; id?: string }) {
  return message ? (
    <p id={id} role="alert" className="mt-1 text-xs text-red-600">
      {message}
    </p>
  ) : null;
}

export const errorIdOf = (fieldId: string) => `${fieldId}-error`;

export interface TextFieldProps {
  id: string;
  label: string;
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  required?: boolean;
  error?: string;
  type?: string;
  className?: string;
}

export function TextField({
  id,
  label,
  value,
  onChange,
  placeholder,
  required,
  error,
  type = 'text',
  className,
}: TextFieldProps) {
  return (
    <div className={className}>
      <FieldLabel htmlFor={id} label={label} required={required} />
      <input
        id={id}
        type={type}
        value={value}
        placeholder={placeholder}
        onChange={(e) => onChange(e.target.value)}
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? errorIdOf(id) : undefined}
        className={fieldClass(error)}
      />
      <FieldError message={error} id={errorIdOf(id)} />
    </div>
  );
}

export interface SelectFieldProps<T extends string> {
  id: string;
  label: string;
  value: T;
  onChange: (value: T) => void;
  /** Each choice as [value, label]. */
  options: ReadonlyArray<readonly [T, string]>;
  /** The text of a first, empty choice; none without it. */
  emptyChoice?: string;
  required?: boolean;
}

export function SelectField<T extends string>({
  id,
  label,
  value,
  onChange,
  options,
  emptyChoice,
  required,
}: SelectFieldProps<T>) {
  return (
    <div>
      <FieldLabel htmlFor={id} label={label} required={required} />
      <select id={id} className={fieldClass()} value={value} onChange={(e) => onChange(e.target.value as T)}>
        {emptyChoice !== undefined && <option value="">{emptyChoice}</option>}
        {options.map(([choice, text]) => (
          <option key={choice} value={choice}>
            {text}
          </option>
        ))}
      </select>
    </div>
  );
}

export interface NumberFieldProps {
  id: string;
  label: string;
  value: number | '';
  /** The text typed; the caller reads the number it wants from it. */
  onChange: (typed: string) => void;
  min?: number;
  max?: number;
  placeholder?: string;
  required?: boolean;
  error?: string;
}

export function NumberField({
  id,
  label,
  value,
  onChange,
  min,
  max,
  placeholder,
  required,
  error,
}: NumberFieldProps) {
  return (
    <div>
      <FieldLabel htmlFor={id} label={label} required={required} />
      <input
        id={id}
        type="number"
        min={min}
        max={max}
        placeholder={placeholder}
        className={fieldClass(error)}
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? errorIdOf(id) : undefined}
        value={value}
        onChange={(e) => onChange(e.target.value)}
      />
      <FieldError message={error} id={errorIdOf(id)} />
    </div>
  );
}

export function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="space-y-3">
      <h3 className="text-sm font-semibold text-gray-900 dark:text-white">{title}</h3>
      {children}
    </section>
  );
}

export interface PhotoFieldProps {
  /** The preview, else the stored address. */
  shownPhoto: string;
  uploading: boolean;
  error?: string;
  onFileChosen: (file: File) => void;
  onRecrop: () => void;
}

export function PhotoField({ shownPhoto, uploading, error, onFileChosen, onRecrop }: PhotoFieldProps) {
  const inputRef = useRef<HTMLInputElement>(null);
  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    // Emptied so that the same file can be chosen again.
    event.target.value = '';
    if (file) onFileChosen(file);
  };
  return (
    <div className="flex flex-col items-center gap-2">
      <div className="relative">
        <div className="flex h-24 w-24 items-center justify-center overflow-hidden rounded-full border-2 border-gray-200 bg-gray-100 dark:border-gray-600 dark:bg-gray-700">
          {uploading ? (
            <LoaderCircle className="h-8 w-8 animate-spin text-blue-600" data-testid="photo-spinner" />
          ) : shownPhoto ? (
            <img src={shownPhoto} alt="Photo de l'enseignant" className="h-full w-full object-cover" />
          ) : (
            <User className="h-10 w-10 text-gray-400" aria-hidden="true" />
          )}
        </div>
        <button
          type="button"
          title="Télécharger une photo (PNG, JPG)"
          aria-label="Télécharger une photo (PNG, JPG)"
          disabled={uploading}
          onClick={() => inputRef.current?.click()}
          className="absolute right-0 bottom-0 rounded-full bg-blue-600 p-2 text-white shadow hover:bg-blue-700 disabled:opacity-50"
        >
          <Camera className="h-4 w-4" aria-hidden="true" />
        </button>
        {shownPhoto && (
          <button
            type="button"
            title="Recadrer la photo"
            aria-label="Recadrer la photo"
            disabled={uploading}
            onClick={onRecrop}
            className="absolute bottom-0 left-0 rounded-full bg-white p-2 text-gray-700 shadow hover:bg-gray-50 disabled:opacity-50"
          >
            <Crop className="h-4 w-4" aria-hidden="true" />
          </button>
        )}
        <input
          ref={inputRef}
          type="file"
          accept=".png,.jpg,.jpeg,image/png,image/jpeg"
          className="hidden"
          data-testid="photo-input"
          onChange={onChange}
        />
      </div>
      <p className="text-xs text-gray-500">PNG, JPG ou JPEG uniquement (max 5MB)</p>
      <FieldError message={error} />
    </div>
  );
}

export interface SubjectPickerProps {
  subjects: ReadonlyArray<{ id: string; name: string; code: string }>;
  ticked: readonly string[];
  onToggle: (id: string) => void;
}

export function SubjectPicker({ subjects, ticked, onToggle }: SubjectPickerProps) {
  const tickedSubjects = ticked
    .map((id) => subjects.find((s) => s.id === id))
    .filter((s): s is SubjectPickerProps['subjects'][number] => s !== undefined);
  return (
    <Section title="Matières enseignées">
      <div className="premium-scrollbar max-h-48 overflow-y-auto rounded-lg border border-gray-200 p-2 dark:border-gray-600">
        {subjects.length === 0 ? (
          <p className="p-2 text-sm text-gray-500">Aucune matière disponible</p>
        ) : (
          subjects.map((s) => (
            <label
              key={s.id}
              className="flex cursor-pointer items-center gap-2 rounded px-2 py-1 hover:bg-gray-50 dark:hover:bg-gray-700"
            >
              <input type="checkbox" checked={ticked.includes(s.id)} onChange={() => onToggle(s.id)} />
              <span className="text-sm text-gray-800 dark:text-gray-200">{s.name}</span>
              <span className="text-xs text-gray-400">{s.code}</span>
            </label>
          ))
        )}
      </div>
      {tickedSubjects.length > 0 && (
        <div className="flex flex-wrap gap-1">
          {tickedSubjects.map((s) => (
            <span
              key={s.id}
              className="inline-flex items-center gap-1 rounded-full bg-blue-100 px-2 py-0.5 text-xs text-blue-700"
            >
              {s.name}
              <button type="button" aria-label={`Retirer ${s.name}`} onClick={() => onToggle(s.id)}>
                ×
              </button>
            </span>
          ))}
        </div>
      )}
      <p className="text-xs text-gray-500">
        {ticked.length === 0
          ? 'Sélectionnez une ou plusieurs matières'
          : `${ticked.length} matière(s) sélectionnée(s)`}
      </p>
    </Section>
  );
}

export interface DocumentsPickerProps {
  documents: readonly PendingTeacherDocument[];
  onAdd: (files: File[], type: TeacherDocumentType) => void;
  onRemove: (id: string) => void;
  /** Files refused before sending (too large), named. */
  error?: string | null;
}

export function DocumentsPicker({ documents, onAdd, onRemove, error }: DocumentsPickerProps) {
  const [type, setType] = useState<TeacherDocumentType>('DIPLOME');
  const inputRef = useRef<HTMLInputElement>(null);
  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const files = Array.from(event.target.files ?? []);
    event.target.value = '';
    if (files.length > 0) onAdd(files, type);
  };
  return (
    <Section title="Documents (optionnel)">
      <p className="text-xs text-gray-500">
        Ajoutez les diplômes, attestations, certificats et autres documents de l&apos;enseignant.
      </p>
      <div className="flex gap-2">
        <select
          aria-label="Type de document"
          value={type}
          onChange={(e) => setType(e.target.value as TeacherDocumentType)}
          className={fieldClass()}
        >
          {UPLOADABLE_DOCUMENT_TYPES.map((t) => (
            <option key={t} value={t}>
              {TEACHER_DOCUMENT_TYPE_LABELS[t]}
            </option>
          ))}
        </select>
        <button
          type="button"
          onClick={() => inputRef.current?.click()}
          className="inline-flex shrink-0 items-center gap-1 rounded-lg bg-blue-600 px-3 py-2 text-sm text-white hover:bg-blue-700"
        >
          <Upload className="h-4 w-4" aria-hidden="true" />
          Ajouter
        </button>
        <input
          ref={inputRef}
          type="file"
          multiple
          accept=".pdf,.doc,.docx,.jpg,.jpeg,.png,.gif,.webp"
          className="hidden"
          data-testid="documents-input"
          onChange={onChange}
        />
      </div>
      {error && (
        <p role="alert" className="text-sm text-red-600">
          {error}
        </p>
      )}
      {documents.length === 0 ? (
        <div className="rounded-lg border-2 border-dashed border-gray-200 p-4 text-center text-sm text-gray-500 dark:border-gray-600">
          <p>Aucun document ajouté</p>
          <p className="text-xs">PDF, Word, Images • Max 10 MB par fichier</p>
        </div>
      ) : (
        <>
          <ul className="space-y-1">
            {documents.map((doc) => (
              <li
                key={doc.id}
                className="flex items-center gap-2 rounded-lg bg-gray-50 px-3 py-2 dark:bg-gray-700"
              >
                <span aria-hidden="true">{documentIcon(doc.name)}</span>
                <div className="min-w-0 flex-1">
                  <p className="truncate text-sm text-gray-800 dark:text-gray-200">{doc.name}</p>
                  <p className="text-xs text-gray-500">
                    {TEACHER_DOCUMENT_TYPE_LABELS[doc.type]} • {formatFileSize(doc.file.size)}
                  </p>
                </div>
                <button
                  type="button"
                  title="Supprimer"
                  aria-label="Supprimer"
                  onClick={() => onRemove(doc.id)}
                  className="rounded p-1 text-red-500 hover:bg-red-50"
                >
                  <Trash2 className="h-4 w-4" aria-hidden="true" />
                </button>
              </li>
            ))}
          </ul>
          <p className="text-xs text-gray-500">{documents.length} document(s) prêt(s) à être uploadé(s)</p>
        </>
      )}
    </Section>
  );
}

export function CloseButton({ onClick, disabled = false }: { onClick: () => void; disabled?: boolean }) {
  return (
    <button
      type="button"
      aria-label="Fermer"
      onClick={onClick}
      disabled={disabled}
      className="rounded-lg p-2 text-gray-500 hover:bg-gray-100 disabled:opacity-40"
    >
      <X className="h-5 w-5" aria-hidden="true" />
    </button>
  );
}
