import {
  Briefcase,
  CreditCard,
  Loader2,
  Mail,
  MapPin,
  Phone,
  Save,
  User,
  X,
  type LucideIcon,
} from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { closeDialog, Modal } from '../../../app/components/Modal';
import { formatClassDisplay } from '../../../app/domain/formatClassDisplay';
import { FormAlert } from '../../../app/pages/FormAlert';
import type { Parent, ParentChildLink } from '../types/parents';
import { relationshipLabel } from '../utils/parentDisplay';
import {
  PARENT_PROFESSIONS,
  parentFormValues,
  tabOfErrors,
  validateParentForm,
  type ParentFormErrors,
  type ParentFormTab,
  type ParentFormValues,
} from '../utils/parentForm';
import { moveAmongTabs } from '../../../app/components/tabList';

export interface ParentFormModalProps {
  isOpen: boolean;
  onClose: () => void;
  onSubmit: (values: ParentFormValues) => void;
  parent: Parent | null | undefined;
  isLoading?: boolean;
  /** The service's reason for refusing the last save, shown above the actions. */
  refusal?: string | null;
}

const TABS: { id: ParentFormTab; label: string; icon: LucideIcon }[] = [
  { id: 'info', label: 'Informations', icon: User },
  { id: 'contact', label: 'Contact', icon: Phone },
  { id: 'children', label: 'Enfants', icon: User },
];

const inputClass = (error?: string) =>
  `w-full rounded-lg border px-3 py-2 text-sm text-gray-900 focus:outline-none focus:ring-2 focus:ring-blue-500 dark:bg-gray-800 dark:text-white ${
    error ? 'border-red-500' : 'border-gray-300 dark:border-gray-600'
  }`;

function Field({
  id,
  label,
  required,
  icon: Icon,
  error,
  children,
}: {
  id: string;
  label: string;
  required?: boolean;
  icon?: LucideIcon;
  error?: string;
  children: ReactNode;
}) {
  return (
    <div>
      <label
        htmlFor={id}
        className="mb-1 flex items-center gap-1.5 text-sm font-medium text-gray-700 dark:text-gray-300"
      >
        {Icon && <Icon className="h-4 w-4 text-gray-400" />}
        {label}
        {required && <span className="text-red-500">*</span>}
      </label>
      {children}
      {error && (
        <p id={`${id}-error`} role="alert" className="mt-1 text-xs text-red-600">
          {error}
        </p>
      )}
    </div>
  );
}

interface FormState {
  values: ParentFormValues;
  links: ParentChildLink[];
  errors: ParentFormErrors;
  tab: ParentFormTab;
}

const freshState = (parent: Parent | null | undefined): FormState => ({
  values: parentFormValues(parent),
  links: parent?.children ? [...parent.children] : [],
  errors: {},
  tab: 'info',
});

/** Mounted only while open, so each opening starts from the parent's values. */
function ParentForm({
  onClose,
  onSubmit,
  parent,
  isLoading = false,
  refusal = null,
}: Omit<ParentFormModalProps, 'isOpen'>) {
  const [state, setState] = useState<FormState>(() => freshState(parent));
  // A different parent handed in while open restarts the form from its values.
  const [shownParent, setShownParent] = useState(parent);
  if (shownParent !== parent) {
    setShownParent(parent);
    setState(freshState(parent));
  }
  const { values, links, errors, tab } = state;

  const set = (field: keyof ParentFormValues) => (value: string) =>
    setState((s) => ({ ...s, values: { ...s.values, [field]: value } }));
  const text = (field: keyof ParentFormValues) => ({
    id: `parent-${field}`,
    value: values[field],
    onChange: (e: { target: { value: string } }) => set(field)(e.target.value),
    className: inputClass(errors[field]),
    'aria-invalid': errors[field] ? true : undefined,
    'aria-describedby': errors[field] ? `parent-${field}-error` : undefined,
  });

  const submit = () => {
    const found = validateParentForm(values);
    const failedTab = tabOfErrors(found);
    setState((s) => ({ ...s, errors: found, tab: failedTab ?? s.tab }));
    if (failedTab) return;
    onSubmit(values);
  };

  const professions: string[] = [...PARENT_PROFESSIONS];
  // A stored profession outside the list stays selectable, so it is sent back as it was.
  if (values.profession && !professions.includes(values.profession)) professions.unshift(values.profession);

  const dirty = JSON.stringify(values) !== JSON.stringify(parentFormValues(parent));
  const cancel = () => closeDialog(onClose, { busy: isLoading, dirty });

  return (
    <Modal
      isOpen
      onClose={onClose}
      busy={isLoading}
      dirty={dirty}
      labelledBy="parent-form-title"
      showCloseButton={false}
      noPadding
      panelClassName="flex w-[calc(100%-2rem)] max-w-2xl flex-col overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-gray-900"
    >
      <header className="flex items-center justify-between border-b border-gray-200 px-6 py-4 dark:border-gray-700">
        <h2 id="parent-form-title" className="text-lg font-semibold text-gray-900 dark:text-white">
          Modifier le parent
        </h2>
        <button
          type="button"
          aria-label="Fermer"
          onClick={cancel}
          disabled={isLoading}
          className="rounded-lg disabled:opacity-40 p-2 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-800"
        >
          <X className="h-5 w-5" />
        </button>
      </header>

      <nav
        role="tablist"
        onKeyDown={moveAmongTabs}
        className="flex gap-1 border-b border-gray-200 px-4 dark:border-gray-700"
      >
        {TABS.map(({ id, label, icon: Icon }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            onClick={() => setState((s) => ({ ...s, tab: id }))}
            className={`flex items-center gap-1.5 border-b-2 px-3 py-3 text-sm font-medium ${
              tab === id
                ? 'border-blue-600 text-blue-600'
                : 'border-transparent text-gray-500 hover:text-gray-700 dark:text-gray-400'
            }`}
          >
            <Icon className="h-4 w-4" />
            {label}
          </button>
        ))}
      </nav>

      <form
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
        className="flex min-h-0 flex-col"
      >
        <div className="premium-scrollbar max-h-[60vh] space-y-4 overflow-y-auto p-6">
          {tab === 'info' && (
            <>
              <div className="grid grid-cols-1 gap-4 md:grid-cols-3">
                <Field id="parent-lastName" label="Nom" required error={errors.lastName}>
                  <input type="text" placeholder="MUKENDI" {...text('lastName')} />
                </Field>
                <Field id="parent-postName" label="Post-nom" error={errors.postName}>
                  <input type="text" placeholder="KABONGO" {...text('postName')} />
                </Field>
                <Field id="parent-firstName" label="Prénom" required error={errors.firstName}>
                  <input type="text" placeholder="Jean" {...text('firstName')} />
                </Field>
              </div>
              <fieldset>
                <legend className="mb-1 text-sm font-medium text-gray-700 dark:text-gray-300">Genre</legend>
                <div className="flex gap-6 text-sm text-gray-700 dark:text-gray-200">
                  {[
                    ['M', 'Homme'],
                    ['F', 'Femme'],
                  ].map(([value, label]) => (
                    <label key={value} className="flex items-center gap-2">
                      <input
                        type="radio"
                        name="parent-gender"
                        value={value}
                        checked={values.gender === value}
                        onChange={() => set('gender')(value)}
                      />
                      {label}
                    </label>
                  ))}
                </div>
              </fieldset>
              <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
                <Field id="parent-profession" label="Profession" icon={Briefcase}>
                  <select {...text('profession')}>
                    <option value="">Sélectionner...</option>
                    {professions.map((p) => (
                      <option key={p} value={p}>
                        {p}
                      </option>
                    ))}
                  </select>
                </Field>
                <Field id="parent-employer" label="Employeur">
                  <input type="text" placeholder="Nom de l'entreprise" {...text('employer')} />
                </Field>
              </div>
              <Field id="parent-nationalId" label="N° Carte d'identité" icon={CreditCard}>
                <input type="text" placeholder="ABC123456789" {...text('nationalId')} />
              </Field>
            </>
          )}

          {tab === 'contact' && (
            <>
              <Field id="parent-phone" label="Téléphone" required icon={Phone} error={errors.phone}>
                <input type="tel" placeholder="+243 XX XXX XXXX" {...text('phone')} />
              </Field>
              <Field id="parent-email" label="Email" icon={Mail} error={errors.email}>
                <input type="email" placeholder="jean.mukendi@example.com" {...text('email')} />
              </Field>
              <Field id="parent-address" label="Adresse" icon={MapPin}>
                <input
                  type="text"
                  placeholder="12, Av. Kasa-Vubu, Q/Matonge, Kinshasa"
                  {...text('address')}
                />
              </Field>
            </>
          )}

          {tab === 'children' &&
            (links.length === 0 ? (
              <div className="flex flex-col items-center gap-1 py-8 text-center text-gray-500 dark:text-gray-400">
                <User className="h-10 w-10" />
                <p className="font-medium">Aucun enfant lié</p>
                <p className="text-sm">Les enfants sont liés lors de l'inscription de l'élève</p>
              </div>
            ) : (
              <ul className="space-y-2">
                {links.map((link) => (
                  <li
                    key={link.id}
                    className="flex items-center gap-3 rounded-lg border border-gray-200 p-3 dark:border-gray-700"
                  >
                    <User className="h-5 w-5 text-gray-400" />
                    <div className="min-w-0 flex-1">
                      <p className="font-medium text-gray-900 dark:text-white">
                        {link.student.lastName} {link.student.firstName}
                      </p>
                      {link.student.class && (
                        <p className="text-xs text-gray-500">{formatClassDisplay(link.student.class)}</p>
                      )}
                    </div>
                    <span className="rounded-full bg-gray-100 px-2 py-0.5 text-xs text-gray-600 dark:bg-gray-800 dark:text-gray-300">
                      {relationshipLabel(link.relationship)}
                    </span>
                  </li>
                ))}
              </ul>
            ))}
        </div>

        {refusal && (
          <div className="px-6 pb-4">
            <FormAlert text={refusal} />
          </div>
        )}

        <footer className="flex justify-end gap-3 border-t border-gray-200 px-6 py-4 dark:border-gray-700">
          <button
            type="button"
            onClick={cancel}
            disabled={isLoading}
            className="rounded-lg disabled:opacity-40 border border-gray-300 px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
          >
            Annuler
          </button>
          <button
            type="submit"
            disabled={isLoading}
            className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-60"
          >
            {isLoading ? (
              <>
                <Loader2 className="h-4 w-4 animate-spin" />
                Enregistrement...
              </>
            ) : (
              <>
                <Save className="h-4 w-4" />
                Modifier
              </>
            )}
          </button>
        </footer>
      </form>
    </Modal>
  );
}

export function ParentFormModal({ isOpen, ...props }: ParentFormModalProps) {
  if (!isOpen) return null;
  return <ParentForm {...props} />;
}
