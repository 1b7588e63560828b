/** The text without its accents and other combining marks: "Élève" → "Eleve". */
export function withoutAccents(text: string): string {
  return text.normalize('NFD').replace(/[\u0300-\u036f]/g, '');
}

/** A text for comparing names: without accents, outer spaces or capitals. */
export function foldForMatch(text: string): string {
  return withoutAccents(text).trim().toLowerCase();
}

/** The first letters of a first and a last name, in capitals; whole code points, so no letter is cut in two. */
export function nameInitials(firstName?: string | null, lastName?: string | null): string {
  const first = (name?: string | null) => [...(name ?? '')][0] ?? '';
  return `${first(firstName)}${first(lastName)}`.toUpperCase();
}

/** A counted word in French: the singular for 0 and 1, else `many` (the word and an "s" unless told). */
export function plural(count: number, one: string, many = `${one}s`): string {
  return count > 1 ? many : one;
}
