import { useMemo } from 'react';
import { useSchoolSections } from '../../app/hooks/useSchoolSections';
import { MainLayout } from '../../app/layout/MainLayout';
import { LoadFailure } from '../../app/requests/LoadFailure';
import { failureWithoutAnswer } from '../../app/requests/outcome';
import { LoaderCircle } from 'lucide-react';
import type { SectionLookup } from '../components/ClassCard';
import { ClassesBody } from '../components/ClassesBody';
import { ClassesDialogs } from '../components/ClassesDialogs';
import { ClassesHeader } from '../components/ClassesHeader';
import { ClassFilterBar, isFilterActive } from '../components/ClassFilterBar';
import { useClassesData } from '../hooks/useClassesData';
import { useClassesPage } from '../hooks/useClassesPage';
import { classCountFigures, computeClassStats, useClassStore } from '../stores/useClassStore';
import { plural } from '../../app/lib/text';

export function ClassesV2() {
  const data = useClassesData();
  const page = useClassesPage(data);
  const { getSectionCode, getSectionLabel, sectionsMap } = useSchoolSections();

  const classes = useClassStore((s) => s.classes);
  const classFilters = useClassStore((s) => s.classFilters);
  const setClassFilters = useClassStore((s) => s.setClassFilters);
  const resetClassFilters = useClassStore((s) => s.resetClassFilters);
  const viewMode = useClassStore((s) => s.viewMode);
  const setViewMode = useClassStore((s) => s.setViewMode);

  const localStats = useMemo(() => computeClassStats(classes), [classes]);
  const sections = useMemo<SectionLookup>(
    () => ({
      shortCode: (id) => getSectionCode(id) ?? sectionsMap[id]?.shortName ?? id.slice(0, 3),
      label: getSectionLabel,
    }),
    [getSectionCode, getSectionLabel, sectionsMap],
  );

  const { total, hasMore } = data.pagination;
  const { k, n } = classCountFigures(page.shown.length, classes.length, total, hasMore);
  // A refused list with nothing to stand in for it: its reason, not an empty school.
  const listFailure = failureWithoutAnswer(data.list);
  // Nothing read yet: figures counted from the empty list would read as a school without classes.
  const listUnread = listFailure !== null || (data.list.loading && n === 0);

  return (
    <MainLayout>
      <div className="page-container">
        <ClassesHeader
          stats={listFailure ? null : (data.serviceStats ?? (listUnread ? null : localStats))}
          offline={data.list.isOffline}
          refreshing={page.refreshing}
          onRefresh={() => void page.refresh()}
          onBatch={page.batch.show}
          onCreate={page.create.show}
        />

        <div className="page-content space-y-4">
          <ClassFilterBar
            filters={classFilters}
            onChange={setClassFilters}
            onReset={resetClassFilters}
            viewMode={viewMode}
            onViewMode={setViewMode}
          />
          {listFailure ? (
            <LoadFailure
              title="Erreur de chargement"
              reason={listFailure}
              onRetry={() => void data.list.refetch()}
            />
          ) : null}
          <div
            hidden={listUnread}
            className="text-sm text-gray-600 dark:text-gray-400"
            data-testid="class-count"
          >
            {k !== n ? (
              <>
                <strong>{k}</strong> sur {n} {plural(n, 'classe')}
              </>
            ) : (
              <>
                {n} {plural(n, 'classe')}
              </>
            )}
            {isFilterActive(classFilters) && (
              <span className="ml-2 text-blue-600 dark:text-blue-400">Filtres actifs</span>
            )}
          </div>

          {listFailure ? null : data.list.loading && n === 0 ? (
            <div className="flex flex-col items-center justify-center gap-3 py-24 text-gray-500">
              <LoaderCircle className="h-8 w-8 animate-spin" aria-hidden="true" />
              Chargement des classes...
            </div>
          ) : (
            <ClassesBody
              page={page}
              shown={page.shown}
              sections={sections}
              pagination={data.pagination}
              onCreate={page.create.show}
            />
          )}
        </div>
      </div>

      <ClassesDialogs page={page} data={data} />
    </MainLayout>
  );
}
