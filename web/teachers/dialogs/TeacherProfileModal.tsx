import { closeDialog, Modal } from '../../app/components/Modal';
import { failureWithoutAnswer } from '../../app/requests/outcome';
import { useOutcomeRunner } from '../../app/requests/useOutcomeRunner';
import { useMutation, useQuery } from '@apollo/client';
import { X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { getTeacherFullName, type TeacherRecord, type TeacherRecordDocument } from '../model/teacher';
import {
  GET_TEACHER_ACCESS_INFO,
  GET_TEACHER_DOCUMENTS,
  REGENERATE_TEACHER_CREDENTIALS,
  type GetTeacherAccessInfoData,
  type GetTeacherDocumentsData,
  type RegenerateTeacherCredentialsData,
  type TeacherIdVariables,
} from './api/teacherDialogOperations';
import { buildTeacherAccessSheet } from './credentials/credentialSheets';
import { printSheet } from './credentials/credentialText';
import { useCopyMarks } from './credentials/useCopyMarks';
import { DocumentViewer, type ViewedDocument } from '../../app/documents/DocumentViewer';
import { AccessTab, type IssuedCredentials } from './profile/AccessTab';
import { AssignmentsTab, PerformanceTab, PresenceTab, ScheduleTab } from './profile/EmptyTabs';
import { InfoTab } from './profile/InfoTab';
import { TEACHER_PROFILE_TABS, type TeacherProfileTab } from './profile/profileModel';
import { fetchStoredFile, openExternally, saveBlob } from '../../app/documents/storedFile';
import { moveAmongTabs } from '../../app/components/tabList';

export interface TeacherProfileModalProps {
  isOpen: boolean;
  onClose: () => void;
  teacher: TeacherRecord | null | undefined;
  onEdit?: (teacher: TeacherRecord) => void;
  onMessage?: (teacher: TeacherRecord) => void;
}

const REGENERATION_ERROR = 'Erreur lors de la régénération des identifiants';
const DOWNLOADED_MARK_MS = 2000;

export function TeacherProfileModal({
  isOpen,
  onClose,
  teacher,
  onEdit,
  onMessage,
}: TeacherProfileModalProps) {
  if (!isOpen || !teacher) return null;
  // Mounted only while open: closing forgets the tab, the viewer and, above all, the issued password.
  return <OpenProfile teacher={teacher} onClose={onClose} onEdit={onEdit} onMessage={onMessage} />;
}

interface OpenProfileProps {
  teacher: TeacherRecord;
  onClose: () => void;
  onEdit?: (teacher: TeacherRecord) => void;
  onMessage?: (teacher: TeacherRecord) => void;
}

function OpenProfile({ teacher, onClose, onEdit, onMessage }: OpenProfileProps) {
  const teacherId = teacher.id ?? '';

  const [tab, setTab] = useState<TeacherProfileTab>('info');
  // The issued password lives in this dialog's memory only, until it closes.
  const [issued, setIssued] = useState<IssuedCredentials | null>(null);
  const [regenerationError, setRegenerationError] = useState<string | null>(null);
  const [viewed, setViewed] = useState<ViewedDocument | null>(null);
  const [downloadingKey, setDownloadingKey] = useState<string | null>(null);
  const [downloadedKey, setDownloadedKey] = useState<string | null>(null);
  const downloadingRef = useRef(false);
  const markTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const { copy, isCopied } = useCopyMarks();

  useEffect(
    () => () => {
      if (markTimer.current) clearTimeout(markTimer.current);
    },
    [],
  );

  const documentsQuery = useQuery<GetTeacherDocumentsData, TeacherIdVariables>(GET_TEACHER_DOCUMENTS, {
    variables: { teacherId },
    skip: !teacherId,
    fetchPolicy: 'cache-first',
  });
  // Whether a regeneration is allowed changes with time: read it anew at each opening.
  const accessQuery = useQuery<GetTeacherAccessInfoData, TeacherIdVariables>(GET_TEACHER_ACCESS_INFO, {
    variables: { teacherId },
    skip: !teacherId,
    fetchPolicy: 'cache-and-network',
  });
  const [regenerate] = useMutation<RegenerateTeacherCredentialsData, TeacherIdVariables>(
    REGENERATE_TEACHER_CREDENTIALS,
  );
  const { busy: regenerating, run } = useOutcomeRunner();

  const refetchAccess = accessQuery.refetch;
  const onRegenerate = useCallback(async () => {
    if (!teacherId) return;
    setRegenerationError(null);
    // An answer came back: a refusal without words is still the service's, not a lost connection.
    let answered = false;
    const outcome = await run(async () => {
      const result = await regenerate({ variables: { teacherId }, errorPolicy: 'all' });
      answered = true;
      return result;
    });
    if (!outcome) return;
    const answer = outcome.data?.regenerateTeacherCredentials;
    if (!outcome.ok || !answer?.provisionalPassword) {
      setRegenerationError(
        outcome.message ?? (answered ? REGENERATION_ERROR : outcome.reason) ?? REGENERATION_ERROR,
      );
      return;
    }
    setIssued({ password: answer.provisionalPassword, expiresAt: answer.passwordExpiresAt });
    void refetchAccess().catch((error: unknown) =>
      console.error("Erreur lors du rechargement de l'accès:", error),
    );
  }, [teacherId, regenerate, refetchAccess, run]);

  const onDownload = useCallback(async (document: TeacherRecordDocument, key: string) => {
    if (downloadingRef.current || !document.url) return;
    downloadingRef.current = true;
    setDownloadingKey(key);
    setDownloadedKey(null);
    try {
      const answer = await fetchStoredFile(document.url);
      if (!answer.ok) throw new Error(`HTTP ${answer.status}: ${answer.statusText}`);
      saveBlob(
        new Blob([answer.body], { type: answer.contentType || 'application/octet-stream' }),
        document.name,
      );
      setDownloadedKey(key);
      if (markTimer.current) clearTimeout(markTimer.current);
      markTimer.current = setTimeout(() => setDownloadedKey(null), DOWNLOADED_MARK_MS);
    } catch {
      await openExternally(document.url);
    } finally {
      downloadingRef.current = false;
      setDownloadingKey(null);
    }
  }, []);

  const documents = documentsQuery.data?.teacherDocuments ?? teacher.documents ?? [];
  const accessInfo = accessQuery.data?.teacherAccessInfo ?? null;

  const print = () => {
    if (!issued || !accessInfo?.loginId) return;
    printSheet(
      buildTeacherAccessSheet({
        fullName: getTeacherFullName(teacher),
        teacherCode: teacher.teacherCode,
        loginId: accessInfo.loginId,
        provisionalPassword: issued.password,
        passwordExpiresAt: issued.expiresAt,
      }),
    );
  };

  let content: React.ReactNode;
  switch (tab) {
    case 'info':
      content = (
        <InfoTab
          teacher={teacher}
          documents={documents}
          documentsLoading={documentsQuery.loading && !documentsQuery.data}
          documentsFailure={teacher.documents?.length ? null : failureWithoutAnswer(documentsQuery)}
          onRetryDocuments={() => void documentsQuery.refetch().catch(() => {})}
          downloadingKey={downloadingKey}
          downloadedKey={downloadedKey}
          onView={(document) =>
            document.url &&
            setViewed({
              url: document.url,
              name: document.name ?? '',
              mimeType: document.mimeType,
              type: document.type,
            })
          }
          onDownload={(document, key) => void onDownload(document, key)}
          onEdit={onEdit}
          onMessage={onMessage}
        />
      );
      break;
    case 'access':
      content = (
        <AccessTab
          teacher={teacher}
          accessInfo={accessInfo}
          loading={accessQuery.loading && !accessQuery.data}
          loadFailure={failureWithoutAnswer(accessQuery)}
          onRetry={() => void refetchAccess().catch(() => {})}
          issued={issued}
          regenerating={regenerating}
          regenerationError={regenerationError}
          isCopied={isCopied}
          onCopy={(field, text) => void copy(field, text)}
          onRegenerate={() => void onRegenerate()}
          onPrint={print}
        />
      );
      break;
    case 'schedule':
      content = <ScheduleTab />;
      break;
    case 'assignments':
      content = <AssignmentsTab />;
      break;
    case 'presence':
      content = <PresenceTab />;
      break;
    default:
      content = <PerformanceTab />;
  }

  // A password being issued is shown once: the dialog stays until the answer is in.
  const cancel = () => closeDialog(onClose, { busy: regenerating });
  return (
    <>
      <Modal
        isOpen
        onClose={onClose}
        busy={regenerating}
        labelledBy="teacher-profile-title"
        showCloseButton={false}
        noPadding
        panelClassName="flex max-h-[90vh] w-[calc(100%-2rem)] max-w-4xl flex-col overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-gray-900 text-gray-900 dark:text-gray-100"
      >
        <div className="flex items-center justify-between border-b border-gray-200 px-6 py-4 dark:border-gray-700">
          <h2 id="teacher-profile-title" className="text-lg font-semibold text-gray-900 dark:text-white">
            Profil enseignant
          </h2>
          <button
            type="button"
            onClick={cancel}
            disabled={regenerating}
            aria-label="Fermer"
            className="rounded-lg disabled:opacity-40 p-1.5 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-800"
          >
            <X className="h-5 w-5" aria-hidden="true" />
          </button>
        </div>
        <div
          role="tablist"
          onKeyDown={moveAmongTabs}
          className="flex overflow-x-auto border-b border-gray-200 px-4 dark:border-gray-700"
        >
          {TEACHER_PROFILE_TABS.map((entry) => (
            <button
              key={entry.id}
              type="button"
              role="tab"
              aria-selected={tab === entry.id}
              onClick={() => setTab(entry.id)}
              className={`whitespace-nowrap px-4 py-3 text-sm font-medium ${
                tab === entry.id
                  ? 'border-b-2 border-blue-600 text-blue-600'
                  : 'text-gray-600 hover:text-gray-900 dark:text-gray-300 dark:hover:text-white'
              }`}
            >
              {entry.label}
            </button>
          ))}
        </div>
        <div role="tabpanel" className="premium-scrollbar min-h-0 flex-1 overflow-y-auto p-6">
          {content}
        </div>
      </Modal>
      <DocumentViewer isOpen={viewed !== null} document={viewed} onClose={() => setViewed(null)} />
    </>
  );
}
