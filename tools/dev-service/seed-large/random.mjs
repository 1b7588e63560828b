// The large seed's fixed pseudo-random sequence and its small formatting helpers.

// mulberry32: small, fast and the same on every platform.
export function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}
export const pick = (rnd, list) => list[Math.floor(rnd() * list.length)];
export const pad = (n, width) => String(n).padStart(width, '0');

export const isoDay = (date) => date.toISOString().slice(0, 10);
export const addDays = (day, n) => isoDay(new Date(Date.parse(`${day}T00:00:00.000Z`) + n * 86400000));
export const isWeekday = (day) => {
  const d = new Date(`${day}T00:00:00.000Z`).getUTCDay();
  return d !== 0 && d !== 6;
};
