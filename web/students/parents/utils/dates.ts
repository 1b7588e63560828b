/**
 * dd/MM/yyyy. A text starting with a calendar day is written from that day,
 * so a birth date sent as midnight UTC never shifts by the time zone; a
 * date-time of a moment (`moment`) is written in local time.
 */
export function frenchShortDate(value: string | null | undefined, moment = false): string {
  if (!value) return '';
  const day = /^(\d{4})-(\d{2})-(\d{2})/.exec(value);
  if (day && !moment) return `${day[3]}/${day[2]}/${day[1]}`;
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? value : date.toLocaleDateString('fr-FR');
}
