import { Building2, CreditCard, FileText, Smartphone, Wallet, type LucideIcon } from 'lucide-react';
import type { DebtStatus, FeeFrequency, FeeType, PaymentMode } from './types';

// Insertion order is the order of the selects that these tables feed.

export const FEE_TYPE_LABELS: Record<FeeType, string> = {
  PRINCIPAL: 'Frais principal',
  ANNEXE: 'Frais annexe',
  FACULTATIF: 'Frais facultatif',
};

export const FEE_FREQUENCY_LABELS: Record<FeeFrequency, string> = {
  ANNUEL: 'Annuel',
  TRIMESTRIEL: 'Trimestriel',
  MENSUEL: 'Mensuel',
  UNIQUE: 'Unique',
};

export const FINANCE_PAYMENT_MODE_LABELS: Record<PaymentMode, string> = {
  CASH: 'Espèces',
  MOBILE_MONEY: 'Mobile Money',
  BANK: 'Virement bancaire',
  ONLINE: 'Paiement en ligne',
  CHECK: 'Chèque',
};

export const DEBT_STATUS_LABELS: Record<DebtStatus, string> = {
  ON_TIME: 'À jour',
  LATE: 'En retard',
  CRITICAL: 'Critique',
  OVERDUE: 'Très en retard',
};

const CHIP = {
  blue: 'bg-blue-100 text-blue-700 dark:bg-blue-900/30 dark:text-blue-300',
  purple: 'bg-purple-100 text-purple-700 dark:bg-purple-900/30 dark:text-purple-300',
  grey: 'bg-gray-100 text-gray-700 dark:bg-gray-800 dark:text-gray-300',
  green: 'bg-green-100 text-green-700 dark:bg-green-900/30 dark:text-green-300',
  orange: 'bg-orange-100 text-orange-700 dark:bg-orange-900/30 dark:text-orange-300',
  yellow: 'bg-yellow-100 text-yellow-800 dark:bg-yellow-900/30 dark:text-yellow-300',
  red: 'bg-red-100 text-red-700 dark:bg-red-900/30 dark:text-red-300',
  deepRed: 'bg-red-200 text-red-900 dark:bg-red-950/60 dark:text-red-200',
} as const;

const FEE_TYPE_COLORS: Record<string, string> = {
  PRINCIPAL: CHIP.blue,
  ANNEXE: CHIP.purple,
  FACULTATIF: CHIP.grey,
};

const PAYMENT_MODE_COLORS: Record<string, string> = {
  CASH: CHIP.green,
  MOBILE_MONEY: CHIP.orange,
  BANK: CHIP.blue,
  ONLINE: CHIP.purple,
  CHECK: CHIP.grey,
};

const PAYMENT_MODE_ICONS: Record<string, LucideIcon> = {
  CASH: Wallet,
  MOBILE_MONEY: Smartphone,
  BANK: Building2,
  ONLINE: CreditCard,
  CHECK: FileText,
};

const DEBT_STATUS_COLORS: Record<string, string> = {
  ON_TIME: CHIP.green,
  LATE: CHIP.yellow,
  CRITICAL: CHIP.red,
  OVERDUE: CHIP.deepRed,
};

// Own-property look-ups, so a key such as "toString" yields nothing.
const lookUp = <T>(table: Record<string, T>, key: string): T | undefined =>
  Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined;

/** A fee type's chip classes; empty text for an unknown type. */
export const getFeeTypeColor = (type: string): string => lookUp(FEE_TYPE_COLORS, type) ?? '';

/** A payment mode's chip classes; empty text for an unknown mode. */
export const getPaymentModeColor = (mode: string): string => lookUp(PAYMENT_MODE_COLORS, mode) ?? '';

/** A payment mode's icon; null for an unknown mode. */
export const getPaymentModeIcon = (mode: string): LucideIcon | null =>
  lookUp(PAYMENT_MODE_ICONS, mode) ?? null;

/** A debt status's chip classes; empty text for an unknown status. */
export const getDebtStatusColor = (status: string): string => lookUp(DEBT_STATUS_COLORS, status) ?? '';
