import { lazy, Suspense } from 'react';
import { Modal } from '../../app/components/Modal';
import { ModalSkeleton } from '../../app/components/Skeleton';
import { RecordGuard } from '../../app/requests/RecordGuard';
import type { ClassesPage } from '../hooks/useClassesPage';
import type { useClassesData } from '../hooks/useClassesData';
import { DeleteClassDialog } from './DeleteClassDialog';

const ClassFormModal = lazy(() => import('./ClassFormModal').then((m) => ({ default: m.ClassFormModal })));
const BatchClassCreator = lazy(() =>
  import('./BatchClassCreator').then((m) => ({ default: m.BatchClassCreator })),
);
const ClassDetailsModal = lazy(() =>
  import('./ClassDetailsModal').then((m) => ({ default: m.ClassDetailsModal })),
);

/** Whichever of the classes page's dialogs is open. */
export function ClassesDialogs({
  page,
  data,
}: {
  page: ClassesPage;
  data: Pick<
    ReturnType<typeof useClassesData>,
    | 'teachers'
    | 'subjectOptions'
    | 'batchSubjectOptions'
    | 'sectionChoices'
    | 'choicesFailure'
    | 'retryChoices'
    | 'pending'
  >;
}) {
  const { create, batch, edit, details, deletion, existingClasses } = page;
  const shared = {
    teachers: data.teachers,
    availableSubjects: data.subjectOptions,
    availableSections: data.sectionChoices,
    choicesFailure: data.choicesFailure,
    onRetryChoices: data.retryChoices,
  };
  return (
    <>
      {create.open && (
        <Suspense fallback={<ModalSkeleton />}>
          <ClassFormModal
            isOpen
            onClose={create.close}
            onSubmit={create.submit}
            onSubmitMultiple={create.submitMultiple}
            {...shared}
            loading={data.pending.creating}
            existingClasses={existingClasses}
          />
        </Suspense>
      )}
      {edit.load && (
        <Modal isOpen onClose={edit.cancelLoad} title="Modifier la classe" size="xl">
          <RecordGuard
            loading={edit.load.reason === null}
            error={edit.load.reason ?? undefined}
            loaded={false}
            onRetry={edit.retryLoad}
            loadingText="Chargement de la classe..."
          >
            {null}
          </RecordGuard>
        </Modal>
      )}
      {edit.record && (
        <Suspense fallback={<ModalSkeleton />}>
          <ClassFormModal
            isOpen
            onClose={edit.close}
            onSubmit={edit.submit}
            classData={edit.record}
            {...shared}
            loading={data.pending.updating}
          />
        </Suspense>
      )}
      {batch.open && (
        <Suspense fallback={<ModalSkeleton />}>
          <BatchClassCreator
            isOpen
            onClose={batch.close}
            onSubmit={batch.submit}
            availableSubjects={data.batchSubjectOptions}
            teachers={data.teachers}
            choicesFailure={data.choicesFailure}
            onRetryChoices={data.retryChoices}
            loading={data.pending.creatingMany}
            existingClasses={existingClasses}
          />
        </Suspense>
      )}
      {details.record && (
        <Suspense fallback={<ModalSkeleton />}>
          <ClassDetailsModal
            isOpen
            classData={details.record}
            loadFailure={details.failure}
            onRetryLoad={details.retry}
            onClose={details.close}
            onEdit={details.toEdit}
            onDelete={details.toDelete}
          />
        </Suspense>
      )}
      {deletion.record && (
        <DeleteClassDialog
          classData={deletion.record}
          deleting={data.pending.deleting}
          onCancel={deletion.close}
          onConfirm={() => void deletion.confirm()}
        />
      )}
    </>
  );
}
