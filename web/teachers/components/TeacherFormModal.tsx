import type { FormEvent } from 'react';
import { ImageCropperModal } from '../../app/components/ImageCropperModal';
import { Modal } from '../../app/components/Modal';
import { PersonalStep } from './form/PersonalStep';
import { ProfessionalStep } from './form/ProfessionalStep';
import { CloseButton } from './form/teacherFormParts';
import { TeacherFormFooter, TeacherFormSteps } from './form/TeacherFormSteps';
import { useTeacherForm, type TeacherFormOptions } from './form/useTeacherForm';

export {
  dataUrlToBlob,
  DOCUMENT_TOO_LARGE,
  MAX_DOCUMENT_BYTES,
  uploadPendingDocuments,
  type RefusedDocument,
} from './form/teacherFormUploads';

export type TeacherFormModalProps = TeacherFormOptions;

export function TeacherFormModal(props: TeacherFormModalProps) {
  const form = useTeacherForm(props);
  if (!props.isOpen) return null;
  const { step, busy, photo } = form;

  const onFormSubmit = (event: FormEvent) => {
    event.preventDefault();
    form.advance();
  };

  return (
    <Modal
      isOpen
      onClose={form.close}
      busy={busy}
      dirty={form.dirty}
      labelledBy="teacher-form-title"
      showCloseButton={false}
      noPadding
      panelClassName="flex w-[calc(100%-2rem)] max-w-3xl flex-col rounded-2xl bg-white shadow-2xl dark:bg-gray-800"
    >
      <header className="flex items-center justify-between border-b border-gray-200 px-6 py-4 dark:border-gray-700">
        <h2 id="teacher-form-title" className="text-lg font-semibold text-gray-900 dark:text-white">
          {props.teacher ? "Modifier l'enseignant" : 'Nouvel enseignant'}
        </h2>
        <CloseButton onClick={form.cancel} disabled={busy} />
      </header>

      <TeacherFormSteps step={step} onStep={form.setStep} disabled={form.saving} />

      <form onSubmit={onFormSubmit} noValidate className="flex min-h-0 flex-col">
        <div className="premium-scrollbar max-h-[60vh] space-y-4 overflow-y-auto px-6 py-4">
          {step === 'personal' ? (
            <PersonalStep form={form} />
          ) : (
            <ProfessionalStep form={form} subjects={props.subjects} />
          )}
        </div>

        {form.errors.submit && (
          <div
            className="mx-6 mb-2 rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-700"
            role="alert"
          >
            {form.errors.submit}
          </div>
        )}

        <TeacherFormFooter
          step={step}
          busy={busy}
          submitText={form.submitText}
          onCancel={form.cancel}
          onBack={() => form.setStep('personal')}
        />
      </form>
      {photo.cropSource !== null && (
        <ImageCropperModal
          isOpen
          onClose={photo.cancelCrop}
          imageSrc={photo.cropSource}
          onCropComplete={(url) => void photo.cropped(url)}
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
