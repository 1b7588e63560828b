import { Info, KeyRound } from 'lucide-react';
import { useRef, useState, type FormEvent } from 'react';
import { DateInput } from '../../app/components/DateInput';
import { ImageCropperModal } from '../../app/components/ImageCropperModal';
import { PROVINCES } from '../../app/domain/student.types';
import { closeDialog, Modal } from '../../app/components/Modal';
import { AUTHENTICATION_REQUIRED } from '../../app/files/authenticatedFetch';
import { SERVICE_UNREACHABLE } from '../../app/requests/outcome';
import {
  blobToDataUrl,
  imageAsDataUrl,
  readUploadAnswer,
  teacherDocumentUpload,
  teacherPhotoUpload,
  uploadFile,
} from '../../app/files/fileTransfer';
import type { TeacherDocumentType as UploadDocumentType } from '../../app/graphql/operations/sharedTypes';
import {
  CONTRACT_TYPE_LABELS,
  CONTRACT_TYPES,
  SALARY_PAYMENT_MODE_LABELS,
  SALARY_PAYMENT_MODES,
  TEACHER_CATEGORIES,
  TEACHER_CATEGORY_LABELS,
  type ContractType,
  type SalaryPaymentMode,
  type TeacherCategory,
  type TeacherDocumentType,
  type TeacherRecord,
} from '../model/teacher';
import {
  buildTeacherFormData,
  checkPhotoFile,
  initialTeacherFormValues,
  initialTickedSubjectIds,
  MIN_TEACHER_AGE,
  pendingDocumentId,
  photoUploadErrorText,
  readWholeNumber,
  toWordCapitals,
  addressRequiredFor,
  validateTeacherForm,
  type PendingTeacherDocument,
  type TeacherFormData,
  type TeacherFormErrors,
  type TeacherFormStep,
  type TeacherFormValues,
  type UploadedTeacherDocument,
} from '../model/teacherForm';
import {
  CloseButton,
  DocumentsPicker,
  FieldError,
  errorIdOf,
  FieldLabel,
  fieldClass,
  PhotoField,
  Section,
  SubjectPicker,
  TextField,
} from './form/teacherFormParts';

export interface TeacherFormModalProps {
  isOpen: boolean;
  onClose: () => void;
  /**
   * Saves; answers null once saved, else the refusal's reason (the form stays open with it).
   * `notUploaded`: documents the upload refused, for the page to name beside the saved teacher.
   */
  onSubmit: (data: TeacherFormData, notUploaded: RefusedDocument[]) => Promise<string | null>;
  teacher?: TeacherRecord | null;
  subjects: ReadonlyArray<{ id: string; name: string; code: string }>;
  schoolId: string;
}

const STEP_NAMES: Record<TeacherFormStep, string> = {
  personal: 'Informations personnelles',
  professional: 'Contrat & Spécialité',
};

const SUBMIT_ERROR = 'Une erreur est survenue lors de la sauvegarde';

/** Without fetch: the page's policy admits no data: connections. */
export function dataUrlToBlob(dataUrl: string): Blob {
  const [head, body = ''] = dataUrl.split(',', 2);
  const type = /^data:([^;,]+)/.exec(head)?.[1] ?? 'application/octet-stream';
  if (!head.includes(';base64')) return new Blob([decodeURIComponent(body)], { type });
  const binary = atob(body);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return new Blob([bytes], { type });
}

function readFileAsDataUrl(file: File): Promise<string> {
  return blobToDataUrl(file);
}

export interface RefusedDocument {
  name: string;
  reason?: string | null;
}

/** A document file the form takes at most (the service's upload limit). */
export const MAX_DOCUMENT_BYTES = 10 * 1024 * 1024;
export const DOCUMENT_TOO_LARGE = 'Fichier trop volumineux (10 Mo au plus)';

/**
 * Uploads one document after another; an authentication failure stops the rest. Every
 * document not stored is named in `refused`, with the upload's reason when it gave one.
 */
export async function uploadPendingDocuments(
  documents: readonly PendingTeacherDocument[],
  onProgress: (text: string) => void,
): Promise<{ uploaded: UploadedTeacherDocument[]; refused: RefusedDocument[] }> {
  const uploaded: UploadedTeacherDocument[] = [];
  const refused: RefusedDocument[] = [];
  for (let i = 0; i < documents.length; i += 1) {
    const doc = documents[i];
    onProgress(`Upload ${i + 1}/${documents.length}: ${doc.file.name}`);
    try {
      const response = await uploadFile(teacherDocumentUpload(doc.file, doc.type as UploadDocumentType));
      const answer = await readUploadAnswer(response);
      if (answer.ok && answer.url) {
        uploaded.push({
          url: answer.url,
          type: doc.type,
          name: doc.name,
          fileSize: doc.file.size,
          mimeType: doc.file.type,
        });
      } else {
        refused.push({ name: doc.name, reason: answer.message ?? `Erreur HTTP ${answer.status}` });
      }
    } catch (error) {
      if (error instanceof Error && error.message === AUTHENTICATION_REQUIRED) {
        refused.push(...documents.slice(i).map((d) => ({ name: d.name, reason: 'Session expirée' })));
        break;
      }
      refused.push({ name: doc.name, reason: SERVICE_UNREACHABLE });
    }
  }
  return { uploaded, refused };
}

export function TeacherFormModal({
  isOpen,
  onClose,
  onSubmit,
  teacher,
  subjects,
  schoolId,
}: TeacherFormModalProps) {
  const editing = !!teacher;
  const [values, setValues] = useState<TeacherFormValues>(() =>
    initialTeacherFormValues(teacher ?? undefined),
  );
  const [step, setStep] = useState<TeacherFormStep>('personal');
  const [ticked, setTicked] = useState<string[]>(() =>
    initialTickedSubjectIds(teacher ?? undefined, subjects),
  );
  const [pending, setPending] = useState<PendingTeacherDocument[]>([]);
  const [preview, setPreview] = useState<string>(teacher?.photoUrl || '');
  const [cropSource, setCropSource] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  // Counts the closings, so a save still uploading knows it was given up.
  const closings = useRef(0);
  const [photoUploading, setPhotoUploading] = useState(false);
  const [documentsUploading, setDocumentsUploading] = useState(false);
  const [progress, setProgress] = useState('');
  const [errors, setErrors] = useState<TeacherFormErrors>({});
  const [documentsError, setDocumentsError] = useState<string | null>(null);

  // Opening, or a new teacher or school, starts the dialog afresh; the ticks
  // come from the subjects of that moment.
  const [openedFor, setOpenedFor] = useState({ isOpen, teacher, schoolId });
  if (openedFor.isOpen !== isOpen || openedFor.teacher !== teacher || openedFor.schoolId !== schoolId) {
    setOpenedFor({ isOpen, teacher, schoolId });
    if (isOpen) {
      setValues(initialTeacherFormValues(teacher ?? undefined));
      setTicked(initialTickedSubjectIds(teacher ?? undefined, subjects));
      setPreview(teacher?.photoUrl || '');
      setPending([]);
      setErrors({});
      setDocumentsError(null);
      setStep('personal');
    }
  }

  if (!isOpen) return null;

  const set = <K extends keyof TeacherFormValues>(key: K, value: TeacherFormValues[K]) =>
    setValues((v) => ({ ...v, [key]: value }));
  const setError = (key: keyof TeacherFormErrors, message: string | undefined) =>
    setErrors((e) => ({ ...e, [key]: message }));

  const currentYear = new Date().getFullYear();
  const isCdi = values.contractType === 'CDI';

  const onPhotoChosen = async (file: File) => {
    const problem = checkPhotoFile(file);
    if (problem) {
      setError('photo', problem);
      return;
    }
    try {
      setCropSource(await readFileAsDataUrl(file));
    } catch {
      setError('photo', "Erreur lors de la lecture de l'image");
    }
  };

  const onCropped = async (dataUrl: string) => {
    setCropSource(null);
    setPreview(dataUrl);
    setError('photo', undefined);
    setPhotoUploading(true);
    try {
      const response = await uploadFile(teacherPhotoUpload(dataUrlToBlob(dataUrl)));
      const answer = await readUploadAnswer(response);
      if (!answer.ok) throw new Error(answer.message ?? "Erreur lors de l'upload");
      if (answer.url) {
        const url = answer.url;
        setValues((v) => ({ ...v, photoUrl: url }));
        setPreview('');
      }
    } catch (error) {
      setError('photo', photoUploadErrorText(error));
    } finally {
      setPhotoUploading(false);
    }
  };

  const close = () => {
    closings.current += 1;
    onClose();
  };

  const onRecrop = async () => {
    const current = preview || values.photoUrl;
    if (!current.startsWith('http')) {
      setCropSource(current);
      return;
    }
    setPhotoUploading(true);
    try {
      setCropSource(await imageAsDataUrl(current));
    } catch {
      setError('photo', "Impossible de charger l'image pour le recadrage");
    } finally {
      setPhotoUploading(false);
    }
  };

  const goNext = () => {
    const found = validateTeacherForm(values, 'personal', Date.now(), addressRequiredFor(teacher));
    setErrors(found);
    if (Object.keys(found).length === 0) setStep('professional');
  };

  const submit = async () => {
    const found = validateTeacherForm(values, 'all', Date.now(), addressRequiredFor(teacher));
    setErrors(found);
    if (Object.keys(found).length > 0) return;
    const attempt = closings.current;
    setSaving(true);
    try {
      let uploaded: UploadedTeacherDocument[] = [];
      let notUploaded: RefusedDocument[] = [];
      if (pending.length > 0) {
        setDocumentsUploading(true);
        try {
          ({ uploaded, refused: notUploaded } = await uploadPendingDocuments(pending, setProgress));
        } finally {
          setDocumentsUploading(false);
          setProgress('');
        }
      }
      // Closed while the documents were uploading: the user gave the save up.
      if (closings.current !== attempt) return;
      const data = buildTeacherFormData(values, {
        tickedIds: ticked,
        subjects: subjects,
        schoolId,
        uploadedDocuments: uploaded,
      });
      let reason: string | null;
      try {
        reason = await onSubmit(data, notUploaded);
      } catch {
        reason = SUBMIT_ERROR;
      }
      if (reason) {
        setErrors({ submit: reason });
        return;
      }
      onClose();
    } finally {
      setSaving(false);
    }
  };

  const onFormSubmit = (event: FormEvent) => {
    event.preventDefault();
    if (step === 'professional' && !saving && !documentsUploading && !photoUploading) void submit();
  };

  const toggleSubject = (id: string) =>
    setTicked((list) => (list.includes(id) ? list.filter((x) => x !== id) : [...list, id]));
  // Too large a file is refused here, before anything is sent; the others are kept.
  const addDocuments = (files: File[], type: TeacherDocumentType) => {
    const tooLarge = files.filter((file) => file.size > MAX_DOCUMENT_BYTES);
    setDocumentsError(
      tooLarge.length > 0 ? `${DOCUMENT_TOO_LARGE} : ${tooLarge.map((f) => f.name).join(', ')}` : null,
    );
    setPending((list) => [
      ...list,
      ...files
        .filter((file) => file.size <= MAX_DOCUMENT_BYTES)
        .map((file) => ({ id: pendingDocumentId(), file, type, name: file.name })),
    ]);
  };

  const stepNumber = step === 'personal' ? 1 : 2;
  // A save waits for the photo: it would otherwise go without the photo's stored address.
  const submitText = photoUploading
    ? 'Upload de la photo...'
    : documentsUploading
      ? progress || 'Upload des documents...'
      : saving
        ? 'Enregistrement...'
        : editing
          ? 'Mettre à jour'
          : "Créer l'enseignant";

  // Typed or chosen input: anything that differs from what the dialog opened with.
  const dirty =
    JSON.stringify(values) !== JSON.stringify(initialTeacherFormValues(teacher ?? undefined)) ||
    JSON.stringify(ticked) !== JSON.stringify(initialTickedSubjectIds(teacher ?? undefined, subjects)) ||
    pending.length > 0;
  const busy = saving || documentsUploading || photoUploading;
  const cancel = () => closeDialog(close, { busy, dirty });

  return (
    <Modal
      isOpen
      onClose={close}
      busy={busy}
      dirty={dirty}
      labelledBy="teacher-form-title"
      showCloseButton={false}
      noPadding
      panelClassName="flex w-[calc(100%-2rem)] max-w-3xl flex-col rounded-2xl bg-white shadow-2xl dark:bg-gray-800"
    >
      <header className="flex items-center justify-between border-b border-gray-200 px-6 py-4 dark:border-gray-700">
        <h2 id="teacher-form-title" className="text-lg font-semibold text-gray-900 dark:text-white">
          {editing ? "Modifier l'enseignant" : 'Nouvel enseignant'}
        </h2>
        <CloseButton onClick={cancel} disabled={busy} />
      </header>

      <div className="border-b border-gray-200 px-6 py-3 dark:border-gray-700">
        <p className="text-sm text-gray-600 dark:text-gray-300">
          Étape {stepNumber} sur 2 · <span className="font-medium">{STEP_NAMES[step]}</span>
        </p>
        <div className="mt-2 h-1.5 rounded-full bg-gray-200">
          <div
            className="h-1.5 rounded-full bg-blue-600 transition-all"
            style={{ width: stepNumber === 1 ? '50%' : '100%' }}
            data-testid="step-progress"
          />
        </div>
        <div className="mt-2 flex gap-2">
          {(['personal', 'professional'] as const).map((s) => (
            <button
              key={s}
              type="button"
              disabled={saving}
              onClick={() => setStep(s)}
              aria-current={step === s ? 'step' : undefined}
              className={`rounded-lg px-3 py-1 text-xs font-medium ${
                step === s ? 'bg-blue-100 text-blue-700' : 'text-gray-600 hover:bg-gray-100'
              }`}
            >
              {STEP_NAMES[s]}
            </button>
          ))}
        </div>
      </div>

      <form onSubmit={onFormSubmit} noValidate className="flex min-h-0 flex-col">
        <div className="premium-scrollbar max-h-[60vh] space-y-4 overflow-y-auto px-6 py-4">
          {step === 'personal' ? (
            <>
              <PhotoField
                shownPhoto={preview || values.photoUrl}
                uploading={photoUploading}
                error={errors.photo}
                onFileChosen={(f) => void onPhotoChosen(f)}
                onRecrop={() => void onRecrop()}
              />
              <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
                <TextField
                  id="tf-lastName"
                  label="Nom"
                  required
                  placeholder="Nom de famille"
                  value={values.lastName}
                  onChange={(v) => set('lastName', v)}
                  error={errors.lastName}
                />
                <TextField
                  id="tf-postName"
                  label="Post-nom"
                  placeholder="Post-nom"
                  value={values.postName}
                  onChange={(v) => set('postName', v)}
                />
                <TextField
                  id="tf-firstName"
                  label="Prénom"
                  required
                  placeholder="Prénom"
                  value={values.firstName}
                  onChange={(v) => set('firstName', v)}
                  error={errors.firstName}
                />
              </div>
              <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
                <fieldset>
                  <legend className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300">
                    Sexe<span className="text-red-500"> *</span>
                  </legend>
                  <div className="flex gap-4 py-2">
                    {(
                      [
                        ['M', 'Masculin'],
                        ['F', 'Féminin'],
                      ] as const
                    ).map(([value, label]) => (
                      <label key={value} className="flex items-center gap-1 text-sm">
                        <input
                          type="radio"
                          name="gender"
                          value={value}
                          checked={values.gender === value}
                          onChange={() => set('gender', value)}
                        />
                        {label}
                      </label>
                    ))}
                  </div>
                </fieldset>
                <div>
                  <DateInput
                    label="Date de naissance"
                    placeholder="jj/mm/aaaa"
                    value={values.birthDate}
                    onChange={(v) => set('birthDate', v)}
                    error={errors.birthDate}
                    fromYear={1940}
                    toYear={currentYear - MIN_TEACHER_AGE}
                  />
                </div>
                <TextField
                  id="tf-birthPlace"
                  label="Lieu de naissance"
                  placeholder="Ville/Village"
                  value={values.birthPlace}
                  onChange={(v) => set('birthPlace', v)}
                />
              </div>
              <div>
                <FieldLabel htmlFor="tf-province" label="Province d'origine" />
                <select
                  id="tf-province"
                  className={fieldClass()}
                  value={values.provinceOrigine}
                  onChange={(e) => set('provinceOrigine', e.target.value)}
                >
                  <option value="">Sélectionner une province</option>
                  {PROVINCES.map((p) => (
                    <option key={p} value={p}>
                      {p}
                    </option>
                  ))}
                </select>
              </div>
              <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
                <TextField
                  id="tf-phone"
                  type="tel"
                  label="Téléphone"
                  required
                  placeholder="+243 XXX XXX XXX"
                  value={values.phone}
                  onChange={(v) => set('phone', v)}
                  error={errors.phone}
                />
                <TextField
                  id="tf-email"
                  type="email"
                  label="Email"
                  placeholder="enseignant@exemple.cd"
                  value={values.email}
                  onChange={(v) => set('email', v)}
                  error={errors.email}
                />
              </div>
              <Section title="Adresse">
                <div className="grid grid-cols-4 gap-3">
                  <TextField
                    id="tf-streetNumber"
                    className="col-span-1"
                    label="N° de la voie"
                    required
                    placeholder="Ex: 12"
                    value={values.streetNumber}
                    onChange={(v) => set('streetNumber', v)}
                    error={errors.streetNumber}
                  />
                  <TextField
                    id="tf-streetName"
                    className="col-span-3"
                    label="Nom de la voie"
                    required
                    placeholder="Ex: Avenue de la Libération"
                    value={values.streetName}
                    onChange={(v) => set('streetName', v)}
                    error={errors.streetName}
                  />
                </div>
                <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
                  <TextField
                    id="tf-neighborhood"
                    label="Quartier"
                    placeholder="Ex: Lingwala (facultatif)"
                    value={values.neighborhood}
                    onChange={(v) => set('neighborhood', v)}
                  />
                  <TextField
                    id="tf-commune"
                    label="Commune"
                    required
                    placeholder="Ex: Kinshasa"
                    value={values.commune}
                    onChange={(v) => set('commune', toWordCapitals(v))}
                    error={errors.commune}
                  />
                </div>
                <p className="flex items-center gap-1 text-xs text-gray-500">
                  <Info className="h-3.5 w-3.5" aria-hidden="true" />
                  Les noms seront automatiquement formatés (première lettre en majuscule)
                </p>
              </Section>
            </>
          ) : (
            <>
              <div>
                <FieldLabel htmlFor="tf-category" label="Catégorie" required />
                <select
                  id="tf-category"
                  className={fieldClass()}
                  value={values.category}
                  onChange={(e) => set('category', e.target.value as TeacherCategory)}
                >
                  {TEACHER_CATEGORIES.map((c) => (
                    <option key={c} value={c}>
                      {TEACHER_CATEGORY_LABELS[c]}
                    </option>
                  ))}
                </select>
              </div>
              <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
                <div>
                  <FieldLabel htmlFor="tf-contractType" label="Type de contrat" required />
                  <select
                    id="tf-contractType"
                    className={fieldClass()}
                    value={values.contractType}
                    onChange={(e) => set('contractType', e.target.value as ContractType)}
                  >
                    {CONTRACT_TYPES.map((c) => (
                      <option key={c} value={c}>
                        {CONTRACT_TYPE_LABELS[c]}
                      </option>
                    ))}
                  </select>
                </div>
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
                <div>
                  <FieldLabel htmlFor="tf-maxHours" label="Heures max/semaine" required />
                  <input
                    id="tf-maxHours"
                    type="number"
                    min={1}
                    max={40}
                    className={fieldClass(errors.maxHoursPerWeek)}
                    aria-invalid={errors.maxHoursPerWeek ? true : undefined}
                    aria-describedby={errors.maxHoursPerWeek ? errorIdOf('tf-maxHours') : undefined}
                    value={values.maxHoursPerWeek}
                    onChange={(e) => set('maxHoursPerWeek', readWholeNumber(e.target.value, 0))}
                  />
                  <FieldError message={errors.maxHoursPerWeek} id={errorIdOf('tf-maxHours')} />
                </div>
                <div>
                  <FieldLabel htmlFor="tf-salary" label="Salaire (USD)" />
                  <input
                    id="tf-salary"
                    type="number"
                    min={0}
                    placeholder="Montant"
                    className={fieldClass()}
                    value={values.salary ?? ''}
                    onChange={(e) => set('salary', readWholeNumber(e.target.value, undefined))}
                  />
                </div>
                <div>
                  <FieldLabel htmlFor="tf-paymentMode" label="Mode de paiement" />
                  <select
                    id="tf-paymentMode"
                    className={fieldClass()}
                    value={values.paymentMode}
                    onChange={(e) => set('paymentMode', e.target.value as SalaryPaymentMode | '')}
                  >
                    <option value="">Sélectionner</option>
                    {SALARY_PAYMENT_MODES.map((m) => (
                      <option key={m} value={m}>
                        {SALARY_PAYMENT_MODE_LABELS[m]}
                      </option>
                    ))}
                  </select>
                </div>
              </div>
              <SubjectPicker subjects={subjects} ticked={ticked} onToggle={toggleSubject} />
              <DocumentsPicker
                documents={pending}
                onAdd={addDocuments}
                onRemove={(id) => setPending((l) => l.filter((d) => d.id !== id))}
                error={documentsError}
              />
              <div className="rounded-lg border border-blue-200 bg-blue-50 p-3 dark:border-blue-800 dark:bg-blue-900/20">
                <p className="flex items-center gap-2 text-sm font-semibold text-blue-800 dark:text-blue-300">
                  <KeyRound className="h-4 w-4" aria-hidden="true" />
                  Génération automatique des identifiants
                </p>
                <p className="mt-1 text-xs text-blue-700 dark:text-blue-300">
                  Un identifiant de connexion à 10 chiffres et un mot de passe provisoire à 6 chiffres seront
                  générés automatiquement. Le mot de passe est valide 24 heures.
                </p>
              </div>
              {/* Enter in a step-2 field submits. */}
              <button type="submit" className="hidden" tabIndex={-1} aria-hidden="true" />
            </>
          )}
        </div>

        {errors.submit && (
          <div
            className="mx-6 mb-2 rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-700"
            role="alert"
          >
            {errors.submit}
          </div>
        )}

        <footer className="flex justify-end gap-2 border-t border-gray-200 px-6 py-4 dark:border-gray-700">
          <button
            type="button"
            onClick={cancel}
            disabled={busy}
            className="rounded-lg border border-gray-300 px-4 py-2 text-sm text-gray-700 hover:bg-gray-50 disabled:opacity-50 dark:text-gray-200"
          >
            Annuler
          </button>
          {step === 'personal' ? (
            <button
              type="button"
              onClick={goNext}
              className="rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
            >
              Suivant
            </button>
          ) : (
            <>
              <button
                type="button"
                onClick={() => setStep('personal')}
                className="rounded-lg border border-gray-300 px-4 py-2 text-sm text-gray-700 hover:bg-gray-50 dark:text-gray-200"
              >
                Retour
              </button>
              <button
                type="button"
                onClick={() => void submit()}
                disabled={saving || documentsUploading || photoUploading}
                className="rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-60"
              >
                {submitText}
              </button>
            </>
          )}
        </footer>
      </form>
      {cropSource !== null && (
        <ImageCropperModal
          isOpen
          onClose={() => setCropSource(null)}
          imageSrc={cropSource}
          onCropComplete={(url) => void onCropped(url)}
          aspect={1}
          cropShape="round"
          title="Recadrer la photo"
          maxOutputSize={400}
          quality={0.8}
        />
      )}
    </Modal>
  );
}
