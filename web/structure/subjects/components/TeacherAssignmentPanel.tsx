import { useApolloClient, type FetchResult } from '@apollo/client';
import { useCallback, useEffect, useMemo, useState } from 'react';
import { Modal } from '../../../app/components/Modal';
import { useNotification } from '../../../app/notifications/useNotification';
import { runRequest } from '../../../app/requests/outcome';
import { RecordGuard } from '../../../app/requests/RecordGuard';
import { useAuth } from '../../../app/session/AuthContext';
import { sessionScope } from '../../../app/session/sessionEnd';
import { ASSIGN_SUBJECT_TO_CLASS, UPDATE_CLASS_SUBJECT } from '../../api/classOperations';
import { useEveryTeacher } from '../../hooks/useEveryTeacher';
import type { SchoolClass, Subject, TeachingAssignment } from '../../types/classes';
import { readEveryClass } from '../../api/readEveryPage';
import { GET_CLASS_ASSIGNMENTS, type ClassAssignmentsData } from '../api/subjectOperations';
import { failureMessage } from '../utils/subjectRules';
import { assignableTeachers, type AssignableTeacher, type AssignmentEntry } from '../utils/assignmentRules';
import { TeacherAssignmentModal } from './TeacherAssignmentModal';

/**
 * Feeds the assignment dialog with the school's own teachers and classes, and
 * saves each assignment as the class's subject record on the service.
 */
type ClassRecord = ClassAssignmentsData['classesPaginated']['classes'][number];

export function TeacherAssignmentPanel({ subject, onClose }: { subject: Subject; onClose: () => void }) {
  const { school, user } = useAuth();
  const schoolId = school?.id ?? user?.schoolId ?? '';
  const client = useApolloClient();
  const { addNotification } = useNotification();
  // Every teacher of the school is offered, past the service's page of 100.
  const everyTeacher = useEveryTeacher(schoolId);
  const teachersFailure = everyTeacher.failure;
  useEffect(() => {
    if (teachersFailure)
      addNotification({
        type: 'error',
        message: `Erreur lors du chargement des enseignants : ${teachersFailure}`,
      });
  }, [teachersFailure, addNotification]);
  // Every class of the school, page after page: the subject may be taught beyond the first page.
  // Null until a first answer: the dialog's rows are the stored assignments only once it came.
  const [classRecords, setClassRecords] = useState<ClassRecord[] | null>(null);
  const [classesFailure, setClassesFailure] = useState<string | null>(null);
  const loadClasses = useCallback(async () => {
    if (!schoolId) return;
    setClassesFailure(null);
    try {
      const all = await readEveryClass<ClassRecord>(client, GET_CLASS_ASSIGNMENTS, schoolId);
      setClassRecords(all);
    } catch (error) {
      console.error('Error loading the classes of the school:', error);
      const reason = failureMessage(error, 'Erreur lors du chargement des classes');
      setClassesFailure(reason);
      addNotification({ type: 'error', message: reason });
    }
  }, [client, schoolId, addNotification]);
  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- a load of remote data starts here
    void loadClasses();
  }, [loadClasses]);

  const classes = useMemo(
    () =>
      (classRecords ?? [])
        .filter((c) => c.isActive !== false)
        .map((c) => ({ ...c, isActive: c.isActive ?? true }) as unknown as SchoolClass),
    [classRecords],
  );
  const teachers = useMemo<AssignableTeacher[]>(
    () => assignableTeachers(everyTeacher.teachers, subject),
    [everyTeacher.teachers, subject],
  );
  const existing = useMemo<TeachingAssignment[]>(
    () =>
      (classRecords ?? []).flatMap((c) =>
        c.classSubjects
          .filter((cs) => cs.subjectId === subject.id && cs.teacherId)
          .map((cs) => ({
            id: cs.id,
            teacherId: cs.teacherId ?? '',
            classId: c.id,
            subjectId: cs.subjectId,
            hoursPerWeek: cs.hoursPerWeek ?? 0,
            class: c,
            teacher: { user: { firstName: cs.teacherFirstName ?? '', lastName: cs.teacherLastName ?? '' } },
            isActive: true,
          })),
      ),
    [classRecords, subject.id],
  );

  const save = async (entries: AssignmentEntry[]) => {
    // One request after the other; a session that ended meanwhile sends nothing more (the next
    // would go as the next account) and reads nothing again.
    const inSession = sessionScope();
    const linkOf = (classId: string) =>
      classRecords?.find((c) => c.id === classId)?.classSubjects.find((cs) => cs.subjectId === subject.id);
    const kept = new Set(entries.map((e) => e.classId));
    const failures: string[] = [];
    // A refusal inside the answer's data counts as one too.
    const run = async (fn: () => Promise<Pick<FetchResult<unknown>, 'data' | 'errors'>>) => {
      const outcome = await runRequest(fn);
      if (!outcome.ok) failures.push(outcome.reason ?? "Erreur lors de l'enregistrement");
    };
    for (const e of entries) {
      if (!inSession()) return;
      const link = linkOf(e.classId);
      // Hours go only when they change: the class's own hours and coefficient stay as stored.
      const input =
        link && link.hoursPerWeek === e.hoursPerWeek
          ? { teacherId: e.teacherId }
          : { teacherId: e.teacherId, hoursPerWeek: e.hoursPerWeek };
      await run(() =>
        link
          ? client.mutate({
              mutation: UPDATE_CLASS_SUBJECT,
              variables: { id: link.id, input },
              errorPolicy: 'all',
            })
          : client.mutate({
              mutation: ASSIGN_SUBJECT_TO_CLASS,
              variables: { input: { classId: e.classId, subjectId: subject.id, ...input } },
              errorPolicy: 'all',
            }),
      );
    }
    // A removed row takes the teacher off; the class keeps the subject in its programme.
    for (const a of existing) {
      if (!inSession()) return;
      if (!kept.has(a.classId))
        await run(() =>
          client.mutate({
            mutation: UPDATE_CLASS_SUBJECT,
            variables: { id: a.id, input: { teacherId: null } },
            errorPolicy: 'all',
          }),
        );
    }
    if (!inSession()) return;
    await loadClasses();
    if (failures.length > 0) {
      addNotification({ type: 'error', message: failures[0] });
      throw new Error(failures[0]);
    }
    // The count is of the subject's assignments as saved, not of the requests sent.
    addNotification({ type: 'success', message: `${entries.length} assignation(s) enregistrée(s)` });
  };

  // Before the stored assignments and the teachers are in hand, nothing is shown as the subject's
  // own (no "Aucune assignation") and nothing can be saved over them.
  if (classRecords === null || !everyTeacher.loaded) {
    const failure = classRecords === null ? classesFailure : null;
    return (
      <Modal isOpen onClose={onClose} title="Attribution des enseignants" size="xl">
        <RecordGuard
          loading={!(failure ?? everyTeacher.loadError)}
          error={failure ?? everyTeacher.loadError ?? undefined}
          loaded={false}
          onRetry={() => {
            if (classRecords === null) void loadClasses();
            if (!everyTeacher.loaded) everyTeacher.retry();
          }}
          loadingText="Chargement des assignations..."
        >
          {null}
        </RecordGuard>
      </Modal>
    );
  }

  return (
    <TeacherAssignmentModal
      isOpen
      onClose={onClose}
      subject={subject}
      classes={classes}
      teachers={teachers}
      existingAssignments={existing}
      storedHours={(classId) =>
        classRecords.find((c) => c.id === classId)?.classSubjects.find((cs) => cs.subjectId === subject.id)
          ?.hoursPerWeek
      }
      onSaveAssignments={save}
    />
  );
}
