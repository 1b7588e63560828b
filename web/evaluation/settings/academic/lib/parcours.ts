import { getGeneralSections, getTechnicalSections } from '../../../../app/domain/education-system.registry';
import type { UsageRecordFields } from '../api/academicOperations';

/** A registry section's name, a custom track's name with blanks for underscores, else the id. */
export function sectionDisplayName(id: string, customTracks: readonly string[]): string {
  const section = [...getGeneralSections(), ...getTechnicalSections()].find((s) => s.id === id);
  if (section) return section.name;
  if (customTracks.includes(id)) return id.replace(/_/g, ' ');
  return id;
}

/** A section still used by classes; a section refused only for its subjects does not block its track. */
export function blocksTrack(record: UsageRecordFields): boolean {
  return !record.canDisable && record.classesCount > 0;
}

export interface BlockingSection {
  id: string;
  record: UsageRecordFields;
}

/** Why a track cannot be switched off, naming at most three of the sections that block it. */
export function trackBlockedMessage(
  trackLabel: string,
  blocking: readonly BlockingSection[],
  customTracks: readonly string[],
): string {
  const total = blocking.reduce((sum, b) => sum + b.record.classesCount, 0);
  const listed = blocking
    .slice(0, 3)
    .map(({ id, record }) => {
      const names = record.classNames.slice(0, 2).join(', ');
      const more = record.classNames.length > 2 ? '...' : '';
      return `${sectionDisplayName(id, customTracks)} (${names}${more})`;
    })
    .join(', ');
  const rest = blocking.length > 3 ? ` et ${blocking.length - 3} autre(s)` : '';
  return `Impossible de désactiver le parcours ${trackLabel}: ${total} classe(s) utilisent ${listed}${rest}. Veuillez d'abord modifier ces classes.`;
}
