import { motion } from 'framer-motion';
import { ArrowLeft, ChevronLeft, ChevronRight, FileText } from 'lucide-react';
import { REPORTS_TABS, type ReportsTabId } from '../lib/documentKinds';

interface ReportsSidePanelProps {
  activeTab: ReportsTabId;
  onTabChange: (tab: ReportsTabId) => void;
  collapsed: boolean;
  onToggleCollapsed: () => void;
  onBack: () => void;
}

export function ReportsSidePanel({
  activeTab,
  onTabChange,
  collapsed,
  onToggleCollapsed,
  onBack,
}: ReportsSidePanelProps) {
  return (
    <motion.aside
      data-testid="reports-side-panel"
      initial={false}
      animate={{ width: collapsed ? 64 : 220 }}
      transition={{ duration: 0.2, ease: 'easeInOut' }}
      style={{ width: collapsed ? 64 : 220 }}
      className="flex h-screen shrink-0 flex-col overflow-hidden border-r border-gray-200 bg-white dark:border-gray-800 dark:bg-gray-900"
    >
      <div className="flex flex-col gap-3 px-3 pt-4 pb-3">
        <button
          type="button"
          onClick={onBack}
          title="Retour au tableau de bord"
          aria-label="Retour au tableau de bord"
          className="flex h-9 w-9 items-center justify-center rounded-lg text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800"
        >
          <ArrowLeft className="h-5 w-5" aria-hidden="true" />
        </button>
        <div className="flex items-center gap-2.5">
          <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-gradient-to-br from-indigo-500 to-purple-600 text-white shadow">
            <FileText className="h-5 w-5" aria-hidden="true" />
          </span>
          {!collapsed && (
            <div className="min-w-0">
              <h1 className="truncate text-base font-bold text-gray-900 dark:text-white">Bulletins</h1>
              <p className="truncate text-xs text-gray-500 dark:text-gray-400">Documents scolaires</p>
            </div>
          )}
        </div>
      </div>

      <nav aria-label="Onglets des bulletins" className="flex flex-1 flex-col gap-1 px-3 py-2">
        {REPORTS_TABS.map((tab) => {
          const Icon = tab.icon;
          const active = tab.id === activeTab;
          return (
            <button
              key={tab.id}
              type="button"
              onClick={() => onTabChange(tab.id)}
              aria-current={active ? 'page' : undefined}
              aria-label={collapsed ? tab.label : undefined}
              title={collapsed ? tab.label : undefined}
              className={`flex items-center gap-3 rounded-lg px-2.5 py-2 text-sm font-medium transition-colors ${
                active
                  ? 'bg-indigo-50 text-indigo-700 dark:bg-indigo-950/50 dark:text-indigo-300'
                  : 'text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800'
              }`}
            >
              <Icon className="h-5 w-5 shrink-0" aria-hidden="true" />
              {!collapsed && <span className="truncate">{tab.label}</span>}
            </button>
          );
        })}
      </nav>

      <div className="border-t border-gray-200 p-3 dark:border-gray-800">
        <button
          type="button"
          onClick={onToggleCollapsed}
          aria-label={collapsed ? 'Déplier le panneau' : undefined}
          className="flex w-full items-center gap-2 rounded-lg px-2.5 py-2 text-sm text-gray-500 hover:bg-gray-100 dark:text-gray-400 dark:hover:bg-gray-800"
        >
          {collapsed ? (
            <ChevronRight className="h-5 w-5" aria-hidden="true" />
          ) : (
            <>
              <ChevronLeft className="h-5 w-5" aria-hidden="true" />
              Réduire
            </>
          )}
        </button>
      </div>
    </motion.aside>
  );
}
