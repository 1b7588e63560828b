/** Colours by cycle: gradient of the icon and the cycle badge. */
const CYCLE_GRADIENTS: Record<string, string> = {
  MATERNELLE: 'from-pink-500 to-rose-500',
  PRIMAIRE: 'from-blue-500 to-cyan-500',
  SECONDAIRE: 'from-purple-500 to-indigo-500',
  CTEB: 'from-teal-500 to-emerald-500',
  HUMANITES: 'from-violet-500 to-purple-500',
};

export function cycleGradient(cycle: string): string {
  return CYCLE_GRADIENTS[cycle] ?? CYCLE_GRADIENTS.PRIMAIRE;
}

/** Fill of a capacity bar, as a percentage of the capacity (0 without one). */
export function fillRate(count: number, capacity: number): number {
  return capacity > 0 ? (count / capacity) * 100 : 0;
}

/** Red from 90 %, amber from 70 %, green below. */
export function capacityColor(rate: number): string {
  if (rate >= 90) return 'bg-red-500';
  if (rate >= 70) return 'bg-amber-500';
  return 'bg-green-500';
}

export const DIVISION_LETTERS = ['A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'] as const;
