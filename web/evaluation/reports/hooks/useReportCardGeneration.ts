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
import { firstErrorMessage } from './useDocumentLibrary';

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
      try {
        const result = await generate({ variables: { input: generationInput(form, roster) } });
        const message = firstErrorMessage(result.errors);
        if (message !== null) {
          window.alert(`Erreur: ${message}`);
          return;
        }
        onGenerated();
        setIsOpen(false);
        setForm(INITIAL_GENERATION_FORM);
      } catch (error) {
        console.error('Error generating report cards:', error);
        window.alert('Erreur lors de la génération des bulletins');
      } finally {
        running.current = false;
        setGenerating(false);
      }
    },
    [form, generate, onGenerated],
  );

  return {
    isOpen,
    open: useCallback(() => setIsOpen(true), []),
    close: useCallback(() => setIsOpen(false), []),
    form,
    setForm,
    generating,
    submit,
  };
}

export type ReportCardGeneration = ReturnType<typeof useReportCardGeneration>;
