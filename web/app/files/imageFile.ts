/** The largest picture the cropping dialogs take. */
export const MAX_IMAGE_BYTES = 5 * 1024 * 1024;

/** Why a chosen file cannot be cropped as a picture, or null when it can. */
export function imageFileProblem(file: Pick<File, 'type' | 'size'>): string | null {
  if (!file.type.startsWith('image/')) return 'Veuillez sélectionner une image';
  if (file.size > MAX_IMAGE_BYTES) return "L'image ne doit pas dépasser 5MB";
  return null;
}
