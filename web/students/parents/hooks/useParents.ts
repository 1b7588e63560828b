import { useQuery } from '@apollo/client';
import { useMemo } from 'react';
import { GET_PARENTS, type GetParentsData } from '../api/parentOperations';
import type { Parent } from '../types/parents';
import { mapParentRow } from '../utils/parentRecords';

const NO_PARENTS: Parent[] = [];

export function useParents({ schoolId, skip = false }: { schoolId: string; skip?: boolean }) {
  const { data, loading, error, refetch } = useQuery<GetParentsData>(GET_PARENTS, {
    variables: { schoolId },
    fetchPolicy: 'cache-first',
    skip: skip || !schoolId,
  });
  const rows = data?.parents;
  const parents = useMemo(() => (rows ? rows.map(mapParentRow) : NO_PARENTS), [rows]);
  return { parents, loading, error, refetch };
}
