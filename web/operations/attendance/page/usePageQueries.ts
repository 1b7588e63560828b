// Every query of the attendance and discipline page, with the views built from them.
import { useQuery } from '@apollo/client';
import { failureWithoutAnswer } from '../../../app/requests/outcome';
import { useCallback, useMemo, useState } from 'react';
import {
  GET_CLASSES,
  type ClassNode,
  type GetClassesData,
  type GetClassesVariables,
} from '../../../app/graphql/operations/classes';
import {
  GET_DISCIPLINE_INCIDENT,
  GET_DISCIPLINE_INCIDENTS,
  type CouncilView,
  type GetDisciplineIncidentData,
  type GetDisciplineIncidentsData,
  type IncidentView,
  type ReportableStudent,
  type SanctionView,
} from '../../discipline/api/disciplineOperations';
import {
  buildCouncilView,
  buildIncidentViews,
  buildReporterNames,
  buildReportableStudents,
  buildSanctionView,
  buildStudentHistories,
  councilCandidates,
} from '../../discipline/disciplineViews';
import { useIncidentReporters } from '../../discipline/useIncidentReporters';
import {
  GET_ABSENCE_JUSTIFICATIONS,
  GET_ATTENDANCE_HEATMAP,
  GET_ATTENDANCE_SESSION,
  GET_ATTENDANCE_SESSIONS,
  GET_ATTENDANCE_STATS,
  type GetAbsenceJustificationsData,
  type GetAbsenceJustificationsVariables,
  type GetAttendanceHeatmapData,
  type GetAttendanceHeatmapVariables,
  type GetAttendanceSessionData,
  type GetAttendanceSessionsData,
  type GetAttendanceSessionsVariables,
  type GetAttendanceStatsData,
  type GetAttendanceStatsVariables,
  type IdVariables,
} from '../api/attendanceOperations';
import { toExistingMarks, toJustificationItem } from '../attendanceMath';
import type { RollCallStudent } from '../components/rollCallModel';
import { buildClassLabelMap, buildStudentNameMap, formatAttendanceStudentName } from '../nameMaps';
import {
  EMPTY_ATTENDANCE_STATS,
  type AttendanceSession,
  type AttendanceStats,
  type ExistingMark,
  type HeatmapDay,
  type JustificationItem,
} from '../types/attendance';
import type { PageTabKey } from './pageTabs';

export interface CalendarFilter {
  month: number;
  year: number;
  classId: string | null;
}

export interface PageQueryArgs {
  schoolId: string;
  tab: PageTabKey;
  chosenClassId: string | null;
  today: string;
  calendar: CalendarFilter;
  selectedIncidentId: string | null;
  /** The signed-in account, named on the incidents it reported. */
  viewer?: { id: string; name: string } | null;
  /** The account may read the teachers (their names stand for the reporters' ids). */
  readsTeachers?: boolean;
}

const NO_CLASSES: ClassNode[] = [];
const NO_DAYS: HeatmapDay[] = [];

export function usePageQueries({
  schoolId,
  tab,
  chosenClassId,
  today,
  calendar,
  selectedIncidentId,
  viewer = null,
  readsTeachers = false,
}: PageQueryArgs) {
  const noSchool = schoolId === '';

  const classesQuery = useQuery<GetClassesData, GetClassesVariables>(GET_CLASSES, {
    variables: { schoolId },
    skip: noSchool,
  });
  const statsQuery = useQuery<GetAttendanceStatsData, GetAttendanceStatsVariables>(GET_ATTENDANCE_STATS, {
    variables: { input: { schoolId } },
    skip: noSchool,
  });
  const heatmapInput = {
    schoolId,
    month: calendar.month,
    year: calendar.year,
    ...(calendar.classId ? { classId: calendar.classId } : {}),
  };
  const heatmapQuery = useQuery<GetAttendanceHeatmapData, GetAttendanceHeatmapVariables>(
    GET_ATTENDANCE_HEATMAP,
    {
      variables: { input: heatmapInput },
      skip: noSchool,
    },
  );
  // Today's absences come from today's day of the calendar figures, in the month of today.
  const [todayYear, todayMonth] = today.split('-').map(Number);
  const todayQuery = useQuery<GetAttendanceHeatmapData, GetAttendanceHeatmapVariables>(
    GET_ATTENDANCE_HEATMAP,
    { variables: { input: { schoolId, month: todayMonth, year: todayYear } }, skip: noSchool },
  );
  const absentToday = todayQuery.data?.attendanceHeatmap?.find((day) => day.date === today)?.absentCount ?? 0;
  const sessionsFilters = { schoolId, classId: chosenClassId ?? '', date: today };
  const sessionsQuery = useQuery<GetAttendanceSessionsData, GetAttendanceSessionsVariables>(
    GET_ATTENDANCE_SESSIONS,
    {
      variables: { filters: sessionsFilters },
      skip: noSchool || tab !== 'attendance' || !chosenClassId,
    },
  );
  const daySession: AttendanceSession | null = sessionsQuery.data?.attendanceSessions?.[0] ?? null;
  const sessionQuery = useQuery<GetAttendanceSessionData, IdVariables>(GET_ATTENDANCE_SESSION, {
    variables: { id: daySession?.id ?? '' },
    skip: !daySession,
  });
  const justificationsQuery = useQuery<GetAbsenceJustificationsData, GetAbsenceJustificationsVariables>(
    GET_ABSENCE_JUSTIFICATIONS,
    { variables: { filters: { schoolId } }, skip: noSchool || tab !== 'justifications' },
  );
  const incidentsQuery = useQuery<GetDisciplineIncidentsData>(GET_DISCIPLINE_INCIDENTS, {
    variables: { filters: { schoolId } },
    skip: noSchool,
  });
  // Only to name reporters: a refusal leaves their ids, as the record has them.
  const reporterTeachers = useIncidentReporters(schoolId, !noSchool && readsTeachers && tab === 'discipline');
  const incidentQuery = useQuery<GetDisciplineIncidentData, IdVariables>(GET_DISCIPLINE_INCIDENT, {
    variables: { id: selectedIncidentId ?? '' },
    skip: !selectedIncidentId,
  });

  const classes = classesQuery.data?.classes ?? NO_CLASSES;
  const studentNames = useMemo(() => buildStudentNameMap(classes), [classes]);
  const classLabels = useMemo(() => buildClassLabelMap(classes), [classes]);
  const viewerId = viewer?.id ?? '';
  const viewerName = viewer?.name ?? '';
  const reporterNames = useMemo(
    () => buildReporterNames(reporterTeachers, viewerId ? { id: viewerId, name: viewerName } : null),
    [reporterTeachers, viewerId, viewerName],
  );
  const maps = useMemo(
    () => ({ studentNames, classLabels, reporterNames }),
    [studentNames, classLabels, reporterNames],
  );

  const chosenClass = useMemo(
    () => (chosenClassId ? (classes.find((klass) => klass.id === chosenClassId) ?? null) : null),
    [classes, chosenClassId],
  );
  const rollCallStudents = useMemo<RollCallStudent[]>(
    () =>
      (chosenClass?.students ?? []).map((student) => ({
        id: student.id,
        name: formatAttendanceStudentName(student),
        matricule: student.studentCode ?? '',
        photoUrl: student.photoUrl,
      })),
    [chosenClass],
  );
  const sessionData = sessionQuery.data?.attendanceSession;
  // The day's marks are in once the day's roll calls were read and, when there
  // is one, its marks too; until then the sheet must not stand for them.
  const sessionsRead = Boolean(sessionsQuery.data?.attendanceSessions) && !sessionsQuery.error;
  const marksRead = !daySession || (Boolean(sessionData) && !sessionQuery.error);
  // Once in for a class, reading them again (the roll call a first save
  // created) keeps the sheet and what it holds.
  const [marksLoadedFor, setMarksLoadedFor] = useState<string | null>(null);
  const marksReadNow = sessionsRead && marksRead;
  if (marksReadNow && chosenClassId && marksLoadedFor !== chosenClassId) setMarksLoadedFor(chosenClassId);
  const marksLoaded = marksReadNow || (chosenClassId !== null && marksLoadedFor === chosenClassId);
  const marksFailure = sessionsQuery.error ?? (daySession ? sessionQuery.error : undefined) ?? null;
  const marksLoading = !marksLoaded && !marksFailure;
  const { refetch: refetchSessionsQuery } = sessionsQuery;
  const { refetch: refetchSessionQuery } = sessionQuery;
  const retryMarks = useCallback(() => {
    if (sessionsQuery.error || !daySession) void refetchSessionsQuery().catch(() => undefined);
    else void refetchSessionQuery().catch(() => undefined);
  }, [sessionsQuery.error, daySession, refetchSessionsQuery, refetchSessionQuery]);
  const existingMarks = useMemo<ExistingMark[] | null>(
    () => (sessionData ? toExistingMarks(sessionData) : null),
    [sessionData],
  );

  const stats: AttendanceStats = statsQuery.data?.attendanceStats ?? EMPTY_ATTENDANCE_STATS;
  const heatmapDays = heatmapQuery.data?.attendanceHeatmap ?? NO_DAYS;

  const justificationRecords = justificationsQuery.data?.absenceJustifications;
  const justifications = useMemo<JustificationItem[]>(
    () =>
      (justificationRecords ?? []).map((record) => toJustificationItem(record, studentNames, classLabels)),
    [justificationRecords, studentNames, classLabels],
  );
  const pendingJustifications = useMemo(
    () => justifications.filter((item) => item.status === 'PENDING').length,
    [justifications],
  );

  const incidentRecords = incidentsQuery.data?.disciplineIncidents;
  const incidents = useMemo<IncidentView[]>(
    () => buildIncidentViews(incidentRecords ?? [], maps),
    [incidentRecords, maps],
  );
  const histories = useMemo(() => buildStudentHistories(incidentRecords ?? []), [incidentRecords]);
  const openIncidents = useMemo(
    () => incidents.filter((incident) => incident.workflowStatus !== 'CLOSED').length,
    [incidents],
  );
  const selectedIncident = useMemo(
    () =>
      selectedIncidentId ? (incidents.find((incident) => incident.id === selectedIncidentId) ?? null) : null,
    [incidents, selectedIncidentId],
  );
  const detail = incidentQuery.data?.disciplineIncident;
  // The incident's own record (its sanction, its council) has loaded once an answer for it came
  // without error; a later failed refresh keeps the dialogs over it.
  const [incidentLoadedId, setIncidentLoadedId] = useState<string | null>(null);
  const [incidentRetrying, setIncidentRetrying] = useState(false);
  const incidentAnswered =
    selectedIncidentId !== null &&
    incidentQuery.data !== undefined &&
    !incidentQuery.error &&
    (detail?.id ?? selectedIncidentId) === selectedIncidentId;
  if (incidentAnswered && incidentLoadedId !== selectedIncidentId) setIncidentLoadedId(selectedIncidentId);
  const refetchIncident = incidentQuery.refetch;
  const retryIncident = useCallback(() => {
    setIncidentRetrying(true);
    refetchIncident()
      .catch(() => undefined)
      .finally(() => setIncidentRetrying(false));
  }, [refetchIncident]);
  const incidentRecord = {
    loading: incidentQuery.loading || incidentRetrying,
    error: incidentQuery.error,
    loaded: incidentAnswered || (selectedIncidentId !== null && incidentLoadedId === selectedIncidentId),
    onRetry: retryIncident,
  };
  const selectedHasSanction = Boolean(
    detail?.sanction ?? incidentRecords?.find((record) => record.id === selectedIncidentId)?.sanction,
  );
  const sanction = useMemo<SanctionView | null>(
    () => (detail?.sanction ? buildSanctionView(detail.sanction, maps) : null),
    [detail, maps],
  );
  const council = useMemo<CouncilView | null>(
    () => (detail?.council ? buildCouncilView(detail.council, maps) : null),
    [detail, maps],
  );
  const reportableStudents = useMemo<ReportableStudent[]>(
    () => buildReportableStudents(classes, classLabels, histories),
    [classes, classLabels, histories],
  );
  const candidates = useMemo(
    () => councilCandidates(classes, selectedIncident?.classId),
    [classes, selectedIncident?.classId],
  );
  const calendarClasses = useMemo(
    () => classes.map((klass) => ({ id: klass.id, name: classLabels.get(klass.id) ?? klass.id })),
    [classes, classLabels],
  );

  return {
    classes,
    studentNames,
    classLabels,
    chosenClass,
    rollCallStudents,
    daySession,
    existingMarks,
    marksLoaded,
    marksLoading,
    marksFailure,
    retryMarks,
    refetchSessions: sessionsQuery.refetch,
    refetchToday: todayQuery.refetch,
    sessionsFilters,
    stats,
    absentToday,
    // Figures whose answer was refused, with the reason: shown as unknown, not as zero.
    figureFailures: {
      stats: failureWithoutAnswer(statsQuery),
      absentToday: failureWithoutAnswer(todayQuery),
      incidents: failureWithoutAnswer(incidentsQuery),
    },
    // Figures still on their way, with nothing to show yet: not zero either.
    figuresPending: {
      stats: statsQuery.loading && !statsQuery.data,
      absentToday: todayQuery.loading && !todayQuery.data,
      incidents: incidentsQuery.loading && !incidentsQuery.data,
    },
    // Lists whose answer was refused, with the reason: shown in their place, not as empty.
    listFailures: {
      classes: failureWithoutAnswer(classesQuery),
      incidents: failureWithoutAnswer(incidentsQuery),
      justifications: failureWithoutAnswer(justificationsQuery),
      heatmap: failureWithoutAnswer(heatmapQuery),
    },
    retryList: (list: 'classes' | 'incidents' | 'justifications' | 'heatmap') => {
      const query = {
        classes: classesQuery,
        incidents: incidentsQuery,
        justifications: justificationsQuery,
        heatmap: heatmapQuery,
      }[list];
      void query.refetch().catch(() => undefined);
    },
    heatmapDays,
    justifications,
    pendingJustifications,
    incidents,
    openIncidents,
    selectedIncident,
    incidentRecord,
    sanction,
    selectedHasSanction,
    council,
    reportableStudents,
    candidates,
    calendarClasses,
  };
}
