import { useApolloClient, type ApolloClient } from '@apollo/client';
import { formatClassDisplay } from '../../app/domain/formatClassDisplay';
import { formatStudentFullName } from '../../app/domain/student.types';
import { useCallback } from 'react';
import {
  GET_CURRENT_ACADEMIC_YEAR,
  type GetCurrentAcademicYearData,
} from '../../app/graphql/operations/calendar';
import {
  ENROLL_STUDENT,
  type EnrollStudentData,
  type EnrollStudentInput,
} from '../enrollment/api/enrollmentOperations';
import type { ImportResult, StudentClassRecord, StudentImportData } from '../types/students';
import { findImportClass } from './import/studentImportFile';

const DEFAULT_NATIONALITY = 'Congolaise';

/** The enrolment input of one imported row; the fee is left to a later validation. */
export function importRowInput(
  row: StudentImportData,
  schoolId: string,
  classId: string,
  academicYear: string,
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
    paymentReceived: false,
  };
  if (row.postName) input.postName = row.postName;
  if (row.provinceOrigine) input.birthProvince = row.provinceOrigine;
  if (row.previousSchool) input.previousSchool = row.previousSchool;
  if (row.address) input.address = row.address;
  return input;
}

type ImportClient = Pick<ApolloClient<unknown>, 'query' | 'mutate'>;

/**
 * Creates one student per imported row, one request after the other, and keeps the portal
 * account the service issues for each: it is answered only once.
 */
export async function importStudentRows(
  client: ImportClient,
  schoolId: string,
  classes: readonly StudentClassRecord[],
  rows: readonly StudentImportData[],
): Promise<ImportResult> {
  const year = await client.query<GetCurrentAcademicYearData>({
    query: GET_CURRENT_ACADEMIC_YEAR,
    variables: { schoolId },
    fetchPolicy: 'network-only',
    errorPolicy: 'all',
  });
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
  };
  for (const [index, row] of rows.entries()) {
    const line = row.rowNumber ?? index + 2;
    const klass = findImportClass(row.className ?? '', classes);
    let failure: string | undefined;
    let enrolled: EnrollStudentData['enrollStudent'] | undefined;
    if (!klass) failure = 'Classe introuvable';
    else {
      try {
        const answer = await client.mutate<EnrollStudentData>({
          mutation: ENROLL_STUDENT,
          variables: { input: importRowInput(row, schoolId, klass.id, academicYear) },
          errorPolicy: 'all',
        });
        enrolled = answer.data?.enrollStudent;
        if (answer.errors?.length) failure = answer.errors[0].message;
        else if (!enrolled?.success) failure = enrolled?.message || "L'inscription a été refusée";
      } catch (error) {
        failure = error instanceof Error ? error.message : String(error);
      }
    }
    if (failure || !klass) {
      result.errorRows += 1;
      result.errors.push({ row: line, errors: [{ message: failure ?? 'Classe introuvable' }] });
      continue;
    }
    result.validRows += 1;
    result.createdStudents += 1;
    const issued = enrolled?.credentials;
    if (issued?.studentId10 && issued.provisionalPassword)
      result.credentials.push({
        row: line,
        fullName: formatStudentFullName({
          firstName: row.firstName ?? '',
          lastName: row.lastName ?? '',
          postName: row.postName,
        }),
        className: formatClassDisplay(klass),
        loginId10: issued.studentId10,
        provisionalPassword: issued.provisionalPassword,
        passwordExpiresAt: issued.passwordExpiresAt ?? '',
      });
  }
  return result;
}

/** The import of the students page, through the page's GraphQL client. */
export function useStudentImport(schoolId: string, classes: readonly StudentClassRecord[]) {
  const client = useApolloClient();
  return useCallback(
    (rows: StudentImportData[]) => importStudentRows(client, schoolId, classes, rows),
    [classes, client, schoolId],
  );
}
