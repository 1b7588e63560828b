/** The UTC calendar day of an instant (now when none), yyyy-MM-dd. */
export function utcDay(at: Date | number = Date.now()): string {
  return new Date(at).toISOString().slice(0, 10);
}
