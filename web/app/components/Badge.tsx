import type { ReactNode } from 'react';

export type BadgeVariant = 'default' | 'primary' | 'success' | 'warning' | 'danger' | 'info';
export type BadgeSize = 'sm' | 'md' | 'lg';

export interface BadgeProps {
  children?: ReactNode;
  variant?: BadgeVariant;
  size?: BadgeSize;
  dot?: boolean;
  className?: string;
}

const VARIANTS: Record<BadgeVariant, { pill: string; dot: string }> = {
  default: { pill: 'bg-gray-100 text-gray-800 dark:bg-gray-700/30 dark:text-gray-300', dot: 'bg-gray-500' },
  primary: { pill: 'bg-blue-100 text-blue-800 dark:bg-blue-900/30 dark:text-blue-300', dot: 'bg-blue-500' },
  success: {
    pill: 'bg-green-100 text-green-800 dark:bg-green-900/30 dark:text-green-300',
    dot: 'bg-green-500',
  },
  warning: {
    pill: 'bg-yellow-100 text-yellow-800 dark:bg-yellow-900/30 dark:text-yellow-300',
    dot: 'bg-yellow-500',
  },
  danger: { pill: 'bg-red-100 text-red-800 dark:bg-red-900/30 dark:text-red-300', dot: 'bg-red-500' },
  info: { pill: 'bg-cyan-100 text-cyan-800 dark:bg-cyan-900/30 dark:text-cyan-300', dot: 'bg-cyan-500' },
};

const SIZES: Record<BadgeSize, string> = {
  sm: 'px-2 py-0.5 text-xs',
  md: 'px-2.5 py-1 text-sm',
  lg: 'px-3 py-1.5 text-base',
};

export function Badge({
  children,
  variant = 'default',
  size = 'md',
  dot = false,
  className = '',
}: BadgeProps) {
  const look = VARIANTS[variant] ?? VARIANTS.default;
  return (
    <span
      className={`inline-flex items-center gap-1.5 rounded-full font-medium ${look.pill} ${SIZES[size] ?? SIZES.md} ${className}`}
    >
      {dot && <span data-testid="badge-dot" className={`h-2 w-2 shrink-0 rounded-full ${look.dot}`} />}
      {children}
    </span>
  );
}
