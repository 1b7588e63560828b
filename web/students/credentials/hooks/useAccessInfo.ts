import { useMutation, useQuery } from '@apollo/client';
import type { DocumentNode } from 'graphql';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useOutcomeRunner } from '../../../app/requests/useOutcomeRunner';
import {
  GET_PARENT_ACCESS_INFO,
  GET_STUDENT_ACCESS_INFO,
  REGENERATE_CREDENTIALS,
} from '../api/credentialOperations';
import type {
  CredentialEntityType,
  GeneratedCredential,
  ParentAccessInfo,
  PrintableCredential,
  StudentAccessInfo,
} from '../types/credentials';

export const REGENERATE_ERROR_FALLBACK = 'Erreur lors de la régénération des identifiants';

interface RegenerateAnswer {
  regenerateCredentials?: {
    loginId10: string;
    provisionalPassword: string;
    passwordExpiresAt: string;
    role?: string | null;
    fullName: string;
  } | null;
}

/** Told whether a regeneration is under way: its dialog must then stay open on the panel. */
export type AccessBusyListener = (busy: boolean) => void;

/** Provisional passwords live in this hook's state only and die with the panel. */
function useAccessInfo<Info>(
  document: DocumentNode,
  rootField: string,
  variable: string,
  id: string,
  onBusyChange?: AccessBusyListener,
) {
  const { data, loading, error, refetch } = useQuery<Record<string, Info | null>>(document, {
    variables: { [variable]: id },
    skip: !id,
    // Whether a regeneration is allowed changes with time and elsewhere: read anew at each opening.
    fetchPolicy: 'network-only',
  });

  // A later failed fetch must not blank an answer already shown for this id.
  const [lastAnswer, setLastAnswer] = useState<{ id: string; info: Info } | null>(null);
  const current = data?.[rootField] ?? null;
  if (current && (lastAnswer?.id !== id || lastAnswer.info !== current)) setLastAnswer({ id, info: current });
  const accessInfo = current ?? (lastAnswer && lastAnswer.id === id ? lastAnswer.info : null);

  const [generatedCredentials, setGeneratedCredentials] = useState<Map<string, GeneratedCredential>>(
    () => new Map(),
  );
  const [regenerating, setRegenerating] = useState<string | null>(null);
  const [regenerateError, setRegenerateError] = useState<string | null>(null);
  const [regenerate] = useMutation<RegenerateAnswer>(REGENERATE_CREDENTIALS);
  const { run } = useOutcomeRunner();

  // One regeneration at a time for the panel: a press on another card meanwhile must neither
  // send nor take the running one's mark away.
  const underWay = useRef(false);
  // A password issued while the panel is gone would be lost: the holder keeps it open meanwhile.
  // Told in the press itself, so that no key pressed just after it finds the dialog closable.
  const busyListener = useRef(onBusyChange);
  useEffect(() => {
    busyListener.current = onBusyChange;
  });
  const handleRegenerate = useCallback(
    async (entityId: string, entityType: CredentialEntityType) => {
      if (underWay.current) return;
      underWay.current = true;
      busyListener.current?.(true);
      setRegenerating(entityId);
      setRegenerateError(null);
      try {
        const outcome = await run(() => regenerate({ variables: { input: { entityId, entityType } } }));
        if (!outcome) return;
        const issued = outcome.data?.regenerateCredentials;
        if (!outcome.ok || !issued) {
          // The service's own words; without an answer, the unreachable text.
          setRegenerateError(
            outcome.message ??
              (outcome.ok ? REGENERATE_ERROR_FALLBACK : (outcome.reason ?? REGENERATE_ERROR_FALLBACK)),
          );
          return;
        }
        const credential: GeneratedCredential = {
          loginId10: issued.loginId10,
          provisionalPassword: issued.provisionalPassword,
          passwordExpiresAt: issued.passwordExpiresAt,
          fullName: issued.fullName,
        };
        setGeneratedCredentials((previous) => new Map(previous).set(entityId, credential));
        void refetch().catch(() => {
          // The panel keeps its last answer; the error shows through the query.
        });
      } finally {
        underWay.current = false;
        busyListener.current?.(false);
        setRegenerating(null);
      }
    },
    [regenerate, refetch, run],
  );

  const allCredentialsForPrint = useMemo<PrintableCredential[]>(
    () =>
      [...generatedCredentials.values()].map((credential) => ({
        label: 'Identifiants',
        fullName: credential.fullName,
        loginId10: credential.loginId10,
        provisionalPassword: credential.provisionalPassword,
        passwordExpiresAt: credential.passwordExpiresAt,
      })),
    [generatedCredentials],
  );

  return {
    accessInfo,
    loading,
    error,
    generatedCredentials,
    regenerating,
    regenerateError,
    handleRegenerate,
    refetch,
    allCredentialsForPrint,
  };
}

export function useStudentAccessInfo(studentId: string, onBusyChange?: AccessBusyListener) {
  return useAccessInfo<StudentAccessInfo>(
    GET_STUDENT_ACCESS_INFO,
    'studentAccessInfo',
    'studentId',
    studentId,
    onBusyChange,
  );
}

export function useParentAccessInfo(parentId: string, onBusyChange?: AccessBusyListener) {
  return useAccessInfo<ParentAccessInfo>(
    GET_PARENT_ACCESS_INFO,
    'parentAccessInfo',
    'parentId',
    parentId,
    onBusyChange,
  );
}
