import { memo, useId } from 'react';
import type { EnrollmentOption } from '../formModel';

export interface FastSelectProps {
  label: string;
  value: string;
  options: readonly EnrollmentOption[];
  required?: boolean;
  error?: string;
  placeholder?: string;
  disabled?: boolean;
  onChange: (value: string) => void;
}

export const FastSelect = memo(function FastSelect({
  label,
  value,
  options,
  required = false,
  error,
  placeholder,
  disabled = false,
  onChange,
}: FastSelectProps) {
  const id = useId();
  const errorId = `${id}-error`;
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-xs font-medium text-slate-600 dark:text-slate-300">
        {label}
        {required && <span className="ml-0.5 text-red-500">*</span>}
      </label>
      <select
        id={id}
        value={value}
        disabled={disabled}
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? errorId : undefined}
        onChange={(event) => onChange(event.target.value)}
        className={`rounded-lg border bg-white px-3 py-2 text-sm outline-none focus:ring-2 dark:bg-slate-800 dark:text-slate-100 ${
          error
            ? 'border-red-500 focus:ring-red-200'
            : 'border-slate-300 focus:border-blue-500 focus:ring-blue-100 dark:border-slate-600'
        }`}
      >
        {placeholder !== undefined && <option value="">{placeholder}</option>}
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
      {error && (
        <p id={errorId} role="alert" className="text-xs text-red-600">
          {error}
        </p>
      )}
    </div>
  );
});
