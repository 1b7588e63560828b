// The school's own sections, their colours and label rules.

export interface SchoolSectionAnswer {
  id: string;
  name: string;
  shortName?: string | null;
  code?: string | null;
  isOfficial: boolean;
  description?: string | null;
}

export interface SchoolSection extends SchoolSectionAnswer {
  color: string;
}

export interface SectionOption {
  value: string;
  label: string;
  shortLabel?: string | null;
  code?: string | null;
  isOfficial: boolean;
}

export const SECTION_COLORS: Record<string, string> = {
  SCIENTIFIQUE: 'blue',
  LITTERAIRE: 'purple',
  COMMERCIAL: 'green',
  TECHNIQUE: 'orange',
  PEDAGOGIQUE: 'pink',
};

export function sectionColor(section: Pick<SchoolSectionAnswer, 'id' | 'isOfficial'>): string {
  if (!section.isOfficial) return 'teal';
  return Object.prototype.hasOwnProperty.call(SECTION_COLORS, section.id)
    ? SECTION_COLORS[section.id]
    : 'gray';
}

/** "LITTÉRAIRE" → "Littéraire", "Math-Physique" → "Math Physique". */
export function titleCaseLabel(text: string): string {
  return text
    .toLowerCase()
    .split(/[\s-]+/)
    .filter((piece) => piece.length > 0)
    .map((piece) => piece.charAt(0).toUpperCase() + piece.slice(1))
    .join(' ');
}

export function sectionLabel(
  sectionsMap: Readonly<Record<string, SchoolSectionAnswer>>,
  sectionId: string,
): string {
  const known = Object.prototype.hasOwnProperty.call(sectionsMap, sectionId)
    ? sectionsMap[sectionId]
    : undefined;
  return titleCaseLabel(known ? known.name : sectionId.replace(/_/g, ' '));
}
