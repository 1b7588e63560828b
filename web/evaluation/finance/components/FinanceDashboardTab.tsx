import {
  AlertTriangle,
  ArrowRight,
  Bell,
  Clock,
  CreditCard,
  DollarSign,
  FileBarChart,
  Receipt,
  Target,
  TrendingUp,
} from 'lucide-react';
import { getPaymentModeColor, getPaymentModeIcon } from '../financeLabels';
import {
  collectionRingDash,
  criticalDebts,
  formatAmount,
  formatPaymentDate,
  formatStatAmount,
  recentPayments,
} from '../financeModel';
import type { FinanceDebt, FinancePayment, FinanceStats } from '../types';
import { FinanceQuickAction, FinanceStatCard } from './financeParts';

const panelClass =
  'rounded-xl border border-gray-200 bg-white p-5 shadow-sm dark:border-gray-800 dark:bg-gray-900';

export function FinanceDashboardTab({
  stats,
  payments,
  debts,
  onViewPayments,
  onViewDebts,
  onNewPayment,
}: {
  stats: FinanceStats;
  payments: FinancePayment[];
  debts: FinanceDebt[];
  onViewPayments: () => void;
  onViewDebts: () => void;
  onNewPayment: () => void;
}) {
  const critical = criticalDebts(debts);
  return (
    <div className="grid gap-6 lg:grid-cols-3">
      <div className="space-y-6 lg:col-span-2">
        <div className="grid gap-4 sm:grid-cols-2">
          <FinanceStatCard
            icon={Target}
            label="Total attendu"
            value={formatStatAmount(stats.totalExpected)}
            bgColor="bg-blue-500"
          />
          <FinanceStatCard
            icon={DollarSign}
            label="Total collecté"
            value={formatStatAmount(stats.totalCollected)}
            bgColor="bg-green-500"
            trend={`+${stats.collectionRate}%`}
            trendUp
          />
          <FinanceStatCard
            icon={Clock}
            label="En attente"
            value={formatStatAmount(stats.pendingPayments)}
            bgColor="bg-yellow-500"
          />
          <FinanceStatCard
            icon={AlertTriangle}
            label="Impayés critiques"
            value={formatStatAmount(stats.overdueAmount)}
            bgColor="bg-red-500"
            trend={`${stats.criticalDebts} élèves`}
          />
        </div>

        <section className={panelClass}>
          <h3 className="mb-4 font-semibold text-gray-900 dark:text-white">Actions rapides</h3>
          <div className="grid grid-cols-2 gap-3 md:grid-cols-4">
            <FinanceQuickAction
              icon={CreditCard}
              title="Paiement"
              description="Enregistrer"
              onClick={onNewPayment}
            />
            <FinanceQuickAction icon={Bell} title="Rappels" description="Envoyer" />
            <FinanceQuickAction icon={Receipt} title="Reçu" description="Générer" />
            <FinanceQuickAction icon={FileBarChart} title="Rapport" description="Exporter" />
          </div>
        </section>

        <section className={panelClass} aria-labelledby="finance-recent-payments">
          <div className="mb-4 flex items-center justify-between">
            <h3 id="finance-recent-payments" className="font-semibold text-gray-900 dark:text-white">
              Paiements récents
            </h3>
            <button
              type="button"
              onClick={onViewPayments}
              className="inline-flex items-center text-sm font-medium text-green-600 hover:underline dark:text-green-400"
            >
              Voir tous <ArrowRight className="inline h-4 w-4" aria-hidden="true" />
            </button>
          </div>
          <ul className="divide-y divide-gray-100 dark:divide-gray-800">
            {recentPayments(payments).map((payment) => {
              const ModeIcon = getPaymentModeIcon(payment.mode);
              return (
                <li key={payment.id} data-testid="recent-payment" className="flex items-center gap-3 py-3">
                  <span
                    className={`flex h-10 w-10 shrink-0 items-center justify-center rounded-lg ${getPaymentModeColor(payment.mode)}`}
                  >
                    {ModeIcon && <ModeIcon className="h-5 w-5" aria-hidden="true" />}
                  </span>
                  <div className="min-w-0 flex-1">
                    <p className="truncate font-medium text-gray-900 dark:text-white">
                      {payment.studentName}
                    </p>
                    <p className="truncate text-xs text-gray-500 dark:text-gray-400">
                      {payment.feeName} - {payment.className}
                    </p>
                  </div>
                  <div className="text-right">
                    <p className="font-semibold text-green-600 dark:text-green-400">
                      +{formatAmount(payment.amount)}
                    </p>
                    <p className="text-xs text-gray-500 dark:text-gray-400">
                      {formatPaymentDate(payment.paidAt)}
                    </p>
                  </div>
                </li>
              );
            })}
          </ul>
        </section>
      </div>

      <aside className="space-y-6">
        <section className={panelClass}>
          <h3 className="mb-4 font-semibold text-gray-900 dark:text-white">Taux de recouvrement</h3>
          <div className="flex flex-col items-center">
            <div className="relative h-32 w-32">
              <svg viewBox="0 0 128 128" className="h-full w-full -rotate-90" aria-hidden="true">
                <circle
                  cx="64"
                  cy="64"
                  r="56"
                  fill="none"
                  strokeWidth="12"
                  className="stroke-gray-200 dark:stroke-gray-700"
                />
                <circle
                  data-testid="collection-ring"
                  cx="64"
                  cy="64"
                  r="56"
                  fill="none"
                  strokeWidth="12"
                  strokeLinecap="round"
                  strokeDasharray={collectionRingDash(stats.collectionRate)}
                  className="stroke-green-500"
                />
              </svg>
              <span className="absolute inset-0 flex items-center justify-center text-2xl font-bold text-gray-900 dark:text-white">
                {stats.collectionRate}%
              </span>
            </div>
            <p className="mt-3 text-sm text-gray-500 dark:text-gray-400">
              {stats.studentsWithDebt} élèves avec solde impayé
            </p>
          </div>
        </section>

        <section className={panelClass} data-testid="critical-debts">
          <div className="mb-4 flex items-center justify-between">
            <h3 className="font-semibold text-gray-900 dark:text-white">Dettes critiques</h3>
            <span
              data-testid="critical-debts-count"
              className="rounded-full bg-red-100 px-2.5 py-0.5 text-sm font-semibold text-red-700 dark:bg-red-900/30 dark:text-red-300"
            >
              {critical.length}
            </span>
          </div>
          <ul className="space-y-3">
            {critical.slice(0, 3).map((debt) => (
              <li
                key={debt.id}
                data-testid="critical-debt"
                className="rounded-lg bg-red-50 p-3 dark:bg-red-900/20"
              >
                <p className="font-medium text-gray-900 dark:text-white">{debt.studentName}</p>
                <p className="text-xs text-gray-500 dark:text-gray-400">{debt.className}</p>
                <div className="mt-1 flex justify-between text-sm">
                  <span className="font-semibold text-red-600 dark:text-red-400">
                    {formatAmount(debt.balance)} dus
                  </span>
                  <span className="text-gray-500 dark:text-gray-400">{debt.overdueCount} échéances</span>
                </div>
              </li>
            ))}
          </ul>
          <button
            type="button"
            onClick={onViewDebts}
            className="mt-4 w-full rounded-lg border border-red-200 py-2 text-sm font-medium text-red-600 hover:bg-red-50 dark:border-red-900 dark:text-red-400 dark:hover:bg-red-900/20"
          >
            Voir toutes les dettes →
          </button>
        </section>

        <section className={panelClass}>
          <h3 className="mb-4 flex items-center gap-2 font-semibold text-gray-900 dark:text-white">
            <TrendingUp className="h-4 w-4 text-green-600" aria-hidden="true" />
            Aujourd&apos;hui
          </h3>
          <dl className="space-y-2 text-sm">
            <TodayRow label="Collecté" value={formatStatAmount(stats.todayCollections)} />
            <TodayRow label="Paiements" value={String(stats.paymentsToday)} />
            <TodayRow label="Reçus générés" value={String(stats.paymentsToday)} />
          </dl>
        </section>
      </aside>
    </div>
  );
}

function TodayRow({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex justify-between">
      <dt className="text-gray-500 dark:text-gray-400">{label}</dt>
      <dd className="font-semibold text-gray-900 dark:text-white">{value}</dd>
    </div>
  );
}
