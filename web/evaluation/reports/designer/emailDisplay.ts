// Shows internationalised mail domains readably: a domain label stored in its
// ASCII form ("xn--…") is displayed as the Unicode text it stands for.

const BASE = 36;
const T_MIN = 1;
const T_MAX = 26;
const SKEW = 38;
const DAMP = 700;
const INITIAL_BIAS = 72;
const INITIAL_N = 128;
const MAX_CODE_POINT = 0x10ffff;

function adapt(delta: number, numPoints: number, firstTime: boolean): number {
  let d = firstTime ? Math.floor(delta / DAMP) : delta >> 1;
  d += Math.floor(d / numPoints);
  let k = 0;
  while (d > ((BASE - T_MIN) * T_MAX) >> 1) {
    d = Math.floor(d / (BASE - T_MIN));
    k += BASE;
  }
  return k + Math.floor(((BASE - T_MIN + 1) * d) / (d + SKEW));
}

function digitValue(code: number): number {
  if (code >= 0x30 && code <= 0x39) return code - 0x30 + 26; // 0-9
  if (code >= 0x41 && code <= 0x5a) return code - 0x41; // A-Z
  if (code >= 0x61 && code <= 0x7a) return code - 0x61; // a-z
  return BASE;
}

/** Decodes one "xn--" label; throws when the label is not valid Punycode. */
export function decodePunycodeLabel(label: string): string {
  const input = label.startsWith('xn--') ? label.slice(4) : label;
  const output: number[] = [];
  const lastDash = input.lastIndexOf('-');
  let pos = 0;
  if (lastDash > 0) {
    for (let j = 0; j < lastDash; ++j) {
      const c = input.charCodeAt(j);
      if (c >= 0x80) throw new RangeError('Invalid Punycode: non-basic code point');
      output.push(c);
    }
    pos = lastDash + 1;
  }

  let n = INITIAL_N;
  let i = 0;
  let bias = INITIAL_BIAS;
  while (pos < input.length) {
    const oldI = i;
    let w = 1;
    for (let k = BASE; ; k += BASE) {
      if (pos >= input.length) throw new RangeError('Invalid Punycode: truncated input');
      const digit = digitValue(input.charCodeAt(pos++));
      if (digit >= BASE) throw new RangeError('Invalid Punycode: bad digit');
      if (digit > Math.floor((Number.MAX_SAFE_INTEGER - i) / w))
        throw new RangeError('Invalid Punycode: overflow');
      i += digit * w;
      const t = k <= bias ? T_MIN : k >= bias + T_MAX ? T_MAX : k - bias;
      if (digit < t) break;
      w *= BASE - t;
    }
    const count = output.length + 1;
    bias = adapt(i - oldI, count, oldI === 0);
    n += Math.floor(i / count);
    if (n > MAX_CODE_POINT) throw new RangeError('Invalid Punycode: code point out of range');
    i %= count;
    output.splice(i, 0, n);
    i += 1;
  }
  return String.fromCodePoint(...output);
}

export function formatEmailForDisplay(email: string): string {
  if (!email || !email.includes('@')) return email;
  const at = email.lastIndexOf('@');
  const local = email.slice(0, at);
  const domain = email.slice(at + 1);
  if (!domain.includes('xn--')) return email;

  let host: string;
  try {
    host = new URL(`https://${domain}`).hostname;
  } catch {
    return email;
  }

  if (host.includes('xn--')) {
    try {
      const labels = domain.split('.').map((l) => (l.startsWith('xn--') ? decodePunycodeLabel(l) : l));
      return `${local}@${labels.join('.')}`;
    } catch {
      return email;
    }
  }
  return `${local}@${host}`;
}
