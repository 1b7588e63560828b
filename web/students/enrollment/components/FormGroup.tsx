import type { ReactNode } from 'react';

export function FormGroup({
  title,
  children,
  className = '',
}: {
  title: string;
  children: ReactNode;
  className?: string;
}) {
  return (
    <fieldset className={`rounded-xl border border-slate-200 p-4 dark:border-slate-700 ${className}`}>
      <legend className="px-1 text-sm font-semibold text-slate-700 dark:text-slate-200">{title}</legend>
      {children}
    </fieldset>
  );
}
