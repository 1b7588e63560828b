import { Pencil, Plus, Trash2 } from 'lucide-react';
import { FEE_FREQUENCY_LABELS, FEE_TYPE_LABELS, getFeeTypeColor } from '../financeLabels';
import { formatAmount, type FeeTypeFilter } from '../financeModel';
import type { FeeType, FinanceFee } from '../types';
import { Chip, DataTable, IconButton, SearchField, cellClass } from './financeParts';

export function FeesTab({
  fees,
  searchQuery,
  selectedType,
  onSearchChange,
  onTypeChange,
  onEdit,
  onDelete,
  onCreate,
}: {
  fees: FinanceFee[];
  searchQuery: string;
  selectedType: FeeTypeFilter;
  onSearchChange: (value: string) => void;
  onTypeChange: (value: FeeTypeFilter) => void;
  onEdit: (fee: FinanceFee) => void;
  onDelete: (id: string) => void;
  onCreate: () => void;
}) {
  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-center gap-3">
        <SearchField value={searchQuery} placeholder="Rechercher un frais..." onChange={onSearchChange} />
        <select
          aria-label="Type de frais"
          value={selectedType}
          onChange={(event) => onTypeChange(event.target.value as FeeTypeFilter)}
          className="rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 dark:border-gray-700 dark:bg-gray-900 dark:text-white"
        >
          <option value="ALL">Tous les types</option>
          {(Object.keys(FEE_TYPE_LABELS) as FeeType[]).map((type) => (
            <option key={type} value={type}>
              {FEE_TYPE_LABELS[type]}
            </option>
          ))}
        </select>
        <button
          type="button"
          onClick={onCreate}
          className="ml-auto inline-flex items-center gap-2 rounded-lg bg-green-600 px-4 py-2 text-sm font-medium text-white hover:bg-green-700"
        >
          <Plus className="h-4 w-4" aria-hidden="true" />
          Nouveau frais
        </button>
      </div>
      <DataTable headers={['Nom', 'Code', 'Type', 'Montant', 'Fréquence', 'Statut', 'Actions']}>
        {fees.map((fee) => (
          <tr key={fee.id} data-testid="fee-row">
            <td className={`${cellClass} font-medium text-gray-900 dark:text-white`}>{fee.name}</td>
            <td className={cellClass}>{fee.code}</td>
            <td className={cellClass}>
              <Chip className={getFeeTypeColor(fee.type)}>{FEE_TYPE_LABELS[fee.type]}</Chip>
            </td>
            <td className={`${cellClass} font-semibold`}>{formatAmount(fee.amount)}</td>
            <td className={cellClass}>{FEE_FREQUENCY_LABELS[fee.frequency]}</td>
            <td className={cellClass}>
              {fee.isActive ? (
                <Chip className="bg-green-100 text-green-700 dark:bg-green-900/30 dark:text-green-300">
                  Actif
                </Chip>
              ) : (
                <Chip className="bg-gray-100 text-gray-700 dark:bg-gray-800 dark:text-gray-300">Inactif</Chip>
              )}
            </td>
            <td className={cellClass}>
              <div className="flex gap-1">
                <IconButton icon={Pencil} label="Modifier" tone="blue" onClick={() => onEdit(fee)} />
                <IconButton icon={Trash2} label="Supprimer" tone="red" onClick={() => onDelete(fee.id)} />
              </div>
            </td>
          </tr>
        ))}
      </DataTable>
    </div>
  );
}
