// Records of the finance page. The page owns them in its own state; nothing
// here is read from or written to the remote service.

export type FeeType = 'PRINCIPAL' | 'ANNEXE' | 'FACULTATIF';
export type FeeFrequency = 'ANNUEL' | 'TRIMESTRIEL' | 'MENSUEL' | 'UNIQUE';
export type PaymentMode = 'CASH' | 'MOBILE_MONEY' | 'BANK' | 'ONLINE' | 'CHECK';
export type DebtStatus = 'ON_TIME' | 'LATE' | 'CRITICAL' | 'OVERDUE';

export interface FinanceFee {
  id: string;
  name: string;
  code: string;
  type: FeeType;
  amount: number;
  frequency: FeeFrequency;
  /** "all" for every class, or level labels such as "5ème". */
  applicableClasses: string[];
  latePenaltyPercent?: number;
  allowDiscount: boolean;
  isActive: boolean;
  createdAt: string;
}

export interface FinancePayment {
  id: string;
  studentId: string;
  studentName: string;
  className: string;
  parentName: string;
  feeId: string;
  feeName: string;
  amount: number;
  mode: PaymentMode;
  mobileMoneyNumber?: string;
  bankName?: string;
  reference?: string;
  status: 'COMPLETED';
  receiptNumber: string;
  recordedBy: string;
  paidAt: string;
  createdAt: string;
}

export interface FinanceDebt {
  id: string;
  studentId: string;
  studentName: string;
  className: string;
  parentName: string;
  parentPhone: string;
  totalDue: number;
  totalPaid: number;
  balance: number;
  status: DebtStatus;
  lastPaymentDate?: string;
  lastReminderDate?: string;
  overdueCount: number;
}

export interface FinanceStats {
  totalExpected: number;
  totalCollected: number;
  collectionRate: number;
  pendingPayments: number;
  overdueAmount: number;
  todayCollections: number;
  studentsWithDebt: number;
  criticalDebts: number;
  paymentsToday: number;
}

/** What the fee dialog hands back. */
export interface FeeFormValues {
  name: string;
  code: string;
  type: FeeType;
  amount: number;
  frequency: FeeFrequency;
  latePenaltyPercent?: number;
  allowDiscount: boolean;
  applicableClasses: string[];
}

/** What the payment dialog hands back. */
export interface PaymentFormValues {
  studentId: string;
  studentName: string;
  className: string;
  parentName: string;
  feeId: string;
  feeName: string;
  amount: number;
  mode: PaymentMode;
  reference?: string;
  paidAt: string;
}

export type FinanceTabId = 'dashboard' | 'fees' | 'payments' | 'debts' | 'receipts' | 'reports';
