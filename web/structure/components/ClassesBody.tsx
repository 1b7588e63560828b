import { FolderTree, GraduationCap, LoaderCircle, Maximize2, Minimize2, Pencil, Plus } from 'lucide-react';
import { useMemo } from 'react';
import { ErrorBoundary } from '../../app/components/ErrorBoundary';
import { CYCLE_LABELS } from '../../app/domain/formatClassDisplay';
import { LoadMoreSentinel } from '../../app/components/LoadMoreSentinel';
import type { ClassesPage } from '../hooks/useClassesPage';
import { buildSchoolTree, studentCount, useClassStore } from '../stores/useClassStore';
import type { SchoolClass } from '../types/classes';
import { ClassCard, type SectionLookup } from './ClassCard';
import { SchoolTreeView } from './SchoolTreeView';
import { VirtualizedClassGrid, VirtualizedClassList } from './VirtualizedClassViews';
import { PlainGridPlace } from '../../app/components/PlainGridPlace';

/** Above this many shown classes the grid and the list render only what is visible. */
const VIRTUALIZE_ABOVE = 50;

function ViewsFallback() {
  return (
    <div
      role="alert"
      className="rounded-xl border border-red-200 bg-red-50 p-8 text-center dark:border-red-800 dark:bg-red-900/20"
    >
      <h3 className="mb-2 text-lg font-semibold text-red-800 dark:text-red-300">Erreur d'affichage</h3>
      <p className="mb-4 text-red-700 dark:text-red-400">
        Une erreur s'est produite lors de l'affichage des classes.
      </p>
      <button
        type="button"
        onClick={() => window.location.reload()}
        className="rounded-lg bg-red-600 px-4 py-2 text-white hover:bg-red-700"
      >
        Recharger la page
      </button>
    </div>
  );
}

/** The classes shown in the chosen view (grid, list or the school's tree), or why none is. */
export function ClassesBody({
  page,
  shown,
  sections,
  pagination,
  onCreate,
}: {
  page: Pick<ClassesPage, 'view' | 'onNearEnd' | 'autoLoadFailed'>;
  shown: SchoolClass[];
  sections: SectionLookup;
  pagination: { total: number; hasMore: boolean; loadingMore: boolean };
  onCreate: () => void;
}) {
  const classes = useClassStore((s) => s.classes);
  const viewMode = useClassStore((s) => s.viewMode);
  const expandedTreeNodes = useClassStore((s) => s.expandedTreeNodes);
  const toggleTreeNode = useClassStore((s) => s.toggleTreeNode);
  const expandAllTreeNodes = useClassStore((s) => s.expandAllTreeNodes);
  const collapseAllTreeNodes = useClassStore((s) => s.collapseAllTreeNodes);
  const currentClassId = useClassStore((s) => s.currentClassId);
  const tree = useMemo(() => buildSchoolTree(classes), [classes]);

  const { openDetails, openEdit, openDelete, openFromTree } = page.view;
  const { onNearEnd, autoLoadFailed } = page;
  const { total, hasMore, loadingMore } = pagination;
  const n = classes.length;
  const k = shown.length;
  const virtual = k > VIRTUALIZE_ABOVE;

  const virtualProps = {
    classes: shown,
    sections,
    onView: openDetails,
    onEdit: openEdit,
    onDelete: openDelete,
    onNearEnd,
  };

  const renderViews = (startAt: () => number) => {
    if (viewMode === 'tree') {
      return (
        <div className="rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-900">
          <div className="mb-4 flex items-center justify-between">
            <h2 className="flex items-center gap-2 font-semibold text-gray-900 dark:text-white">
              <FolderTree className="h-5 w-5" aria-hidden="true" />
              Structure de l'école
            </h2>
            <div className="flex gap-2">
              <button
                type="button"
                onClick={expandAllTreeNodes}
                className="inline-flex items-center gap-1 rounded-lg px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-800"
              >
                <Maximize2 className="h-4 w-4" aria-hidden="true" />
                Tout déplier
              </button>
              <button
                type="button"
                onClick={collapseAllTreeNodes}
                className="inline-flex items-center gap-1 rounded-lg px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-800"
              >
                <Minimize2 className="h-4 w-4" aria-hidden="true" />
                Tout replier
              </button>
            </div>
          </div>
          <SchoolTreeView
            nodes={tree}
            expanded={expandedTreeNodes}
            currentClassId={currentClassId}
            onToggle={toggleTreeNode}
            onOpenClass={openFromTree}
          />
        </div>
      );
    }
    if (viewMode === 'list') {
      if (virtual) return <VirtualizedClassList {...virtualProps} startAt={startAt} />;
      return (
        <div className="divide-y divide-gray-100 overflow-hidden rounded-xl border border-gray-200 bg-white dark:divide-gray-700 dark:border-gray-700 dark:bg-gray-900">
          {shown.map((c) => (
            <div
              key={c.id}
              data-testid="class-row"
              onClick={() => void openDetails(c)}
              className="flex cursor-pointer items-center justify-between px-4 py-3 hover:bg-gray-50 dark:hover:bg-gray-800"
            >
              <div>
                <div className="font-medium text-gray-900 dark:text-white">{c.name}</div>
                <div className="text-sm text-gray-500">
                  {CYCLE_LABELS[c.cycle] ?? c.cycle} • {studentCount(c)} élèves
                </div>
              </div>
              <button
                type="button"
                aria-label="Modifier"
                onClick={(event) => {
                  event.stopPropagation();
                  void openEdit(c);
                }}
                className="rounded-lg p-2 text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-700"
              >
                <Pencil className="h-4 w-4" aria-hidden="true" />
              </button>
            </div>
          ))}
        </div>
      );
    }
    if (virtual) return <VirtualizedClassGrid {...virtualProps} startAt={startAt} />;
    return (
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 2xl:grid-cols-4">
        {shown.map((c, index) => (
          <ClassCard
            key={c.id}
            classData={c}
            index={index}
            sections={sections}
            onView={openDetails}
            onEdit={openEdit}
            onDelete={openDelete}
          />
        ))}
      </div>
    );
  };

  const renderBody = () => {
    if (k === 0 && n > 0 && (loadingMore || (hasMore && !autoLoadFailed))) {
      // Nothing of the loaded pages matches: the rest of the school is read before saying so.
      return (
        <div className="flex items-center justify-center gap-2 py-16 text-gray-500">
          <LoaderCircle className="h-5 w-5 animate-spin" aria-hidden="true" />
          Chargement...
        </div>
      );
    }
    if (k === 0) {
      return (
        <div className="rounded-xl border border-dashed border-gray-300 bg-white py-16 text-center dark:border-gray-700 dark:bg-gray-900">
          <GraduationCap className="mx-auto mb-4 h-12 w-12 text-gray-400" aria-hidden="true" />
          <h3 className="mb-1 text-lg font-semibold text-gray-900 dark:text-white">Aucune classe trouvée</h3>
          {n > 0 ? (
            <>
              <p className="text-gray-500">Aucune classe ne correspond à vos critères de recherche</p>
              {hasMore && <LoadMoreSentinel key={n} onVisible={onNearEnd} testId="load-more-sentinel" />}
            </>
          ) : (
            <>
              <p className="mb-4 text-gray-500">Commencez par créer vos premières classes</p>
              <button
                type="button"
                onClick={onCreate}
                className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-white hover:bg-blue-700"
              >
                <Plus className="h-4 w-4" aria-hidden="true" />
                Créer une classe
              </button>
            </>
          )}
        </div>
      );
    }
    return (
      <>
        <PlainGridPlace virtualised={virtual} cards="[data-testid=class-card], [data-testid=class-row]">
          {renderViews}
        </PlainGridPlace>
        {viewMode !== 'tree' && !virtual && hasMore && (
          <LoadMoreSentinel key={n} onVisible={onNearEnd} testId="load-more-sentinel" />
        )}
        {viewMode !== 'tree' && virtual && hasMore && !loadingMore && (
          <div className="mt-4 text-center">
            <button
              type="button"
              onClick={onNearEnd}
              className="rounded-lg border border-gray-300 bg-white px-4 py-2 text-sm text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:bg-gray-800 dark:text-gray-200"
            >
              Charger plus ({k} / {total})
            </button>
          </div>
        )}
        {loadingMore && (
          <div className="mt-4 flex items-center justify-center gap-2 text-gray-500">
            <LoaderCircle className="h-5 w-5 animate-spin" aria-hidden="true" />
            Chargement...
          </div>
        )}
      </>
    );
  };

  return <ErrorBoundary fallback={<ViewsFallback />}>{renderBody()}</ErrorBoundary>;
}
