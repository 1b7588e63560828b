import { describe, expect, it } from 'vitest';
import { sectionColor, sectionLabel } from './schoolSections';

describe('school sections', () => {
  it.each([
    [{ id: 'SCIENTIFIQUE', isOfficial: true }, 'blue'],
    [{ id: 'TECHNIQUE', isOfficial: true }, 'orange'],
    [{ id: 'PEDAGOGIQUE', isOfficial: true }, 'pink'],
    [{ id: 'ARTS', isOfficial: true }, 'gray'],
    [{ id: 'SCIENTIFIQUE', isOfficial: false }, 'teal'],
    [{ id: 'constructor', isOfficial: true }, 'gray'],
  ])('colours %o %s', (section, color) => {
    expect(sectionColor(section)).toBe(color);
  });

  const map = {
    LIT: { id: 'LIT', name: 'LITTÉRAIRE', isOfficial: true },
    MP: { id: 'MP', name: 'Math-Physique', isOfficial: false },
  };

  it.each([
    ['LIT', 'Littéraire'],
    ['MP', 'Math Physique'],
    ['ARTS_PLASTIQUES', 'Arts Plastiques'],
    ['COMMERCIAL', 'Commercial'],
    ['toString', 'Tostring'],
  ])('labels %s as "%s"', (id, label) => {
    expect(sectionLabel(map, id)).toBe(label);
  });
});
