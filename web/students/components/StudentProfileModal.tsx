import { useCallback, useState } from 'react';
import { Modal } from '../../app/components/Modal';
import { LoadFailure } from '../../app/requests/LoadFailure';
import { reasonOfFailure } from '../../app/requests/outcome';
import { TabAccess } from '../credentials/components/TabAccess';
import type { DetailedStudent, NotifyFn, ProfileStudent, StudentClassRecord } from '../types/students';
import { StudentEditModal } from './edit/StudentEditModal';
import { ProfileSkeleton } from './profile/ProfileSkeleton';
import { ProfileTabBar } from './profile/ProfileTabBar';
import { PROFILE_TABS, type DocumentKind, type ProfileTabId } from './profile/profileVocabulary';
import { StudentProfileFooter } from './profile/StudentProfileFooter';
import { StudentProfileHeader } from './profile/StudentProfileHeader';
import { generalInfoFromGiven, TabGeneral } from './profile/TabGeneral';
import { TabDiscipline, TabFinance, TabNotes, TabPresences } from './profile/TabNotices';
import { TabParcours } from './profile/TabParcours';
import { useStudentDetail } from './profile/useStudentDetail';

export interface StudentProfileModalProps<S extends ProfileStudent = ProfileStudent> {
  student: S;
  isOpen: boolean;
  onClose: () => void;
  onValidate?: (student: S) => void;
  onGenerateDocument?: (kind: DocumentKind) => void;
  classes?: StudentClassRecord[];
  onNotify: NotifyFn;
  /** After the pupil's edit was stored: a list that holds its own copy asks again. */
  onSaved?: () => void;
}

const NO_CLASSES: StudentClassRecord[] = [];

function accessName(student: ProfileStudent, detailed: DetailedStudent | undefined): string {
  return detailed?.fullName || `${student.lastName} ${student.firstName}`;
}

export function StudentProfileModal<S extends ProfileStudent>({
  student,
  isOpen,
  onClose,
  onValidate,
  onGenerateDocument,
  classes = NO_CLASSES,
  onNotify,
  onSaved,
}: StudentProfileModalProps<S>) {
  const [tab, setTab] = useState<ProfileTabId>('general');
  const [editOpen, setEditOpen] = useState(false);
  // A regeneration under way in "Accès": the profile stays open on that tab until it answers.
  const [accessBusy, setAccessBusy] = useState(false);
  const { detailedStudent, loading, error, refetch } = useStudentDetail(student.id, !isOpen);

  const openEdit = useCallback(() => setEditOpen(true), []);
  const closeEdit = useCallback(() => setEditOpen(false), []);
  const saved = useCallback(() => {
    setEditOpen(false);
    onSaved?.();
  }, [onSaved]);
  const validate = useCallback(() => {
    onClose();
    onValidate?.(student);
  }, [onClose, onValidate, student]);

  const detailLoading = loading && detailedStudent === undefined;
  const detailFailed = Boolean(error) && detailedStudent === undefined && !loading;

  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      busy={accessBusy}
      ariaLabel={`Profil de ${student.firstName} ${student.lastName}`}
      showCloseButton={false}
      noPadding
      panelClassName="flex h-[90vh] w-[95vw] max-w-[1152px] flex-col overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-gray-900"
    >
      <StudentProfileHeader
        student={student}
        detailed={detailedStudent}
        loading={detailLoading}
        canValidate={Boolean(onValidate) && student.status === 'NOUVEAU'}
        onValidate={validate}
        onEdit={openEdit}
        editDisabled={detailedStudent === undefined}
        onClose={onClose}
        busy={accessBusy}
      />
      <ProfileTabBar tabs={PROFILE_TABS} active={tab} onChange={setTab} disabled={accessBusy} />
      <div className="premium-scrollbar min-h-0 flex-1 overflow-y-auto p-6">
        {detailFailed && <LoadFailure reason={reasonOfFailure(error)} onRetry={refetch} />}
        {tab === 'general' &&
          (detailLoading ? (
            <ProfileSkeleton />
          ) : (
            <TabGeneral student={detailedStudent ?? generalInfoFromGiven(student)} />
          ))}
        {tab === 'parcours' && (
          <TabParcours history={detailedStudent?.enrollmentHistory} loading={detailLoading} />
        )}
        {tab === 'notes' && <TabNotes />}
        {tab === 'presences' && <TabPresences />}
        {tab === 'discipline' && <TabDiscipline />}
        {tab === 'finance' && <TabFinance />}
        {tab === 'acces' && (
          <TabAccess
            studentId={student.id}
            studentName={accessName(student, detailedStudent)}
            studentCode={student.studentCode}
            className={detailedStudent?.class?.name ?? student.class?.name ?? ''}
            onBusyChange={setAccessBusy}
          />
        )}
      </div>
      <StudentProfileFooter
        createdAt={student.createdAt ?? detailedStudent?.createdAt}
        onGenerateDocument={onGenerateDocument}
      />
      <StudentEditModal
        student={student}
        detailedStudent={detailedStudent}
        isOpen={editOpen}
        onClose={closeEdit}
        onSaved={saved}
        classes={classes}
        onNotify={onNotify}
      />
    </Modal>
  );
}
