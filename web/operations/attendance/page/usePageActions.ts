// The operations that the views of the attendance and discipline page ask for.
import { useMutation, type FetchResult } from '@apollo/client';
import { useCallback, useMemo } from 'react';
import {
  APPROVE_INCIDENT,
  APPROVE_INCIDENT_INPUT,
  CLOSE_INCIDENT,
  CLOSE_INCIDENT_INPUT,
  CREATE_DISCIPLINE_INCIDENT,
  GET_DISCIPLINE_INCIDENT,
  GET_DISCIPLINE_INCIDENTS,
  ISSUE_SANCTION,
  NOTIFY_PARENT,
  NOTIFY_PARENT_INPUT,
  RECORD_COUNCIL_DECISION,
  SCHEDULE_DISCIPLINE_COUNCIL,
  START_COUNCIL_INPUT,
  UPDATE_COUNCIL_STATUS,
  UPDATE_SANCTION_STATUS,
  VALIDATE_INCIDENT,
  VALIDATE_INCIDENT_INPUT,
  buildCreateIncidentInput,
  buildIssueSanctionInput,
  buildScheduleCouncilInput,
  cancelSanctionInput,
  type CouncilSchedule,
  type IncidentReport,
  type IncidentView,
  type NewSanction,
} from '../../discipline/api/disciplineOperations';
import {
  CREATE_ATTENDANCE_SESSION,
  LOCK_ATTENDANCE_SESSION,
  REVIEW_JUSTIFICATION,
  SAVE_STUDENT_ATTENDANCES,
  type CreateAttendanceSessionData,
  type CreateAttendanceSessionVariables,
  type IdVariables,
  type LockAttendanceSessionData,
  type ReviewJustificationData,
  type ReviewJustificationVariables,
  type SaveStudentAttendancesData,
  type SaveStudentAttendancesVariables,
  type StudentAttendanceEntryInput,
} from '../api/attendanceOperations';
import type { RollCallChange } from '../components/rollCallModel';
import type { ReviewDecision } from '../types/attendance';

export class RollCallSaveError extends Error {}

/** One entry per changed mark; the arrival time only when one was stored. */
export function toAttendanceEntries(changes: readonly RollCallChange[]): StudentAttendanceEntryInput[] {
  return changes.map((change) => {
    const entry: StudentAttendanceEntryInput = { studentId: change.studentId, status: change.status };
    if (change.arrivalTime !== null) entry.arrivalTime = change.arrivalTime;
    return entry;
  });
}

const refused = (result: FetchResult<unknown>) => (result.errors?.length ?? 0) > 0;

export interface PageActionArgs {
  schoolId: string;
  chosenClassId: string | null;
  today: string;
  daySessionId: string | null;
  refetchSessions: () => Promise<unknown>;
  selectedIncidentId: string | null;
}

export function usePageActions({
  schoolId,
  chosenClassId,
  today,
  daySessionId,
  refetchSessions,
  selectedIncidentId,
}: PageActionArgs) {
  const [createSession] = useMutation<CreateAttendanceSessionData, CreateAttendanceSessionVariables>(
    CREATE_ATTENDANCE_SESSION,
  );
  const [saveMarks] = useMutation<SaveStudentAttendancesData, SaveStudentAttendancesVariables>(
    SAVE_STUDENT_ATTENDANCES,
  );
  const [lockSession] = useMutation<LockAttendanceSessionData, IdVariables>(LOCK_ATTENDANCE_SESSION);
  const [reviewJustification] = useMutation<ReviewJustificationData, ReviewJustificationVariables>(
    REVIEW_JUSTIFICATION,
  );

  // A refused create or save rejects, so that the sheet keeps its marks unsaved
  // rather than showing them as saved when the service kept none.
  const saveRollCall = useCallback(
    async (changes: RollCallChange[]) => {
      if (!schoolId || !chosenClassId) return;
      let sessionId = daySessionId;
      let created = false;
      if (!sessionId) {
        const result = await createSession({
          variables: { input: { schoolId, classId: chosenClassId, date: today } },
        });
        sessionId = result.data?.createAttendanceSession?.id ?? null;
        if (!sessionId) throw new RollCallSaveError('roll call not created');
        created = true;
      }
      const saved = await saveMarks({
        variables: { input: { sessionId, attendances: toAttendanceEntries(changes) } },
      });
      if (created) {
        // The created roll call becomes the day's roll call for finishing, locking and the next save.
        await refetchSessions().catch(() => undefined);
      }
      if (refused(saved) || !saved.data?.saveStudentAttendances)
        throw new RollCallSaveError('marks not saved');
    },
    [schoolId, chosenClassId, today, daySessionId, createSession, saveMarks, refetchSessions],
  );

  const lockRollCall = useCallback(async () => {
    if (!daySessionId) return;
    await lockSession({ variables: { id: daySessionId } });
  }, [daySessionId, lockSession]);

  const review = useCallback(
    (id: string, decision: ReviewDecision, note: string) => {
      void reviewJustification({ variables: { id, input: { status: decision, reviewNote: note } } }).catch(
        () => undefined,
      );
    },
    [reviewJustification],
  );

  // Every discipline mutation reads the register and the selected incident again.
  const refetchQueries = useMemo(
    () => [
      { query: GET_DISCIPLINE_INCIDENTS, variables: { filters: { schoolId } } },
      ...(selectedIncidentId
        ? [{ query: GET_DISCIPLINE_INCIDENT, variables: { id: selectedIncidentId } }]
        : []),
    ],
    [schoolId, selectedIncidentId],
  );
  const options = { refetchQueries };
  const [createIncident] = useMutation(CREATE_DISCIPLINE_INCIDENT, options);
  const [validateIncident] = useMutation(VALIDATE_INCIDENT, options);
  const [approveIncident] = useMutation(APPROVE_INCIDENT, options);
  const [closeIncident] = useMutation(CLOSE_INCIDENT, options);
  const [notifyParent] = useMutation(NOTIFY_PARENT, options);
  const [issueSanction] = useMutation(ISSUE_SANCTION, options);
  const [updateSanctionStatus] = useMutation(UPDATE_SANCTION_STATUS, options);
  const [scheduleCouncil] = useMutation(SCHEDULE_DISCIPLINE_COUNCIL, options);
  const [updateCouncilStatus] = useMutation(UPDATE_COUNCIL_STATUS, options);
  const [recordCouncilDecision] = useMutation(RECORD_COUNCIL_DECISION, options);

  const fire = (run: Promise<unknown>) => void run.catch(() => undefined);

  return {
    saveRollCall,
    lockRollCall,
    review,
    /** Resolves once answered, errors included; rejects when the service was not reached. */
    reportIncident: (report: IncidentReport) =>
      createIncident({ variables: { input: buildCreateIncidentInput(schoolId, report) } }),
    validateIncident: (id: string) =>
      fire(validateIncident({ variables: { id, input: VALIDATE_INCIDENT_INPUT } })),
    approveIncident: (id: string) =>
      fire(approveIncident({ variables: { id, input: APPROVE_INCIDENT_INPUT } })),
    closeIncident: (id: string) => fire(closeIncident({ variables: { id, input: CLOSE_INCIDENT_INPUT } })),
    notifyParents: (incidentId: string) =>
      fire(notifyParent({ variables: { id: incidentId, input: NOTIFY_PARENT_INPUT } })),
    issueSanction: (sanction: NewSanction) =>
      fire(issueSanction({ variables: { input: buildIssueSanctionInput(sanction) } })),
    changeSanctionStatus: (sanctionId: string, status: string | null | undefined) => {
      if (status) fire(updateSanctionStatus({ variables: { id: sanctionId, input: { status } } }));
    },
    cancelSanction: (sanctionId: string, reason: string) =>
      fire(updateSanctionStatus({ variables: { id: sanctionId, input: cancelSanctionInput(reason) } })),
    scheduleCouncil: (incident: IncidentView, schedule: CouncilSchedule) =>
      scheduleCouncil({ variables: { input: buildScheduleCouncilInput(schoolId, incident, schedule) } }),
    startCouncil: (councilId: string) =>
      fire(updateCouncilStatus({ variables: { id: councilId, input: START_COUNCIL_INPUT } })),
    decideCouncil: (councilId: string, decision: string, decisionNote: string) =>
      fire(recordCouncilDecision({ variables: { id: councilId, input: { decision, decisionNote } } })),
  };
}
