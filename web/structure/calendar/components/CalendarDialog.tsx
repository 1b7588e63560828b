import { LoaderCircle, X } from 'lucide-react';
import { useEffect, type FormEvent, type ReactNode } from 'react';
import { Button } from '../../../app/components/Button';
import { DateInput } from '../../../app/components/DateInput';
import type { DayRange } from '../types/calendar';
import { Modal } from '../../../app/components/Modal';

export interface CalendarDialogProps {
  onClose: () => void;
  title: string;
  icon: ReactNode;
  /** "md" for most calendar dialogs, "lg" for the holiday and exam dialogs */
  size?: 'md' | 'lg';
  /** A submission runs: Escape does nothing (the backdrop and the close button still close). */
  submitting?: boolean;
  /** While true, nothing closes the dialog. */
  locked?: boolean;
  message?: string | null;
  onSubmit: () => void;
  children: ReactNode;
  /** The standard buttons, "Annuler" and this submit text... */
  submitText?: string;
  /** ...with these colour classes on the submit button */
  tone?: string;
  /** A footer of the dialog's own, in place of the standard buttons. */
  footer?: ReactNode;
}

/** Stops Escape from reaching the dialog frame while the flag is set. */
export function useBlockEscape(active: boolean) {
  useEffect(() => {
    if (!active) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === 'Escape') event.preventDefault();
    };
    document.addEventListener('keydown', onKeyDown, true);
    return () => document.removeEventListener('keydown', onKeyDown, true);
  }, [active]);
}

/** The frame shared by the calendar's dialogs: header with icon, one message box, a form. */
export function CalendarDialog({
  onClose,
  title,
  icon,
  size = 'md',
  submitting = false,
  locked = false,
  message,
  onSubmit,
  children,
  submitText = 'Enregistrer',
  tone = 'bg-blue-600 hover:bg-blue-700',
  footer,
}: CalendarDialogProps) {
  useBlockEscape(submitting || locked);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    onSubmit();
  };
  return (
    <Modal
      isOpen
      onClose={onClose}
      size={size}
      showCloseButton={false}
      closeOnOverlayClick={!locked}
      noPadding
      title={
        <span className="flex items-center gap-3 pr-8">
          {icon}
          <span>{title}</span>
        </span>
      }
    >
      <button
        type="button"
        onClick={onClose}
        disabled={locked}
        aria-label="Fermer le modal"
        className="absolute top-4 right-4 rounded-lg p-1.5 text-gray-500 transition-colors hover:bg-gray-100 hover:text-gray-700 disabled:cursor-not-allowed disabled:opacity-50 dark:text-gray-400 dark:hover:bg-gray-800 dark:hover:text-gray-200"
      >
        <X className="h-5 w-5" aria-hidden="true" />
      </button>
      <form onSubmit={submit} noValidate={false}>
        <div
          className={`premium-scrollbar space-y-4 overflow-y-auto px-6 py-5 ${size === 'lg' ? 'max-h-[calc(90vh-9rem)]' : 'max-h-[calc(100vh-12rem)]'}`}
        >
          {message && (
            <div
              role="alert"
              className="rounded-lg border border-red-200 bg-red-50 px-4 py-3 text-sm text-red-700 dark:border-red-800 dark:bg-red-900/30 dark:text-red-300"
            >
              {message}
            </div>
          )}
          {children}
        </div>
        <div className="flex items-center justify-end gap-3 border-t border-gray-200 bg-gray-50 px-6 py-4 dark:border-gray-700 dark:bg-gray-800/50">
          {footer ?? (
            <DialogButtons onCancel={onClose} submitting={submitting} submitText={submitText} tone={tone} />
          )}
        </div>
      </form>
    </Modal>
  );
}

export interface DialogButtonsProps {
  onCancel: () => void;
  submitting: boolean;
  submitText: string;
  /** Tailwind colour classes of the submit button */
  tone: string;
}

/** "Annuler" and the submit button, both inactive while a submission runs. */
export function DialogButtons({ onCancel, submitting, submitText, tone }: DialogButtonsProps) {
  return (
    <>
      <Button type="button" variant="outline" size="sm" onClick={onCancel} disabled={submitting}>
        Annuler
      </Button>
      <button
        type="submit"
        disabled={submitting}
        className={`inline-flex items-center gap-2 rounded-lg px-4 py-2 text-sm font-medium text-white transition-colors disabled:cursor-not-allowed disabled:opacity-60 ${tone}`}
      >
        {submitting && <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />}
        {submitText}
      </button>
    </>
  );
}

export interface DateRangeFieldsProps {
  startDate: string;
  endDate: string;
  onStart: (value: string) => void;
  onEnd: (value: string) => void;
  startMin?: string;
  startMax?: string;
  endMin?: string;
  endMax?: string;
  /** Days greyed out in both pickers */
  disabledRanges?: DayRange[];
}

/** "Date de début" and "Date de fin" side by side; the bounds limit the pickers only. */
export function DateRangeFields({
  startDate,
  endDate,
  onStart,
  onEnd,
  startMin,
  startMax,
  endMin,
  endMax,
  disabledRanges,
}: DateRangeFieldsProps) {
  return (
    <div className="grid grid-cols-2 gap-4">
      <DateInput
        label="Date de début"
        placeholder="Sélectionner"
        required
        value={startDate}
        onChange={onStart}
        min={startMin}
        max={startMax}
        disabledRanges={disabledRanges}
      />
      <DateInput
        label="Date de fin"
        placeholder="Sélectionner"
        required
        value={endDate}
        onChange={onEnd}
        min={endMin}
        max={endMax}
        disabledRanges={disabledRanges}
      />
    </div>
  );
}

export const FIELD_CLASS =
  'w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 focus:border-blue-500 focus:ring-2 focus:ring-blue-500/30 focus:outline-none disabled:cursor-not-allowed disabled:opacity-60 dark:border-gray-600 dark:bg-gray-800 dark:text-white';

export const LABEL_CLASS = 'mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300';

/** The message of an error raised by a submission, or the dialog's fixed text. */
export function errorMessage(error: unknown, fallback = 'Une erreur est survenue'): string {
  return error instanceof Error && error.message ? error.message : fallback;
}
