import { educationSystemRegistry } from '../../app/domain/education-system.registry';
import { buildClassCode } from '../../app/domain/formatClassDisplay';

/** The code a new class gets while auto-naming is on. */
export function autoClassCode(niveau: string, division: string, section?: string | null): string {
  return (
    educationSystemRegistry.generateClassCode(niveau, division, section) ||
    buildClassCode(niveau, division, section)
  );
}

/** The name a new class gets while auto-naming is on. */
export function autoClassName(niveau: string, division: string, section?: string | null): string {
  return educationSystemRegistry.generateClassName(niveau, division, section) || `${niveau} ${division}`;
}

/** The multi-division preview's name: level id, section id, letter. */
export function previewClassName(niveau: string, letter: string, section?: string | null): string {
  return section ? `${niveau} ${section} ${letter}` : `${niveau} ${letter}`;
}

/** The preview's code: two letters or digits of the level, the section's initial, "-" and the letter. */
export function previewClassCode(niveau: string, letter: string, section?: string | null): string {
  const start = niveau
    .replace(/[^A-Za-z0-9]/g, '')
    .slice(0, 2)
    .toUpperCase();
  const initial = section ? section.charAt(0).toUpperCase() : '';
  return `${start}${initial}-${letter}`;
}
