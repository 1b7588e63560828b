const plural = (word: string, count: number) => (count > 1 ? `${word}s` : word);

/** The time left in French words: "3 minutes et 0 seconde", "59 secondes". */
export function formatTimeLeft(totalSeconds: number): string {
  const seconds = Math.max(0, Math.floor(totalSeconds));
  if (seconds < 60) return `${seconds} ${plural('seconde', seconds)}`;
  const minutes = Math.floor(seconds / 60);
  const rest = seconds % 60;
  return `${minutes} ${plural('minute', minutes)} et ${rest} ${plural('seconde', rest)}`;
}
