import { Check, Copy } from 'lucide-react';

interface CopyButtonProps {
  copied: boolean;
  onCopy: () => void;
  idleTitle: string;
  idleLabel?: string;
}

/** Green with a check while its field is marked, grey with a copy icon otherwise. */
export function CopyButton({ copied, onCopy, idleTitle, idleLabel = idleTitle }: CopyButtonProps) {
  return (
    <button
      type="button"
      onClick={onCopy}
      title={copied ? 'Copié !' : idleTitle}
      aria-label={copied ? 'Copié' : idleLabel}
      className={`shrink-0 rounded-lg p-2 transition-colors ${
        copied
          ? 'bg-green-100 text-green-600 dark:bg-green-900/40 dark:text-green-400'
          : 'bg-gray-100 text-gray-500 hover:bg-gray-200 dark:bg-gray-700 dark:text-gray-300 dark:hover:bg-gray-600'
      }`}
    >
      {copied ? <Check className="h-4 w-4" /> : <Copy className="h-4 w-4" />}
    </button>
  );
}
