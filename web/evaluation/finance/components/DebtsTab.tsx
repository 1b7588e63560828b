import { Bell, CreditCard, Eye, Send } from 'lucide-react';
import { DEBT_STATUS_LABELS, getDebtStatusColor } from '../financeLabels';
import { formatAmount } from '../financeModel';
import type { FinanceDebt } from '../types';
import { Chip, DataTable, IconButton, SearchField, cellClass } from './financeParts';

export function DebtsTab({
  debts,
  searchQuery,
  onSearchChange,
  onSendReminder,
  onRecordPayment,
}: {
  debts: FinanceDebt[];
  searchQuery: string;
  onSearchChange: (value: string) => void;
  onSendReminder: (id: string) => void;
  onRecordPayment: () => void;
}) {
  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-center gap-3">
        <SearchField
          value={searchQuery}
          placeholder="Rechercher par élève ou parent..."
          onChange={onSearchChange}
        />
        <button
          type="button"
          className="ml-auto inline-flex items-center gap-2 rounded-lg border border-orange-300 px-4 py-2 text-sm font-medium text-orange-700 hover:bg-orange-50 dark:border-orange-800 dark:text-orange-300 dark:hover:bg-orange-900/20"
        >
          <Bell className="h-4 w-4" aria-hidden="true" />
          Rappels groupés
        </button>
      </div>
      <DataTable headers={['Élève', 'Parent', 'Total dû', 'Payé', 'Solde', 'Statut', 'Actions']}>
        {debts.map((debt) => (
          <tr key={debt.id} data-testid="debt-row">
            <td className={cellClass}>
              <p className="font-medium text-gray-900 dark:text-white">{debt.studentName}</p>
              <p className="text-xs text-gray-500 dark:text-gray-400">{debt.className}</p>
            </td>
            <td className={cellClass}>
              <p>{debt.parentName}</p>
              <p className="text-xs text-gray-500 dark:text-gray-400">{debt.parentPhone}</p>
            </td>
            <td className={cellClass}>{formatAmount(debt.totalDue)}</td>
            <td className={`${cellClass} text-green-600 dark:text-green-400`}>
              {formatAmount(debt.totalPaid)}
            </td>
            <td className={`${cellClass} font-semibold text-red-600 dark:text-red-400`}>
              {formatAmount(debt.balance)}
            </td>
            <td className={cellClass}>
              <Chip className={getDebtStatusColor(debt.status)}>{DEBT_STATUS_LABELS[debt.status]}</Chip>
            </td>
            <td className={cellClass}>
              <div className="flex gap-1">
                <IconButton
                  icon={Send}
                  label="Envoyer rappel"
                  tone="blue"
                  onClick={() => onSendReminder(debt.id)}
                />
                <IconButton
                  icon={CreditCard}
                  label="Enregistrer paiement"
                  tone="green"
                  onClick={onRecordPayment}
                />
                <IconButton icon={Eye} label="Voir détails" />
              </div>
            </td>
          </tr>
        ))}
      </DataTable>
    </div>
  );
}
