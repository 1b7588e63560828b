import {
  AlertTriangle,
  ArrowLeft,
  BarChart3,
  CreditCard,
  Download,
  FileText,
  LayoutDashboard,
  Plus,
  Receipt,
  TrendingUp,
  Wallet,
  type LucideIcon,
} from 'lucide-react';
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { MainLayout } from '../../app/layout/MainLayout';
import { DebtsTab } from '../finance/components/DebtsTab';
import { FeeFormModal } from '../finance/components/FeeFormModal';
import { FeesTab } from '../finance/components/FeesTab';
import { FinanceDashboardTab } from '../finance/components/FinanceDashboardTab';
import { FinanceHeroStat, FinanceTabButton } from '../finance/components/financeParts';
import { FinanceReportsTab } from '../finance/components/FinanceReportsTab';
import { PaymentFormModal } from '../finance/components/PaymentFormModal';
import { PaymentsTab } from '../finance/components/PaymentsTab';
import { ReceiptsTab } from '../finance/components/ReceiptsTab';
import { DEMO_DEBTS, DEMO_FEES, DEMO_FINANCE_STATS, DEMO_PAYMENTS } from '../finance/demoData';
import {
  applyFeeEdit,
  collectionRateColor,
  createFee,
  filterDebts,
  filterFees,
  filterPayments,
  formatStatAmount,
  recordPayment,
  sendReminder,
  type FeeTypeFilter,
} from '../finance/financeModel';
import type { FeeFormValues, FinanceFee, FinanceTabId, PaymentFormValues } from '../finance/types';
import { DemoDataNotice } from '../shared/DemoDataNotice';
import { moveAmongTabs } from '../../app/components/tabList';

const TABS: { id: FinanceTabId; label: string; icon: LucideIcon }[] = [
  { id: 'dashboard', label: 'Dashboard', icon: LayoutDashboard },
  { id: 'fees', label: 'Frais scolaires', icon: FileText },
  { id: 'payments', label: 'Paiements', icon: CreditCard },
  { id: 'debts', label: 'Dettes', icon: AlertTriangle },
  { id: 'receipts', label: 'Reçus', icon: Receipt },
  { id: 'reports', label: 'Rapports', icon: BarChart3 },
];

// The summary figures are a fixed record; recording a payment does not move them.
const stats = DEMO_FINANCE_STATS;

/** Fee management on built-in demonstration data; nothing leaves the page. */
export function FinancesV2() {
  const navigate = useNavigate();
  const [activeTab, setActiveTab] = useState<FinanceTabId>('dashboard');
  const [searchQuery, setSearchQuery] = useState('');
  const [selectedType, setSelectedType] = useState<FeeTypeFilter>('ALL');
  const [fees, setFees] = useState(() => [...DEMO_FEES]);
  const [payments, setPayments] = useState(() => [...DEMO_PAYMENTS]);
  const [debts, setDebts] = useState(() => [...DEMO_DEBTS]);
  const [feeDialogOpen, setFeeDialogOpen] = useState(false);
  const [editingFee, setEditingFee] = useState<FinanceFee | null>(null);
  const [paymentDialogOpen, setPaymentDialogOpen] = useState(false);

  const badges: Partial<Record<FinanceTabId, number>> = {
    fees: fees.length,
    payments: payments.length,
    debts: debts.length,
  };

  const openFeeDialog = (fee: FinanceFee | null) => {
    setEditingFee(fee);
    setFeeDialogOpen(true);
  };
  const closeFeeDialog = () => {
    setFeeDialogOpen(false);
    setEditingFee(null);
  };
  const saveFee = (values: FeeFormValues) => {
    setFees((current) =>
      editingFee ? applyFeeEdit(current, editingFee.id, values) : [...current, createFee(values)],
    );
    closeFeeDialog();
  };
  const savePayment = (values: PaymentFormValues) => {
    setPayments((current) => recordPayment(current, values));
    setPaymentDialogOpen(false);
  };
  const openPaymentDialog = () => setPaymentDialogOpen(true);

  return (
    <MainLayout>
      <div className="page-container">
        <header className="page-hero page-hero-fullbleed bg-gradient-to-br from-emerald-600 via-green-600 to-teal-700 text-white">
          <div className="page-hero-inner space-y-6">
            <div className="flex flex-wrap items-center justify-between gap-4">
              <div className="flex items-center gap-4">
                <button
                  type="button"
                  title="Retour au tableau de bord"
                  aria-label="Retour au tableau de bord"
                  onClick={() => navigate('/dashboard')}
                  className="flex h-10 w-10 items-center justify-center rounded-full bg-white/20 hover:bg-white/30"
                >
                  <ArrowLeft className="h-5 w-5" aria-hidden="true" />
                </button>
                <div>
                  <h1 className="text-2xl font-bold sm:text-3xl">Gestion Financière</h1>
                  <p className="text-sm text-white/80">Frais, paiements, dettes et rapports</p>
                </div>
              </div>
              <div className="flex gap-2">
                <button
                  type="button"
                  onClick={openPaymentDialog}
                  className="inline-flex items-center gap-2 rounded-lg bg-white px-4 py-2 text-sm font-semibold text-green-700 shadow-sm hover:bg-green-50"
                >
                  <Plus className="h-4 w-4" aria-hidden="true" />
                  Nouveau paiement
                </button>
                <button
                  type="button"
                  className="inline-flex items-center gap-2 rounded-lg bg-white/20 px-4 py-2 text-sm font-medium text-white hover:bg-white/30"
                >
                  <Download className="h-4 w-4" aria-hidden="true" />
                  Exporter
                </button>
              </div>
            </div>
            <DemoDataNotice />
            <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
              <FinanceHeroStat
                icon={Wallet}
                label="Collecté ce mois"
                value={formatStatAmount(stats.totalCollected)}
              />
              <FinanceHeroStat
                icon={TrendingUp}
                label="Taux de recouvrement"
                value={`${stats.collectionRate}%`}
                color={collectionRateColor(stats.collectionRate)}
              />
              <FinanceHeroStat
                icon={AlertTriangle}
                label="Impayés"
                value={formatStatAmount(stats.overdueAmount)}
                color="red"
              />
              <FinanceHeroStat
                icon={Receipt}
                label="Paiements aujourd'hui"
                value={String(stats.paymentsToday)}
              />
            </div>
          </div>
        </header>

        <div className="page-content space-y-6">
          <nav
            role="tablist"
            onKeyDown={moveAmongTabs}
            aria-label="Sections financières"
            className="flex gap-1 overflow-x-auto rounded-xl border border-gray-200 bg-white p-1.5 dark:border-gray-800 dark:bg-gray-900"
          >
            {TABS.map((tab) => (
              <FinanceTabButton
                key={tab.id}
                icon={tab.icon}
                label={tab.label}
                isActive={activeTab === tab.id}
                onClick={() => setActiveTab(tab.id)}
                badge={badges[tab.id]}
                badgeColor={tab.id === 'debts' ? 'red' : 'blue'}
              />
            ))}
          </nav>

          <div role="tabpanel">
            {activeTab === 'dashboard' && (
              <FinanceDashboardTab
                stats={stats}
                payments={payments}
                debts={debts}
                onViewPayments={() => setActiveTab('payments')}
                onViewDebts={() => setActiveTab('debts')}
                onNewPayment={openPaymentDialog}
              />
            )}
            {activeTab === 'fees' && (
              <FeesTab
                fees={filterFees(fees, searchQuery, selectedType)}
                searchQuery={searchQuery}
                selectedType={selectedType}
                onSearchChange={setSearchQuery}
                onTypeChange={setSelectedType}
                onEdit={openFeeDialog}
                onDelete={(id) => setFees((current) => current.filter((fee) => fee.id !== id))}
                onCreate={() => openFeeDialog(null)}
              />
            )}
            {activeTab === 'payments' && (
              <PaymentsTab
                payments={filterPayments(payments, searchQuery)}
                searchQuery={searchQuery}
                onSearchChange={setSearchQuery}
                onNewPayment={openPaymentDialog}
              />
            )}
            {activeTab === 'debts' && (
              <DebtsTab
                debts={filterDebts(debts, searchQuery)}
                searchQuery={searchQuery}
                onSearchChange={setSearchQuery}
                onSendReminder={(id) => setDebts((current) => sendReminder(current, id))}
                onRecordPayment={openPaymentDialog}
              />
            )}
            {activeTab === 'receipts' && <ReceiptsTab payments={payments} />}
            {activeTab === 'reports' && <FinanceReportsTab stats={stats} />}
          </div>
        </div>
      </div>

      {feeDialogOpen && <FeeFormModal fee={editingFee} onSave={saveFee} onClose={closeFeeDialog} />}
      {paymentDialogOpen && (
        <PaymentFormModal fees={fees} onSave={savePayment} onClose={() => setPaymentDialogOpen(false)} />
      )}
    </MainLayout>
  );
}

export default FinancesV2;
