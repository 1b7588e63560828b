import { format } from 'date-fns';
import { fr } from 'date-fns/locale';
import { CalendarDays, ChevronDown, Loader2, Plus, RefreshCw } from 'lucide-react';
import { useCallback, useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { LoadFailure } from '../../app/requests/LoadFailure';
import { ConflictResolutionModal } from '../schedule/components/ConflictResolutionModal';
import { ScheduleFilterPanel } from '../schedule/components/ScheduleFilterPanel';
import { ScheduleGenerationModal } from '../schedule/components/ScheduleGenerationModal';
import { ScheduleGrid } from '../schedule/components/ScheduleGrid';
import { CriticalConflictBanner, ScheduleHeader } from '../schedule/components/ScheduleHeader';
import { SchedulePageSkeleton } from '../schedule/components/SchedulePageSkeleton';
import { ScheduleStatsPanel } from '../schedule/components/ScheduleStatsPanel';
import { SlotEditorModal } from '../schedule/components/SlotEditorModal';
import { useSchedulePage } from '../schedule/hooks/useSchedulePage';
import { downloadScheduleCsv } from '../schedule/scheduleExport';
import { useScheduleStore } from '../schedule/stores/scheduleStore';
import type { DayKey, ScheduleConflict, ScheduleSlot } from '../schedule/types/schedule';

interface EditorState {
  open: boolean;
  slot: ScheduleSlot | null;
  day: DayKey | null;
  slotNumber: number | null;
}

const CLOSED_EDITOR: EditorState = { open: false, slot: null, day: null, slotNumber: null };

export function ScheduleV2() {
  const navigate = useNavigate();
  const page = useSchedulePage();
  const filters = useScheduleStore((s) => s.filters);
  const setFilters = useScheduleStore((s) => s.setFilters);

  const [filtersShown, setFiltersShown] = useState(true);
  const [statsShown, setStatsShown] = useState(true);
  const [editor, setEditor] = useState<EditorState>(CLOSED_EDITOR);
  const [conflictDialog, setConflictDialog] = useState<{ open: boolean; conflict: ScheduleConflict | null }>({
    open: false,
    conflict: null,
  });
  const [generationOpen, setGenerationOpen] = useState(false);

  const entityId =
    filters.viewType === 'CLASS'
      ? filters.classId
      : filters.viewType === 'TEACHER'
        ? filters.teacherId
        : filters.viewType === 'ROOM'
          ? filters.roomId
          : undefined;
  const entityName = useMemo(() => {
    if (!entityId) return null;
    if (filters.viewType === 'CLASS') return page.classes.find((c) => c.id === entityId)?.name ?? null;
    if (filters.viewType === 'TEACHER') return page.teachers.find((t) => t.id === entityId)?.name ?? null;
    if (filters.viewType === 'ROOM') return page.rooms.find((r) => r.id === entityId)?.name ?? null;
    return null;
  }, [entityId, filters.viewType, page.classes, page.teachers, page.rooms]);

  const openSlot = useCallback(
    (slot: ScheduleSlot) => setEditor({ open: true, slot, day: null, slotNumber: null }),
    [],
  );
  const openEmpty = useCallback(
    (day: DayKey, slotNumber: number) => setEditor({ open: true, slot: null, day, slotNumber }),
    [],
  );
  const closeEditor = useCallback(() => setEditor(CLOSED_EDITOR), []);
  const drillDown = useCallback(
    (classId: string) => setFilters({ viewType: 'CLASS', classId }),
    [setFilters],
  );

  const weekType = filters.weekType ?? 'BOTH';
  const now = new Date();
  const schoolLabel = page.schoolName || 'Belvaren';
  const gridTitle = filters.viewType === 'MASTER' ? 'Vue globale' : (entityName ?? 'Sélectionnez une entité');

  let body;
  const loadFailure = page.schedulesFailure ?? (page.scheduleId ? page.slotsFailure : null);
  if (loadFailure) {
    body = <LoadFailure title="Erreur de chargement" reason={loadFailure} onRetry={page.retryLoad} />;
  } else if (!page.scheduleId) {
    body = (
      <div className="flex flex-col items-center justify-center gap-2 py-20 text-center">
        <CalendarDays className="h-12 w-12 text-gray-300" aria-hidden="true" />
        <p className="text-lg font-semibold text-gray-800 dark:text-gray-100">Aucun emploi du temps</p>
        <p className="max-w-md text-sm text-gray-500">
          Cliquez sur « Nouveau créneau » pour commencer — l'emploi du temps sera créé automatiquement.
        </p>
      </div>
    );
  } else if (page.slotsLoading) {
    body = (
      <div className="flex items-center justify-center gap-2 py-20 text-gray-500">
        <Loader2 className="h-5 w-5 animate-spin" aria-hidden="true" />
        Chargement des créneaux…
      </div>
    );
  } else {
    body = (
      <>
        {page.partialFailure && (
          <LoadFailure
            title="Une partie de l'emploi du temps n'a pas pu être chargée"
            reason={page.partialFailure}
            onRetry={page.retryPartial}
          />
        )}
        <ScheduleGrid
          viewType={filters.viewType}
          entityId={entityId}
          entityName={entityName}
          weekType={weekType}
          readOnly={false}
          compact={filters.compactView}
          slots={page.slots}
          conflicts={page.conflicts}
          rows={page.rows}
          classCount={page.classes.length}
          onSlotClick={openSlot}
          onSlotDoubleClick={openSlot}
          onEmptyCellClick={openEmpty}
          onDrop={page.dropSlot}
          onMasterDrillDown={drillDown}
        />
      </>
    );
  }

  return (
    <div className="flex min-h-screen flex-col bg-gray-50 dark:bg-gray-950">
      {page.loading ? (
        <SchedulePageSkeleton />
      ) : (
        <>
          <ScheduleHeader
            slotCount={page.slots.length}
            conflictCount={page.conflicts.length}
            teacherCount={page.teachers.length}
            roomCount={page.rooms.length}
            generating={page.generating}
            filtersShown={filtersShown}
            onBack={() => navigate('/dashboard')}
            onGenerate={() => setGenerationOpen(true)}
            onToggleFilters={() => setFiltersShown((v) => !v)}
            onPrint={() => window.print()}
            onExportCsv={() => downloadScheduleCsv(page.slots, entityName)}
          />
          <CriticalConflictBanner
            conflicts={page.criticalConflicts}
            onOpen={(conflict) => setConflictDialog({ open: true, conflict })}
          />
          <div className="flex flex-1 gap-4 p-4">
            {filtersShown && (
              <aside className="no-print w-72 shrink-0 space-y-4">
                <div className="rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-900">
                  <ScheduleFilterPanel classes={page.classes} teachers={page.teachers} rooms={page.rooms} />
                </div>
                <button
                  type="button"
                  onClick={() => setStatsShown((v) => !v)}
                  aria-expanded={statsShown}
                  className="flex w-full items-center justify-between rounded-xl border border-gray-200 bg-white px-4 py-3 text-sm font-semibold text-gray-700 hover:bg-gray-50 dark:border-gray-700 dark:bg-gray-900 dark:text-gray-200"
                >
                  Statistiques détaillées
                  <ChevronDown
                    className={`h-4 w-4 transition ${statsShown ? 'rotate-180' : ''}`}
                    aria-hidden="true"
                  />
                </button>
                {statsShown && (
                  <ScheduleStatsPanel
                    slots={page.slots}
                    conflicts={page.conflicts}
                    rooms={page.rooms}
                    onHide={() => setStatsShown(false)}
                  />
                )}
              </aside>
            )}
            <main className="schedule-print-area min-w-0 flex-1 rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-900">
              <div className="print-header hidden">
                <div>
                  <h1>Emploi du temps — {entityName ?? 'Vue globale'}</h1>
                  <div className="print-subtitle">
                    {schoolLabel} • {page.slots.length} créneaux
                    {filters.weekType ? ` • Semaine ${filters.weekType}` : ''}
                  </div>
                </div>
                <div className="print-date">Imprimé le {format(now, 'd MMMM yyyy', { locale: fr })}</div>
              </div>
              <div className="no-print mb-4 flex flex-wrap items-center justify-between gap-3">
                <div className="flex items-center gap-2">
                  <h2 className="text-lg font-bold text-gray-900 dark:text-white">{gridTitle}</h2>
                  {filters.weekType && (
                    <span className="rounded-full bg-indigo-100 px-2 py-0.5 text-xs font-semibold text-indigo-700">
                      Semaine {filters.weekType}
                    </span>
                  )}
                </div>
                <div className="flex items-center gap-2">
                  <button
                    type="button"
                    onClick={() => setEditor({ open: true, slot: null, day: null, slotNumber: null })}
                    className="flex items-center gap-2 rounded-lg bg-indigo-600 px-4 py-2 text-sm font-semibold text-white hover:bg-indigo-700"
                  >
                    <Plus className="h-4 w-4" aria-hidden="true" />
                    Nouveau créneau
                  </button>
                  <button
                    type="button"
                    title="Actualiser les conflits"
                    aria-label="Actualiser les conflits"
                    onClick={() => void page.refreshConflicts()}
                    className="rounded-lg border border-gray-300 p-2 text-gray-600 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-300 dark:hover:bg-gray-800"
                  >
                    <RefreshCw className="h-4 w-4" aria-hidden="true" />
                  </button>
                </div>
              </div>
              {page.gridRefusal && (
                <div
                  role="alert"
                  className="no-print mb-3 flex items-start justify-between gap-3 rounded-lg bg-red-50 px-4 py-2 text-sm text-red-700 dark:bg-red-900/30 dark:text-red-300"
                >
                  <span>{page.gridRefusal}</span>
                  <button
                    type="button"
                    onClick={page.clearGridRefusal}
                    className="shrink-0 font-medium underline"
                  >
                    Fermer
                  </button>
                </div>
              )}
              {body}
              <div className="print-footer hidden">
                {schoolLabel} — Emploi du temps généré le {now.toLocaleDateString('fr-FR')} — Page 1
              </div>
            </main>
          </div>
        </>
      )}

      <SlotEditorModal
        isOpen={editor.open}
        onClose={closeEditor}
        slot={editor.slot}
        presetDay={editor.day}
        presetSlotNumber={editor.slotNumber}
        presetClassId={filters.classId ?? null}
        classes={page.classes}
        subjects={page.subjects}
        teachers={page.teachers}
        rooms={page.rooms}
        conflicts={page.conflicts}
        rows={page.rows}
        onSave={async (form, slot) => {
          const refused = await page.saveSlot(form, slot);
          if (refused === null) closeEditor();
          return refused;
        }}
        onDelete={async (id) => {
          const refused = await page.removeSlot(id);
          if (refused === null) closeEditor();
          return refused;
        }}
        onLock={page.setSlotLock}
        onMove={page.moveSlot}
        slots={page.slots}
      />
      <ConflictResolutionModal
        isOpen={conflictDialog.open}
        onClose={() => setConflictDialog((d) => ({ ...d, open: false }))}
        conflict={conflictDialog.conflict}
        slots={page.slots}
        teachers={page.teachers}
        rooms={page.rooms}
        onMoveSlot={page.moveSlot}
        onUpdateSlot={page.updateSlot}
        onResolve={page.resolveConflict}
        onRefetchConflicts={page.refetchConflicts}
      />
      <ScheduleGenerationModal
        isOpen={generationOpen}
        onClose={() => setGenerationOpen(false)}
        classes={page.classes}
        lockedSlotIds={page.lockedSlotIds}
        lockedCount={page.lockedSlotIds.length}
        onGenerate={page.generate}
        onDone={() => void page.afterGeneration()}
      />
    </div>
  );
}
