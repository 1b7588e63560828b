import { useApolloClient, type ApolloClient } from '@apollo/client';
import { formatClassDisplay } from '../../app/domain/formatClassDisplay';
import { formatStudentFullName } from '../../app/domain/student.types';
import { useCallback, useState } from 'react';
import type { ImportControl } from '../../app/files/spreadsheetImport';
import { runRequest, SERVICE_UNREACHABLE } from '../../app/requests/outcome';
import { sessionScope } from '../../app/session/sessionEnd';
import {
  GET_CURRENT_ACADEMIC_YEAR,
  type GetCurrentAcademicYearData,
} from '../../app/graphql/operations/calendar';
import {
  ENROLL_STUDENT,
  type EnrollStudentData,
  type EnrollStudentInput,
} from '../enrollment/api/enrollmentOperations';
import type { ImportPayment, ImportResult, StudentClassRecord, StudentImportData } from '../types/students';
import { findImportClass, importedPupilKey } from './import/studentImportFile';

const DEFAULT_NATIONALITY = 'Congolaise';

/** The enrolment input of one imported row; without a payment the fee is left to a later validation. */
export function importRowInput(
  row: StudentImportData,
  schoolId: string,
  classId: string,
  academicYear: string,
  payment?: ImportPayment,
): EnrollStudentInput {
  const input: EnrollStudentInput = {
    schoolId,
    firstName: row.firstName ?? '',
    lastName: row.lastName ?? '',
    gender: row.gender ?? 'M',
    birthDate: row.birthDate ?? '',
    birthPlace: row.birthPlace ?? '',
    nationality: DEFAULT_NATIONALITY,
    classId,
    entryMotif: row.entryMotif ?? 'NOUVEAU',
    academicYear,
    paymentReceived: payment !== undefined,
  };
  if (payment) {
    input.enrollmentFee = payment.enrollmentFee;
    input.paymentMode = payment.paymentMode;
    if (payment.paymentReference) input.paymentReference = payment.paymentReference;
  }
  if (row.postName) input.postName = row.postName;
  if (row.provinceOrigine) input.birthProvince = row.provinceOrigine;
  if (row.previousSchool) input.previousSchool = row.previousSchool;
  if (row.address) input.address = row.address;
  return input;
}

type ImportClient = Pick<ApolloClient<unknown>, 'query' | 'mutate'>;

export interface StudentImportOptions {
  /** Sent as a received payment for every line; pending payment without it. */
  payment?: ImportPayment;
  control?: ImportControl;
  /** Lines enrolled by an earlier import of this session: never sent twice. */
  alreadySent?: Set<string>;
}

/**
 * Creates one student per imported row, one request after the other, and keeps the portal
 * account the service issues for each: it is answered only once. Between two lines it tells
 * the dialog where it stands and stops when asked; what was sent stays in the result.
 */
export async function importStudentRows(
  client: ImportClient,
  schoolId: string,
  classes: readonly StudentClassRecord[],
  rows: readonly StudentImportData[],
  options: StudentImportOptions = {},
): Promise<ImportResult> {
  const { payment, control, alreadySent } = options;
  // A session that ended meanwhile sends nothing more: the next line would go as the next account.
  const inSession = sessionScope();
  const year = await runRequest(() =>
    client.query<GetCurrentAcademicYearData>({
      query: GET_CURRENT_ACADEMIC_YEAR,
      variables: { schoolId },
      fetchPolicy: 'network-only',
      errorPolicy: 'all',
    }),
  );
  if (!year.ok) throw new Error(year.reason ?? SERVICE_UNREACHABLE);
  const academicYear = year.data?.currentAcademicYear?.name;
  if (!academicYear) throw new Error("Aucune année académique en cours : l'import est impossible");

  const result: ImportResult = {
    totalRows: rows.length,
    validRows: 0,
    errorRows: 0,
    warningRows: 0,
    duplicateRows: 0,
    createdStudents: 0,
    errors: [],
    credentials: [],
    warnings: [],
    stopped: false,
  };
  const refused: { row: number; message: string }[] = [];
  const tell = (sent: number) => control?.onProgress?.({ sent, total: rows.length, refused: [...refused] });
  tell(0);
  for (const [index, row] of rows.entries()) {
    if (control?.stopRequested?.() || !inSession()) {
      result.stopped = true;
      break;
    }
    const line = row.rowNumber ?? index + 2;
    const key = importedPupilKey(row);
    const klass = findImportClass(row.className ?? '', classes);
    let failure: string | undefined;
    let enrolled: EnrollStudentData['enrollStudent'] | undefined;
    if (alreadySent?.has(key)) {
      result.duplicateRows += 1;
      failure = 'Élève déjà inscrit par un import précédent';
    } else if (!klass) failure = 'Classe introuvable';
    else {
      const outcome = await runRequest(() =>
        client.mutate<EnrollStudentData>({
          mutation: ENROLL_STUDENT,
          variables: { input: importRowInput(row, schoolId, klass.id, academicYear, payment) },
          errorPolicy: 'all',
        }),
      );
      enrolled = outcome.data?.enrollStudent;
      if (!outcome.ok) failure = outcome.message ?? outcome.reason ?? "L'inscription a été refusée";
      else if (!enrolled?.success) failure = enrolled?.message || "L'inscription a été refusée";
    }
    if (failure || !klass) {
      const message = failure ?? 'Classe introuvable';
      result.errorRows += 1;
      result.errors.push({ row: line, errors: [{ message }] });
      refused.push({ row: line, message });
      tell(index + 1);
      continue;
    }
    alreadySent?.add(key);
    result.validRows += 1;
    result.createdStudents += 1;
    const fullName = formatStudentFullName({
      firstName: row.firstName ?? '',
      lastName: row.lastName ?? '',
      postName: row.postName,
    });
    const warnings = (enrolled?.warnings ?? []).filter((w) => w.trim() !== '');
    if (warnings.length > 0) {
      result.warningRows += 1;
      result.warnings?.push({ row: line, fullName, messages: warnings });
    }
    const issued = enrolled?.credentials;
    if (issued?.studentId10 && issued.provisionalPassword)
      result.credentials.push({
        row: line,
        fullName,
        studentCode: enrolled?.student?.studentCode ?? null,
        warnings,
        className: formatClassDisplay(klass),
        loginId10: issued.studentId10,
        provisionalPassword: issued.provisionalPassword,
        passwordExpiresAt: issued.passwordExpiresAt ?? '',
      });
    tell(index + 1);
  }
  return result;
}

/**
 * The import of the students page, through the page's GraphQL client. The pupils it enrolled
 * are remembered for the page's life: the same file chosen again enrols nobody twice, even
 * before the list has been read again.
 */
export function useStudentImport(schoolId: string, classes: readonly StudentClassRecord[]) {
  const client = useApolloClient();
  // One set for the page's life, filled as lines are enrolled.
  const [sent] = useState(() => new Set<string>());
  const run = useCallback(
    (rows: StudentImportData[], options: Omit<StudentImportOptions, 'alreadySent'> = {}) =>
      importStudentRows(client, schoolId, classes, rows, { ...options, alreadySent: sent }),
    [classes, client, schoolId, sent],
  );
  return { run, sent };
}
