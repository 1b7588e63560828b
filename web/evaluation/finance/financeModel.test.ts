import { describe, expect, it } from 'vitest';
import { DEMO_DEBTS, DEMO_FEES, DEMO_PAYMENTS } from './demoData';
import {
  getDebtStatusColor,
  getFeeTypeColor,
  getPaymentModeColor,
  getPaymentModeIcon,
} from './financeLabels';
import {
  applyFeeEdit,
  collectionRateColor,
  collectionRingDash,
  createFee,
  criticalDebts,
  filterDebts,
  filterFees,
  filterPayments,
  readAmount,
  readOptionalNumber,
  receiptNumber,
  recentPayments,
  recordPayment,
  sendReminder,
} from './financeModel';
import type { FeeFormValues, FinanceDebt, PaymentFormValues } from './types';

const ids = (records: readonly { id: string }[]) => records.map((record) => record.id);

describe('search and filters', () => {
  it.each([
    ['fees by name, any case', () => ids(filterFees(DEMO_FEES, 'CANTINE', 'ALL')), ['fee-4']],
    ['fees by code', () => ids(filterFees(DEMO_FEES, 'tra-20', 'ALL')), ['fee-3']],
    ['fees: empty text keeps list order', () => ids(filterFees(DEMO_FEES, '', 'ALL')), ids(DEMO_FEES)],
    ['fees: type filter alone', () => ids(filterFees(DEMO_FEES, '', 'ANNEXE')), ['fee-2', 'fee-3']],
    ['fees: type and search both apply', () => ids(filterFees(DEMO_FEES, 'scolaire', 'FACULTATIF')), []],
    [
      'payments by lower-cased receipt number',
      () => ids(filterPayments(DEMO_PAYMENTS, 'rec-2024-0002')),
      ['pay-2'],
    ],
    ['payments by pupil name', () => ids(filterPayments(DEMO_PAYMENTS, 'ilunga')), ['pay-3']],
    ['payments: parent name is not searched', () => ids(filterPayments(DEMO_PAYMENTS, 'Joseph')), []],
    ['debts by parent name', () => ids(filterDebts(DEMO_DEBTS, 'paul')), ['debt-2']],
    ['debts by pupil name', () => ids(filterDebts(DEMO_DEBTS, 'LUBAYA')), ['debt-3']],
    ['no accent folding', () => ids(filterPayments(DEMO_PAYMENTS, 'grace')), []],
    ['accents match as typed', () => ids(filterPayments(DEMO_PAYMENTS, 'grâce')), ['pay-1']],
  ])('%s', (_name, run, expected) => {
    expect(run()).toEqual(expected);
  });
});

describe('number fields', () => {
  it.each([
    ['300', 300, 300],
    ['12.5', 12.5, 12.5],
    ['', 0, undefined],
    ['  ', 0, undefined],
    ['abc', 0, undefined],
    ['0', 0, 0],
  ])('%j reads as amount %s and optional %s', (text, amount, optional) => {
    expect(readAmount(text)).toBe(amount);
    expect(readOptionalNumber(text)).toBe(optional);
  });
});

describe('fees', () => {
  const now = new Date('2025-03-04T10:00:00.000Z');

  it('creates a fee with defaults for missing fields', () => {
    expect(createFee({ name: 'Sport' }, now)).toEqual({
      id: `fee-${now.getTime()}`,
      name: 'Sport',
      code: '',
      type: 'PRINCIPAL',
      amount: 0,
      frequency: 'ANNUEL',
      applicableClasses: ['all'],
      allowDiscount: true,
      isActive: true,
      createdAt: now.toISOString(),
    });
  });

  it('edits only the chosen fee, keeping id, state, creation time and classes; an empty penalty removes it', () => {
    const club = DEMO_FEES[4];
    const minerval = DEMO_FEES[0];
    const values: FeeFormValues = {
      name: 'Minerval annuel',
      code: 'MIN-2025',
      type: 'ANNEXE',
      amount: 320,
      frequency: 'TRIMESTRIEL',
      allowDiscount: false,
      applicableClasses: ['all'],
    };
    const edited = applyFeeEdit([minerval, club], minerval.id, values);
    expect(edited[0]).toEqual({
      id: 'fee-1',
      isActive: true,
      createdAt: minerval.createdAt,
      ...values,
    });
    expect('latePenaltyPercent' in edited[0]).toBe(false);
    expect(edited[1]).toBe(club);

    const clubEdited = applyFeeEdit([club], club.id, { ...values, latePenaltyPercent: 2 });
    expect(clubEdited[0].applicableClasses).toEqual(['5ème', '4ème', '3ème']);
    expect(clubEdited[0].latePenaltyPercent).toBe(2);
  });
});

describe('payments', () => {
  const values: PaymentFormValues = {
    studentId: 'stu-9',
    studentName: 'Ruth Kanku',
    className: '3ème A',
    parentName: 'Eric Kanku',
    feeId: 'fee-3',
    feeName: 'Transport scolaire',
    amount: 30,
    mode: 'CASH',
    paidAt: '2025-03-04T09:00:00.000Z',
  };

  it.each([
    [2025, 4, 'REC-2025-0004'],
    [2024, 1, 'REC-2024-0001'],
    [2026, 123, 'REC-2026-0123'],
    [2026, 12345, 'REC-2026-12345'],
  ])('receipt of year %i, sequence %i is %s', (year, sequence, expected) => {
    expect(receiptNumber(year, sequence)).toBe(expected);
  });

  it('puts a recorded payment first with the next receipt sequence', () => {
    const now = new Date(2025, 2, 4, 12, 0, 0);
    const list = recordPayment(DEMO_PAYMENTS, values, now);
    expect(list).toHaveLength(4);
    expect(list.slice(1)).toEqual(DEMO_PAYMENTS);
    expect(list[0]).toEqual({
      ...values,
      id: `pay-${now.getTime()}`,
      status: 'COMPLETED',
      receiptNumber: 'REC-2025-0004',
      recordedBy: 'Admin',
      createdAt: now.toISOString(),
    });
    expect(recordPayment(list, values, now)[0].receiptNumber).toBe('REC-2025-0005');
  });

  it('recent payments are the first five in list order', () => {
    let list = [...DEMO_PAYMENTS];
    for (let i = 0; i < 4; i += 1) list = recordPayment(list, { ...values, studentName: `P${i}` });
    expect(recentPayments(list).map((payment) => payment.studentName)).toEqual([
      'P3',
      'P2',
      'P1',
      'P0',
      'Grâce Mukendi',
    ]);
  });
});

describe('debts', () => {
  it('a reminder stamps only that debt', () => {
    const now = new Date('2025-03-04T10:00:00.000Z');
    const list = sendReminder(DEMO_DEBTS, 'debt-3', now);
    expect(list[2]).toEqual({ ...DEMO_DEBTS[2], lastReminderDate: now.toISOString() });
    expect(list.slice(0, 2)).toEqual(DEMO_DEBTS.slice(0, 2));
  });

  it('critical debts are exactly those of status CRITICAL', () => {
    const overdue: FinanceDebt = { ...DEMO_DEBTS[0], id: 'debt-9', status: 'OVERDUE' };
    expect(ids(criticalDebts([...DEMO_DEBTS, overdue]))).toEqual(['debt-2']);
    expect(criticalDebts([DEMO_DEBTS[0]])).toEqual([]);
  });

  it('demonstration balances equal due minus paid', () => {
    for (const debt of DEMO_DEBTS) expect(debt.balance).toBe(debt.totalDue - debt.totalPaid);
  });
});

describe('displays', () => {
  it.each([
    [70, 'green'],
    [69, 'yellow'],
    [73, 'green'],
  ])('collection rate %i gives a %s header chip', (rate, colour) => {
    expect(collectionRateColor(rate)).toBe(colour);
  });

  it.each([
    [100, '352 352'],
    [0, '0 352'],
    [50, '176 352'],
  ])('collection ring at %i%% has dash %s', (rate, dash) => {
    expect(collectionRingDash(rate)).toBe(dash);
  });

  it('unknown keys yield no colour and no icon; known ones do', () => {
    for (const key of ['UNKNOWN', 'toString', '']) {
      expect(getFeeTypeColor(key)).toBe('');
      expect(getPaymentModeColor(key)).toBe('');
      expect(getDebtStatusColor(key)).toBe('');
      expect(getPaymentModeIcon(key)).toBeNull();
    }
    expect(getPaymentModeColor('MOBILE_MONEY')).toContain('orange');
    expect(getPaymentModeIcon('CASH')).not.toBeNull();
    expect(getDebtStatusColor('OVERDUE')).not.toBe(getDebtStatusColor('CRITICAL'));
  });
});
