import { AnimatePresence, motion } from 'framer-motion';
import { Bell, Brain, Download, RefreshCw } from 'lucide-react';
import { useState } from 'react';
import { MainLayout } from '../../app/layout/MainLayout';
import { ANALYTICS_TABS, countCritical, countUnread } from '../analytics/analyticsConfig';
import {
  AnomaliesTab,
  ClassesTab,
  DevelopmentNotice,
  OverviewTab,
  StudentsTab,
  TeachersTab,
} from '../analytics/components/analyticsTabs';
import {
  DEMO_ALERTS,
  DEMO_AT_RISK_STUDENTS,
  DEMO_CLASS_PERFORMANCE,
  DEMO_TEACHER_PERFORMANCE,
} from '../analytics/demoData';
import type { AnalyticsTabId } from '../analytics/types';
import { DemoDataNotice } from '../shared/DemoDataNotice';
import { moveAmongTabs } from '../../app/components/tabList';

const students = DEMO_AT_RISK_STUDENTS;
const alerts = DEMO_ALERTS;
const classes = DEMO_CLASS_PERFORMANCE;
const teachers = DEMO_TEACHER_PERFORMANCE;

const BADGE_COLORS = { red: 'bg-red-500', orange: 'bg-orange-500' } as const;

function TabContent({ tab }: { tab: AnalyticsTabId }) {
  switch (tab) {
    case 'overview':
      return <OverviewTab students={students} alerts={alerts} classes={classes} />;
    case 'students':
      return <StudentsTab students={students} />;
    case 'classes':
      return <ClassesTab classes={classes} />;
    case 'teachers':
      return <TeachersTab teachers={teachers} />;
    case 'discipline':
      return <DevelopmentNotice subject="disciplinaires" />;
    case 'financial':
      return <DevelopmentNotice subject="financiers" />;
    case 'anomalies':
      return <AnomaliesTab alerts={alerts} />;
  }
}

/** Decision indicators on built-in demonstration figures; nothing is fetched or stored. */
export function AnalyticsV2() {
  const [tab, setTab] = useState<AnalyticsTabId>('overview');
  const unread = countUnread(alerts);
  const badges: Partial<Record<AnalyticsTabId, number>> = {
    students: countCritical(students),
    anomalies: unread,
  };

  return (
    <MainLayout>
      <div className="space-y-6">
        <header className="flex flex-wrap items-center justify-between gap-4">
          <div className="flex items-center gap-4">
            <div className="flex h-12 w-12 items-center justify-center rounded-xl bg-gradient-to-br from-indigo-500 to-purple-600 text-white shadow-lg">
              <Brain className="h-7 w-7" aria-hidden="true" />
            </div>
            <div>
              <h1 className="text-2xl font-bold text-gray-900 dark:text-white">Analytics &amp; IA</h1>
              <p className="text-sm text-gray-500 dark:text-gray-400">
                Intelligence décisionnelle pour votre école
              </p>
            </div>
          </div>
          <div className="flex items-center gap-2">
            <button
              type="button"
              aria-label="Alertes"
              title="Alertes"
              className="relative rounded-lg border border-gray-200 bg-white p-2 text-gray-600 hover:bg-gray-50 dark:border-gray-700 dark:bg-gray-900 dark:text-gray-300 dark:hover:bg-gray-800"
            >
              <Bell className="h-5 w-5" aria-hidden="true" />
              {unread > 0 && (
                <span
                  data-testid="bell-badge"
                  className="absolute -top-1.5 -right-1.5 flex h-5 min-w-5 items-center justify-center rounded-full bg-red-500 px-1 text-xs font-semibold text-white"
                >
                  {unread}
                </span>
              )}
            </button>
            <button
              type="button"
              className="inline-flex items-center gap-2 rounded-lg border border-gray-200 bg-white px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 dark:border-gray-700 dark:bg-gray-900 dark:text-gray-300 dark:hover:bg-gray-800"
            >
              <RefreshCw className="h-4 w-4" aria-hidden="true" />
              Actualiser
            </button>
            <button
              type="button"
              className="inline-flex items-center gap-2 rounded-lg bg-indigo-600 px-4 py-2 text-sm font-medium text-white hover:bg-indigo-700"
            >
              <Download className="h-4 w-4" aria-hidden="true" />
              Exporter
            </button>
          </div>
        </header>

        <DemoDataNotice />

        <div
          role="tablist"
          onKeyDown={moveAmongTabs}
          aria-label="Indicateurs"
          className="flex gap-1 overflow-x-auto rounded-xl border border-gray-200 bg-white p-1.5 dark:border-gray-800 dark:bg-gray-900"
        >
          {ANALYTICS_TABS.map(({ id, label, badgeColor }) => {
            const badge = badges[id] ?? 0;
            const active = tab === id;
            return (
              <button
                key={id}
                type="button"
                role="tab"
                aria-selected={active}
                onClick={() => setTab(id)}
                className={`inline-flex items-center gap-2 rounded-lg px-4 py-2 text-sm font-medium whitespace-nowrap transition-colors ${
                  active
                    ? 'bg-indigo-600 text-white shadow-sm'
                    : 'text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800'
                }`}
              >
                {label}
                {badgeColor && badge > 0 && (
                  <span
                    data-testid={`tab-badge-${id}`}
                    className={`rounded-full px-2 py-0.5 text-xs font-semibold text-white ${BADGE_COLORS[badgeColor]}`}
                  >
                    {badge}
                  </span>
                )}
              </button>
            );
          })}
        </div>

        {/* The old tab fades out completely before the new one fades in. */}
        <AnimatePresence mode="wait">
          <motion.div
            key={tab}
            role="tabpanel"
            initial={{ opacity: 0 }}
            animate={{ opacity: 1 }}
            exit={{ opacity: 0 }}
            transition={{ duration: 0.2 }}
          >
            <TabContent tab={tab} />
          </motion.div>
        </AnimatePresence>
      </div>
    </MainLayout>
  );
}

export default AnalyticsV2;
