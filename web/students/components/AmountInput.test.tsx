import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { AmountInput } from './AmountInput';

function Field({ start = 0 }: { start?: number }) {
  const [amount, setAmount] = useState(start);
  return (
    <>
      <AmountInput aria-label="Montant" value={amount} onValueChange={setAmount} />
      <output>{amount}</output>
    </>
  );
}

describe('amount field', () => {
  it.each([
    ['0.50', '0.5'],
    ['0', '0'],
    ['12', '12'],
  ])('keeps %s as typed while focused and hands over %s', async (typed, amount) => {
    render(<Field />);
    const input = screen.getByLabelText('Montant');
    await userEvent.type(input, typed);
    expect(input).toHaveValue(Number(typed));
    expect(screen.getByRole('status')).toHaveTextContent(amount);
  });

  it('shows the amount once left, empty for 0, and starts from it on the next focus', async () => {
    render(<Field start={25} />);
    const input = screen.getByLabelText('Montant');
    expect(input).toHaveValue(25);
    await userEvent.clear(input);
    await userEvent.type(input, '0');
    fireEvent.blur(input);
    expect(input).toHaveValue(null);
    await userEvent.type(input, '7');
    expect(screen.getByRole('status')).toHaveTextContent('7');
  });
});
