import { Download, Eye, Printer, Receipt } from 'lucide-react';
import { formatAmount } from '../financeModel';
import type { FinancePayment } from '../types';
import { Chip } from './financeParts';

const actionClass =
  'inline-flex flex-1 items-center justify-center gap-1 rounded-lg border border-gray-200 px-2 py-1.5 text-xs font-medium text-gray-700 hover:bg-gray-50 dark:border-gray-700 dark:text-gray-300 dark:hover:bg-gray-800';

export function ReceiptsTab({ payments }: { payments: FinancePayment[] }) {
  return (
    <section className="space-y-4">
      <h3 className="text-lg font-semibold text-gray-900 dark:text-white">Reçus générés</h3>
      <div className="grid gap-4 sm:grid-cols-2 xl:grid-cols-3">
        {payments.map((payment) => (
          <article
            key={payment.id}
            data-testid="receipt-card"
            className="rounded-xl border border-gray-200 bg-white p-4 shadow-sm dark:border-gray-800 dark:bg-gray-900"
          >
            <div className="flex items-center justify-between gap-2">
              <span className="inline-flex items-center gap-2 font-mono text-sm font-semibold text-gray-900 dark:text-white">
                <Receipt className="h-4 w-4 text-green-600" aria-hidden="true" />
                {payment.receiptNumber}
              </span>
              <Chip className="bg-green-100 text-green-700 dark:bg-green-900/30 dark:text-green-300">
                Validé
              </Chip>
            </div>
            <p className="mt-3 font-medium text-gray-900 dark:text-white">{payment.studentName}</p>
            <p className="text-sm text-gray-500 dark:text-gray-400">{payment.feeName}</p>
            <p className="mt-2 text-xl font-bold text-green-600 dark:text-green-400">
              {formatAmount(payment.amount)}
            </p>
            <div className="mt-4 flex gap-2">
              <button type="button" className={actionClass}>
                <Eye className="h-3.5 w-3.5" aria-hidden="true" />
                Voir
              </button>
              <button type="button" className={actionClass}>
                <Printer className="h-3.5 w-3.5" aria-hidden="true" />
                Imprimer
              </button>
              <button type="button" className={actionClass}>
                <Download className="h-3.5 w-3.5" aria-hidden="true" />
                Télécharger
              </button>
            </div>
          </article>
        ))}
      </div>
    </section>
  );
}
