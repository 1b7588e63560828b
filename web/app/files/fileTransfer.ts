import { API_URL } from '../graphql/config';
import type { TeacherDocumentType } from '../graphql/operations/sharedTypes';
import { authenticatedFetch } from './authenticatedFetch';

/** The service's scheme, host and port: the GraphQL address without its "/graphql". */
export function fileEndpointBase(apiUrl: string = API_URL): string {
  return apiUrl.replace('/graphql', '');
}

export function uploadEndpoint(apiUrl: string = API_URL): string {
  return `${fileEndpointBase(apiUrl)}/api/upload`;
}

/** The stored file's address travels as one percent-encoded parameter. */
export function downloadEndpoint(storedUrl: string, apiUrl: string = API_URL): string {
  return `${fileEndpointBase(apiUrl)}/api/download?url=${encodeURIComponent(storedUrl)}`;
}

export type UploadFolder = 'schools' | 'teachers';

export interface FileUpload {
  file: Blob;
  fileName: string;
  folder: UploadFolder;
  /** Only for teacher documents. */
  documentType?: TeacherDocumentType;
}

/** The upload form, its fields in the order the service reads them. */
export function buildUploadForm(upload: FileUpload): FormData {
  const form = new FormData();
  form.append('file', upload.file, upload.fileName);
  form.append('fileName', upload.fileName);
  form.append('folder', upload.folder);
  if (upload.documentType) form.append('documentType', upload.documentType);
  return form;
}

export function uploadFile(upload: FileUpload): Promise<Response> {
  return authenticatedFetch(uploadEndpoint(), { method: 'POST', body: buildUploadForm(upload) });
}

/** The school's logo or seal, cropped to a PNG image. */
export function schoolImageUpload(image: Blob, kind: 'logo' | 'seal', now: number = Date.now()): FileUpload {
  const fileName = `school-${kind}-${now}.png`;
  return { file: new File([image], fileName, { type: 'image/png' }), fileName, folder: 'schools' };
}

/** A teacher's photo, cropped to a JPEG image. */
export function teacherPhotoUpload(image: Blob, now: number = Date.now()): FileUpload {
  const fileName = `teacher-photo-${now}.jpg`;
  return { file: new File([image], fileName, { type: 'image/jpeg' }), fileName, folder: 'teachers' };
}

/** A teacher document, sent unchanged under its own name. */
export function teacherDocumentUpload(file: File, documentType: TeacherDocumentType): FileUpload {
  return { file, fileName: file.name, folder: 'teachers', documentType };
}

export interface UploadAnswer {
  ok: boolean;
  status: number;
  /** The absolute address of the stored file, on success. */
  url: string | null;
  /** The service's reason, on failure. */
  message: string | null;
}

/** Reads an upload answer; a body that is not JSON counts as one without fields. */
export async function readUploadAnswer(response: Response): Promise<UploadAnswer> {
  let body: unknown = null;
  try {
    body = await response.json();
  } catch {
    body = null;
  }
  const fields = (typeof body === 'object' && body !== null ? body : {}) as {
    url?: unknown;
    message?: unknown;
  };
  return {
    ok: response.ok,
    status: response.status,
    url: typeof fields.url === 'string' && fields.url !== '' ? fields.url : null,
    message: typeof fields.message === 'string' && fields.message !== '' ? fields.message : null,
  };
}

/** A stored file through the download endpoint; a status outside 200 to 299 is a failure. */
export async function downloadFile(storedUrl: string): Promise<Blob> {
  const response = await authenticatedFetch(downloadEndpoint(storedUrl));
  if (!response.ok) throw new Error(`Erreur HTTP ${response.status}`);
  const bytes = await response.arrayBuffer();
  const type = response.headers.get('content-type')?.split(';')[0]?.trim() || 'application/octet-stream';
  return new Blob([bytes], { type });
}

export function blobToDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error('Lecture du fichier impossible'));
    reader.readAsDataURL(blob);
  });
}

/**
 * A stored image as a data address for the cropping dialog. Only addresses
 * that begin with "http" need the download; any other one is handed back as it is.
 */
export async function imageAsDataUrl(address: string): Promise<string> {
  if (!address.startsWith('http')) return address;
  return blobToDataUrl(await downloadFile(address));
}
