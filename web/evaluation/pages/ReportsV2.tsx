import { useQuery } from '@apollo/client';
import { useCallback, useState } from 'react';
import { useNavigate } from 'react-router';
import { failureWithoutAnswer } from '../../app/requests/outcome';
import { GET_CLASSES, type GetClassesData } from '../../app/graphql/operations/classes';
import { GET_TERMS, type GeneratedDocument, type GetTermsData } from '../reports/api/reportOperations';
import {
  GET_DEFAULT_EDUCATION_SYSTEM,
  GET_REPORT_CARD_TEMPLATES,
  GET_SCHOOL_FOR_TEMPLATE,
  type GetReportCardTemplatesData,
} from '../reports/api/templateOperations';
import { CertificatesTab } from '../reports/components/CertificatesTab';
import { DocumentDetailsDialog } from '../reports/components/DocumentDetailsDialog';
import { DocumentLibrary } from '../reports/components/DocumentLibrary';
import { DocumentStatisticsTab } from '../reports/components/DocumentStatisticsTab';
import { GenerateReportCardsDialog } from '../reports/components/GenerateReportCardsDialog';
import { ReportsSidePanel } from '../reports/components/ReportsSidePanel';
import { ReportCardTemplatesTab } from '../reports/designer/ReportCardTemplatesTab';
import { usePreviewPageState } from '../reports/designer/usePreviewFrames';
import { useDocumentLibrary } from '../reports/hooks/useDocumentLibrary';
import { useDocumentStats } from '../reports/hooks/useDocumentStats';
import { useFreshRead } from '../reports/hooks/useFreshRead';
import { useReportCardGeneration } from '../reports/hooks/useReportCardGeneration';
import type { ReportsTabId } from '../reports/lib/documentKinds';

/** Report cards and school documents, drawn over the whole window. */
export function ReportsV2() {
  const navigate = useNavigate();
  const [activeTab, setActiveTab] = useState<ReportsTabId>('library');
  const [collapsed, setCollapsed] = useState(false);
  // The designer's last page per template lasts as long as the page, across tab changes.
  const previewPage = usePreviewPageState();
  const [details, setDetails] = useState<GeneratedDocument | null>(null);

  // Every tab's queries start when the page opens, whatever the tab.
  const library = useDocumentLibrary();
  const stats = useDocumentStats();
  const classesQuery = useQuery<GetClassesData>(GET_CLASSES, { fetchPolicy: 'cache-first' });
  const termsQuery = useQuery<GetTermsData>(GET_TERMS, { fetchPolicy: 'cache-first' });
  const templatesQuery = useQuery<GetReportCardTemplatesData>(GET_REPORT_CARD_TEMPLATES, {
    fetchPolicy: 'cache-first',
  });
  useQuery(GET_SCHOOL_FOR_TEMPLATE, { fetchPolicy: 'cache-first' });
  useQuery(GET_DEFAULT_EDUCATION_SYSTEM, { fetchPolicy: 'cache-first' });

  // Refused, the dialog would offer no class or period, or only the default template, as if so.
  const choiceReads = [classesQuery, termsQuery, templatesQuery];
  const choicesFailure = choiceReads.map((read) => failureWithoutAnswer(read)).find(Boolean) ?? null;

  const { reload: reloadDocuments } = library;
  const { reload: reloadStats } = stats;
  const generation = useReportCardGeneration({
    onGenerated: useCallback(() => {
      reloadDocuments();
      reloadStats();
    }, [reloadDocuments, reloadStats]),
  });
  // The dialog chooses from answers asked again at each opening; the page itself stays cache-first.
  const rosters = useFreshRead(classesQuery.refetch);
  const freshTerms = useFreshRead(termsQuery.refetch);
  const { open: openGenerationDialog } = generation;
  const { refresh: refreshRosters } = rosters;
  const { refresh: refreshTerms } = freshTerms;
  const openGeneration = useCallback(() => {
    openGenerationDialog();
    refreshRosters();
    refreshTerms();
  }, [openGenerationDialog, refreshRosters, refreshTerms]);
  const retryChoices = () => {
    if (failureWithoutAnswer(templatesQuery)) void templatesQuery.refetch().catch(() => undefined);
    refreshRosters();
    refreshTerms();
  };

  return (
    <div className="flex h-screen overflow-hidden bg-gray-50 dark:bg-gray-950">
      <ReportsSidePanel
        activeTab={activeTab}
        onTabChange={setActiveTab}
        collapsed={collapsed}
        onToggleCollapsed={() => setCollapsed((c) => !c)}
        onBack={() => navigate('/dashboard')}
      />
      <main id="main-content" className="min-w-0 flex-1 overflow-y-auto p-6 lg:p-8">
        {activeTab === 'library' && (
          <DocumentLibrary
            library={library}
            onOpenDocument={setDetails}
            onGenerate={openGeneration}
            generating={generation.generating}
          />
        )}
        {activeTab === 'templates' && <ReportCardTemplatesTab previewPage={previewPage} />}
        {activeTab === 'certificates' && <CertificatesTab />}
        {activeTab === 'stats' && (
          <DocumentStatisticsTab
            stats={stats.stats}
            failure={stats.failure}
            loading={stats.loading}
            refreshing={stats.refreshing}
            onRefresh={() => void stats.refresh()}
          />
        )}
      </main>

      {details && <DocumentDetailsDialog document={details} onClose={() => setDetails(null)} />}
      {generation.isOpen && (
        <GenerateReportCardsDialog
          generation={generation}
          classes={classesQuery.data?.classes ?? []}
          terms={termsQuery.data?.terms ?? []}
          templates={templatesQuery.data?.reportCardTemplates?.templates ?? []}
          choicesFailure={choicesFailure ?? rosters.failure ?? freshTerms.failure}
          onRetryChoices={retryChoices}
          rostersPending={rosters.pending}
        />
      )}
    </div>
  );
}
