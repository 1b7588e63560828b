import { z } from 'zod';
import { currentDraftOwner, DRAFT_OWNER_FIELD, ownerInDraft } from '../../app/session/accountDrafts';

// Everything the enrolment wizard holds, checks and saves, apart from its screens.
// The pending-enrolment validation and the student edit dialog share the payment
// tables and the edit rule sets from here.

export type EnrollmentGender = 'M' | 'F';

export interface NewParentFormData {
  lastName: string;
  firstName: string;
  postName: string;
  gender: string;
  birthDate: string;
  phone: string;
  email: string;
  profession: string;
  nationalId: string;
  nationalIdType: string;
  streetNumber: string;
  streetName: string;
  neighborhood: string;
  commune: string;
  city: string;
}

export interface EnrollmentFormData {
  photoUrl: string | null;
  lastName: string;
  postName: string;
  firstName: string;
  gender: EnrollmentGender;
  birthDate: string;
  birthPlace: string;
  birthProvince: string;
  nationality: string;
  streetNumber: string;
  streetName: string;
  neighborhood: string;
  commune: string;
  city: string;
  cycle: string;
  niveau: string;
  division: string;
  filiere: string;
  classId: string;
  entryMotif: string;
  previousSchool: string;
  previousResult: string;
  previousClass: string;
  academicYear: string;
  parentId: string | null;
  parentRelationship: string;
  createNewParent: boolean;
  parentSameAddress: boolean;
  newParent: NewParentFormData;
  paymentReceived: boolean;
  paymentMode: string;
  paymentAmount: number;
  paymentReference: string;
}

export type EnrollmentFormField = keyof EnrollmentFormData;
export type NewParentField = keyof NewParentFormData;

export const INITIAL_NEW_PARENT: NewParentFormData = Object.freeze({
  lastName: '',
  firstName: '',
  postName: '',
  gender: 'M',
  birthDate: '',
  phone: '',
  email: '',
  profession: '',
  nationalId: '',
  nationalIdType: 'CARTE_ELECTEUR',
  streetNumber: '',
  streetName: '',
  neighborhood: '',
  commune: '',
  city: '',
}) as NewParentFormData;

export const INITIAL_ENROLLMENT_FORM: EnrollmentFormData = Object.freeze({
  photoUrl: null,
  lastName: '',
  postName: '',
  firstName: '',
  gender: 'M',
  birthDate: '',
  birthPlace: '',
  birthProvince: '',
  nationality: 'Congolaise',
  streetNumber: '',
  streetName: '',
  neighborhood: '',
  commune: '',
  city: '',
  cycle: '',
  niveau: '',
  division: '',
  filiere: '',
  classId: '',
  entryMotif: 'NOUVEAU',
  previousSchool: '',
  previousResult: '',
  previousClass: '',
  academicYear: '',
  parentId: null,
  parentRelationship: 'PERE',
  createNewParent: false,
  parentSameAddress: true,
  newParent: INITIAL_NEW_PARENT,
  paymentReceived: true,
  paymentMode: 'CASH',
  paymentAmount: 0,
  paymentReference: '',
}) as EnrollmentFormData;

export const DEFAULT_NATIONALITY = 'Congolaise';

export interface EnrollmentOption<V extends string = string> {
  value: V;
  label: string;
}

export const ENROLLMENT_GENDERS: readonly EnrollmentOption<EnrollmentGender>[] = [
  { value: 'M', label: 'M' },
  { value: 'F', label: 'F' },
];

/** How the confirmation step writes a gender. */
export const ENROLLMENT_GENDER_LABELS: Record<EnrollmentGender, string> = {
  M: 'Masculin',
  F: 'Féminin',
};

export const ENTRY_MOTIVE_VALUES = ['NOUVEAU', 'TRANSFERT', 'REDOUBLANT', 'REINTEGRATION'] as const;
export type EntryMotive = (typeof ENTRY_MOTIVE_VALUES)[number];

/** Entry motives as the schooling step offers them. */
export const ENTRY_MOTIVES: readonly EnrollmentOption<EntryMotive>[] = [
  { value: 'NOUVEAU', label: 'Nouvelle inscription' },
  { value: 'TRANSFERT', label: "Transfert d'une autre école" },
  { value: 'REDOUBLANT', label: 'Redoublant' },
  { value: 'REINTEGRATION', label: 'Réintégration' },
];

/** Entry motives as the confirmation step writes them (shorter transfer label). */
export const ENTRY_MOTIVE_RECAP_LABELS: Record<EntryMotive, string> = {
  NOUVEAU: 'Nouvelle inscription',
  TRANSFERT: 'Transfert',
  REDOUBLANT: 'Redoublant',
  REINTEGRATION: 'Réintégration',
};

export const ENROLLMENT_RELATIONSHIP_OPTIONS: readonly EnrollmentOption[] = [
  { value: 'PERE', label: 'Père' },
  { value: 'MERE', label: 'Mère' },
  { value: 'TUTEUR', label: 'Tuteur' },
  { value: 'TUTRICE', label: 'Tutrice' },
  { value: 'AUTRE', label: 'Autre' },
];

export const NATIONAL_ID_TYPES: readonly EnrollmentOption[] = [
  { value: 'CARTE_ELECTEUR', label: "Carte d'électeur" },
  { value: 'PASSEPORT', label: 'Passeport' },
  { value: 'AUTRE', label: 'Autre' },
];

export const ENROLLMENT_PAYMENT_MODES = ['CASH', 'MOBILE_MONEY', 'BANK_TRANSFER'] as const;
export type EnrollmentPaymentMode = (typeof ENROLLMENT_PAYMENT_MODES)[number];

export const ENROLLMENT_PAYMENT_MODE_LABELS: Record<EnrollmentPaymentMode, string> = {
  CASH: 'Espèces',
  MOBILE_MONEY: 'Mobile Money',
  BANK_TRANSFER: 'Virement bancaire',
};

export const ENROLLMENT_PAYMENT_MODE_OPTIONS: readonly EnrollmentOption<EnrollmentPaymentMode>[] =
  ENROLLMENT_PAYMENT_MODES.map((value) => ({ value, label: ENROLLMENT_PAYMENT_MODE_LABELS[value] }));

export const PAYMENT_REFERENCE_PLACEHOLDERS: Record<EnrollmentPaymentMode, string> = {
  CASH: 'N° du reçu',
  MOBILE_MONEY: 'N° de transaction (ex: MPSA-...)',
  BANK_TRANSFER: 'Référence bancaire',
};

/** Placeholder of the reference field for a mode, with a fallback for unknown modes. */
export function paymentReferencePlaceholder(mode: string): string {
  return (PAYMENT_REFERENCE_PLACEHOLDERS as Record<string, string>)[mode] ?? 'Référence de paiement';
}

export interface AgeWindow {
  min: number;
  max: number;
}

export const CYCLE_AGE_WINDOWS: Record<string, AgeWindow> = {
  MATERNELLE: { min: 3, max: 8 },
  PRIMAIRE: { min: 6, max: 10 },
  CTEB: { min: 12, max: 17 },
  HUMANITES: { min: 14, max: 21 },
};

export const PERSON_NAME_PATTERN = /^[a-zA-ZÀ-ÿ\s'-]+$/;

// ---------------------------------------------------------------------------
// Rule sets

const nameField = (subject: string) =>
  z
    .string()
    .min(2, `${subject} doit contenir au moins 2 caractères`)
    .max(50, `${subject} ne peut pas dépasser 50 caractères`)
    .regex(PERSON_NAME_PATTERN, `${subject} contient des caractères invalides`);

/** Limited text that may also be empty, null or absent. */
const optionalText = (max: number, message: string) => z.string().max(max, message).nullish();

/** A "yyyy-MM-dd" text is midnight UTC of that day, so today itself passes. */
function isPastDate(value: string): boolean {
  const time = new Date(value).getTime();
  return !Number.isNaN(time) && time < Date.now();
}

export const identityStepSchema = z.object({
  lastName: nameField('Le nom'),
  firstName: nameField('Le prénom'),
  postName: z
    .string()
    .max(50, 'Le post-nom ne peut pas dépasser 50 caractères')
    .refine((v) => v === '' || PERSON_NAME_PATTERN.test(v), 'Le post-nom contient des caractères invalides')
    .nullish(),
  gender: z.enum(['M', 'F'], 'Le genre est requis'),
  birthDate: z
    .string('La date de naissance est requise')
    .min(1, 'La date de naissance est requise')
    .refine(isPastDate, 'Date de naissance invalide'),
  birthPlace: optionalText(100, 'Le lieu de naissance ne peut pas dépasser 100 caractères'),
  birthProvince: z.string().nullish(),
  nationality: z.string().nullish(),
  address: optionalText(200, "L'adresse ne peut pas dépasser 200 caractères"),
});

const previousSchoolingShape = {
  previousSchool: optionalText(200, "Le nom de l'école précédente ne peut pas dépasser 200 caractères"),
  previousResult: optionalText(50, 'Le résultat ne peut pas dépasser 50 caractères'),
  previousClass: optionalText(100, 'Le nom de la classe ne peut pas dépasser 100 caractères'),
};

export const schoolingStepSchema = z.object({
  classId: z.string('La classe est requise').min(1, 'La classe est requise'),
  entryMotif: z.enum(ENTRY_MOTIVE_VALUES, "Le motif d'entrée est requis"),
  ...previousSchoolingShape,
});

const paymentReceivedSchema = z.object({
  paymentReceived: z.literal(true),
  enrollmentFee: z.number('Le montant est requis').min(0, 'Le montant doit être positif'),
  paymentMode: z.enum(ENROLLMENT_PAYMENT_MODES, 'Le mode de paiement est requis'),
  paymentReference: z
    .string('La référence de paiement est requise')
    .min(1, 'La référence de paiement est requise')
    .max(100, 'La référence ne peut pas dépasser 100 caractères'),
});

const paymentDeferredSchema = z.object({
  paymentReceived: z.literal(false),
  enrollmentFee: z.unknown().optional(),
  paymentMode: z.unknown().optional(),
  paymentReference: z.unknown().optional(),
});

export const paymentStepSchema = z.discriminatedUnion('paymentReceived', [
  paymentReceivedSchema,
  paymentDeferredSchema,
]);

export const addressSchema = z.object({
  address: optionalText(200, "L'adresse ne peut pas dépasser 200 caractères"),
  commune: optionalText(100, 'La commune ne peut pas dépasser 100 caractères'),
  city: optionalText(100, 'La ville ne peut pas dépasser 100 caractères'),
  province: optionalText(100, 'La province ne peut pas dépasser 100 caractères'),
});

export const schoolingEditSchema = z.object({
  classId: z.string().nullish(),
  entryMotif: z.string().nullish(),
  ...previousSchoolingShape,
});

export const BLOOD_GROUP_PATTERN = /^(A|B|AB|O)[+-]$/;

export const medicalSchema = z.object({
  bloodGroup: z
    .string()
    .refine((v) => v === '' || BLOOD_GROUP_PATTERN.test(v), 'Groupe sanguin invalide (ex: A+, O-)')
    .nullish(),
  allergies: optionalText(500, 'Les allergies ne peuvent pas dépasser 500 caractères'),
  medicalConditions: optionalText(500, 'Les conditions médicales ne peuvent pas dépasser 500 caractères'),
  emergencyContact: optionalText(200, "Le contact d'urgence ne peut pas dépasser 200 caractères"),
});

export const notesSchema = z.object({
  notes: optionalText(1000, 'Les notes ne peuvent pas dépasser 1000 caractères'),
});

// A later set's rule wins for a shared field; unknown keys are stripped on parse.
export const studentEditSchema = identityStepSchema
  .extend(addressSchema.shape)
  .extend(schoolingEditSchema.shape)
  .extend(medicalSchema.shape)
  .extend(notesSchema.shape);

export type StudentEditValues = z.infer<typeof studentEditSchema>;

export type StepErrors = Record<string, string>;

/** First message per field path (joined with "."), in the order the issues came. */
export function firstMessagesByField(issues: readonly z.core.$ZodIssue[]): StepErrors {
  const errors: StepErrors = {};
  for (const issue of issues) {
    const key = issue.path.map(String).join('.');
    if (!(key in errors)) errors[key] = issue.message;
  }
  return errors;
}

function schemaErrors(schema: z.ZodType, value: unknown): StepErrors {
  const result = schema.safeParse(value);
  return result.success ? {} : firstMessagesByField(result.error.issues);
}

/** Field key to French message for one wizard step; empty when the step passes. */
export function validateEnrollmentStep(step: number, form: EnrollmentFormData): StepErrors {
  switch (step) {
    case 1:
      return schemaErrors(identityStepSchema, {
        lastName: form.lastName,
        firstName: form.firstName,
        postName: form.postName,
        gender: form.gender,
        birthDate: form.birthDate,
        birthPlace: form.birthPlace,
        birthProvince: form.birthProvince,
        nationality: form.nationality,
      });
    case 2: {
      const errors = schemaErrors(schoolingStepSchema, {
        classId: form.classId,
        entryMotif: form.entryMotif,
        previousSchool: form.previousSchool,
        previousResult: form.previousResult,
        previousClass: form.previousClass,
      });
      if (!form.cycle) errors.cycle = 'Cycle requis';
      if (!form.niveau) errors.niveau = 'Niveau requis';
      if (!(form.division ?? '').trim()) errors.division = 'Division requise (ex: A, B, C)';
      if (form.cycle === 'HUMANITES' && !form.filiere) {
        errors.filiere = 'Section/Orientation requise pour le cycle terminal';
      }
      return errors;
    }
    case 3: {
      const errors: StepErrors = {};
      if (form.createNewParent) {
        if (!(form.newParent.lastName ?? '').trim()) errors['newParent.lastName'] = 'Nom du parent requis';
        if (!(form.newParent.phone ?? '').trim()) errors['newParent.phone'] = 'Téléphone du parent requis';
      } else if (!form.parentId) {
        errors.parentId = 'Sélectionnez ou créez un parent';
      }
      return errors;
    }
    case 4:
      return schemaErrors(paymentStepSchema, {
        paymentReceived: form.paymentReceived,
        enrollmentFee: form.paymentAmount,
        paymentMode: form.paymentMode,
        paymentReference: form.paymentReference,
      });
    default:
      return {};
  }
}

/** Whole years between a yyyy-MM-dd birth date and today (local calendar). */
function ageOn(birthDate: string, today: Date): number | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(birthDate);
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  let age = today.getFullYear() - year;
  const todayMonth = today.getMonth() + 1;
  if (todayMonth < month || (todayMonth === month && today.getDate() < day)) age -= 1;
  return age;
}

/** A warning when the pupil's age falls outside the cycle's window; never blocks a step. */
export function computeAgeWarning(
  birthDate: string | null | undefined,
  cycle: string | null | undefined,
  today: Date = new Date(),
): string | null {
  if (!birthDate || !cycle) return null;
  const window = CYCLE_AGE_WINDOWS[cycle];
  if (!window) return null;
  const age = ageOn(birthDate, today);
  if (age === null) return null;
  if (age < window.min) {
    return `L'élève a ${age} ans. L'âge minimum pour ce cycle est ${window.min} ans.`;
  }
  if (age > window.max) {
    return `L'élève a ${age} ans. L'âge maximum toléré pour ce cycle est ${window.max} ans (tolérance redoublants incluse).`;
  }
  return null;
}

// ---------------------------------------------------------------------------
// Reducer

export type EnrollmentFormAction =
  | { type: 'SET_FIELD'; field: string; value: unknown }
  | { type: 'SET_NEW_PARENT_FIELD'; field: string; value: unknown }
  | { type: 'SET_ACADEMIC_YEAR'; value: string }
  | { type: 'RESET' };

export function enrollmentFormReducer(
  form: EnrollmentFormData,
  action: EnrollmentFormAction,
): EnrollmentFormData {
  switch (action?.type) {
    case 'SET_FIELD':
      return { ...form, [action.field]: action.value } as EnrollmentFormData;
    case 'SET_NEW_PARENT_FIELD':
      return { ...form, newParent: { ...form.newParent, [action.field]: action.value } };
    case 'SET_ACADEMIC_YEAR':
      return { ...form, academicYear: action.value };
    case 'RESET':
      return INITIAL_ENROLLMENT_FORM;
    default:
      return form;
  }
}

// ---------------------------------------------------------------------------
// Draft kept in browser storage

export const ENROLLMENT_DRAFT_KEY = 'enrollment_draft';

export interface RestoredEnrollmentDraft {
  /** The actions that put the saved fields back, in the saved order. */
  actions: EnrollmentFormAction[];
  /** The saved step, or null when it is not a step of the wizard. */
  step: number | null;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The JSON text stored under the draft key: the form, the current step and the account it is for. */
export function serializeEnrollmentDraft(form: EnrollmentFormData, step: number): string {
  return JSON.stringify({ ...form, _step: step, [DRAFT_OWNER_FIELD]: currentDraftOwner() });
}

/**
 * Reads a stored draft text into reducer actions. Text that is not a JSON
 * object gives null. A `newParent` that is not an object is skipped: putting it
 * in place would break every later read of the parent's fields.
 */
export function parseEnrollmentDraft(text: string | null | undefined): RestoredEnrollmentDraft | null {
  if (!text) return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isPlainObject(parsed)) return null;
  const actions: EnrollmentFormAction[] = [];
  for (const [key, value] of Object.entries(parsed)) {
    if (key === '_step' || key === DRAFT_OWNER_FIELD) continue;
    if (key === 'newParent') {
      if (isPlainObject(value)) {
        for (const [field, fieldValue] of Object.entries(value)) {
          actions.push({ type: 'SET_NEW_PARENT_FIELD', field, value: fieldValue });
        }
      }
      continue;
    }
    actions.push({ type: 'SET_FIELD', field: key, value });
  }
  const rawStep = parsed._step;
  const step =
    typeof rawStep === 'number' && Number.isInteger(rawStep) && rawStep >= 1 && rawStep <= 5 ? rawStep : null;
  return { actions, step };
}

/** Applies restore actions to a form. */
export function applyEnrollmentDraft(
  form: EnrollmentFormData,
  draft: RestoredEnrollmentDraft,
): EnrollmentFormData {
  return draft.actions.reduce(enrollmentFormReducer, form);
}

/** The stored draft when it belongs to the account signed in now; another account's stays unseen. */
export function readEnrollmentDraft(): string | null {
  try {
    const text = window.localStorage.getItem(ENROLLMENT_DRAFT_KEY);
    return text !== null && ownerInDraft(text) === currentDraftOwner() ? text : null;
  } catch {
    return null;
  }
}

export function writeEnrollmentDraft(form: EnrollmentFormData, step: number): void {
  try {
    // A save that lands after the session closed must not overwrite the account's draft.
    const owner = currentDraftOwner();
    if (owner === null && ownerInDraft(window.localStorage.getItem(ENROLLMENT_DRAFT_KEY)) !== null) return;
    window.localStorage.setItem(ENROLLMENT_DRAFT_KEY, serializeEnrollmentDraft(form, step));
  } catch {
    // A full or blocked storage only costs the draft.
  }
}

export function removeEnrollmentDraft(): void {
  try {
    window.localStorage.removeItem(ENROLLMENT_DRAFT_KEY);
  } catch {
    // Nothing to undo.
  }
}
