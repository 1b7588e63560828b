import { Check, Copy } from 'lucide-react';

interface CopyButtonProps {
  copied: boolean;
  onCopy: () => void;
  /** Names the copied value for screen readers. */
  what: string;
}

export function CopyButton({ copied, onCopy, what }: CopyButtonProps) {
  const title = copied ? 'Copié!' : 'Copier';
  return (
    <button
      type="button"
      title={title}
      aria-label={`${title} ${what}`}
      onClick={onCopy}
      className={`inline-flex items-center gap-1 rounded-lg px-3 py-2 text-sm font-medium transition-colors ${
        copied
          ? 'bg-green-100 text-green-700 dark:bg-green-900/40 dark:text-green-300'
          : 'bg-gray-100 text-gray-700 hover:bg-gray-200 dark:bg-gray-800 dark:text-gray-200 dark:hover:bg-gray-700'
      }`}
    >
      {copied ? (
        <Check className="h-4 w-4" aria-hidden="true" />
      ) : (
        <Copy className="h-4 w-4" aria-hidden="true" />
      )}
      {title}
    </button>
  );
}
