import { useQuery } from '@apollo/client';
import { useCallback, useMemo } from 'react';
import { GET_CURRENT_SCHOOL_SECTIONS } from '../graphql/operations/school';
import {
  sectionColor,
  sectionLabel,
  type SchoolSection,
  type SchoolSectionAnswer,
  type SectionOption,
} from '../domain/schoolSections';

interface SchoolSectionsData {
  currentSchoolSections: SchoolSectionAnswer[] | null;
}

const NO_SECTIONS: SchoolSectionAnswer[] = [];

/** The school's sections with their colours, options and look-ups. */
export function useSchoolSections() {
  const { data, loading, error, refetch } = useQuery<SchoolSectionsData>(GET_CURRENT_SCHOOL_SECTIONS, {
    fetchPolicy: 'cache-first',
  });
  const answer = data?.currentSchoolSections ?? NO_SECTIONS;

  const sections: SchoolSection[] = useMemo(
    () => answer.map((s) => ({ ...s, color: sectionColor(s) })),
    [answer],
  );
  const sectionOptions: SectionOption[] = useMemo(
    () =>
      sections.map((s) => ({
        value: s.id,
        label: s.name,
        shortLabel: s.shortName,
        code: s.code,
        isOfficial: s.isOfficial,
      })),
    [sections],
  );
  const sectionsMap: Record<string, SchoolSection> = useMemo(
    () => Object.fromEntries(sections.map((s) => [s.id, s])),
    [sections],
  );

  const getSectionLabel = useCallback(
    (sectionId: string) => sectionLabel(sectionsMap, sectionId),
    [sectionsMap],
  );
  const getSectionCode = useCallback(
    (sectionId: string): string | null => sectionsMap[sectionId]?.code ?? null,
    [sectionsMap],
  );
  const isOfficialSection = useCallback(
    (sectionId: string): boolean => sectionsMap[sectionId]?.isOfficial ?? false,
    [sectionsMap],
  );

  return {
    sections,
    sectionOptions,
    sectionsMap,
    loading,
    error,
    refetch,
    getSectionLabel,
    getSectionCode,
    isOfficialSection,
  };
}
