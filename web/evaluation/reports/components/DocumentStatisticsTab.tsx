import { FileBadge, FileText, Loader2, RefreshCw, Send } from 'lucide-react';
import type { DocumentStats } from '../api/reportOperations';
import { monthActivityHeading } from '../lib/documentLibrary';

interface DocumentStatisticsTabProps {
  stats: DocumentStats | null | undefined;
  /** Why the counters could not be read; they then read as unknown, not as zero. */
  failure?: string | null;
  loading: boolean;
  refreshing: boolean;
  onRefresh: () => void;
}

export function DocumentStatisticsTab({
  stats,
  failure = null,
  loading,
  refreshing,
  onRefresh,
}: DocumentStatisticsTabProps) {
  const busy = loading || refreshing;
  const count = (value: number | null | undefined) => (failure ? '—' : (value ?? 0));
  const cards = [
    {
      label: 'Bulletins générés',
      note: 'Total cumulé',
      value: stats?.totalReportCards,
      icon: FileText,
      tint: 'text-indigo-600 bg-indigo-100 dark:bg-indigo-900/40 dark:text-indigo-300',
    },
    {
      label: 'Certificats délivrés',
      note: 'Total cumulé',
      value: stats?.totalCertificates,
      icon: FileBadge,
      tint: 'text-teal-600 bg-teal-100 dark:bg-teal-900/40 dark:text-teal-300',
    },
    {
      label: 'Envoyés ce mois',
      note: 'Via Nolka',
      value: stats?.monthlySent,
      icon: Send,
      tint: 'text-green-600 bg-green-100 dark:bg-green-900/40 dark:text-green-300',
    },
  ];
  const monthly = [
    { label: 'Générés', value: stats?.monthlyGenerated },
    { label: 'Envoyés', value: stats?.monthlySent },
    { label: 'Imprimés', value: stats?.monthlyPrinted },
  ];

  return (
    <section aria-labelledby="stats-title" className="flex flex-col gap-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h2
            id="stats-title"
            className="flex items-center gap-2 text-2xl font-bold text-gray-900 dark:text-white"
          >
            Statistiques Documents
            {busy && <Loader2 className="h-5 w-5 animate-spin text-indigo-500" aria-label="Chargement" />}
          </h2>
          <p className="mt-1 text-sm text-gray-500 dark:text-gray-400">
            Vue d'ensemble de la génération de documents
          </p>
        </div>
        <button
          type="button"
          disabled={busy}
          onClick={onRefresh}
          className="inline-flex items-center gap-2 rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-50 dark:border-gray-700 dark:bg-gray-900 dark:text-gray-200 dark:hover:bg-gray-800"
        >
          <RefreshCw className={`h-4 w-4 ${busy ? 'animate-spin' : ''}`} aria-hidden="true" />
          Actualiser
        </button>
      </div>

      {failure && (
        <p
          role="alert"
          className="rounded-lg border border-red-200 bg-red-50 px-4 py-2 text-sm text-red-700 dark:border-red-800 dark:bg-red-900/30 dark:text-red-300"
        >
          Statistiques non chargées. {failure}
        </p>
      )}

      <div className="grid grid-cols-1 gap-4 md:grid-cols-3">
        {cards.map((card) => {
          const Icon = card.icon;
          return (
            <div
              key={card.label}
              data-testid="stats-card"
              className="rounded-xl border border-gray-200 bg-white p-5 shadow-sm dark:border-gray-800 dark:bg-gray-900"
            >
              <div className="flex items-center justify-between">
                <p className="text-sm font-medium text-gray-600 dark:text-gray-300">{card.label}</p>
                <span className={`rounded-lg p-2 ${card.tint}`}>
                  <Icon className="h-5 w-5" aria-hidden="true" />
                </span>
              </div>
              <p className="mt-2 text-3xl font-bold text-gray-900 dark:text-white">{count(card.value)}</p>
              <p className="text-xs text-gray-400">{card.note}</p>
            </div>
          );
        })}
      </div>

      <div
        data-testid="month-activity"
        className="rounded-xl border border-gray-200 bg-white p-5 shadow-sm dark:border-gray-800 dark:bg-gray-900"
      >
        <h3 className="font-semibold text-gray-900 dark:text-white">{monthActivityHeading(stats)}</h3>
        <div className="mt-4 grid grid-cols-3 gap-4 text-center">
          {monthly.map((m) => (
            <div key={m.label} className="rounded-lg bg-gray-50 p-4 dark:bg-gray-800/60">
              <p className="text-2xl font-bold text-gray-900 dark:text-white">{count(m.value)}</p>
              <p className="text-sm text-gray-500 dark:text-gray-400">{m.label}</p>
            </div>
          ))}
        </div>
      </div>
    </section>
  );
}
