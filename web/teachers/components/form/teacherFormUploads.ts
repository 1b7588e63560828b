import { AUTHENTICATION_REQUIRED } from '../../../app/files/authenticatedFetch';
import { readUploadAnswer, teacherDocumentUpload, uploadFile } from '../../../app/files/fileTransfer';
import type { TeacherDocumentType as UploadDocumentType } from '../../../app/graphql/operations/sharedTypes';
import { SERVICE_UNREACHABLE } from '../../../app/requests/outcome';
import type { PendingTeacherDocument, UploadedTeacherDocument } from '../../model/teacherForm';

export interface RefusedDocument {
  name: string;
  reason?: string | null;
}

/** A document file the form takes at most (the service's upload limit). */
export const MAX_DOCUMENT_BYTES = 10 * 1024 * 1024;
export const DOCUMENT_TOO_LARGE = 'Fichier trop volumineux (10 Mo au plus)';

/** Without fetch: the page's policy admits no data: connections. */
export function dataUrlToBlob(dataUrl: string): Blob {
  const [head, body = ''] = dataUrl.split(',', 2);
  const type = /^data:([^;,]+)/.exec(head)?.[1] ?? 'application/octet-stream';
  if (!head.includes(';base64')) return new Blob([decodeURIComponent(body)], { type });
  const binary = atob(body);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return new Blob([bytes], { type });
}

/**
 * Uploads one document after another; an authentication failure stops the rest. Every
 * document not stored is named in `refused`, with the upload's reason when it gave one.
 */
export async function uploadPendingDocuments(
  documents: readonly PendingTeacherDocument[],
  onProgress: (text: string) => void,
): Promise<{ uploaded: UploadedTeacherDocument[]; refused: RefusedDocument[] }> {
  const uploaded: UploadedTeacherDocument[] = [];
  const refused: RefusedDocument[] = [];
  for (let i = 0; i < documents.length; i += 1) {
    const doc = documents[i];
    onProgress(`Upload ${i + 1}/${documents.length}: ${doc.file.name}`);
    try {
      const response = await uploadFile(teacherDocumentUpload(doc.file, doc.type as UploadDocumentType));
      const answer = await readUploadAnswer(response);
      if (answer.ok && answer.url) {
        uploaded.push({
          url: answer.url,
          type: doc.type,
          name: doc.name,
          fileSize: doc.file.size,
          mimeType: doc.file.type,
        });
      } else {
        refused.push({ name: doc.name, reason: answer.message ?? `Erreur HTTP ${answer.status}` });
      }
    } catch (error) {
      if (error instanceof Error && error.message === AUTHENTICATION_REQUIRED) {
        refused.push(...documents.slice(i).map((d) => ({ name: d.name, reason: 'Session expirée' })));
        break;
      }
      refused.push({ name: doc.name, reason: SERVICE_UNREACHABLE });
    }
  }
  return { uploaded, refused };
}
