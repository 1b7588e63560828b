import { importableRows, type ImportControl } from '../../../app/files/spreadsheetImport';
import { useImportCourse } from '../../../app/files/useImportCourse';
import {
  analyseTeacherImportFile,
  countImportRows,
  type ExistingTeacherKey,
  type TeacherImportData,
  type TeacherImportResult,
  type TeacherImportRow,
} from '../../model/teacherImport';

export type { ImportStep } from '../../../app/files/useImportCourse';

export interface TeacherImportOptions {
  onClose: () => void;
  onImport: (rows: TeacherImportData[], control?: ImportControl) => Promise<TeacherImportResult>;
  existingTeachers: readonly ExistingTeacherKey[];
  analyse?: (file: File, existing: readonly ExistingTeacherKey[]) => Promise<TeacherImportRow[]>;
}

/**
 * The import's course: a file read and analysed, its lines previewed, the accepted ones sent
 * one by one (with a stop between two), then the result, whose logins must be kept before closing.
 */
export function useTeacherImport({
  onClose,
  onImport,
  existingTeachers,
  analyse = analyseTeacherImportFile,
}: TeacherImportOptions) {
  const course = useImportCourse<TeacherImportRow, TeacherImportResult>({
    onClose,
    read: (chosen) => analyse(chosen, existingTeachers),
    readFailure: (error) => {
      console.error("Erreur lors de l'analyse du fichier:", error);
      return error instanceof Error && error.message ? error.message : 'Fichier illisible';
    },
    loginCount: (done) => done.credentials?.length ?? 0,
  });

  const counts = countImportRows(course.rows);
  const toImport = importableRows(course.rows);

  const runImport = () =>
    course.importRows(
      toImport.length,
      (control) =>
        onImport(
          toImport.map((r) => r.data),
          control,
        ),
      () => ({
        success: 0,
        failed: course.rows.length,
        errors: [{ row: 0, message: "Erreur lors de l'import" }],
      }),
    );

  return {
    step: course.step,
    file: course.file,
    rows: course.rows,
    counts,
    toImport,
    result: course.result,
    busy: course.busy,
    readError: course.readError,
    progress: course.progress,
    stopping: course.stopping,
    sending: course.sending,
    closeAsked: course.closeAsked,
    take: course.analyse,
    runImport,
    stop: course.stop,
    reset: course.reset,
    close: course.close,
    requestClose: course.requestClose,
    stayOpen: course.stayOpen,
    /** The logins were printed or copied: closing no longer asks. */
    loginsKept: course.keepLogins,
  };
}
