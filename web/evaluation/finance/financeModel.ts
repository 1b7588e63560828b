import type {
  FeeFormValues,
  FeeType,
  FinanceDebt,
  FinanceFee,
  FinancePayment,
  PaymentFormValues,
} from './types';

export type FeeTypeFilter = FeeType | 'ALL';

// Plain lower-casing, no accent folding: "eleve" does not find "Élève".
const contains = (field: string, query: string) => field.toLowerCase().includes(query.toLowerCase());

export function filterFees(fees: readonly FinanceFee[], query: string, type: FeeTypeFilter): FinanceFee[] {
  return fees.filter(
    (fee) =>
      (type === 'ALL' || fee.type === type) && (contains(fee.name, query) || contains(fee.code, query)),
  );
}

export function filterPayments(payments: readonly FinancePayment[], query: string): FinancePayment[] {
  return payments.filter(
    (payment) => contains(payment.studentName, query) || contains(payment.receiptNumber, query),
  );
}

export function filterDebts(debts: readonly FinanceDebt[], query: string): FinanceDebt[] {
  return debts.filter((debt) => contains(debt.studentName, query) || contains(debt.parentName, query));
}

/** Reads a number field's text; unreadable text counts as 0. */
export function readAmount(text: string): number {
  const value = Number.parseFloat(text);
  return Number.isFinite(value) ? value : 0;
}

/** Reads an optional number field's text; empty or unreadable text leaves it out. */
export function readOptionalNumber(text: string): number | undefined {
  if (text.trim() === '') return undefined;
  const value = Number.parseFloat(text);
  return Number.isFinite(value) ? value : undefined;
}

export function createFee(values: Partial<FeeFormValues>, now: Date = new Date()): FinanceFee {
  return {
    id: `fee-${now.getTime()}`,
    name: values.name ?? '',
    code: values.code ?? '',
    type: values.type ?? 'PRINCIPAL',
    amount: values.amount ?? 0,
    frequency: values.frequency ?? 'ANNUEL',
    applicableClasses: values.applicableClasses ?? ['all'],
    ...(values.latePenaltyPercent !== undefined && { latePenaltyPercent: values.latePenaltyPercent }),
    allowDiscount: values.allowDiscount ?? true,
    isActive: true,
    createdAt: now.toISOString(),
  };
}

/**
 * Puts the dialog's fields over the fee with the same id. The dialog has no
 * control for the applicable classes, so an edited fee keeps its own list
 * rather than silently widening to every class.
 */
export function applyFeeEdit(fees: readonly FinanceFee[], id: string, values: FeeFormValues): FinanceFee[] {
  return fees.map((fee) => {
    if (fee.id !== id) return fee;
    const { latePenaltyPercent: _oldPenalty, ...kept } = fee;
    return {
      ...kept,
      name: values.name,
      code: values.code,
      type: values.type,
      amount: values.amount,
      frequency: values.frequency,
      allowDiscount: values.allowDiscount,
      ...(values.latePenaltyPercent !== undefined && { latePenaltyPercent: values.latePenaltyPercent }),
    };
  });
}

/** "REC-" year "-" sequence padded to four digits (a longer sequence is kept whole). */
export function receiptNumber(year: number, sequence: number): string {
  return `REC-${year}-${String(sequence).padStart(4, '0')}`;
}

/** The new payment goes to the head of the list; its sequence follows the payments already there. */
export function recordPayment(
  payments: readonly FinancePayment[],
  values: PaymentFormValues,
  now: Date = new Date(),
): FinancePayment[] {
  const payment: FinancePayment = {
    ...values,
    id: `pay-${now.getTime()}`,
    status: 'COMPLETED',
    receiptNumber: receiptNumber(now.getFullYear(), payments.length + 1),
    recordedBy: 'Admin',
    createdAt: now.toISOString(),
  };
  return [payment, ...payments];
}

export function sendReminder(
  debts: readonly FinanceDebt[],
  id: string,
  now: Date = new Date(),
): FinanceDebt[] {
  return debts.map((debt) => (debt.id === id ? { ...debt, lastReminderDate: now.toISOString() } : debt));
}

export const recentPayments = (payments: readonly FinancePayment[]) => payments.slice(0, 5);

export const criticalDebts = (debts: readonly FinanceDebt[]) =>
  debts.filter((debt) => debt.status === 'CRITICAL');

/** A summary amount: the user's locale grouping, then "$". */
export const formatStatAmount = (value: number) => `${value.toLocaleString()}$`;

/** A single fee, payment or debt amount: the plain number, then "$". */
export const formatAmount = (value: number) => `${value}$`;

/** An ISO time as the French short date (day/month/year). */
export const formatPaymentDate = (iso: string) => new Date(iso).toLocaleDateString('fr-FR');

/** The header chip of the collection rate: green from 70 %. */
export const collectionRateColor = (rate: number) => (rate >= 70 ? 'green' : 'yellow');

/** Dash pattern of the collection ring (period 352 ≈ 2π × 56), so that 100 fills it. */
export const collectionRingDash = (rate: number) => `${rate * 3.52} 352`;
