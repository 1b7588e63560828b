import { CircleAlert } from 'lucide-react';
import { useState, type ComponentPropsWithRef, type ReactNode } from 'react';

export interface InputProps extends ComponentPropsWithRef<'input'> {
  label?: string;
  error?: string;
  helperText?: string;
  leftIcon?: ReactNode;
  rightIcon?: ReactNode;
  fullWidth?: boolean;
}

function generatedId(): string {
  let random = '';
  while (random.length < 9) random += Math.random().toString(36).slice(2);
  return `input-${random.slice(0, 9)}`;
}

export function Input({
  label,
  error,
  helperText,
  leftIcon,
  rightIcon,
  fullWidth = false,
  disabled,
  className = '',
  id,
  ref,
  ...rest
}: InputProps) {
  const [ownId] = useState(generatedId);
  const fieldId = id ?? ownId;
  const errorId = `${fieldId}-error`;
  const helperId = `${fieldId}-helper`;
  const describedBy = error ? errorId : helperText ? helperId : undefined;
  const showRight = Boolean(error) || Boolean(rightIcon);

  return (
    <div className={fullWidth ? 'w-full' : undefined}>
      {label && (
        <label
          htmlFor={fieldId}
          className="mb-1.5 block text-sm font-medium text-gray-700 dark:text-gray-300"
        >
          {label}
        </label>
      )}
      <div className="relative">
        {leftIcon && (
          <span className="pointer-events-none absolute top-1/2 left-3 flex -translate-y-1/2 text-gray-400 dark:text-gray-500">
            {leftIcon}
          </span>
        )}
        <input
          ref={ref}
          id={fieldId}
          disabled={disabled}
          aria-invalid={error ? true : undefined}
          aria-describedby={describedBy}
          className={`rounded-lg border bg-white px-4 py-2 text-gray-900 transition-colors placeholder:text-gray-400 focus:ring-2 focus:outline-none disabled:cursor-not-allowed disabled:bg-gray-100 disabled:opacity-60 dark:bg-gray-800 dark:text-white dark:placeholder:text-gray-500 dark:disabled:bg-gray-900 ${
            leftIcon ? 'pl-10' : ''
          } ${showRight ? 'pr-10' : ''} ${
            error
              ? 'border-red-500 focus:border-red-500 focus:ring-red-500/30'
              : 'border-gray-300 focus:border-blue-500 focus:ring-blue-500/30 dark:border-gray-600'
          } ${fullWidth ? 'w-full' : ''} ${className}`}
          {...rest}
        />
        {error ? (
          <span className="pointer-events-none absolute top-1/2 right-3 flex -translate-y-1/2 text-red-500">
            <CircleAlert className="h-5 w-5" aria-hidden="true" data-testid="input-error-icon" />
          </span>
        ) : (
          rightIcon && (
            <span className="absolute top-1/2 right-3 flex -translate-y-1/2 text-gray-400 dark:text-gray-500">
              {rightIcon}
            </span>
          )
        )}
      </div>
      {error ? (
        <p id={errorId} role="alert" className="mt-1 text-sm text-red-600 dark:text-red-400">
          {error}
        </p>
      ) : (
        helperText && (
          <p id={helperId} className="mt-1 text-sm text-gray-500 dark:text-gray-400">
            {helperText}
          </p>
        )
      )}
    </div>
  );
}
