import { useCallback, useRef } from 'react';
import { AUTHENTICATION_REQUIRED } from '../../app/files/authenticatedFetch';
import { readUploadAnswer, uploadFile, type FileUpload } from '../../app/files/fileTransfer';
import { SERVICE_UNREACHABLE } from '../serviceAnswer';

export type EvidenceOutcome = { ok: true; urls: string[] } | { ok: false; reason: string };

/** Evidence goes to the school's storage under its own name. */
export function evidenceUpload(file: File): FileUpload {
  return { file, fileName: file.name, folder: 'schools' };
}

/**
 * Stores evidence files one after the other and gives their addresses. A file
 * stored once is not sent again when the report is submitted anew after a refusal.
 */
export function useEvidenceUpload() {
  const stored = useRef(new WeakMap<File, string>());
  return useCallback(async (files: readonly File[]): Promise<EvidenceOutcome> => {
    const urls: string[] = [];
    for (const file of files) {
      const known = stored.current.get(file);
      if (known) {
        urls.push(known);
        continue;
      }
      let answer;
      try {
        answer = await readUploadAnswer(await uploadFile(evidenceUpload(file)));
      } catch (failure) {
        const sessionOver = failure instanceof Error && failure.message === AUTHENTICATION_REQUIRED;
        return {
          ok: false,
          reason: sessionOver ? 'Session expirée. Veuillez vous reconnecter.' : SERVICE_UNREACHABLE,
        };
      }
      if (!answer.ok || !answer.url) {
        const why = answer.message ?? `Erreur HTTP ${answer.status}`;
        return { ok: false, reason: `Preuve « ${file.name} » non enregistrée : ${why}` };
      }
      stored.current.set(file, answer.url);
      urls.push(answer.url);
    }
    return { ok: true, urls };
  }, []);
}
