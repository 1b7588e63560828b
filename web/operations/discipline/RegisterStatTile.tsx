import type { ReactNode } from 'react';

export type StatTileColor = 'gray' | 'yellow' | 'red' | 'green';

const TILE_COLORS: Record<StatTileColor, string> = {
  gray: 'text-gray-700 dark:text-gray-200',
  yellow: 'text-yellow-600 dark:text-yellow-400',
  red: 'text-red-600 dark:text-red-400',
  green: 'text-green-600 dark:text-green-400',
};

export interface RegisterStatTileProps {
  label: string;
  value: number | string;
  color?: StatTileColor;
  icon: ReactNode;
}

export function RegisterStatTile({ label, value, color = 'gray', icon }: RegisterStatTileProps) {
  const tint = TILE_COLORS[color] ?? TILE_COLORS.gray;
  return (
    <div
      data-testid="register-stat-tile"
      className="flex items-center gap-3 rounded-lg border border-gray-200 bg-gray-50 p-3 dark:border-gray-700 dark:bg-gray-800"
    >
      <span className={tint} aria-hidden="true">
        {icon}
      </span>
      <div>
        <p className={`text-2xl font-bold ${tint}`}>{value}</p>
        <p className="text-xs text-gray-500 dark:text-gray-400">{label}</p>
      </div>
    </div>
  );
}
