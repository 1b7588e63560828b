import {
  ArrowLeft,
  Bell,
  ChevronDown,
  ChevronUp,
  Clock,
  Settings,
  Shield,
  Target,
  Users,
  UserX,
} from 'lucide-react';
import { useMemo, useRef, useState } from 'react';
import { MainLayout } from '../../app/layout/MainLayout';
import { LoadFailure } from '../../app/requests/LoadFailure';
import { RecordGuard } from '../../app/requests/RecordGuard';
import { useAuth } from '../../app/session/AuthContext';
import { hasPageAccessFor } from '../../app/session/pageAccess';
import { todayUtc } from '../attendance/attendanceMath';
import { AttendanceDashboard } from '../attendance/components/AttendanceDashboard';
import { AttendanceHeatmap } from '../attendance/components/AttendanceHeatmap';
import { JustificationsPanel } from '../attendance/components/JustificationsPanel';
import { RollCallSheet } from '../attendance/components/RollCallSheet';
import { formatLongDay } from '../attendance/dates';
import { HeroStatCard, TabButton } from '../attendance/page/HeaderParts';
import { IncidentDetailsDialog } from '../attendance/page/IncidentDetailsDialog';
import {
  PAGE_TAB_HEADERS,
  PAGE_TABS,
  SAMPLE_ALERTS,
  headerTitle,
  isPageTabKey,
  reporterOf,
  type PageTabKey,
} from '../attendance/page/pageTabs';
import { usePageActions } from '../attendance/page/usePageActions';
import { usePageQueries, type CalendarFilter } from '../attendance/page/usePageQueries';
import { DisciplineCouncilDialog } from '../discipline/DisciplineCouncilDialog';
import { DisciplineRegister } from '../discipline/DisciplineRegister';
import { IncidentRecordWait } from '../discipline/IncidentRecordWait';
import { IncidentReportForm } from '../discipline/IncidentReportForm';
import { SanctionDialog } from '../discipline/SanctionDialog';
import { sanctionRefusal } from '../discipline/disciplineViews';
import { useEvidenceUpload } from '../discipline/useEvidenceUpload';
import { moveAmongTabs } from '../../app/components/tabList';
import { useFocusAfterSwitch } from '../../app/hooks/useFocusAfterSwitch';

function currentMonth(): CalendarFilter {
  const now = new Date();
  return { month: now.getMonth() + 1, year: now.getFullYear(), classId: null };
}

export function AttendanceDisciplineV2() {
  const { school, user } = useAuth();
  const schoolId = school?.id ?? '';
  const today = todayUtc();

  const [tab, setTab] = useState<PageTabKey>('dashboard');
  const tabList = useRef<HTMLDivElement>(null);
  // A switch from a control that goes with the view it leaves (a quick action, the way back).
  useFocusAfterSwitch(tab, () => tabList.current?.querySelector<HTMLElement>('[aria-selected="true"]'));
  const [chosenClassId, setChosenClassId] = useState<string | null>(null);
  const [statsShown, setStatsShown] = useState(true);
  const [reportFormOpen, setReportFormOpen] = useState(false);
  const [selectedIncidentId, setSelectedIncidentId] = useState<string | null>(null);
  const [sanctionOpen, setSanctionOpen] = useState(false);
  const [councilOpen, setCouncilOpen] = useState(false);
  const [calendar, setCalendar] = useState<CalendarFilter>(currentMonth);

  const reporter = useMemo(() => reporterOf(user), [user]);
  const viewer = useMemo(() => (user ? { id: user.id, name: reporter.name } : null), [user, reporter.name]);
  const data = usePageQueries({
    schoolId,
    tab,
    chosenClassId,
    today,
    calendar,
    selectedIncidentId,
    viewer,
    readsTeachers: hasPageAccessFor(user, 'teachers'),
  });
  const actions = usePageActions({
    schoolId,
    chosenClassId,
    today,
    daySessionId: data.daySession?.id ?? null,
    refetchSessions: data.refetchSessions,
    refetchToday: data.refetchToday,
    selectedIncidentId,
  });
  const uploadEvidence = useEvidenceUpload();
  // The last register action the service refused, shown above the register.
  const [registerRefusal, setRegisterRefusal] = useState<string | null>(null);
  const registerAction = (action: (id: string) => Promise<string | null | undefined>) => (id: string) => {
    setRegisterRefusal(null);
    void action(id).then((refused) => {
      if (refused) setRegisterRefusal(refused);
    });
  };

  // The tab's own list, refused: its reason in place of an empty list. The report form stays open.
  const listOfTab =
    tab === 'discipline'
      ? 'incidents'
      : tab === 'justifications' || tab === 'heatmap'
        ? tab
        : tab === 'attendance' && !data.chosenClass
          ? 'classes'
          : null;
  const listReason = listOfTab && !reportFormOpen ? data.listFailures[listOfTab] : null;
  const listFailure =
    listOfTab && listReason ? { reason: listReason, retry: () => data.retryList(listOfTab) } : null;

  const navigate = (key: string) => {
    if (isPageTabKey(key)) setTab(key);
  };

  const header = PAGE_TAB_HEADERS[tab];
  const HeaderIcon = header.icon;
  const selected = data.selectedIncident;
  const badges: Partial<Record<PageTabKey, number>> = {
    justifications: data.pendingJustifications,
    discipline: data.openIncidents,
  };

  return (
    <MainLayout>
      <div className="page-container">
        <header className="page-hero page-hero-fullbleed bg-gradient-to-r from-orange-500 to-amber-500 text-white">
          <div className="page-hero-inner">
            <div className="flex flex-wrap items-center justify-between gap-4">
              <div className="flex items-center gap-3">
                {tab !== 'dashboard' && (
                  <button
                    type="button"
                    title="Retour à la vue d'ensemble"
                    aria-label="Retour à la vue d'ensemble"
                    onClick={() => setTab('dashboard')}
                    className="flex h-10 w-10 items-center justify-center rounded-full bg-white/20 hover:bg-white/30"
                  >
                    <ArrowLeft className="h-5 w-5" aria-hidden="true" />
                  </button>
                )}
                <HeaderIcon className="h-8 w-8" aria-hidden="true" />
                <div>
                  <h1 className="text-2xl font-bold">{headerTitle(tab, data.chosenClass?.name ?? null)}</h1>
                  <p className="text-sm text-white/80">{formatLongDay(today)}</p>
                </div>
              </div>
              <div className="flex items-center gap-2">
                {tab === 'attendance' && (
                  <select
                    aria-label="Classe de l'appel"
                    value={chosenClassId ?? ''}
                    onChange={(event) =>
                      setChosenClassId(event.target.value === '' ? null : event.target.value)
                    }
                    className="max-w-xs rounded-lg border-0 bg-white/90 px-3 py-2 text-sm text-gray-900"
                  >
                    <option value="">Sélectionner une classe</option>
                    {data.classes.map((klass) => (
                      <option key={klass.id} value={klass.id}>
                        {`${data.classLabels.get(klass.id) ?? klass.id} (${klass._count?.students ?? 0} élèves)`}
                      </option>
                    ))}
                  </select>
                )}
                <button
                  type="button"
                  aria-label="Alertes"
                  className="relative flex h-10 w-10 items-center justify-center rounded-full bg-white/20 hover:bg-white/30"
                >
                  <Bell className="h-5 w-5" aria-hidden="true" />
                </button>
                <button
                  type="button"
                  aria-label="Paramètres"
                  className="flex h-10 w-10 items-center justify-center rounded-full bg-white/20 hover:bg-white/30"
                >
                  <Settings className="h-5 w-5" aria-hidden="true" />
                </button>
              </div>
            </div>

            {tab === 'dashboard' && (
              <div className="mt-4">
                <button
                  type="button"
                  onClick={() => setStatsShown((shown) => !shown)}
                  className="inline-flex items-center gap-1 text-sm text-white/90 hover:text-white"
                >
                  {statsShown ? (
                    <>
                      <ChevronUp className="h-4 w-4" aria-hidden="true" />
                      Masquer les statistiques
                    </>
                  ) : (
                    <>
                      <ChevronDown className="h-4 w-4" aria-hidden="true" />
                      Afficher les statistiques
                    </>
                  )}
                </button>
                {statsShown && (
                  <div className="mt-3 grid grid-cols-2 gap-3 lg:grid-cols-4">
                    <HeroStatCard
                      icon={Target}
                      value={`${data.stats.attendanceRate}%`}
                      label="Taux de présence"
                      failure={data.figureFailures.stats}
                      pending={data.figuresPending.stats}
                    />
                    <HeroStatCard
                      icon={UserX}
                      value={data.absentToday}
                      label="Absents aujourd'hui"
                      failure={data.figureFailures.absentToday}
                      pending={data.figuresPending.absentToday}
                    />
                    <HeroStatCard
                      icon={Clock}
                      value={data.stats.lateCount}
                      label="Retards"
                      failure={data.figureFailures.stats}
                      pending={data.figuresPending.stats}
                    />
                    <HeroStatCard
                      icon={Shield}
                      value={data.openIncidents}
                      label="Incidents ouverts"
                      failure={data.figureFailures.incidents}
                      pending={data.figuresPending.incidents}
                    />
                  </div>
                )}
              </div>
            )}
          </div>
        </header>

        <div className="page-content">
          <div
            ref={tabList}
            role="tablist"
            onKeyDown={moveAmongTabs}
            aria-label="Onglets"
            className="sticky top-0 z-20 -mx-1 mb-6 flex gap-2 overflow-x-auto bg-gray-50 px-1 py-2 dark:bg-gray-950"
          >
            {PAGE_TABS.map((item) => (
              <TabButton
                key={item.key}
                icon={item.icon}
                label={item.label}
                active={tab === item.key}
                badge={badges[item.key] ?? 0}
                onClick={() => setTab(item.key)}
              />
            ))}
          </div>

          {tab === 'dashboard' && (
            <AttendanceDashboard
              stats={data.stats}
              classLabels={data.classLabels}
              studentNames={data.studentNames}
              todayAbsences={[]}
              teacherAbsences={[]}
              alerts={SAMPLE_ALERTS}
              onNavigate={navigate}
            />
          )}

          {tab === 'attendance' &&
            !listFailure &&
            (data.chosenClass ? (
              // Until the day's marks are in, every pupil would read present and
              // a finish would record that over the absences already taken.
              <RecordGuard
                loading={data.marksLoading}
                error={data.marksFailure}
                loaded={data.marksLoaded}
                onRetry={data.retryMarks}
                loadingText="Chargement de l'appel du jour..."
                errorTitle="L'appel du jour n'a pas pu être chargé"
              >
                <RollCallSheet
                  key={data.chosenClass.id}
                  classId={data.chosenClass.id}
                  className={data.chosenClass.name}
                  date={today}
                  students={data.rollCallStudents}
                  existingMarks={data.existingMarks}
                  initialMode="MANUAL_LIST"
                  readOnly={Boolean(data.daySession?.lockedAt)}
                  onSave={actions.saveRollCall}
                  onFinish={actions.lockRollCall}
                  onLock={actions.lockRollCall}
                />
              </RecordGuard>
            ) : (
              <section className="flex flex-col items-center gap-3 rounded-2xl border border-dashed border-gray-300 bg-white p-10 text-center dark:border-gray-700 dark:bg-gray-800">
                <Users className="h-12 w-12 text-orange-500" aria-hidden="true" />
                <h2 className="text-lg font-semibold text-gray-900 dark:text-white">
                  Sélectionnez une classe
                </h2>
                <p className="text-gray-500 dark:text-gray-400">
                  Choisissez une classe pour commencer le pointage
                </p>
                <div className="mt-2 flex flex-wrap justify-center gap-2">
                  {data.classes.map((klass) => (
                    <button
                      key={klass.id}
                      type="button"
                      onClick={() => setChosenClassId(klass.id)}
                      className="rounded-lg border border-orange-300 px-3 py-1.5 text-sm text-orange-700 hover:bg-orange-50 dark:border-orange-800 dark:text-orange-300 dark:hover:bg-orange-900/20"
                    >
                      {data.classLabels.get(klass.id) ?? klass.id}
                    </button>
                  ))}
                </div>
              </section>
            ))}

          {listFailure && (
            <LoadFailure
              title="Erreur de chargement"
              reason={listFailure.reason}
              onRetry={listFailure.retry}
            />
          )}

          {tab === 'justifications' && !listFailure && (
            <JustificationsPanel justifications={data.justifications} onReview={actions.review} />
          )}

          {tab === 'heatmap' && !listFailure && (
            <AttendanceHeatmap
              days={data.heatmapDays}
              classes={data.calendarClasses}
              selectedClassId={calendar.classId}
              onClassChange={(classId) => setCalendar((current) => ({ ...current, classId }))}
              month={calendar.month}
              year={calendar.year}
              onMonthChange={(month, year) => setCalendar((current) => ({ ...current, month, year }))}
            />
          )}

          {tab === 'discipline' && !reportFormOpen && registerRefusal && (
            <p
              role="alert"
              className="mb-4 flex items-center justify-between gap-3 rounded-lg bg-red-50 px-4 py-2 text-sm text-red-700 dark:bg-red-900/30 dark:text-red-300"
            >
              {registerRefusal}
              <button
                type="button"
                aria-label="Masquer le message"
                onClick={() => setRegisterRefusal(null)}
                className="font-semibold"
              >
                ×
              </button>
            </p>
          )}
          {tab === 'discipline' && !reportFormOpen && !listFailure && (
            <DisciplineRegister
              incidents={data.incidents}
              userRole="ADMIN"
              onView={(incident) => setSelectedIncidentId(incident.id)}
              onReport={() => setReportFormOpen(true)}
              onValidate={registerAction(actions.validateIncident)}
              onApprove={registerAction(actions.approveIncident)}
              onCloseIncident={registerAction(actions.closeIncident)}
              onNotifyParents={registerAction(actions.notifyParents)}
            />
          )}

          {reportFormOpen && (
            <div className={tab === 'discipline' ? '' : 'mt-6'}>
              <IncidentReportForm
                students={data.reportableStudents}
                reporterName={reporter.name}
                reporterRole={reporter.role}
                onSubmit={async (report, evidence) => {
                  const stored = await uploadEvidence(evidence);
                  if (!stored.ok) return stored.reason;
                  const refused = await actions.reportIncident({
                    ...report,
                    ...(stored.urls.length > 0 ? { evidenceUrls: stored.urls } : {}),
                  });
                  // Only a report the service took closes the form.
                  if (refused === null) {
                    setReportFormOpen(false);
                    setTab('discipline');
                  }
                  return refused;
                }}
                onCancel={() => setReportFormOpen(false)}
                studentsFailure={
                  data.listFailures.classes
                    ? { reason: data.listFailures.classes, onRetry: () => data.retryList('classes') }
                    : null
                }
              />
            </div>
          )}
        </div>
      </div>

      {selected && tab === 'discipline' && !sanctionOpen && !councilOpen && (
        <IncidentDetailsDialog
          incident={selected}
          onClose={() => setSelectedIncidentId(null)}
          onSanction={() => setSanctionOpen(true)}
          sanctionRefusal={sanctionRefusal(selected.workflowStatus, data.selectedHasSanction)}
          onCouncil={() => setCouncilOpen(true)}
        />
      )}

      {selected && sanctionOpen && (
        <IncidentRecordWait
          title="Sanction"
          record={data.incidentRecord}
          onClose={() => setSanctionOpen(false)}
        >
          <SanctionDialog
            incident={selected}
            sanction={data.sanction}
            onIssue={actions.issueSanction}
            onChangeStatus={(sanctionId, change) => actions.changeSanctionStatus(sanctionId, change.status)}
            onComplete={(sanctionId) => actions.changeSanctionStatus(sanctionId, 'COMPLETED')}
            onCancelSanction={actions.cancelSanction}
            onNotifyParents={() => actions.notifyParents(selected.id)}
            onClose={() => setSanctionOpen(false)}
          />
        </IncidentRecordWait>
      )}

      {selected && councilOpen && (
        <IncidentRecordWait
          title="Conseil de discipline"
          record={data.incidentRecord}
          onClose={() => setCouncilOpen(false)}
        >
          <DisciplineCouncilDialog
            incident={selected}
            council={data.council}
            candidates={data.candidates}
            onSchedule={async (schedule) => {
              const refused = await actions.scheduleCouncil(selected, schedule);
              if (refused === null) setCouncilOpen(false);
              return refused;
            }}
            onStart={actions.startCouncil}
            onDecide={actions.decideCouncil}
            onClose={() => setCouncilOpen(false)}
          />
        </IncidentRecordWait>
      )}
    </MainLayout>
  );
}
