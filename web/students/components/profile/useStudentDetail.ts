import { useQuery, type ApolloError } from '@apollo/client';
import { useMemo } from 'react';
import { computeAge } from '../../../app/domain/student.types';
import {
  GET_STUDENT,
  type GetStudentData,
  type GetStudentNode,
  type GetStudentVariables,
} from '../../api/studentOperations';
import type { DetailedStudent } from '../../types/students';

/** A copy without null values; nested records are handled by the caller. */
function withoutNulls(node: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(node)) {
    if (value !== null && value !== undefined && key !== '__typename') out[key] = value;
  }
  return out;
}

export function mapDetailedStudent(node: GetStudentNode): DetailedStudent {
  const { photo, age, class: klass, parentLinks, enrollmentHistory, ...rest } = node;
  const base = withoutNulls(rest) as unknown as DetailedStudent;
  const birthDate = typeof rest.birthDate === 'string' ? rest.birthDate : undefined;
  const record: DetailedStudent = {
    ...base,
    parentLinks: (parentLinks ?? []).map((link) => {
      const { parent, ...fields } = link;
      return {
        ...(withoutNulls(fields) as { id: string }),
        ...(parent
          ? { parent: withoutNulls(parent) as NonNullable<DetailedStudent['parentLinks'][number]['parent']> }
          : {}),
      };
    }),
    enrollmentHistory: (enrollmentHistory ?? []).map(
      (entry) => withoutNulls(entry) as unknown as DetailedStudent['enrollmentHistory'][number],
    ),
  };
  if (typeof photo === 'string' && photo) record.photoUrl = photo;
  if (typeof age === 'number') record.age = age;
  else if (birthDate) record.age = computeAge(birthDate);
  if (klass) record.class = withoutNulls(klass) as unknown as NonNullable<DetailedStudent['class']>;
  return record;
}

export interface StudentDetailResult {
  detailedStudent: DetailedStudent | undefined;
  loading: boolean;
  error: ApolloError | undefined;
  refetch: () => void;
}

export function useStudentDetail(studentId: string, skip: boolean): StudentDetailResult {
  const { data, loading, error, refetch } = useQuery<GetStudentData, GetStudentVariables>(GET_STUDENT, {
    variables: { id: studentId },
    fetchPolicy: 'cache-first',
    skip: skip || !studentId,
  });
  const node = data?.student;
  const detailedStudent = useMemo(() => (node ? mapDetailedStudent(node) : undefined), [node]);
  return {
    detailedStudent,
    loading,
    error,
    refetch: () => {
      void refetch().catch(() => undefined);
    },
  };
}
