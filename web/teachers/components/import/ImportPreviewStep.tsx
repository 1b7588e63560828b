import { ChevronDown, ChevronRight, FileSpreadsheet } from 'lucide-react';
import { Fragment, useState } from 'react';
import { TEACHER_CATEGORY_LABELS, type TeacherCategory } from '../../model/teacher';
import type { countImportRows, TeacherImportRow, TeacherImportStatus } from '../../model/teacherImport';

const STATUS_BADGES: Record<TeacherImportStatus, { label: string; className: string }> = {
  valid: { label: 'Valide', className: 'bg-green-100 text-green-700' },
  warning: { label: 'Avertissement', className: 'bg-orange-100 text-orange-700' },
  error: { label: 'Erreur', className: 'bg-red-100 text-red-700' },
  duplicate: { label: 'Doublon', className: 'bg-purple-100 text-purple-700' },
};

/** The counters, the file's lines with their problems unfolded one at a time, and what will be sent. */
export function ImportPreviewStep({
  fileName,
  rows,
  counts,
  importable,
  onChangeFile,
}: {
  fileName: string | undefined;
  rows: readonly TeacherImportRow[];
  counts: ReturnType<typeof countImportRows>;
  importable: number;
  onChangeFile: () => void;
}) {
  const [unfolded, setUnfolded] = useState<number | null>(null);
  return (
    <div className="space-y-4">
      <div className="grid grid-cols-5 gap-2" data-testid="import-counters">
        {(
          [
            ['Total', counts.total, 'text-gray-900'],
            ['Valides', counts.valid, 'text-green-600'],
            ['Avertissements', counts.warnings, 'text-orange-600'],
            ['Erreurs', counts.errors, 'text-red-600'],
            ['Doublons', counts.duplicates, 'text-purple-600'],
          ] as const
        ).map(([label, value, color]) => (
          <div key={label} className="rounded-lg bg-gray-50 p-3 text-center dark:bg-gray-700">
            <p className={`text-xl font-bold ${color}`}>{value}</p>
            <p className="text-xs text-gray-500">{label}</p>
          </div>
        ))}
      </div>
      <div className="flex items-center justify-between text-sm">
        <span className="flex items-center gap-2 text-gray-700 dark:text-gray-300">
          <FileSpreadsheet className="h-4 w-4" aria-hidden="true" />
          {fileName}
        </span>
        <button type="button" onClick={onChangeFile} className="text-blue-600 hover:underline">
          Changer de fichier
        </button>
      </div>
      <table className="w-full text-sm">
        <thead className="bg-gray-50 text-left text-xs text-gray-500 uppercase dark:bg-gray-700">
          <tr>
            <th className="w-8 px-2 py-2" />
            <th className="px-2 py-2">Ligne</th>
            <th className="px-2 py-2">Nom complet</th>
            <th className="px-2 py-2">Email</th>
            <th className="px-2 py-2">Catégorie</th>
            <th className="px-2 py-2">Statut</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => {
            const foldable = row.errors.length + row.warnings.length > 0;
            const open = foldable && unfolded === row.rowNumber;
            const badge = STATUS_BADGES[row.status];
            const tint =
              row.status === 'error' ? 'bg-red-50' : row.status === 'duplicate' ? 'bg-purple-50' : '';
            const d = row.data;
            return (
              <Fragment key={row.rowNumber}>
                <tr
                  className={`cursor-pointer border-b border-gray-100 ${tint}`}
                  onClick={() => foldable && setUnfolded(open ? null : row.rowNumber)}
                  data-testid="import-row"
                >
                  <td className="px-2 py-2 text-gray-400">
                    {foldable &&
                      (open ? (
                        <ChevronDown className="h-4 w-4" aria-label="Replier" />
                      ) : (
                        <ChevronRight className="h-4 w-4" aria-label="Déplier" />
                      ))}
                  </td>
                  <td className="px-2 py-2">{row.rowNumber}</td>
                  <td className="px-2 py-2">
                    {[d.lastName, d.postName, d.firstName].filter(Boolean).join(' ')}
                  </td>
                  <td className="px-2 py-2">{d.email}</td>
                  <td className="px-2 py-2">
                    {d.category ? (TEACHER_CATEGORY_LABELS[d.category as TeacherCategory] ?? d.category) : ''}
                  </td>
                  <td className="px-2 py-2">
                    <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${badge.className}`}>
                      {badge.label}
                    </span>
                  </td>
                </tr>
                {open && (
                  <tr className="bg-gray-50 dark:bg-gray-700/50" data-testid="import-row-details">
                    <td />
                    <td colSpan={5} className="px-2 py-2 text-xs">
                      {row.errors.map((issue, i) => (
                        <p key={`e${i}`} className="text-red-600">
                          {issue.field}: {issue.message}
                        </p>
                      ))}
                      {row.warnings.map((issue, i) => (
                        <p key={`w${i}`} className="text-orange-600">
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
      <p className="text-sm text-gray-700 dark:text-gray-300" data-testid="import-summary">
        <strong>{importable}</strong> enseignant(s) seront importés.
        {counts.errors > 0 && ` ${counts.errors} ligne(s) avec erreurs seront ignorées.`}
        {counts.duplicates > 0 && ` ${counts.duplicates} doublon(s) détecté(s) seront ignorés.`}
      </p>
    </div>
  );
}
