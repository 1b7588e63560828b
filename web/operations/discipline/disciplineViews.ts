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
  ReportableStudent,
  SanctionView,
} from './api/disciplineOperations';

// How the page turns the discipline records into the views of its components.

export interface NameMaps {
  studentNames: StudentNameMap;
  classLabels: ClassLabelMap;
}

export function buildIncidentView(incident: DisciplineIncident, maps: NameMaps): IncidentView {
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
    reportedByName: incident.reportedById ?? '',
    incidentType: incident.incidentType,
    severity: incident.severity,
    description: incident.description ?? '',
    witnesses: incident.witnesses ?? [],
    evidenceUrls: incident.evidenceUrls ?? [],
    previousIncidents: 0,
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

interface ReportableClass extends LabelledClass {
  students?: readonly (NamedStudent & { studentCode?: string | null })[] | null;
}

/** Every student of every class, in the order received; no history yet. */
export function buildReportableStudents(
  classes: readonly ReportableClass[] | null | undefined,
  classLabels: ClassLabelMap,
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
        previousIncidents: 0,
        previousSanctions: [],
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

/** The fixed candidates offered by the council dialog until a staff source exists. */
export const COUNCIL_CANDIDATES: readonly CouncilCandidate[] = [
  { id: 'council-director', name: 'M. Kabongo', role: 'Directeur', required: true },
  { id: 'council-discipline', name: 'Mme Mbuyi', role: 'Resp. Discipline', required: true },
  { id: 'council-homeroom', name: 'M. Tshibanda', role: 'Enseignant titulaire' },
  { id: 'council-parents', name: 'Mme Ilunga', role: 'Délégué parents' },
  { id: 'council-students', name: 'Élève délégué', role: 'Délégué élèves' },
];
