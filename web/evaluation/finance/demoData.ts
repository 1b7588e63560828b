import type { FinanceDebt, FinanceFee, FinancePayment, FinanceStats } from './types';

// Built once, when this module is first loaded; the page copies them each time
// it opens, so whatever the user changes is gone when the page is left.
const LOADED_AT = Date.now();
const DAY_MS = 24 * 60 * 60 * 1000;
const daysBefore = (days: number) => new Date(LOADED_AT - days * DAY_MS).toISOString();
const LOADED_ISO = new Date(LOADED_AT).toISOString();

const fee = (
  id: string,
  name: string,
  code: string,
  type: FinanceFee['type'],
  amount: number,
  frequency: FinanceFee['frequency'],
  allowDiscount: boolean,
  extra: Partial<FinanceFee> = {},
): FinanceFee => ({
  id,
  name,
  code,
  type,
  amount,
  frequency,
  applicableClasses: ['all'],
  allowDiscount,
  isActive: true,
  createdAt: LOADED_ISO,
  ...extra,
});

export const DEMO_FEES: readonly FinanceFee[] = [
  fee('fee-1', 'Minerval', 'MIN-2024', 'PRINCIPAL', 300, 'ANNUEL', true, { latePenaltyPercent: 5 }),
  fee('fee-2', 'Uniforme scolaire', 'UNI-2024', 'ANNEXE', 50, 'UNIQUE', false),
  fee('fee-3', 'Transport scolaire', 'TRA-2024', 'ANNEXE', 30, 'MENSUEL', true),
  fee('fee-4', 'Cantine', 'CAN-2024', 'FACULTATIF', 25, 'MENSUEL', false),
  fee('fee-5', 'Club informatique', 'CLI-2024', 'FACULTATIF', 15, 'MENSUEL', false, {
    applicableClasses: ['5ème', '4ème', '3ème'],
  }),
];

export const DEMO_PAYMENTS: readonly FinancePayment[] = [
  {
    id: 'pay-1',
    studentId: 'stu-1',
    studentName: 'Grâce Mukendi',
    className: '6ème A',
    parentName: 'Joseph Mukendi',
    feeId: 'fee-1',
    feeName: 'Minerval (T1)',
    amount: 100,
    mode: 'MOBILE_MONEY',
    mobileMoneyNumber: '+243 81 234 5678',
    status: 'COMPLETED',
    receiptNumber: 'REC-2024-0001',
    recordedBy: 'Admin',
    paidAt: daysBefore(1),
    createdAt: daysBefore(1),
  },
  {
    id: 'pay-2',
    studentId: 'stu-2',
    studentName: 'David Kalala',
    className: '5ème B',
    parentName: 'Marie Kalala',
    feeId: 'fee-1',
    feeName: 'Minerval (T1)',
    amount: 100,
    mode: 'CASH',
    status: 'COMPLETED',
    receiptNumber: 'REC-2024-0002',
    recordedBy: 'Comptable',
    paidAt: daysBefore(2),
    createdAt: daysBefore(2),
  },
  {
    id: 'pay-3',
    studentId: 'stu-3',
    studentName: 'Sarah Ilunga',
    className: '4ème A',
    parentName: 'Pierre Ilunga',
    feeId: 'fee-2',
    feeName: 'Uniforme scolaire',
    amount: 50,
    mode: 'BANK',
    bankName: 'Banque du Fleuve',
    reference: 'REF-2024-123456',
    status: 'COMPLETED',
    receiptNumber: 'REC-2024-0003',
    recordedBy: 'Admin',
    paidAt: daysBefore(3),
    createdAt: daysBefore(3),
  },
];

export const DEMO_DEBTS: readonly FinanceDebt[] = [
  {
    id: 'debt-1',
    studentId: 'stu-4',
    studentName: 'Joël Kasongo',
    className: '6ème B',
    parentName: 'Anne Kasongo',
    parentPhone: '+243 99 876 5432',
    totalDue: 300,
    totalPaid: 100,
    balance: 200,
    status: 'LATE',
    lastPaymentDate: daysBefore(30),
    lastReminderDate: daysBefore(7),
    overdueCount: 2,
  },
  {
    id: 'debt-2',
    studentId: 'stu-5',
    studentName: 'Esther Tshimanga',
    className: '5ème A',
    parentName: 'Paul Tshimanga',
    parentPhone: '+243 82 345 6789',
    totalDue: 300,
    totalPaid: 0,
    balance: 300,
    status: 'CRITICAL',
    lastReminderDate: daysBefore(2),
    overdueCount: 3,
  },
  {
    id: 'debt-3',
    studentId: 'stu-6',
    studentName: 'Patrick Lubaya',
    className: '4ème B',
    parentName: 'Claire Lubaya',
    parentPhone: '+243 97 654 3210',
    totalDue: 300,
    totalPaid: 200,
    balance: 100,
    status: 'LATE',
    lastPaymentDate: daysBefore(7),
    overdueCount: 1,
  },
];

export const DEMO_FINANCE_STATS: Readonly<FinanceStats> = {
  totalExpected: 135000,
  totalCollected: 98500,
  collectionRate: 73,
  pendingPayments: 36500,
  overdueAmount: 12000,
  todayCollections: 2500,
  studentsWithDebt: 45,
  criticalDebts: 8,
  paymentsToday: 12,
};
