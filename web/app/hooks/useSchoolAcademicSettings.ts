import { useQuery } from '@apollo/client';
import { useMemo } from 'react';
import {
  mergeAcademicSettings,
  type AcademicSettings,
  type AcademicSettingsAnswer,
} from '../domain/academicSettings';
import { GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS } from '../graphql/operations/school';

interface AcademicSettingsData {
  currentSchool: AcademicSettingsAnswer | null;
}

/** The school's academic settings, completed by the defaults until (or where) the service has none. */
export function useSchoolAcademicSettings() {
  const { data, loading, error, refetch } = useQuery<AcademicSettingsData>(
    GET_CURRENT_SCHOOL_ACADEMIC_SETTINGS,
    {
      fetchPolicy: 'cache-first',
    },
  );
  const answer = data?.currentSchool;
  const settings: AcademicSettings = useMemo(() => mergeAcademicSettings(answer), [answer]);

  return {
    settings,
    loading,
    error,
    refetch,
    defaultMaxima: settings.defaultMaxima,
    minMaxima: settings.minMaxima,
    maxMaxima: settings.maxMaxima,
    maxCoefficient: settings.maxCoefficient,
    defaultCoefficient: settings.defaultCoefficient,
    gradingSystem: settings.gradingSystem,
    coefficientsMode: settings.coefficientsMode,
  };
}
