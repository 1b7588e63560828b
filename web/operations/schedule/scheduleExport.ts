import { quotedCsvCell } from '../../app/files/csvCells';
import { dayLabel } from './scheduleModel';
import type { ScheduleSlot } from './types/schedule';
import { saveBlob } from '../../app/files/download';
import { utcDay as utcDate } from '../../app/lib/dates';

const DAY_RANK: Record<string, number> = {
  LUNDI: 1,
  MARDI: 2,
  MERCREDI: 3,
  JEUDI: 4,
  VENDREDI: 5,
  SAMEDI: 6,
};

const CSV_HEADER = [
  'Jour',
  'Créneau',
  'Heure début',
  'Heure fin',
  'Classe',
  'Matière',
  'Code matière',
  'Enseignant',
  'Salle',
  'Type',
  'Semaine',
];

function weekText(weekType: string | null): string {
  return weekType === 'BOTH' ? 'Toutes' : `Semaine ${weekType ?? ''}`;
}

/** Every slot by day, then row (ties keep the service's order), as ";"-separated quoted fields. */
export function buildScheduleCsv(slots: readonly ScheduleSlot[]): string {
  const ordered = slots
    .map((slot, index) => ({ slot, index }))
    .sort(
      (a, b) =>
        (DAY_RANK[a.slot.day] ?? 0) - (DAY_RANK[b.slot.day] ?? 0) ||
        a.slot.slotNumber - b.slot.slotNumber ||
        a.index - b.index,
    )
    .map(({ slot }) => slot);
  const records = [
    CSV_HEADER,
    ...ordered.map((slot) => [
      dayLabel(slot.day),
      String(slot.slotNumber),
      slot.startTime ?? '',
      slot.endTime ?? '',
      slot.className ?? '',
      slot.subjectName ?? '',
      slot.subjectCode ?? '',
      slot.teacherName ?? '',
      slot.roomName ?? '',
      slot.type,
      weekText(slot.weekType),
    ]),
  ];
  return records.map((fields) => fields.map(quotedCsvCell).join(';')).join('\n');
}

/** The UTC calendar date of an instant, yyyy-MM-dd. */
export { utcDate };

export function scheduleCsvFileName(entityName: string | null | undefined, now: Date): string {
  return `emploi-du-temps-${entityName || 'complet'}-${utcDate(now)}.csv`;
}

/** Downloads the CSV with a byte-order mark so that spreadsheets read it as UTF-8. */
export function downloadScheduleCsv(
  slots: readonly ScheduleSlot[],
  entityName: string | null | undefined,
  now = new Date(),
) {
  const blob = new Blob(['\uFEFF' + buildScheduleCsv(slots)], { type: 'text/csv;charset=utf-8' });
  saveBlob(blob, scheduleCsvFileName(entityName, now));
}
