import { ChevronDown, ChevronRight } from 'lucide-react';
import { Fragment, useState } from 'react';
import { Badge, type BadgeVariant } from '../../../app/components/Badge';
import type { ImportRowStatus } from '../../../app/files/spreadsheetImport';
import type { ImportRow } from '../../types/students';
import { formatFrenchDate } from '../studentDisplay';

const STATUS_BADGES: Record<ImportRowStatus, { label: string; variant: BadgeVariant }> = {
  valid: { label: 'Valide', variant: 'success' },
  warning: { label: 'Avertissement', variant: 'warning' },
  error: { label: 'Erreur', variant: 'danger' },
  duplicate: { label: 'Doublon', variant: 'info' },
};

const ROW_TINTS: Record<ImportRowStatus, string> = {
  valid: '',
  warning: 'bg-yellow-50 dark:bg-yellow-900/10',
  error: 'bg-red-50 dark:bg-red-900/10',
  duplicate: 'bg-purple-50 dark:bg-purple-900/10',
};

export function ImportRowStatusBadge({ status }: { status: ImportRowStatus }) {
  const look = STATUS_BADGES[status];
  return (
    <Badge variant={look.variant} size="sm">
      {look.label}
    </Badge>
  );
}

/** The file's lines with their status; a line with problems opens onto them. */
export function ImportPreviewRows({ rows }: { rows: readonly ImportRow[] }) {
  const [expanded, setExpanded] = useState<Set<number>>(() => new Set());
  const toggleRow = (rowNumber: number) =>
    setExpanded((current) => {
      const next = new Set(current);
      if (next.has(rowNumber)) next.delete(rowNumber);
      else next.add(rowNumber);
      return next;
    });
  return (
    <div className="max-h-[300px] overflow-y-auto rounded-lg border border-gray-200 dark:border-gray-700">
      <table className="w-full text-sm">
        <thead className="sticky top-0 bg-gray-100 text-left text-gray-600 dark:bg-gray-800 dark:text-gray-300">
          <tr>
            <th className="w-8 px-2 py-2" aria-label="Détails" />
            <th className="px-3 py-2">Ligne</th>
            <th className="px-3 py-2">Nom</th>
            <th className="px-3 py-2">Prénom</th>
            <th className="px-3 py-2">Date naiss.</th>
            <th className="px-3 py-2">Statut</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => {
            const expandable = row.errors.length > 0 || row.warnings.length > 0;
            const open = expanded.has(row.rowNumber);
            return (
              <Fragment key={row.rowNumber}>
                <tr
                  data-testid="import-row"
                  className={`border-t border-gray-100 dark:border-gray-700 ${ROW_TINTS[row.status]}`}
                >
                  <td className="px-2 py-2">
                    {expandable && (
                      <button
                        type="button"
                        aria-label={open ? 'Masquer les détails' : 'Afficher les détails'}
                        aria-expanded={open}
                        onClick={() => toggleRow(row.rowNumber)}
                        className="rounded p-0.5 hover:bg-black/5"
                      >
                        {open ? (
                          <ChevronDown className="h-4 w-4" aria-hidden="true" />
                        ) : (
                          <ChevronRight className="h-4 w-4" aria-hidden="true" />
                        )}
                      </button>
                    )}
                  </td>
                  <td className="px-3 py-2">{row.rowNumber}</td>
                  <td className="px-3 py-2">{row.data.lastName || '-'}</td>
                  <td className="px-3 py-2">{row.data.firstName || '-'}</td>
                  <td className="px-3 py-2">
                    {formatFrenchDate(row.data.birthDate) || row.data.birthDate || '-'}
                  </td>
                  <td className="px-3 py-2">
                    <ImportRowStatusBadge status={row.status} />
                  </td>
                </tr>
                {expandable && open && (
                  <tr className={ROW_TINTS[row.status]}>
                    <td />
                    <td colSpan={5} className="px-3 pb-2 text-xs">
                      {row.errors.map((issue, i) => (
                        <p key={`e${i}`} className="text-red-600 dark:text-red-400">
                          {issue.field}: {issue.message}
                        </p>
                      ))}
                      {row.warnings.map((issue, i) => (
                        <p key={`w${i}`} className="text-yellow-700 dark:text-yellow-400">
                          {issue.field}: {issue.message}
                        </p>
                      ))}
                    </td>
                  </tr>
                )}
              </Fragment>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
