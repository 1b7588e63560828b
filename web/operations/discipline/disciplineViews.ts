import {
  formatAttendanceStudentName,
  resolveName,
  type ClassLabelMap,
  type LabelledClass,
  type NamedStudent,
  type StudentNameMap,
} from '../attendance/nameMaps';
import type {
  CouncilView,
  DisciplineCouncil,
  DisciplineIncident,
  DisciplineSanction,
  IncidentView,
  ListedDisciplineIncident,
  ReportableStudent,
  SanctionView,
} from './api/disciplineOperations';

// How the page turns the discipline records into the views of its components.

export interface NameMaps {
  studentNames: StudentNameMap;
  classLabels: ClassLabelMap;
  /** Account id → the person's name; an account not in it shows its id. */
  reporterNames?: ReadonlyMap<string, string>;
}

/** Names of the accounts that may report an incident: the teachers' and the signed-in user's own. */
export function buildReporterNames(
  teachers: ReadonlyArray<{ userId: string | null; firstName: string; lastName: string }>,
  viewer: { id: string; name: string } | null,
): Map<string, string> {
  const names = new Map<string, string>();
  for (const teacher of teachers) {
    const name = `${teacher.firstName} ${teacher.lastName}`.trim();
    if (teacher.userId && name) names.set(teacher.userId, name);
  }
  if (viewer?.id && viewer.name && !names.has(viewer.id)) names.set(viewer.id, viewer.name);
  return names;
}

export function buildIncidentView(
  incident: DisciplineIncident,
  maps: NameMaps,
  previousIncidents = 0,
): IncidentView {
  return {
    id: incident.id,
    schoolId: incident.schoolId,
    studentId: incident.studentId,
    studentName: resolveName(maps.studentNames, incident.studentId),
    classId: incident.classId,
    className: resolveName(maps.classLabels, incident.classId),
    date: incident.date,
    time: incident.time ?? '',
    location: incident.location,
    reportedById: incident.reportedById ?? '',
    reportedByName: maps.reporterNames?.get(incident.reportedById ?? '') ?? incident.reportedById ?? '',
    incidentType: incident.incidentType,
    severity: incident.severity,
    description: incident.description ?? '',
    witnesses: incident.witnesses ?? [],
    evidenceUrls: incident.evidenceUrls ?? [],
    previousIncidents,
    workflowStatus: incident.workflowStatus,
    parentNotified: incident.parentNotified === true,
    createdAt: incident.createdAt,
    updatedAt: incident.updatedAt,
  };
}

export function buildSanctionView(sanction: DisciplineSanction, maps: NameMaps): SanctionView {
  const { schoolId: _school, appealNote: _note, appealDate: _date, ...kept } = sanction;
  return {
    ...kept,
    studentName: resolveName(maps.studentNames, sanction.studentId),
    className: resolveName(maps.classLabels, sanction.classId),
  };
}

export function buildCouncilView(council: DisciplineCouncil, maps: NameMaps): CouncilView {
  const {
    schoolId: _school,
    deliberationStartedAt: _started,
    deliberationEndedAt: _ended,
    participants,
    ...kept
  } = council;
  return {
    ...kept,
    participants: (participants ?? []).map(({ id, name, role, confirmed, present }) => ({
      id,
      name,
      role,
      confirmed: confirmed === true,
      present,
    })),
    studentName: resolveName(maps.studentNames, council.studentId),
    className: resolveName(maps.classLabels, council.classId),
  };
}

const instantOf = (text: string | null | undefined) => {
  const at = text ? Date.parse(text) : Number.NaN;
  return Number.isNaN(at) ? 0 : at;
};

/** Whether a came before b: by the day of the incident, then by when it was recorded. */
function before(a: DisciplineIncident, b: DisciplineIncident): boolean {
  const day = instantOf(a.date) - instantOf(b.date);
  return day !== 0 ? day < 0 : instantOf(a.createdAt) < instantOf(b.createdAt);
}

/** The incident views, each counting the same student's incidents that came before it. */
export function buildIncidentViews(incidents: readonly DisciplineIncident[], maps: NameMaps): IncidentView[] {
  const byStudent = new Map<string, DisciplineIncident[]>();
  for (const incident of incidents) {
    const list = byStudent.get(incident.studentId) ?? [];
    list.push(incident);
    byStudent.set(incident.studentId, list);
  }
  return incidents.map((incident) => {
    const earlier = (byStudent.get(incident.studentId) ?? []).filter(
      (other) => other !== incident && before(other, incident),
    ).length;
    return buildIncidentView(incident, maps, earlier);
  });
}

export interface StudentHistory {
  incidents: number;
  /** The types of the sanctions in force on the student's incidents. */
  sanctions: string[];
}

/** Each student's discipline history, from the incidents the page loads. */
export function buildStudentHistories(
  incidents: readonly ListedDisciplineIncident[],
): Map<string, StudentHistory> {
  const histories = new Map<string, StudentHistory>();
  for (const incident of incidents) {
    const history = histories.get(incident.studentId) ?? { incidents: 0, sanctions: [] };
    history.incidents += 1;
    const sanction = incident.sanction;
    if (sanction?.sanctionType && sanction.status !== 'CANCELLED')
      history.sanctions.push(sanction.sanctionType);
    histories.set(incident.studentId, history);
  }
  return histories;
}

interface ReportableClass extends LabelledClass {
  students?: readonly (NamedStudent & { studentCode?: string | null })[] | null;
}

/** Every student of every class, in the order received, with the history the page knows. */
export function buildReportableStudents(
  classes: readonly ReportableClass[] | null | undefined,
  classLabels: ClassLabelMap,
  histories: ReadonlyMap<string, StudentHistory> = new Map(),
): ReportableStudent[] {
  const students: ReportableStudent[] = [];
  for (const klass of classes ?? []) {
    for (const student of klass.students ?? []) {
      students.push({
        id: student.id,
        name: formatAttendanceStudentName(student),
        matricule: student.studentCode ?? '',
        classId: klass.id,
        className: resolveName(classLabels, klass.id),
        previousIncidents: histories.get(student.id)?.incidents ?? 0,
        previousSanctions: [...(histories.get(student.id)?.sanctions ?? [])],
      });
    }
  }
  return students;
}

export interface CouncilCandidate {
  id: string;
  name: string;
  role: string;
  required?: boolean;
}

interface HomeroomClass {
  id: string;
  titulaire?: { id: string; firstName: string; lastName: string } | null;
}

/**
 * The council's candidates: the class's homeroom teacher as the classes give
 * him, and the other seats, for which no staff record exists, by their role.
 */
export function councilCandidates(
  classes: readonly HomeroomClass[],
  classId: string | null | undefined,
): CouncilCandidate[] {
  const titulaire = classes.find((klass) => klass.id === classId)?.titulaire;
  const seat = (id: string, role: string, required = false): CouncilCandidate => ({
    id,
    name: role,
    role,
    ...(required ? { required } : {}),
  });
  return [
    seat('council-director', 'Directeur', true),
    seat('council-discipline', 'Resp. Discipline', true),
    ...(titulaire
      ? [
          {
            id: titulaire.id,
            name: `${titulaire.firstName} ${titulaire.lastName}`.trim(),
            role: 'Enseignant titulaire',
          },
        ]
      : []),
    seat('council-parents', 'Délégué parents'),
    seat('council-students', 'Délégué élèves'),
  ];
}

/**
 * Whether "Appliquer une sanction" can lead anywhere for an incident: an
 * existing sanction can always be managed; a new one only where the service
 * takes it. Gives the reason to show otherwise.
 */
export function sanctionRefusal(workflowStatus: string, hasSanction: boolean): string | null {
  if (hasSanction) return null;
  switch (workflowStatus) {
    case 'REPORTED':
    case 'UNDER_REVIEW':
      return "L'incident doit être validé avant d'être sanctionné.";
    case 'PENDING_DIRECTOR':
      return "L'incident doit d'abord être approuvé par le directeur.";
    case 'CLOSED':
      return 'Le dossier est clôturé : aucune nouvelle sanction.';
    default:
      return null;
  }
}
