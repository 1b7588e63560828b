import { useCallback, useState } from 'react';
import { TabAccess } from '../credentials/components/TabAccess';
import type { DetailedStudent, NotifyFn, ProfileStudent, StudentClassRecord } from '../types/students';
import { StudentEditModal } from './edit/StudentEditModal';
import {
  generalInfoFromGiven,
  ProfileSkeleton,
  StudentProfileFooter,
  StudentProfileHeader,
  StudentProfileTabs,
  TabDiscipline,
  TabFinance,
  TabGeneral,
  TabNotes,
  TabParcours,
  TabPresences,
  type DocumentKind,
  type ProfileTabId,
} from './profile/profileParts';
import { useStudentDetail } from './profile/useStudentDetail';
import { usePageScrollLock } from './usePageScrollLock';

export interface StudentProfileModalProps<S extends ProfileStudent = ProfileStudent> {
  student: S;
  isOpen: boolean;
  onClose: () => void;
  onValidate?: (student: S) => void;
  onGenerateDocument?: (kind: DocumentKind) => void;
  classes?: StudentClassRecord[];
  onNotify: NotifyFn;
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
}: StudentProfileModalProps<S>) {
  const [tab, setTab] = useState<ProfileTabId>('general');
  const [editOpen, setEditOpen] = useState(false);
  const { detailedStudent, loading } = useStudentDetail(student.id, !isOpen);
  usePageScrollLock(isOpen);

  const openEdit = useCallback(() => setEditOpen(true), []);
  const closeEdit = useCallback(() => setEditOpen(false), []);
  const validate = useCallback(() => {
    onClose();
    onValidate?.(student);
  }, [onClose, onValidate, student]);

  if (!isOpen) return null;
  const detailLoading = loading && detailedStudent === undefined;

  return (
    <div className="fixed inset-0 z-40 flex items-center justify-center">
      <div
        data-testid="profile-backdrop"
        aria-hidden="true"
        onClick={onClose}
        className="absolute inset-0 bg-black/60 backdrop-blur-sm"
      />
      <div
        role="dialog"
        aria-modal="true"
        aria-label={`Profil de ${student.firstName} ${student.lastName}`}
        className="relative flex h-[90vh] w-[95vw] max-w-[1152px] flex-col overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-gray-900"
      >
        <StudentProfileHeader
          student={student}
          detailed={detailedStudent}
          loading={detailLoading}
          canValidate={Boolean(onValidate) && student.status === 'NOUVEAU'}
          onValidate={validate}
          onEdit={openEdit}
          onClose={onClose}
        />
        <StudentProfileTabs active={tab} onChange={setTab} />
        <div className="premium-scrollbar min-h-0 flex-1 overflow-y-auto p-6">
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
            />
          )}
        </div>
        <StudentProfileFooter
          createdAt={student.createdAt ?? detailedStudent?.createdAt}
          onGenerateDocument={onGenerateDocument}
        />
      </div>
      <StudentEditModal
        student={student}
        detailedStudent={detailedStudent}
        isOpen={editOpen}
        onClose={closeEdit}
        onSaved={closeEdit}
        classes={classes}
        onNotify={onNotify}
      />
    </div>
  );
}
