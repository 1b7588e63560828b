import { Calendar, MousePointerClick, Plus, RefreshCw } from 'lucide-react';
import { LoadFailure } from '../../app/requests/LoadFailure';
import { useState } from 'react';
import { CacheStatusBadge } from '../../app/cache/CacheStatusBadge';
import { MainLayout } from '../../app/layout/MainLayout';
import { useAuth } from '../../app/session/AuthContext';
import { AcademicTimeline } from '../calendar/components/AcademicTimeline';
import { AcademicYearCard } from '../calendar/components/AcademicYearCard';
import { CalendarDialogs } from '../calendar/components/CalendarDialogs';
import { CalendarEmptyState, Collapsible, SectionHeader } from '../calendar/components/CalendarSection';
import { CalendarPageSkeleton } from '../calendar/components/CalendarSkeletons';
import { YearColumn, type YearSection } from '../calendar/components/YearColumn';
import { useCalendarActions } from '../calendar/hooks/useCalendarActions';
import { useCalendarYears } from '../calendar/hooks/useCalendarYears';
import { newYearButton } from '../calendar/utils/calendarSelection';

export function PeriodesCalendrierV2() {
  const { school, user } = useAuth();
  const schoolId = school?.id ?? user?.schoolId ?? '';
  const cal = useCalendarYears(schoolId);
  const actions = useCalendarActions(cal.refresh, cal.select);
  const { years, shownYear } = cal;

  const [open, setOpen] = useState<Record<YearSection | 'years', boolean>>({
    years: true,
    periods: true,
    holidays: true,
    exams: true,
  });
  const toggle = (section: YearSection | 'years') => setOpen((o) => ({ ...o, [section]: !o[section] }));

  if (cal.list.loading && !cal.list.data) {
    return (
      <MainLayout>
        <CalendarPageSkeleton />
      </MainLayout>
    );
  }
  const createButton = newYearButton(years.length, cal.list.isOffline);

  return (
    <MainLayout>
      <div className="mx-auto max-w-7xl space-y-6">
        <header className="flex flex-wrap items-start justify-between gap-4">
          <div>
            <div className="flex flex-wrap items-center gap-3">
              <Calendar className="h-7 w-7 text-blue-600 dark:text-blue-400" aria-hidden="true" />
              <h1 className="text-2xl font-bold text-gray-900 dark:text-white">Périodes & Calendrier</h1>
              <CacheStatusBadge
                fromCache={cal.list.fromCache}
                cacheAge={cal.list.cacheAge}
                isOffline={cal.list.isOffline}
                revalidating={cal.list.revalidating}
              />
            </div>
            <p className="mt-1 text-sm text-gray-500 dark:text-gray-400">
              Gérez les années scolaires, trimestres et congés
            </p>
          </div>
          <div className="flex items-center gap-2">
            <button
              type="button"
              title="Actualiser"
              aria-label="Actualiser les données"
              disabled={cal.refreshing}
              onClick={() => void cal.refreshAll()}
              className="rounded-lg border border-gray-300 p-2 text-gray-600 transition-colors hover:bg-gray-100 disabled:cursor-not-allowed disabled:opacity-60 dark:border-gray-600 dark:text-gray-300 dark:hover:bg-gray-800"
            >
              <RefreshCw className={`h-5 w-5 ${cal.refreshing ? 'animate-spin' : ''}`} aria-hidden="true" />
            </button>
            <button
              type="button"
              title={createButton.title}
              disabled={!createButton.enabled}
              onClick={() => actions.year.open(null)}
              className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white transition-colors hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50"
            >
              <Plus className="h-4 w-4" aria-hidden="true" />
              Nouvelle année
            </button>
          </div>
        </header>

        {shownYear && (
          <AcademicTimeline
            academicYear={shownYear}
            stats={cal.stats.data}
            statsLoading={cal.stats.loading}
          />
        )}

        <div className="grid grid-cols-1 gap-6 lg:grid-cols-3">
          <div className="space-y-4">
            <SectionHeader
              title="Années scolaires"
              count={cal.listFailure ? undefined : years.length}
              open={open.years}
              onToggle={() => toggle('years')}
              toggleLabel="Afficher ou masquer les années scolaires"
            />
            <Collapsible open={open.years}>
              {cal.listFailure ? (
                <LoadFailure
                  title="Erreur de chargement"
                  reason={cal.listFailure}
                  onRetry={() => void cal.list.refetch()}
                />
              ) : years.length === 0 ? (
                <CalendarEmptyState
                  icon={<Calendar className="h-10 w-10" />}
                  title="Aucune année scolaire"
                  text="Créez votre première année scolaire pour commencer"
                  action="Créer une année scolaire"
                  onAction={() => actions.year.open(null)}
                />
              ) : (
                <div className="space-y-3">
                  {years.map((year) => (
                    <AcademicYearCard
                      key={year.id}
                      academicYear={year}
                      isSelected={year.id === cal.selectedId}
                      onSelect={() => cal.select(year.id)}
                      onEdit={() => actions.year.open(year)}
                      onDelete={() => actions.yearDeletion.ask(year)}
                      onSetCurrent={() => void actions.setCurrent(year)}
                    />
                  ))}
                </div>
              )}
            </Collapsible>
          </div>

          <div className="space-y-6 lg:col-span-2">
            {shownYear ? (
              <YearColumn
                year={shownYear}
                sorted={cal.sorted}
                open={open}
                onToggle={toggle}
                actions={actions}
              />
            ) : (
              <CalendarEmptyState
                icon={<MousePointerClick className="h-10 w-10" />}
                title="Sélectionnez une année scolaire"
                text="Choisissez une année dans la liste pour voir ses détails"
              />
            )}
          </div>
        </div>
      </div>

      <CalendarDialogs
        actions={actions}
        schoolId={schoolId}
        shownYear={shownYear}
        sorted={cal.sorted}
        yearDates={cal.yearDates}
      />
    </MainLayout>
  );
}
