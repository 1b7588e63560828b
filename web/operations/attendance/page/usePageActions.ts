// The operations that the views of the attendance and discipline page ask for.
import { useApolloClient, useMutation, type FetchResult } from '@apollo/client';
import { useCallback, useMemo, useRef } from 'react';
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
import { runRequest, SERVICE_UNREACHABLE } from '../../../app/requests/outcome';
// The discipline dialogs show the service's own words, without the "Erreur: " prefix.
import { refusalOf as bareRefusalOf } from '../../serviceAnswer';
import type { RollCallChange } from '../components/rollCallModel';
import type { ReviewDecision } from '../types/attendance';

/** A roll-call step the service did not take; its message is the reason to show. */
export class RollCallSaveError extends Error {}

/** One entry per changed mark; the arrival time only when one was stored. */
export function toAttendanceEntries(changes: readonly RollCallChange[]): StudentAttendanceEntryInput[] {
  return changes.map((change) => {
    const entry: StudentAttendanceEntryInput = { studentId: change.studentId, status: change.status };
    if (change.arrivalTime !== null) entry.arrivalTime = change.arrivalTime;
    return entry;
  });
}

/** Sends a roll-call step; a refusal or a failed request rejects with the reason to show. */
async function rollCallStep<T>(run: () => Promise<FetchResult<T>>): Promise<{ data: T | undefined }> {
  const outcome = await runRequest(run);
  if (!outcome.ok) throw new RollCallSaveError(outcome.reason ?? SERVICE_UNREACHABLE);
  return outcome;
}

/** Null once the service took the request, else the reason to show. */
async function refusalOf(run: () => Promise<FetchResult<unknown>>): Promise<string | null> {
  const outcome = await runRequest(run);
  return outcome.ok ? null : (outcome.reason ?? SERVICE_UNREACHABLE);
}

/** One request at a time per key: a second press while the first runs sends nothing. */
function useInFlight() {
  const running = useRef(new Set<string>());
  return useCallback(<T>(key: string, run: () => Promise<T>, busy: T): Promise<T> => {
    if (running.current.has(key)) return Promise.resolve(busy);
    running.current.add(key);
    return run().finally(() => running.current.delete(key));
  }, []);
}

export interface PageActionArgs {
  schoolId: string;
  chosenClassId: string | null;
  today: string;
  daySessionId: string | null;
  refetchSessions: () => Promise<unknown>;
  /** Reads today's absences again after the roll call changed them. */
  refetchToday?: () => Promise<unknown>;
  selectedIncidentId: string | null;
}

/** Shown when a report's answer was lost and the register could not be read to see whether it was stored. */
export const UNANSWERED_REPORT =
  "Aucune réponse n'est arrivée : l'incident a pu être enregistré. Vérifiez le registre avant de le soumettre à nouveau.";

interface RegisterEntry {
  studentId?: string | null;
  date?: string | null;
  incidentType?: string | null;
  description?: string | null;
}

/** How many incidents of a register are the same report: pupil, day, type and description. */
function sameReports(register: readonly RegisterEntry[], input: ReturnType<typeof buildCreateIncidentInput>) {
  const day = input.date.slice(0, 10);
  const text = input.description.trim();
  return register.filter(
    (entry) =>
      entry.studentId === input.studentId &&
      (entry.date ?? '').slice(0, 10) === day &&
      entry.incidentType === input.incidentType &&
      (entry.description ?? '').trim() === text,
  ).length;
}

export function usePageActions({
  schoolId,
  chosenClassId,
  today,
  daySessionId,
  refetchSessions,
  refetchToday,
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

  const once = useInFlight();

  /** The day's roll call, created when there is none yet. */
  const ensureSession = useCallback(async (): Promise<{ id: string; created: boolean }> => {
    if (daySessionId) return { id: daySessionId, created: false };
    const result = await rollCallStep(() =>
      createSession({ variables: { input: { schoolId, classId: chosenClassId ?? '', date: today } } }),
    );
    const id = result.data?.createAttendanceSession?.id;
    if (!id) throw new RollCallSaveError("L'appel du jour n'a pas pu être créé.");
    return { id, created: true };
  }, [daySessionId, schoolId, chosenClassId, today, createSession]);

  const sendMarks = useCallback(
    async (sessionId: string, changes: readonly RollCallChange[]) => {
      const saved = await rollCallStep(() =>
        saveMarks({ variables: { input: { sessionId, attendances: toAttendanceEntries(changes) } } }),
      );
      if (!saved.data?.saveStudentAttendances) throw new RollCallSaveError("L'appel n'a pas été enregistré.");
    },
    [saveMarks],
  );

  // A refused create or save rejects, so that the sheet keeps its marks unsaved
  // rather than showing them as saved when the service kept none.
  const saveRollCall = useCallback(
    async (changes: RollCallChange[]) => {
      if (!schoolId || !chosenClassId) return;
      const session = await ensureSession();
      try {
        await sendMarks(session.id, changes);
        void refetchToday?.().catch(() => undefined);
      } finally {
        // The created roll call becomes the day's roll call for finishing, locking and the next save.
        if (session.created) await refetchSessions().catch(() => undefined);
      }
    },
    [schoolId, chosenClassId, ensureSession, sendMarks, refetchSessions, refetchToday],
  );

  // Finishing records the students the roll call does not hold yet (everyone
  // present when nothing was marked), creating the day's roll call if needed.
  const lockRollCall = useCallback(
    async (unrecorded: RollCallChange[] = []) => {
      if (!schoolId || !chosenClassId) return;
      const session = await ensureSession();
      try {
        if (unrecorded.length > 0) {
          await sendMarks(session.id, unrecorded);
          void refetchToday?.().catch(() => undefined);
        }
        await rollCallStep(() => lockSession({ variables: { id: session.id } }));
      } finally {
        if (session.created) await refetchSessions().catch(() => undefined);
      }
    },
    [schoolId, chosenClassId, ensureSession, sendMarks, lockSession, refetchSessions, refetchToday],
  );

  // Null once the service took the review, else the reason; the dialog stays open on a refusal.
  const review = useCallback(
    (id: string, decision: ReviewDecision, note: string) =>
      once<string | null | undefined>(
        `review:${id}`,
        () =>
          refusalOf(() =>
            reviewJustification({ variables: { id, input: { status: decision, reviewNote: note } } }),
          ),
        undefined,
      ),
    [reviewJustification, once],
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

  // Each answers null once the service took it, else the reason to show; a
  // second press while the request runs sends nothing and answers undefined.
  const send = (key: string, run: () => Promise<FetchResult<unknown>>) =>
    once<string | null | undefined>(key, () => bareRefusalOf(run), undefined);

  // A report whose answer was lost may have been stored: the register is read again and
  // counted before the user sends the same report a second time.
  const client = useApolloClient();
  const reportOnce = (report: IncidentReport) =>
    once<string | null | undefined>(
      'report',
      async () => {
        const input = buildCreateIncidentInput(schoolId, report);
        const register = { query: GET_DISCIPLINE_INCIDENTS, variables: { filters: { schoolId } } };
        const held = client.readQuery<{ disciplineIncidents?: RegisterEntry[] | null }>(register);
        const before = held?.disciplineIncidents;
        const outcome = await runRequest(() => createIncident({ variables: { input } }));
        if (outcome.ok) return null;
        if (outcome.message !== null) return outcome.message;
        const read = await runRequest(() =>
          client.query<{ disciplineIncidents?: RegisterEntry[] | null }>({
            ...register,
            fetchPolicy: 'network-only',
          }),
        );
        const after = read.ok ? read.data?.disciplineIncidents : undefined;
        if (!before || !after) return UNANSWERED_REPORT;
        return sameReports(after, input) > sameReports(before, input) ? null : SERVICE_UNREACHABLE;
      },
      undefined,
    );

  return {
    saveRollCall,
    lockRollCall,
    review,
    reportIncident: reportOnce,
    validateIncident: (id: string) =>
      send(`validate:${id}`, () => validateIncident({ variables: { id, input: VALIDATE_INCIDENT_INPUT } })),
    approveIncident: (id: string) =>
      send(`approve:${id}`, () => approveIncident({ variables: { id, input: APPROVE_INCIDENT_INPUT } })),
    closeIncident: (id: string) =>
      send(`close:${id}`, () => closeIncident({ variables: { id, input: CLOSE_INCIDENT_INPUT } })),
    notifyParents: (incidentId: string) =>
      send(`notify:${incidentId}`, () =>
        notifyParent({ variables: { id: incidentId, input: NOTIFY_PARENT_INPUT } }),
      ),
    issueSanction: (sanction: NewSanction) =>
      send(`sanction:${sanction.incidentId}`, () =>
        issueSanction({ variables: { input: buildIssueSanctionInput(sanction) } }),
      ),
    changeSanctionStatus: (sanctionId: string, status: string | null | undefined) =>
      status
        ? send(`sanction-status:${sanctionId}`, () =>
            updateSanctionStatus({ variables: { id: sanctionId, input: { status } } }),
          )
        : Promise.resolve<string | null | undefined>(null),
    cancelSanction: (sanctionId: string, reason: string) =>
      send(`sanction-status:${sanctionId}`, () =>
        updateSanctionStatus({ variables: { id: sanctionId, input: cancelSanctionInput(reason) } }),
      ),
    scheduleCouncil: (incident: IncidentView, schedule: CouncilSchedule) =>
      send(`council:${incident.id}`, () =>
        scheduleCouncil({ variables: { input: buildScheduleCouncilInput(schoolId, incident, schedule) } }),
      ),
    startCouncil: (councilId: string) =>
      send(`council-status:${councilId}`, () =>
        updateCouncilStatus({ variables: { id: councilId, input: START_COUNCIL_INPUT } }),
      ),
    decideCouncil: (councilId: string, decision: string, decisionNote: string) =>
      send(`council-status:${councilId}`, () =>
        recordCouncilDecision({ variables: { id: councilId, input: { decision, decisionNote } } }),
      ),
  };
}
