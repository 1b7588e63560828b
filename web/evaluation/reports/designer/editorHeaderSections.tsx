import type { ReactNode } from 'react';
import type { TemplateHeaderInfo } from './templateForm';

// The pieces the editor's sections are drawn with, and the two read-only sections of the header.

export const inputClass =
  'w-full rounded-lg border px-3 py-2 text-sm text-gray-900 focus:outline-none focus:ring-2 focus:ring-blue-500 dark:bg-gray-800 dark:text-white';

export function Section({ title, children, note }: { title: string; children: ReactNode; note?: string }) {
  return (
    <section className="space-y-3 border-b border-gray-100 pb-5 dark:border-gray-800">
      <h3 className="text-sm font-semibold uppercase tracking-wide text-gray-700 dark:text-gray-300">
        {title}
      </h3>
      {note && <p className="text-xs text-gray-500 dark:text-gray-400">{note}</p>}
      {children}
    </section>
  );
}

export function ReadOnlyBox({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="rounded-lg border border-gray-200 bg-gray-50 px-3 py-2 dark:border-gray-700 dark:bg-gray-800/60">
      <div className="text-xs font-medium text-gray-500 dark:text-gray-400">{label}</div>
      <div className="text-sm text-gray-900 dark:text-gray-100">{children}</div>
    </div>
  );
}

function Missing({ children }: { children: ReactNode }) {
  return <span className="italic text-gray-400">{children}</span>;
}

/** The country, its motto and the ministry, from the school's education system. */
export function CountryHeaderSection({ header }: { header: TemplateHeaderInfo }) {
  return (
    <Section
      title="En-tête - Pays & Ministère"
      note="Ces informations sont extraites automatiquement du système éducatif configuré."
    >
      <ReadOnlyBox label="Pays">
        {header.country}
        <div className="text-xs italic text-gray-500">{header.countryEn}</div>
      </ReadOnlyBox>
      <ReadOnlyBox label="Devise">
        {header.motto}
        <div className="text-xs italic text-gray-500">{header.mottoEn}</div>
      </ReadOnlyBox>
      <ReadOnlyBox label="Ministère">
        {header.ministry}
        <div className="text-xs italic text-gray-500">{header.ministryEn}</div>
      </ReadOnlyBox>
    </Section>
  );
}

/** The school's particulars, from its identity and branding settings. */
export function SchoolHeaderSection({ header }: { header: TemplateHeaderInfo }) {
  const addressLine = [header.commune, header.city].filter(Boolean).join(', ');
  return (
    <Section
      title="En-tête - École"
      note="Ces informations proviennent des paramètres de votre école (Identité & Branding)."
    >
      <ReadOnlyBox label="Nom de l'école">
        {header.schoolName || <Missing>Non configuré</Missing>}
        {header.schoolMotto && <div className="text-xs text-gray-500">&quot;{header.schoolMotto}&quot;</div>}
      </ReadOnlyBox>
      <ReadOnlyBox label="Adresse complète">
        {header.address || <Missing>Non configurée</Missing>}
        {addressLine && <div className="text-xs text-gray-500">{addressLine}</div>}
      </ReadOnlyBox>
      <div className="grid grid-cols-2 gap-2">
        <ReadOnlyBox label="Téléphone">{header.phone || '—'}</ReadOnlyBox>
        <ReadOnlyBox label="Email">{header.email || '—'}</ReadOnlyBox>
      </div>
      {header.logo && (
        <div className="flex items-center gap-3 rounded-lg border border-gray-200 p-2 dark:border-gray-700">
          <img src={header.logo} alt="Logo école" className="h-10 w-10 rounded object-contain" />
          <div className="text-sm">
            <div className="font-medium text-gray-900 dark:text-gray-100">Logo</div>
            <div className="text-xs text-green-600">Configuré</div>
          </div>
        </div>
      )}
    </Section>
  );
}
