import {
  AlertTriangle,
  ArrowLeft,
  Download,
  FileSpreadsheet,
  Filter,
  Loader2,
  Printer,
  Sparkles,
} from 'lucide-react';
import { useDropdownMenu } from '../../../app/hooks/useDropdownMenu';
import { headerQuality } from '../scheduleStats';
import type { ScheduleConflict } from '../types/schedule';

export function HeroStat({ label, value, pulse }: { label: string; value: string | number; pulse: boolean }) {
  return (
    <div
      className={`rounded-xl bg-white/10 px-4 py-3 text-white backdrop-blur ${pulse ? 'animate-pulse' : ''}`}
      data-testid={`hero-stat-${label}`}
      data-pulse={pulse ? 'true' : 'false'}
    >
      <div className="text-xs opacity-80">{label}</div>
      <div className="text-2xl font-bold">{value}</div>
    </div>
  );
}

export interface ScheduleHeaderProps {
  slotCount: number;
  conflictCount: number;
  teacherCount: number;
  roomCount: number;
  generating: boolean;
  filtersShown: boolean;
  onBack: () => void;
  onGenerate: () => void;
  onToggleFilters: () => void;
  onPrint: () => void;
  onExportCsv: () => void;
}

function ExportMenu({ onPrint, onExportCsv }: { onPrint: () => void; onExportCsv: () => void }) {
  const { open, setOpen, ref } = useDropdownMenu();
  const itemClass =
    'flex w-full items-center gap-2 px-4 py-2 text-left text-sm text-gray-700 hover:bg-gray-50 dark:text-gray-200 dark:hover:bg-gray-800';
  return (
    <div ref={ref} className="relative">
      <button
        type="button"
        onClick={() => setOpen((v) => !v)}
        aria-expanded={open}
        className="flex items-center gap-2 rounded-lg bg-white/15 px-4 py-2 text-sm font-semibold text-white hover:bg-white/25"
      >
        <Download className="h-4 w-4" aria-hidden="true" />
        Exporter
      </button>
      {open && (
        <div
          className="absolute right-0 z-30 mt-2 w-52 overflow-hidden rounded-xl border border-gray-200 bg-white py-1 shadow-xl dark:border-gray-700 dark:bg-gray-900"
          role="menu"
        >
          <button
            type="button"
            role="menuitem"
            className={itemClass}
            onClick={() => {
              setOpen(false);
              onPrint();
            }}
          >
            <Printer className="h-4 w-4" aria-hidden="true" />
            Imprimer / PDF
          </button>
          <button
            type="button"
            role="menuitem"
            className={itemClass}
            onClick={() => {
              setOpen(false);
              onExportCsv();
            }}
          >
            <FileSpreadsheet className="h-4 w-4" aria-hidden="true" />
            Exporter en CSV
          </button>
        </div>
      )}
    </div>
  );
}

export function ScheduleHeader(props: ScheduleHeaderProps) {
  const { slotCount, conflictCount, teacherCount, roomCount, generating, filtersShown } = props;
  return (
    <header className="no-print bg-gradient-to-r from-indigo-700 via-indigo-600 to-violet-600 px-6 py-5 text-white">
      <div className="flex flex-wrap items-center justify-between gap-4">
        <div className="flex items-center gap-4">
          <button
            type="button"
            title="Retour au tableau de bord"
            aria-label="Retour au tableau de bord"
            onClick={props.onBack}
            className="flex h-10 w-10 items-center justify-center rounded-full bg-white/15 hover:bg-white/25"
          >
            <ArrowLeft className="h-5 w-5" aria-hidden="true" />
          </button>
          <div>
            <h1 className="text-2xl font-bold">Emplois du temps</h1>
            <p className="text-sm opacity-80">Planification intelligente • {slotCount} créneaux</p>
          </div>
        </div>
        <div className="flex items-center gap-2">
          <button
            type="button"
            onClick={props.onGenerate}
            disabled={generating}
            className="flex items-center gap-2 rounded-lg bg-white px-4 py-2 text-sm font-semibold text-indigo-700 hover:bg-indigo-50 disabled:opacity-70"
          >
            {generating ? (
              <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" />
            ) : (
              <Sparkles className="h-4 w-4" aria-hidden="true" />
            )}
            {generating ? 'Génération…' : 'Générer auto'}
          </button>
          <ExportMenu onPrint={props.onPrint} onExportCsv={props.onExportCsv} />
          <button
            type="button"
            onClick={props.onToggleFilters}
            aria-pressed={filtersShown}
            className={`flex items-center gap-2 rounded-lg px-4 py-2 text-sm font-semibold ${
              filtersShown ? 'bg-white text-indigo-700' : 'bg-white/15 text-white hover:bg-white/25'
            }`}
          >
            <Filter className="h-4 w-4" aria-hidden="true" />
            Filtres
          </button>
        </div>
      </div>
      <div className="mt-5 grid grid-cols-2 gap-3 sm:grid-cols-5">
        <HeroStat label="Créneaux" value={slotCount} pulse={false} />
        <HeroStat label="Qualité" value={`${headerQuality(conflictCount)}%`} pulse={conflictCount > 3} />
        <HeroStat label="Conflits" value={conflictCount} pulse={conflictCount > 0} />
        <HeroStat label="Enseignants" value={teacherCount} pulse={false} />
        <HeroStat label="Salles" value={roomCount} pulse={false} />
      </div>
    </header>
  );
}

export function CriticalConflictBanner({
  conflicts,
  onOpen,
}: {
  conflicts: readonly ScheduleConflict[];
  onOpen: (conflict: ScheduleConflict) => void;
}) {
  if (conflicts.length === 0) return null;
  return (
    <div
      className="no-print border-b border-red-200 bg-red-50 px-6 py-3 dark:border-red-900 dark:bg-red-950/40"
      data-testid="critical-banner"
    >
      <div className="flex flex-wrap items-center gap-2 text-sm text-red-800 dark:text-red-200">
        <AlertTriangle className="h-4 w-4" aria-hidden="true" />
        <span className="font-semibold">{conflicts.length} conflit(s) critique(s) à résoudre</span>
        {conflicts.slice(0, 3).map((conflict) => (
          <button
            key={conflict.id}
            type="button"
            onClick={() => onOpen(conflict)}
            className="rounded-full bg-white px-3 py-1 text-xs font-medium text-red-700 shadow-sm hover:bg-red-100 dark:bg-red-900/40 dark:text-red-200"
          >
            {conflict.message}
          </button>
        ))}
        {conflicts.length > 3 && <span className="text-xs">+{conflicts.length - 3} autre(s)</span>}
      </div>
    </div>
  );
}
