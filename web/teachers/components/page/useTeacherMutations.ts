import { useMutation, type ApolloCache } from '@apollo/client';
import { useMemo } from 'react';
import { GET_TEACHERS_PAGE_DATA, type TeacherFilterVariables } from '../../../app/graphql/operations/people';
import { GET_SCHOOL_STATS } from '../../../app/graphql/operations/school';
import {
  ADD_TEACHER_DOCUMENTS,
  ARCHIVE_TEACHER,
  CREATE_TEACHER_WITH_CREDENTIALS,
  DELETE_TEACHER,
  UPDATE_TEACHER,
} from '../../api/teacherOperations';
import { forgetTeacherDocuments, type MutationAnswer, type TeacherMutations } from './teacherPageActions';
import { removeFromPageData } from './teachersPageData';

/** The page's mutation calls, each answering the data under its own key and the errors. */
export function useTeacherMutations(variables: TeacherFilterVariables, schoolId: string): TeacherMutations {
  const refetchAfterDelete = useMemo(
    () => [
      { query: GET_TEACHERS_PAGE_DATA, variables },
      { query: GET_SCHOOL_STATS, variables: { schoolId } },
    ],
    [variables, schoolId],
  );
  const [createTeacher] = useMutation(CREATE_TEACHER_WITH_CREDENTIALS, {
    errorPolicy: 'all',
    // The answer holds the provisional password: only the credentials dialog keeps it.
    ignoreResults: true,
  });
  const [updateTeacher] = useMutation(UPDATE_TEACHER, { errorPolicy: 'all' });
  const [archiveTeacher] = useMutation(ARCHIVE_TEACHER, { errorPolicy: 'all' });
  const [deleteTeacher] = useMutation(DELETE_TEACHER, { errorPolicy: 'all' });
  const [addDocuments] = useMutation(ADD_TEACHER_DOCUMENTS, { errorPolicy: 'all' });

  return useMemo<TeacherMutations>(() => {
    const answer =
      <T>(key: string) =>
      (r: {
        data?: Record<string, unknown> | null;
        errors?: ReadonlyArray<{ message: string }>;
      }): MutationAnswer<T> => ({
        data: (r.data?.[key] as T | null | undefined) ?? null,
        errors: r.errors,
      });
    // Only an accepted archive or deletion takes the teacher out of the cached list.
    const dropOnSuccess =
      (id: string) => (cache: ApolloCache<unknown>, result: { errors?: ReadonlyArray<unknown> }) => {
        if (!result.errors?.length) removeFromPageData(cache, variables, id);
      };
    return {
      create: (input) => createTeacher({ variables: { input } }).then(answer('createTeacherWithCredentials')),
      update: (input) => updateTeacher({ variables: { input } }).then(answer('updateTeacher')),
      archive: (id, refetchAfter) =>
        archiveTeacher({
          variables: { id },
          update: dropOnSuccess(id),
          refetchQueries: refetchAfter ? refetchAfterDelete : [],
        }).then(answer('archiveTeacher')),
      remove: (id, refetchAfter) =>
        deleteTeacher({
          variables: { id },
          update: dropOnSuccess(id),
          refetchQueries: refetchAfter ? refetchAfterDelete : [],
        }).then(answer('deleteTeacher')),
      addDocuments: (teacherId, documents) =>
        addDocuments({
          variables: { input: { teacherId, documents } },
          update: (cache) => forgetTeacherDocuments(cache, teacherId),
        }).then(answer('addTeacherDocuments')),
    };
  }, [
    createTeacher,
    updateTeacher,
    archiveTeacher,
    deleteTeacher,
    addDocuments,
    variables,
    refetchAfterDelete,
  ]);
}
