import { Calendar, FileSpreadsheet, FileText, TrendingUp } from 'lucide-react';
import type { ReactNode } from 'react';
import { formatStatAmount } from '../financeModel';
import type { FinanceStats } from '../types';

export function FinanceReportsTab({ stats }: { stats: FinanceStats }) {
  return (
    <div className="grid gap-6 md:grid-cols-2">
      <ReportCard
        icon={<Calendar className="h-5 w-5" aria-hidden="true" />}
        title="Rapport journalier"
        rows={[
          ['Paiements reçus', String(stats.paymentsToday)],
          ['Montant collecté', formatStatAmount(stats.todayCollections)],
          ['Reçus générés', String(stats.paymentsToday)],
        ]}
        action={
          <>
            <FileText className="h-4 w-4" aria-hidden="true" />
            Exporter PDF
          </>
        }
      />
      <ReportCard
        icon={<TrendingUp className="h-5 w-5" aria-hidden="true" />}
        title="Rapport mensuel"
        rows={[
          ['Total attendu', formatStatAmount(stats.totalExpected)],
          ['Total collecté', formatStatAmount(stats.totalCollected)],
          ['Taux de recouvrement', `${stats.collectionRate}%`],
          ['Impayés', formatStatAmount(stats.overdueAmount)],
        ]}
        action={
          <>
            <FileSpreadsheet className="h-4 w-4" aria-hidden="true" />
            Exporter Excel
          </>
        }
      />
    </div>
  );
}

function ReportCard({
  icon,
  title,
  rows,
  action,
}: {
  icon: ReactNode;
  title: string;
  rows: [string, string][];
  action: ReactNode;
}) {
  return (
    <section
      aria-label={title}
      className="rounded-xl border border-gray-200 bg-white p-5 shadow-sm dark:border-gray-800 dark:bg-gray-900"
    >
      <h3 className="mb-4 flex items-center gap-2 font-semibold text-gray-900 dark:text-white">
        <span className="text-green-600 dark:text-green-400">{icon}</span>
        {title}
      </h3>
      <dl className="space-y-3 text-sm">
        {rows.map(([label, value]) => (
          <div
            key={label}
            className="flex justify-between border-b border-gray-100 pb-2 dark:border-gray-800"
          >
            <dt className="text-gray-500 dark:text-gray-400">{label}</dt>
            <dd className="font-semibold text-gray-900 dark:text-white">{value}</dd>
          </div>
        ))}
      </dl>
      <button
        type="button"
        className="mt-4 inline-flex w-full items-center justify-center gap-2 rounded-lg border border-green-600 py-2 text-sm font-medium text-green-700 hover:bg-green-50 dark:text-green-400 dark:hover:bg-green-900/20"
      >
        {action}
      </button>
    </section>
  );
}
