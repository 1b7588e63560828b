import { failureReason, firstServiceError } from '../../serviceAnswer';
import { failureWithoutAnswer, runRequest, SERVICE_UNREACHABLE } from '../../../app/requests/outcome';
import { useApolloClient, useMutation, useQuery, type FetchResult } from '@apollo/client';
import { useCallback, useMemo, useState } from 'react';
import { readEveryPageOf, type PageRows } from '../../../app/requests/readEveryPage';
import { useRowsPastFirstPage } from '../../../app/requests/useRowsPastFirstPage';
import {
  GET_CURRENT_ACADEMIC_YEAR,
  type GetCurrentAcademicYearData,
  type GetCurrentAcademicYearVariables,
} from '../../../app/graphql/operations/calendar';
import { GET_SUBJECTS, type GetSubjectsData } from '../../../app/graphql/operations/classes';
import {
  GET_TEACHERS,
  type GetTeachersData,
  type TeacherFilterVariables,
} from '../../../app/graphql/operations/people';
import { useAuth } from '../../../app/session/AuthContext';
import {
  CREATE_SCHEDULE,
  CREATE_SLOT,
  DELETE_SLOT,
  DETECT_ALL_CONFLICTS,
  GENERATE_SCHEDULE,
  GET_ROOMS,
  GET_SCHEDULE_CLASSES,
  GET_SCHEDULE_CONFLICTS,
  GET_SCHEDULE_SLOTS,
  GET_SCHEDULES,
  GET_TIME_CONFIG,
  LOCK_SLOT,
  MOVE_SLOT,
  RESOLVE_CONFLICT,
  UPDATE_SLOT,
  type CreateScheduleData,
  type CreateScheduleVariables,
  type CreateSlotData,
  type CreateSlotVariables,
  type DeleteSlotData,
  type DeleteSlotVariables,
  type DetectAllConflictsData,
  type DetectAllConflictsVariables,
  type GenerateScheduleData,
  type GenerateScheduleVariables,
  type GetRoomsData,
  type GetScheduleClassesData,
  type GetScheduleConflictsData,
  type GetScheduleConflictsVariables,
  type GetScheduleSlotsData,
  type GetScheduleSlotsVariables,
  type GetSchedulesData,
  type GetTimeConfigData,
  type LockSlotData,
  type LockSlotVariables,
  type MoveSlotData,
  type MoveSlotVariables,
  type ResolveConflictData,
  type ResolveConflictVariables,
  type UpdateSlotData,
  type UpdateSlotVariables,
} from '../api/scheduleOperations';
import { buildTimeSlotRows } from '../scheduleModel';
import { toCreateSlotInput, toUpdateSlotInput, type SlotFormValues } from '../slotEditorModel';
import type {
  CreateScheduleInput,
  GenerationOptionsInput,
  GenerationResultData,
  ScheduleClassOption,
  ScheduleRoomOption,
  ScheduleSlot,
  ScheduleSubjectOption,
  ScheduleTeacherOption,
  UpdateSlotInput,
} from '../types/schedule';

const NO_SLOTS: ScheduleSlot[] = [];
const NO_CURRENT_YEAR = "Pas d'année scolaire courante — impossible de créer l'emploi du temps";
const NOT_CREATED = "L'emploi du temps n'a pas pu être créé.";

/** The timetable the page creates for the current academic year. */
export function scheduleInputForYear(year: {
  id: string;
  name: string;
  startDate: string;
}): CreateScheduleInput {
  return {
    name: `EDT ${year.name}`,
    academicYearId: year.id,
    type: 'GLOBAL',
    validFrom: new Date(year.startDate).toISOString(),
  };
}

/** The page's queries, derived lists and the handlers that send its operations. */
/** Active teachers asked a page at a time. */
const TEACHERS_PAGE = 100;

type TeacherRow = GetTeachersData['teachers']['teachers'][number];

const teachersOf = (page: GetTeachersData['teachers']) => ({
  rows: page.teachers,
  hasMore: page.hasMore,
});

export function useSchedulePage() {
  const { school } = useAuth();
  const schoolId = school?.id ?? '';
  const [chosenScheduleId, setChosenScheduleId] = useState<string | null>(null);
  const [generating, setGenerating] = useState(false);

  // Asked first: the slots wait for its answer, and the service answers in turn.
  const schedulesQuery = useQuery<GetSchedulesData>(GET_SCHEDULES);
  const classesQuery = useQuery<GetScheduleClassesData>(GET_SCHEDULE_CLASSES, {
    variables: { schoolId },
    skip: !schoolId,
  });
  const subjectsQuery = useQuery<GetSubjectsData>(GET_SUBJECTS);
  const teachersQuery = useQuery<GetTeachersData, TeacherFilterVariables>(GET_TEACHERS, {
    variables: { filter: { schoolId, status: 'ACTIF', take: TEACHERS_PAGE } },
    skip: !schoolId,
  });
  // More active teachers than one page: the others are read page after page, so that every
  // teacher of the school can be given a lesson and seen in the grid.
  const client = useApolloClient();
  const readOtherTeachers = useCallback(
    (first: PageRows<TeacherRow>) =>
      readEveryPageOf<GetTeachersData, TeacherRow>(
        client,
        GET_TEACHERS,
        (skip) => ({ filter: { schoolId, status: 'ACTIF', skip, take: TEACHERS_PAGE } }),
        (data) => (data?.teachers ? { rows: data.teachers.teachers, hasMore: data.teachers.hasMore } : null),
        first,
      ),
    [client, schoolId],
  );
  const {
    rows: teacherRows,
    failure: otherTeachersFailure,
    retry: retryOtherTeachers,
  } = useRowsPastFirstPage(teachersQuery.data?.teachers, teachersOf, readOtherTeachers);
  const roomsQuery = useQuery<GetRoomsData>(GET_ROOMS);
  const timeConfigQuery = useQuery<GetTimeConfigData>(GET_TIME_CONFIG);
  const yearQuery = useQuery<GetCurrentAcademicYearData, GetCurrentAcademicYearVariables>(
    GET_CURRENT_ACADEMIC_YEAR,
    {
      variables: { schoolId },
      skip: !schoolId,
    },
  );

  // The first timetable the service lists is chosen once; nothing offers another choice.
  const firstScheduleId = schedulesQuery.data?.schedules?.[0]?.id ?? null;
  if (!chosenScheduleId && firstScheduleId) setChosenScheduleId(firstScheduleId);
  const scheduleId = chosenScheduleId;

  const slotsQuery = useQuery<GetScheduleSlotsData, GetScheduleSlotsVariables>(GET_SCHEDULE_SLOTS, {
    variables: { scheduleId: scheduleId ?? '' },
    skip: !scheduleId,
    fetchPolicy: 'cache-first',
  });
  const conflictsQuery = useQuery<GetScheduleConflictsData, GetScheduleConflictsVariables>(
    GET_SCHEDULE_CONFLICTS,
    {
      variables: { scheduleId: scheduleId ?? '', isResolved: false },
      skip: !scheduleId,
    },
  );

  const [createSchedule] = useMutation<CreateScheduleData, CreateScheduleVariables>(CREATE_SCHEDULE);
  const [moveSlot] = useMutation<MoveSlotData, MoveSlotVariables>(MOVE_SLOT);
  const [createSlot] = useMutation<CreateSlotData, CreateSlotVariables>(CREATE_SLOT);
  const [updateSlot] = useMutation<UpdateSlotData, UpdateSlotVariables>(UPDATE_SLOT);
  const [deleteSlot] = useMutation<DeleteSlotData, DeleteSlotVariables>(DELETE_SLOT);
  const [lockSlot] = useMutation<LockSlotData, LockSlotVariables>(LOCK_SLOT);
  const [detectAllConflicts] = useMutation<DetectAllConflictsData, DetectAllConflictsVariables>(
    DETECT_ALL_CONFLICTS,
  );
  const [resolveConflict] = useMutation<ResolveConflictData, ResolveConflictVariables>(RESOLVE_CONFLICT);
  const [generateSchedule] = useMutation<GenerateScheduleData, GenerateScheduleVariables>(GENERATE_SCHEDULE);

  const classes = useMemo<ScheduleClassOption[]>(
    () =>
      (classesQuery.data?.classes ?? []).map((c) => ({
        id: c.id,
        name: c.name,
        niveau: c.niveau,
        division: c.division,
        section: c.section,
      })),
    [classesQuery.data],
  );
  const subjects = useMemo<ScheduleSubjectOption[]>(
    () => (subjectsQuery.data?.subjects ?? []).map((s) => ({ id: s.id, name: s.name, code: s.code })),
    [subjectsQuery.data],
  );
  const teachers = useMemo<ScheduleTeacherOption[]>(
    () =>
      teacherRows.map((t) => ({
        id: t.id,
        name: `${t.lastName} ${t.firstName}`,
        subjectIds: (t.teacherSubjects ?? []).map((ts) => ts.subjectId),
      })),
    [teacherRows],
  );
  const rooms = useMemo<ScheduleRoomOption[]>(
    () =>
      (roomsQuery.data?.rooms ?? [])
        .filter((r) => r.isActive === true)
        .map((r) => ({ id: r.id, name: r.name, type: r.type, capacity: r.capacity })),
    [roomsQuery.data],
  );
  const timeConfig = timeConfigQuery.data?.timeConfig ?? null;
  const rows = useMemo(() => buildTimeSlotRows(timeConfig), [timeConfig]);
  const slots = slotsQuery.data?.scheduleSlots ?? NO_SLOTS;
  const conflicts = useMemo(
    () => (conflictsQuery.data?.scheduleConflicts ?? []).filter((c) => !c.isResolved),
    [conflictsQuery.data],
  );
  const criticalConflicts = useMemo(() => conflicts.filter((c) => c.severity === 'CRITICAL'), [conflicts]);
  const lockedSlotIds = useMemo(() => slots.filter((s) => s.isLocked === true).map((s) => s.id), [slots]);

  const refetchSet = useCallback(
    (id: string) => [
      { query: GET_SCHEDULE_SLOTS, variables: { scheduleId: id } },
      { query: GET_SCHEDULE_CONFLICTS, variables: { scheduleId: id, isResolved: false } },
    ],
    [],
  );

  const currentYear = yearQuery.data?.currentAcademicYear ?? null;
  const refetchSchedules = schedulesQuery.refetch;

  // Not known to have no timetable while its list was refused: one is never created over it.
  const schedulesFailure = failureWithoutAnswer({
    data: schedulesQuery.data?.schedules,
    error: schedulesQuery.error,
  });
  const slotsFailure = failureWithoutAnswer(slotsQuery);
  // What the grid draws beside the slots: refused, the page would show no classes, teachers,
  // rooms or conflicts as if there were none, and the default day's hours as the school's.
  const besideQueries = [
    classesQuery,
    teachersQuery,
    roomsQuery,
    subjectsQuery,
    conflictsQuery,
    timeConfigQuery,
  ];
  const besideFailed = besideQueries.filter((q) => failureWithoutAnswer(q) !== null);
  const partialFailure =
    besideFailed.length > 0 ? failureWithoutAnswer(besideFailed[0]) : otherTeachersFailure;

  /**
   * The timetable to write to, created for the current year when there is none; without one, the
   * reason to show where the user acted (the service's own when it refused the creation).
   */
  const ensureSchedule = useCallback(async (): Promise<{ id: string } | { id: null; reason: string }> => {
    if (scheduleId) return { id: scheduleId };
    if (schedulesFailure) return { id: null, reason: schedulesFailure };
    if (!currentYear) {
      console.error(NO_CURRENT_YEAR);
      return { id: null, reason: NO_CURRENT_YEAR };
    }
    const outcome = await runRequest(() =>
      createSchedule({ variables: { input: scheduleInputForYear(currentYear) } }),
    );
    const id = outcome.data?.createSchedule?.id;
    if (!outcome.ok || !id) {
      console.error('Erreur création emploi du temps:', outcome.reason);
      return { id: null, reason: outcome.reason ?? NOT_CREATED };
    }
    setChosenScheduleId(id);
    try {
      await refetchSchedules();
    } catch (error) {
      // The timetable exists; a failed re-read of the list must not lose it.
      console.error('Erreur création emploi du temps:', error);
    }
    return { id };
  }, [scheduleId, schedulesFailure, currentYear, createSchedule, refetchSchedules]);

  const refetchSlotsNow = slotsQuery.refetch;
  // A refused change reads the slots again, so the grid shows what is stored (a dragged slot goes back).
  const refusalOf = useCallback(
    async (request: () => Promise<FetchResult<unknown>>): Promise<string | null> => {
      const outcome = await runRequest(request);
      if (outcome.ok) return null;
      void refetchSlotsNow().catch(() => undefined);
      return outcome.reason ?? SERVICE_UNREACHABLE;
    },
    [refetchSlotsNow],
  );

  /** Null once the service moved the slot, else the reason it was refused. */
  const move = useCallback(
    (id: string, newDay: string, newSlotNumber: number) =>
      refusalOf(() =>
        moveSlot({
          variables: { id, input: { newDay, newSlotNumber } },
          refetchQueries: scheduleId ? refetchSet(scheduleId) : [],
        }),
      ),
    [moveSlot, scheduleId, refetchSet, refusalOf],
  );

  /** Null once the service took the change, else the reason it was refused. */
  const update = useCallback(
    (id: string, input: UpdateSlotInput) =>
      refusalOf(() =>
        updateSlot({ variables: { id, input }, refetchQueries: scheduleId ? refetchSet(scheduleId) : [] }),
      ),
    [updateSlot, scheduleId, refetchSet, refusalOf],
  );

  // The last refused action on the grid (a drag, a detection of conflicts), with the reason,
  // shown above the grid until the next one.
  const [gridRefusal, setGridRefusal] = useState<string | null>(null);
  const dropSlot = useCallback(
    (id: string, newDay: string, newSlotNumber: number) => {
      setGridRefusal(null);
      void move(id, newDay, newSlotNumber).then((reason) =>
        setGridRefusal(reason && `Déplacement refusé — ${reason}`),
      );
    },
    [move],
  );

  /** Sends the save; null once the service has taken it, else the reason to show in the editor. */
  const saveSlot = useCallback(
    async (form: SlotFormValues, slot: ScheduleSlot | null): Promise<string | null> => {
      try {
        let answer: { errors?: readonly { message: string }[] };
        if (slot) {
          return await update(slot.id, toUpdateSlotInput(form));
        } else {
          const ensured = await ensureSchedule();
          if (ensured.id === null) return ensured.reason;
          const id = ensured.id;
          answer = await createSlot({
            variables: { scheduleId: id, input: toCreateSlotInput(form) },
            refetchQueries: refetchSet(id),
          });
        }
        // A refused save keeps the editor open with what was typed.
        const refused = firstServiceError(answer);
        if (refused) {
          console.error('Erreur sauvegarde slot:', refused);
          return refused;
        }
        return null;
      } catch (error) {
        console.error('Erreur sauvegarde slot:', error);
        return failureReason(error);
      }
    },
    [update, ensureSchedule, createSlot, refetchSet],
  );

  /** Null once the service deleted the slot, else the reason to show in the editor, which stays open. */
  const removeSlot = useCallback(
    async (id: string): Promise<string | null> => {
      const outcome = await runRequest(() =>
        deleteSlot({ variables: { id }, refetchQueries: scheduleId ? refetchSet(scheduleId) : [] }),
      );
      if (outcome.ok) return null;
      console.error('Erreur suppression slot:', outcome.reason);
      return outcome.reason ?? SERVICE_UNREACHABLE;
    },
    [deleteSlot, scheduleId, refetchSet],
  );

  /** Null once the service took the lock change, else the reason it was refused. */
  const setSlotLock = useCallback(
    (id: string, isLocked: boolean) =>
      refusalOf(() =>
        lockSlot({
          variables: { id, isLocked },
          refetchQueries: scheduleId ? refetchSet(scheduleId) : [],
        }),
      ),
    [lockSlot, scheduleId, refetchSet, refusalOf],
  );

  /** Null once the service marked the conflict resolved, else the reason it was refused. */
  const resolve = useCallback(
    (id: string, resolutionNote: string) =>
      refusalOf(() =>
        resolveConflict({
          variables: { id, resolutionNote },
          refetchQueries: scheduleId ? refetchSet(scheduleId) : [],
        }),
      ),
    [resolveConflict, scheduleId, refetchSet, refusalOf],
  );

  const refetchConflicts = conflictsQuery.refetch;
  const refetchSlots = slotsQuery.refetch;

  // A refused detection is said: the conflicts read again afterwards would pass for up to date.
  const refreshConflicts = useCallback(async () => {
    if (!scheduleId) return;
    setGridRefusal(null);
    const outcome = await runRequest(() => detectAllConflicts({ variables: { scheduleId } }));
    if (!outcome.ok) {
      console.error('Erreur détection conflits:', outcome.reason);
      setGridRefusal(`Détection des conflits refusée — ${outcome.reason ?? SERVICE_UNREACHABLE}`);
    }
    try {
      await refetchConflicts();
    } catch (error) {
      console.error('Erreur détection conflits:', error);
    }
  }, [scheduleId, detectAllConflicts, refetchConflicts]);

  const generate = useCallback(
    async (options: GenerationOptionsInput): Promise<GenerationResultData | string | null> => {
      setGenerating(true);
      try {
        const ensured = await ensureSchedule();
        // Without a timetable to fill, the dialog names why.
        if (ensured.id === null) return ensured.reason;
        const id = ensured.id;
        // The service's own reason for refusing the run is what the dialog shows.
        const outcome = await runRequest(() => generateSchedule({ variables: { scheduleId: id, options } }));
        const result = outcome.data?.generateSchedule ?? null;
        if (result) return result;
        if (!outcome.ok) console.error('Erreur génération:', outcome.reason);
        return outcome.reason;
      } finally {
        setGenerating(false);
      }
    },
    [ensureSchedule, generateSchedule],
  );

  const afterGeneration = useCallback(async () => {
    try {
      await refetchSlots();
      await refetchConflicts();
    } catch (error) {
      console.error('Erreur génération:', error);
    }
  }, [refetchSlots, refetchConflicts]);

  const loading =
    (classesQuery.loading && !classesQuery.data) ||
    (teachersQuery.loading && !teachersQuery.data) ||
    (schedulesQuery.loading && !schedulesQuery.data);

  return {
    schoolName: school?.name ?? '',
    scheduleId,
    loading,
    // The grid's rows are the school's hours: the default day is never drawn in their place.
    slotsLoading:
      (slotsQuery.loading && !slotsQuery.data) || (timeConfigQuery.loading && !timeConfigQuery.data),
    schedulesFailure,
    slotsFailure,
    partialFailure,
    retryPartial: () => {
      for (const q of besideFailed) void q.refetch().catch(() => {});
      if (otherTeachersFailure) retryOtherTeachers();
    },
    retryLoad: () => {
      if (schedulesFailure) void refetchSchedules().catch(() => {});
      else void slotsQuery.refetch().catch(() => {});
    },
    classes,
    subjects,
    teachers,
    rooms,
    rows,
    slots,
    conflicts,
    criticalConflicts,
    lockedSlotIds,
    generating,
    ensureSchedule,
    dropSlot,
    gridRefusal,
    clearGridRefusal: () => setGridRefusal(null),
    moveSlot: move,
    updateSlot: update,
    saveSlot,
    removeSlot,
    setSlotLock,
    resolveConflict: resolve,
    refetchConflicts: () => void refetchConflicts().catch(() => undefined),
    refreshConflicts,
    generate,
    afterGeneration,
  };
}
