import { useState, type InputHTMLAttributes } from 'react';

/** A text of the amount field as a number: 0 for an empty or unreadable entry. */
export function amountFromText(text: string): number {
  if (text.trim() === '') return 0;
  const value = Number(text);
  return Number.isFinite(value) ? value : 0;
}

type AmountInputProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange' | 'type'> & {
  value: number;
  onValueChange: (amount: number) => void;
};

/**
 * A number field for an amount whose empty look is 0. While it has the focus it shows what
 * was typed ("0", "0.", "0.5"), so that 0.50 can be typed; once left it shows the amount.
 */
export function AmountInput({ value, onValueChange, onFocus, onBlur, ...rest }: AmountInputProps) {
  const [typed, setTyped] = useState<string | null>(null);
  const shown = typed ?? (value === 0 ? '' : String(value));
  return (
    <input
      {...rest}
      type="number"
      value={shown}
      onFocus={(event) => {
        setTyped(value === 0 ? '' : String(value));
        onFocus?.(event);
      }}
      onChange={(event) => {
        setTyped(event.target.value);
        onValueChange(amountFromText(event.target.value));
      }}
      onBlur={(event) => {
        setTyped(null);
        onBlur?.(event);
      }}
    />
  );
}
