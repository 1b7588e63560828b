import { readUploadAnswer, schoolImageUpload, uploadFile } from '../../../app/files/fileTransfer';
import { messageOf, type SchoolImageKind } from './brandingSettings';

/** The bytes of a data address (the cropper's result). */
export function dataUrlToBlob(dataUrl: string): Blob {
  const comma = dataUrl.indexOf(',');
  if (!dataUrl.startsWith('data:') || comma < 0) throw new Error("L'image recadrée est illisible");
  const header = dataUrl.slice(5, comma);
  const body = dataUrl.slice(comma + 1);
  const type = header.split(';')[0] || 'application/octet-stream';
  if (!header.endsWith(';base64')) return new Blob([decodeURIComponent(body)], { type });
  const text = atob(body);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i);
  return new Blob([bytes], { type });
}

/**
 * Stores a cropped school image through the upload endpoint and gives its
 * address, or null when the service answered none. A refused upload raises
 * the service's reason, or the HTTP status when it gives none.
 */
export async function uploadSchoolImage(dataUrl: string, kind: SchoolImageKind): Promise<string | null> {
  try {
    const response = await uploadFile(schoolImageUpload(dataUrlToBlob(dataUrl), kind));
    const answer = await readUploadAnswer(response);
    if (!answer.ok) throw new Error(answer.message ?? `Erreur HTTP ${answer.status}`);
    return answer.url;
  } catch (error) {
    console.error(`Erreur upload ${kind}:`, error);
    throw new Error(messageOf(error), { cause: error });
  }
}
