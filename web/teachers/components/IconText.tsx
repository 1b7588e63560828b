import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';

/** A small icon before a text: an e-mail, a phone number, an address. */
export function IconText({ icon: Icon, children }: { icon: LucideIcon; children: ReactNode }) {
  return (
    <span className="inline-flex items-center gap-1">
      <Icon className="h-3.5 w-3.5" aria-hidden="true" />
      {children}
    </span>
  );
}
