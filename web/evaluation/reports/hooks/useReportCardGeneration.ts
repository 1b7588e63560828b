import { useMutation } from '@apollo/client';
import { useCallback, useRef, useState } from 'react';
import {
  GENERATE_REPORT_CARDS,
  type GenerateReportCardsData,
  type GenerateReportCardsVariables,
} from '../api/reportOperations';
import {
  generationInput,
  INITIAL_GENERATION_FORM,
  studentIdsOf,
  type GenerationForm,
} from '../lib/generationForm';
import { runRequest } from '../../../app/requests/outcome';

export const UNANSWERED_GENERATION =
  "Aucune réponse n'est arrivée : certains bulletins ont pu être générés. La bibliothèque a été relue, vérifiez-la avant de relancer.";

interface Options {
  /** Reloads the document list and the statistics from the service. */
  onGenerated: () => void;
}

/**
 * The generation dialog's form and request. Both live in the page: the form
 * survives closing the dialog, and the library's button knows a generation is running.
 */
export function useReportCardGeneration({ onGenerated }: Options) {
  const [isOpen, setIsOpen] = useState(false);
  const [form, setForm] = useState<GenerationForm>(INITIAL_GENERATION_FORM);
  const [generating, setGenerating] = useState(false);
  /** What the last run left undone, shown in the dialog, which stays open. */
  const [failure, setFailure] = useState<{ summary: string; reasons: string[] } | null>(null);
  // Guards against a second request started before the first render of `generating`.
  const running = useRef(false);
  const [generate] = useMutation<GenerateReportCardsData, GenerateReportCardsVariables>(
    GENERATE_REPORT_CARDS,
  );

  const submit = useCallback(
    async (roster: ReadonlyArray<{ id: string }>) => {
      if (running.current) return;
      if (form.classId === '' || form.termId === '') {
        window.alert('Veuillez sélectionner une classe et une période');
        return;
      }
      if (studentIdsOf(form, roster).length === 0) {
        window.alert('Veuillez sélectionner au moins un élève');
        return;
      }
      running.current = true;
      setGenerating(true);
      setFailure(null);
      try {
        const outcome = await runRequest(() =>
          generate({ variables: { input: generationInput(form, roster) } }),
        );
        const result = outcome.data?.generateReportCards;
        if (!outcome.ok && result && result.failed > 0) {
          // Some pupils failed: those generated are listed, the others stay to be tried again.
          setFailure({
            summary: `${result.generated} bulletin(s) généré(s), ${result.failed} échec(s)`,
            reasons: result.errors.length > 0 ? result.errors : [outcome.message ?? ''],
          });
          if (result.generated > 0) onGenerated();
          return;
        }
        if (!outcome.ok) {
          const unanswered = outcome.message === null;
          if (unanswered) console.error('Error generating report cards:', outcome.reason);
          setFailure({
            summary: outcome.reason ?? 'Erreur lors de la génération des bulletins',
            // Without an answer the service may have stored them: the library is read again.
            reasons: unanswered ? [UNANSWERED_GENERATION] : [],
          });
          if (unanswered) onGenerated();
          window.alert(unanswered ? 'Erreur lors de la génération des bulletins' : (outcome.reason ?? ''));
          return;
        }
        onGenerated();
        setIsOpen(false);
        setForm(INITIAL_GENERATION_FORM);
      } finally {
        running.current = false;
        setGenerating(false);
      }
    },
    [form, generate, onGenerated],
  );

  return {
    isOpen,
    open: useCallback(() => {
      setFailure(null);
      setIsOpen(true);
    }, []),
    close: useCallback(() => {
      if (running.current) return;
      setIsOpen(false);
    }, []),
    failure,
    form,
    setForm,
    generating,
    submit,
  };
}

export type ReportCardGeneration = ReturnType<typeof useReportCardGeneration>;
