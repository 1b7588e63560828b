// Reading what is typed in the tabs' number fields. The bounds of a field are
// the input's own; apart from the mentions and thresholds nothing is clamped.

/** The integer part of the entry, or the fallback when it is not a number (an empty field included). */
export function integerOr(entry: string, fallback: number): number {
  const value = Number.parseFloat(entry);
  return Number.isFinite(value) ? Math.trunc(value) : fallback;
}

/** The entry as a decimal number, or the fallback when it is not a number. */
export function decimalOr(entry: string, fallback: number): number {
  const value = Number.parseFloat(entry);
  return Number.isFinite(value) ? value : fallback;
}

export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

const round1 = (value: number) => Math.round(value * 10) / 10;

/** Mentions are stored in percent whatever the scale; on "scale20" they show out of 20. */
export function mentionShown(percent: number, gradingSystem: string): number {
  return gradingSystem === 'scale20' ? round1((percent / 100) * 20) : percent;
}

export function mentionStored(entry: string, gradingSystem: string): number {
  const typed = decimalOr(entry, 0);
  return gradingSystem === 'scale20' ? clamp(Math.round((typed / 20) * 100), 0, 100) : clamp(typed, 0, 100);
}

/**
 * Promotion thresholds are held in percent, like the global threshold and the
 * mentions, so the stored object means the same whatever the scale; "scale20"
 * only changes what the fields show and accept.
 */
export function thresholdShown(percent: number, gradingSystem: string): number {
  return gradingSystem === 'scale20' ? round1(percent / 5) : percent;
}

export function thresholdStored(entry: string, gradingSystem: string): number {
  const typed = decimalOr(entry, 0);
  return clamp(gradingSystem === 'scale20' ? typed * 5 : typed, 0, 100);
}
