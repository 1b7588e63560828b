import { useQuery } from '@apollo/client';
import { ArrowLeft, CheckSquare, FileText, LayoutDashboard } from 'lucide-react';
import { lazy, Suspense, useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import {
  GET_ACADEMIC_YEARS,
  type GetAcademicYearsData,
  type GetAcademicYearsVariables,
} from '../../app/graphql/operations/calendar';
import {
  GET_CLASSES,
  type GetClassesData,
  type GetClassesVariables,
} from '../../app/graphql/operations/classes';
import { MainLayout } from '../../app/layout/MainLayout';
import { useAuth } from '../../app/session/AuthContext';
import {
  GET_GRADES_DASHBOARD,
  type GetGradesDashboardData,
  type GetGradesDashboardVariables,
} from '../grades/api/gradesOperations';
import { GradesDashboardView } from '../grades/components/GradesDashboardView';
import { LoadFailure } from '../../app/requests/LoadFailure';
import { reasonOfFailure } from '../../app/requests/outcome';
import { GradesHeroStat, GradesSkeleton, GradesTabButton } from '../grades/components/GradesPageParts';
import { GradeValidationView } from '../grades/components/GradeValidationView';
import { heroFigures } from '../grades/types/dashboardBands';
import {
  buildGradingPeriods,
  getCurrentPeriodId,
  getDisplayedPeriod,
  getPeriodTypes,
  getVisiblePeriods,
  type CalendarFilter,
} from '../grades/types/gradingPeriod';
import { moveAmongTabs } from '../../app/components/tabList';

const BulletinsView = lazy(() =>
  import('../grades/components/BulletinsView').then((m) => ({ default: m.BulletinsView })),
);

type GradesTab = 'dashboard' | 'validation' | 'bulletins';

const TOP_LIMIT = 5;

export function GradesV2() {
  const navigate = useNavigate();
  const { school } = useAuth();
  const schoolId = school?.id ?? '';
  const [tab, setTab] = useState<GradesTab>('dashboard');
  const [calendar, setCalendar] = useState<CalendarFilter>('ALL');
  const [selectedId, setSelectedId] = useState('');

  const years = useQuery<GetAcademicYearsData, GetAcademicYearsVariables>(GET_ACADEMIC_YEARS, {
    variables: { schoolId },
    skip: !schoolId,
  });
  const classesQuery = useQuery<GetClassesData, GetClassesVariables>(GET_CLASSES, {
    variables: { schoolId },
    skip: !schoolId,
  });
  const dashboard = useQuery<GetGradesDashboardData, GetGradesDashboardVariables>(GET_GRADES_DASHBOARD, {
    variables: {
      input: { schoolId, periodId: selectedId },
      studentsInput: { schoolId, periodId: selectedId, limit: TOP_LIMIT },
    },
    skip: !schoolId || !selectedId,
  });

  const periods = useMemo(() => buildGradingPeriods(years.data?.academicYears), [years.data]);
  // Opens on the current period once; afterwards only the period buttons change it.
  if (periods.length > 0 && selectedId === '') setSelectedId(getCurrentPeriodId(periods));

  const types = getPeriodTypes(periods);
  const visible = getVisiblePeriods(periods, calendar);
  const displayed = getDisplayedPeriod(periods, visible, selectedId);
  // Last years' classes come back archived: they have no grades in this year's periods,
  // and a query for each of them would only add requests.
  const allClasses = classesQuery.data?.classes;
  const classes = useMemo(() => allClasses?.filter((c) => c.isActive !== false), [allClasses]);
  const dashboardData = dashboard.data;

  // A failed years or classes request would otherwise leave the skeleton up for good.
  const loadError = (!years.data && years.error) || (!classes && classesQuery.error) || null;
  if (loadError) {
    const retry = () => {
      for (const query of [years, classesQuery]) if (query.error) query.refetch().catch(() => undefined);
    };
    return (
      <MainLayout>
        <LoadFailure title="Impossible de charger les notes" reason={loadError.message} onRetry={retry} />
      </MainLayout>
    );
  }

  if (!years.data || !classes || (selectedId && dashboard.loading && !dashboardData))
    return (
      <MainLayout>
        <GradesSkeleton />
      </MainLayout>
    );

  const summary = dashboardData?.gradeSchoolValidationSummary ?? null;
  const pending = summary?.pending ?? 0;

  return (
    <MainLayout>
      <div className="space-y-6">
        <header className="page-hero page-hero-fullbleed bg-gradient-to-br from-indigo-600 via-purple-600 to-fuchsia-600 text-white">
          <div className="page-hero-inner space-y-5">
            <div className="flex flex-wrap items-start justify-between gap-4">
              <div className="flex items-center gap-4">
                <button
                  type="button"
                  onClick={() => navigate('/dashboard')}
                  title="Retour au tableau de bord"
                  aria-label="Retour au tableau de bord"
                  className="flex h-10 w-10 items-center justify-center rounded-full bg-white/15 hover:bg-white/25"
                >
                  <ArrowLeft className="h-5 w-5" aria-hidden="true" />
                </button>
                <div>
                  <h1 className="text-3xl font-bold">Notes &amp; Évaluations</h1>
                  <p className="text-indigo-100" data-testid="grades-subtitle">
                    Gestion pédagogique • {displayed?.name ?? ''}
                  </p>
                </div>
              </div>
              <div className="flex flex-wrap items-center gap-2">
                {types.length > 1 && (
                  <select
                    aria-label="Calendrier"
                    value={calendar}
                    onChange={(e) => setCalendar(e.target.value as CalendarFilter)}
                    className="rounded-lg border border-white/30 bg-white/15 px-3 py-1.5 text-sm text-white [&>option]:text-gray-900"
                  >
                    <option value="ALL">Tous</option>
                    {types.includes('TRIMESTRE') && <option value="TRIMESTRE">Primaire</option>}
                    {types.includes('SEMESTRE') && <option value="SEMESTRE">Humanités</option>}
                  </select>
                )}
                {visible.map((p) => (
                  <button
                    key={p.id}
                    type="button"
                    aria-pressed={p.id === selectedId}
                    onClick={() => setSelectedId(p.id)}
                    className={`rounded-lg px-3 py-1.5 text-sm font-medium transition ${
                      p.id === selectedId
                        ? 'bg-white text-indigo-700 shadow'
                        : 'bg-white/15 hover:bg-white/25'
                    }`}
                  >
                    {p.shortName}
                  </button>
                ))}
              </div>
            </div>
            <div className="grid grid-cols-2 gap-3 sm:grid-cols-5">
              {heroFigures(dashboardData?.gradeDashboardStats).map((figure) => (
                <GradesHeroStat key={figure.label} {...figure} />
              ))}
            </div>
          </div>
        </header>

        {/* The period's figures were refused, wholly or in part: why is said beside what is shown. */}
        {selectedId && dashboard.error && (
          <LoadFailure
            title="Impossible de charger les chiffres de la période"
            reason={reasonOfFailure(dashboard.error)}
            onRetry={() => void dashboard.refetch().catch(() => undefined)}
          />
        )}

        <nav
          role="tablist"
          onKeyDown={moveAmongTabs}
          aria-label="Onglets des notes"
          className="sticky top-0 z-10 flex gap-2 rounded-xl border border-gray-200 bg-white/95 p-2 shadow-sm backdrop-blur dark:border-gray-700 dark:bg-gray-800/95"
        >
          <GradesTabButton
            label="Dashboard"
            icon={LayoutDashboard}
            active={tab === 'dashboard'}
            onClick={() => setTab('dashboard')}
          />
          <GradesTabButton
            label="Validation"
            icon={CheckSquare}
            active={tab === 'validation'}
            badge={pending}
            onClick={() => setTab('validation')}
          />
          <GradesTabButton
            label="Bulletins"
            icon={FileText}
            active={tab === 'bulletins'}
            onClick={() => setTab('bulletins')}
          />
        </nav>

        <div role="tabpanel">
          {tab === 'dashboard' && dashboardData && <GradesDashboardView data={dashboardData} />}
          {tab === 'validation' && displayed && (
            <GradeValidationView period={displayed} classes={classes} validationSummary={summary} />
          )}
          {tab === 'bulletins' && displayed && (
            <Suspense
              fallback={
                <div
                  data-testid="bulletins-loading"
                  className="h-64 animate-pulse rounded-xl bg-gray-200 dark:bg-gray-700"
                />
              }
            >
              <BulletinsView period={displayed} classes={classes} periods={periods} />
            </Suspense>
          )}
        </div>
      </div>
    </MainLayout>
  );
}
