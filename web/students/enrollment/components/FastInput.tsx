import { memo, useId, useState, type HTMLInputTypeAttribute } from 'react';

export interface FastInputProps {
  label: string;
  defaultValue: string;
  placeholder?: string;
  type?: HTMLInputTypeAttribute;
  required?: boolean;
  uppercase?: boolean;
  capitalize?: boolean;
  disabled?: boolean;
  max?: string;
  maxLength?: number;
  /** Upper-cases each keystroke, not only when the field is left. */
  uppercaseWhileTyping?: boolean;
  error?: string;
  onBlur: (value: string) => void;
}

/** How a field's text is finished when the user leaves it. */
export function finishFieldValue(
  value: string,
  options: { uppercase?: boolean; capitalize?: boolean },
): string {
  if (options.uppercase) return value.toUpperCase();
  if (options.capitalize && value !== '') return value.charAt(0).toUpperCase() + value.slice(1);
  return value;
}

/**
 * A text field that keeps its keystrokes to itself and hands the finished
 * value over only when it is left, so typing never redraws the form.
 */
export const FastInput = memo(function FastInput({
  label,
  defaultValue,
  placeholder,
  type = 'text',
  required = false,
  uppercase = false,
  capitalize = false,
  disabled = false,
  max,
  maxLength,
  uppercaseWhileTyping = false,
  error,
  onBlur,
}: FastInputProps) {
  const id = useId();
  const errorId = `${id}-error`;
  const [value, setValue] = useState(defaultValue);
  const [shownDefault, setShownDefault] = useState(defaultValue);
  // A value changed from outside (restored draft, reset) replaces what is shown.
  if (defaultValue !== shownDefault) {
    setShownDefault(defaultValue);
    setValue(defaultValue);
  }

  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className="text-xs font-medium text-slate-600 dark:text-slate-300">
        {label}
        {required && <span className="ml-0.5 text-red-500">*</span>}
      </label>
      <input
        id={id}
        type={type}
        value={value}
        placeholder={placeholder}
        disabled={disabled}
        max={max}
        maxLength={maxLength}
        aria-invalid={error ? true : undefined}
        aria-describedby={error ? errorId : undefined}
        onChange={(event) =>
          setValue(uppercaseWhileTyping ? event.target.value.toUpperCase() : event.target.value)
        }
        onBlur={() => {
          const finished = finishFieldValue(value, { uppercase, capitalize });
          if (finished !== value) setValue(finished);
          setShownDefault(finished);
          onBlur(finished);
        }}
        className={`rounded-lg border px-3 py-2 text-sm outline-none transition focus:ring-2 dark:bg-slate-800 dark:text-slate-100 ${
          error
            ? 'border-red-500 focus:ring-red-200'
            : 'border-slate-300 focus:border-blue-500 focus:ring-blue-100 dark:border-slate-600'
        } ${disabled ? 'cursor-not-allowed opacity-50' : ''}`}
      />
      {error && (
        <p id={errorId} role="alert" className="text-xs text-red-600">
          {error}
        </p>
      )}
    </div>
  );
});
