import { useQuery } from '@apollo/client';
import { useCallback, useEffect, useMemo } from 'react';
import { reasonOfFailure } from '../../../app/requests/outcome';
import {
  GET_CURRENT_ACADEMIC_YEAR,
  type GetCurrentAcademicYearData,
  type GetCurrentAcademicYearVariables,
} from '../../../app/graphql/operations/calendar';
import {
  GET_TEACHER_SCHEDULE_CONFLICTS,
  GET_TEACHER_SCHEDULE_SLOTS,
  GET_TEACHER_TIMETABLES,
  type GetTeacherScheduleConflictsData,
  type GetTeacherScheduleConflictsVariables,
  type GetTeacherScheduleSlotsData,
  type GetTeacherScheduleSlotsVariables,
  type GetTeacherTimetablesData,
  type GetTeacherTimetablesVariables,
} from '../../api/teacherScheduleOperations';
import type { TeacherRecord } from '../../model/teacher';
import type { TeacherSchedule } from './scheduleModel';
import { buildTeacherSchedule, type TeacherTimetableAnswer } from './teacherTimetable';

/** The week to show, and why part of it could not be read. */
export interface TeacherScheduleRead {
  schedule: TeacherSchedule;
  /** Ready to show; null when every read came. The week then holds only what was read. */
  failure: string | null;
  /** Asks again for what failed. */
  retry: () => void;
}

/** The failure's text: the week itself, or only its conflicts. */
export function scheduleFailureText(reason: string, conflictsOnly: boolean): string {
  return `${conflictsOnly ? 'Conflits non chargés' : 'Emploi du temps non chargé'}. ${reason}`;
}

/**
 * The week of `teacher` (none while no teacher is given): the current academic year's
 * timetable, chosen as the timetable page chooses it (the first the service lists),
 * its slots held by the teacher and its unresolved conflicts concerning them.
 * Until those are read, and when there is no timetable or a request fails, the
 * week the teacher record tells: its hours, no slots, no conflicts; a failure is named,
 * so that an unread week does not pass for a free one.
 */
export function useTeacherSchedule(
  teacher: TeacherRecord | null,
  schoolId: string,
): TeacherScheduleRead | null {
  const teacherId = teacher?.id ?? '';

  const yearQuery = useQuery<GetCurrentAcademicYearData, GetCurrentAcademicYearVariables>(
    GET_CURRENT_ACADEMIC_YEAR,
    { variables: { schoolId }, skip: !teacherId || !schoolId },
  );
  const yearId = yearQuery.error ? null : (yearQuery.data?.currentAcademicYear?.id ?? null);

  const timetablesQuery = useQuery<GetTeacherTimetablesData, GetTeacherTimetablesVariables>(
    GET_TEACHER_TIMETABLES,
    { variables: { academicYearId: yearId ?? '' }, skip: !teacherId || !yearId },
  );
  const timetable = timetablesQuery.error ? null : (timetablesQuery.data?.schedules?.[0] ?? null);
  const scheduleId = timetable?.id ?? '';

  const slotsQuery = useQuery<GetTeacherScheduleSlotsData, GetTeacherScheduleSlotsVariables>(
    GET_TEACHER_SCHEDULE_SLOTS,
    { variables: { scheduleId, filter: { teacherId } }, skip: !teacherId || !scheduleId },
  );
  const conflictsQuery = useQuery<GetTeacherScheduleConflictsData, GetTeacherScheduleConflictsVariables>(
    GET_TEACHER_SCHEDULE_CONFLICTS,
    { variables: { scheduleId, isResolved: false }, skip: !teacherId || !scheduleId },
  );

  const slots = slotsQuery.error ? null : (slotsQuery.data?.scheduleSlots ?? null);
  // Without its conflicts the week is still worth showing.
  const conflicts = conflictsQuery.error ? null : conflictsQuery.data?.scheduleConflicts;
  const academicYearId = timetable?.academicYearId ?? yearId ?? '';

  const failure = yearQuery.error ?? timetablesQuery.error ?? slotsQuery.error ?? conflictsQuery.error;
  useEffect(() => {
    if (failure) console.warn("Emploi du temps de l'enseignant indisponible:", failure.message);
  }, [failure]);

  const weekFailure = yearQuery.error ?? timetablesQuery.error ?? slotsQuery.error;
  const failureText = failure
    ? scheduleFailureText(reasonOfFailure(weekFailure ?? failure), !weekFailure)
    : null;
  const retryYear = yearQuery.error ? yearQuery.refetch : null;
  const retryTimetables = timetablesQuery.error ? timetablesQuery.refetch : null;
  const retrySlots = slotsQuery.error ? slotsQuery.refetch : null;
  const retryConflicts = conflictsQuery.error ? conflictsQuery.refetch : null;
  const retry = useCallback(() => {
    for (const refetch of [retryYear, retryTimetables, retrySlots, retryConflicts])
      if (refetch) void refetch().catch(() => {});
  }, [retryYear, retryTimetables, retrySlots, retryConflicts]);

  return useMemo(() => {
    if (!teacher) return null;
    const answer: TeacherTimetableAnswer | null =
      scheduleId && slots ? { academicYearId, slots, conflicts: conflicts ?? [] } : null;
    return { schedule: buildTeacherSchedule(teacher, answer), failure: failureText, retry };
  }, [teacher, scheduleId, academicYearId, slots, conflicts, failureText, retry]);
}
