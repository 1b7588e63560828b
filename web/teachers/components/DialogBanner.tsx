import { X } from 'lucide-react';
import type { ReactNode } from 'react';

/** The coloured head of a teachers' dialog: its mark, title and subtitle, and ×. */
export function DialogBanner({
  gradient,
  icon,
  titleId,
  title,
  subtitle,
  onClose,
  closeDisabled = false,
}: {
  /** The gradient's classes, as `from-… to-…`. */
  gradient: string;
  icon: ReactNode;
  titleId: string;
  title: ReactNode;
  subtitle?: ReactNode;
  onClose: () => void;
  closeDisabled?: boolean;
}) {
  return (
    <div
      className={`flex items-start justify-between gap-4 bg-gradient-to-r ${gradient} px-6 py-5 text-white`}
    >
      <div className="flex items-center gap-3">
        {icon}
        <div>
          <h2 id={titleId} className="text-lg font-semibold">
            {title}
          </h2>
          {subtitle}
        </div>
      </div>
      <button
        type="button"
        onClick={onClose}
        disabled={closeDisabled}
        aria-label="Fermer"
        className="rounded-lg p-1.5 hover:bg-white/20 disabled:opacity-40"
      >
        <X className="h-5 w-5" aria-hidden="true" />
      </button>
    </div>
  );
}
