import { Eye, Plus, Printer } from 'lucide-react';
import { FINANCE_PAYMENT_MODE_LABELS, getPaymentModeColor } from '../financeLabels';
import { formatAmount, formatPaymentDate } from '../financeModel';
import type { FinancePayment } from '../types';
import { Chip, DataTable, IconButton, SearchField, cellClass } from './financeParts';

export function PaymentsTab({
  payments,
  searchQuery,
  onSearchChange,
  onNewPayment,
}: {
  payments: FinancePayment[];
  searchQuery: string;
  onSearchChange: (value: string) => void;
  onNewPayment: () => void;
}) {
  return (
    <div className="space-y-4">
      <div className="flex flex-wrap items-center gap-3">
        <SearchField
          value={searchQuery}
          placeholder="Rechercher par élève ou N° reçu..."
          onChange={onSearchChange}
        />
        <button
          type="button"
          onClick={onNewPayment}
          className="ml-auto inline-flex items-center gap-2 rounded-lg bg-green-600 px-4 py-2 text-sm font-medium text-white hover:bg-green-700"
        >
          <Plus className="h-4 w-4" aria-hidden="true" />
          Nouveau paiement
        </button>
      </div>
      <DataTable headers={['N° Reçu', 'Élève', 'Frais', 'Montant', 'Mode', 'Date', 'Actions']}>
        {payments.map((payment) => (
          <tr key={payment.id} data-testid="payment-row">
            <td className={`${cellClass} font-mono text-xs font-semibold`}>{payment.receiptNumber}</td>
            <td className={cellClass}>
              <p className="font-medium text-gray-900 dark:text-white">{payment.studentName}</p>
              <p className="text-xs text-gray-500 dark:text-gray-400">{payment.className}</p>
            </td>
            <td className={cellClass}>{payment.feeName}</td>
            <td className={`${cellClass} font-semibold text-green-600 dark:text-green-400`}>
              {formatAmount(payment.amount)}
            </td>
            <td className={cellClass}>
              <Chip className={getPaymentModeColor(payment.mode)}>
                {FINANCE_PAYMENT_MODE_LABELS[payment.mode]}
              </Chip>
            </td>
            <td className={cellClass}>{formatPaymentDate(payment.paidAt)}</td>
            <td className={cellClass}>
              <div className="flex gap-1">
                <IconButton icon={Eye} label="Voir" />
                <IconButton icon={Printer} label="Imprimer reçu" />
              </div>
            </td>
          </tr>
        ))}
      </DataTable>
    </div>
  );
}
