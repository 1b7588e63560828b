// Names and labels shared by the attendance and the discipline views of the
// attendance and discipline page, all built from the classes of GetClasses.
import { formatClassDisplay } from '../../app/domain/formatClassDisplay';

export interface NamedStudent {
  id: string;
  firstName?: string | null;
  postName?: string | null;
  lastName?: string | null;
}

export interface LabelledClass {
  id: string;
  niveau?: string | null;
  division?: string | null;
  section?: string | null;
  students?: readonly NamedStudent[] | null;
}

/** Student id to full name. */
export type StudentNameMap = ReadonlyMap<string, string>;
/** Class id to class label. */
export type ClassLabelMap = ReadonlyMap<string, string>;

/** First name, post-name, last name, empty parts skipped. */
export function formatAttendanceStudentName(student: Omit<NamedStudent, 'id'>): string {
  return [student.firstName, student.postName, student.lastName]
    .map((part) => (part ?? '').trim())
    .filter((part) => part !== '')
    .join(' ');
}

/** Every student of every class, id to full name. */
export function buildStudentNameMap(classes: readonly LabelledClass[] | null | undefined): StudentNameMap {
  const names = new Map<string, string>();
  for (const klass of classes ?? []) {
    for (const student of klass.students ?? []) {
      names.set(student.id, formatAttendanceStudentName(student));
    }
  }
  return names;
}

export function buildClassLabelMap(classes: readonly LabelledClass[] | null | undefined): ClassLabelMap {
  const labels = new Map<string, string>();
  for (const klass of classes ?? []) {
    labels.set(
      klass.id,
      formatClassDisplay({ niveau: klass.niveau ?? '', division: klass.division, section: klass.section }),
    );
  }
  return labels;
}

/** The map's entry for the id, or the id itself when the map has none. */
export function resolveName(map: ReadonlyMap<string, string>, id: string | null | undefined): string {
  const key = id ?? '';
  return map.get(key) ?? key;
}
