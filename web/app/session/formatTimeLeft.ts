import { plural } from '../lib/text';

/** The time left in French words: "3 minutes et 0 seconde", "59 secondes". */
export function formatTimeLeft(totalSeconds: number): string {
  const seconds = Math.max(0, Math.floor(totalSeconds));
  if (seconds < 60) return `${seconds} ${plural(seconds, 'seconde')}`;
  const minutes = Math.floor(seconds / 60);
  const rest = seconds % 60;
  return `${minutes} ${plural(minutes, 'minute')} et ${rest} ${plural(rest, 'seconde')}`;
}
