import { History } from 'lucide-react';
import { memo } from 'react';
import { Badge } from '../../../app/components/Badge';
import { Skeleton } from '../../../app/components/Skeleton';
import { replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import type { DetailedEnrollmentEntry } from '../../types/students';
import { TabEmptyState } from './TabNotices';
import {
  DECISION_VARIANTS,
  ENROLLMENT_STATUS_VARIANTS,
  ENROLLMENT_TYPE_LABELS,
  own,
  variantOf,
} from './profileVocabulary';

function entryClass(entry: DetailedEnrollmentEntry): string {
  const name = entry.toClassName || entry.fromClassName;
  return name ? replaceLevelIds(name) : '-';
}

export const TabParcours = memo(function TabParcours({
  history,
  loading,
}: {
  history: readonly DetailedEnrollmentEntry[] | undefined;
  loading: boolean;
}) {
  if (loading && history === undefined)
    return (
      <div data-testid="parcours-skeleton" className="space-y-3">
        {Array.from({ length: 3 }, (_, i) => (
          <Skeleton key={i} height={40} className="w-full" variant="rectangular" />
        ))}
      </div>
    );
  if (!history || history.length === 0)
    return (
      <TabEmptyState
        icon={History}
        title="Aucun historique"
        text="L'historique du parcours scolaire sera affiché ici au fil des inscriptions."
      />
    );
  return (
    <div>
      <h3 className="mb-3 font-semibold text-gray-900 dark:text-white">Historique du parcours</h3>
      <div className="overflow-x-auto rounded-xl border border-gray-200 dark:border-gray-700">
        <table className="w-full text-sm">
          <thead className="bg-gray-50 text-left text-gray-600 dark:bg-gray-800 dark:text-gray-300">
            <tr>
              {['Année', 'Type', 'Classe', 'Motif', 'Décision', 'Statut'].map((h) => (
                <th key={h} className="px-4 py-2 font-medium">
                  {h}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {history.map((entry) => (
              <tr key={entry.id} className="border-t border-gray-100 dark:border-gray-700">
                <td className="px-4 py-2">{entry.academicYear}</td>
                <td className="px-4 py-2">
                  {entry.type && own(ENROLLMENT_TYPE_LABELS, entry.type)
                    ? ENROLLMENT_TYPE_LABELS[entry.type]
                    : entry.type}
                </td>
                <td className="px-4 py-2">{entryClass(entry)}</td>
                <td className="px-4 py-2">{entry.motif || '-'}</td>
                <td className="px-4 py-2">
                  {entry.decision ? (
                    <Badge variant={variantOf(DECISION_VARIANTS, entry.decision)} size="sm">
                      {entry.decision}
                    </Badge>
                  ) : (
                    '-'
                  )}
                </td>
                <td className="px-4 py-2">
                  {entry.status && (
                    <Badge variant={variantOf(ENROLLMENT_STATUS_VARIANTS, entry.status)} size="sm">
                      {entry.status}
                    </Badge>
                  )}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </div>
  );
});
