import { describe, expect, it } from 'vitest';
import { imageFileProblem, MAX_IMAGE_BYTES } from './imageFile';

describe('imageFileProblem', () => {
  it.each([
    ['image/png', MAX_IMAGE_BYTES, null],
    ['image/jpeg', 10, null],
    ['image/png', MAX_IMAGE_BYTES + 1, "L'image ne doit pas dépasser 5MB"],
    ['application/pdf', 10, 'Veuillez sélectionner une image'],
    ['', 10, 'Veuillez sélectionner une image'],
  ])('%s of %i bytes', (type, size, problem) => {
    expect(imageFileProblem({ type, size })).toBe(problem);
  });
});
