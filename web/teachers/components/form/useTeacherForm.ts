import { useRef, useState } from 'react';
import { closeDialog } from '../../../app/components/Modal';
import {
  blobToDataUrl,
  imageAsDataUrl,
  readUploadAnswer,
  teacherPhotoUpload,
  uploadFile,
} from '../../../app/files/fileTransfer';
import type { TeacherDocumentType, TeacherRecord } from '../../model/teacher';
import {
  addressRequiredFor,
  buildTeacherFormData,
  checkPhotoFile,
  initialTeacherFormValues,
  initialTickedSubjectIds,
  pendingDocumentId,
  photoUploadErrorText,
  validateTeacherForm,
  type PendingTeacherDocument,
  type TeacherFormData,
  type TeacherFormErrors,
  type TeacherFormStep,
  type TeacherFormValues,
  type UploadedTeacherDocument,
} from '../../model/teacherForm';
import {
  dataUrlToBlob,
  DOCUMENT_TOO_LARGE,
  MAX_DOCUMENT_BYTES,
  uploadPendingDocuments,
  type RefusedDocument,
} from './teacherFormUploads';

const SUBMIT_ERROR = 'Une erreur est survenue lors de la sauvegarde';

export interface TeacherFormOptions {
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

/** The teacher form's values, its two steps, the photo and documents uploads, and the save. */
export function useTeacherForm({
  isOpen,
  onClose,
  onSubmit,
  teacher,
  subjects,
  schoolId,
}: TeacherFormOptions) {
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

  const set = <K extends keyof TeacherFormValues>(key: K, value: TeacherFormValues[K]) =>
    setValues((v) => ({ ...v, [key]: value }));
  const setError = (key: keyof TeacherFormErrors, message: string | undefined) =>
    setErrors((e) => ({ ...e, [key]: message }));

  const choosePhoto = async (file: File) => {
    const problem = checkPhotoFile(file);
    if (problem) {
      setError('photo', problem);
      return;
    }
    try {
      setCropSource(await blobToDataUrl(file));
    } catch {
      setError('photo', "Erreur lors de la lecture de l'image");
    }
  };

  const photoCropped = async (dataUrl: string) => {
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

  const recrop = async () => {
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

  const close = () => {
    closings.current += 1;
    onClose();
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

  const busy = saving || documentsUploading || photoUploading;
  // The form's own submission ("Suivant", the save button, or Enter in a field): on to the
  // second step from the first, saved from the second.
  const advance = () => {
    if (step === 'personal') goNext();
    else if (!busy) void submit();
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
  const removeDocument = (id: string) => setPending((l) => l.filter((d) => d.id !== id));

  // A save waits for the photo: it would otherwise go without the photo's stored address.
  const submitText = photoUploading
    ? 'Upload de la photo...'
    : documentsUploading
      ? progress || 'Upload des documents...'
      : saving
        ? 'Enregistrement...'
        : teacher
          ? 'Mettre à jour'
          : "Créer l'enseignant";

  // Typed or chosen input: anything that differs from what the dialog opened with.
  const dirty =
    JSON.stringify(values) !== JSON.stringify(initialTeacherFormValues(teacher ?? undefined)) ||
    JSON.stringify(ticked) !== JSON.stringify(initialTickedSubjectIds(teacher ?? undefined, subjects)) ||
    pending.length > 0;
  const cancel = () => closeDialog(close, { busy, dirty });

  return {
    values,
    set,
    errors,
    step,
    setStep,
    ticked,
    toggleSubject,
    pending,
    addDocuments,
    removeDocument,
    documentsError,
    photo: {
      shown: preview || values.photoUrl,
      uploading: photoUploading,
      cropSource,
      choose: choosePhoto,
      cropped: photoCropped,
      recrop,
      cancelCrop: () => setCropSource(null),
    },
    saving,
    busy,
    dirty,
    submit,
    advance,
    submitText,
    close,
    cancel,
  };
}

export type TeacherFormState = ReturnType<typeof useTeacherForm>;
