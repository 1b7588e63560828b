import type { ComponentPropsWithRef } from 'react';

export type CardVariant = 'default' | 'bordered' | 'elevated' | 'glass';
export type CardPadding = 'none' | 'sm' | 'md' | 'lg';

export interface CardProps extends ComponentPropsWithRef<'div'> {
  variant?: CardVariant;
  padding?: CardPadding;
  hoverable?: boolean;
  clickable?: boolean;
}

const VARIANTS: Record<CardVariant, string> = {
  default: 'bg-white shadow-sm dark:bg-gray-800',
  bordered: 'bg-white border-2 border-gray-200 dark:bg-gray-800 dark:border-gray-700',
  elevated: 'bg-white shadow-lg dark:bg-gray-800',
  glass:
    'bg-white/80 backdrop-blur-lg shadow-lg border border-white/20 dark:bg-gray-800/80 dark:border-white/10',
};

const PADDINGS: Record<CardPadding, string> = {
  none: 'p-0',
  sm: 'p-4',
  md: 'p-6',
  lg: 'p-8',
};

export function Card({
  variant = 'default',
  padding = 'md',
  hoverable = false,
  clickable = false,
  className = '',
  children,
  ...rest
}: CardProps) {
  const lively =
    hoverable || clickable
      ? 'cursor-pointer transition-all duration-200 hover:scale-[1.02] hover:shadow-xl'
      : '';
  return (
    <div
      className={`rounded-xl ${VARIANTS[variant] ?? VARIANTS.default} ${PADDINGS[padding] ?? PADDINGS.md} ${lively} ${className}`}
      {...rest}
    >
      {children}
    </div>
  );
}
