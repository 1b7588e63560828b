import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useNotification } from '../../app/notifications/useNotification';
import {
  createBatch,
  createOneClass,
  createSeveralDivisions,
  deleteOneClass,
  saveEditedClass,
} from '../classes/classFlows';
import { toExistingClasses } from '../classes/classRecords';
import { classPassesFilters, filtersNarrowLoadedClasses, useClassStore } from '../stores/useClassStore';
import type {
  BatchCreationRequest,
  ClassFormData,
  ExistingClass,
  MultiDivisionRequest,
  SchoolClass,
  SchoolTreeNode,
} from '../types/classes';
import { useReadingAhead } from './pagedList';
import type { useClassesData } from './useClassesData';

type ClassesData = ReturnType<typeof useClassesData>;

/** A callback whose identity never changes but which always runs the latest code. */
function useStableCallback<A extends unknown[]>(fn: (...args: A) => void): (...args: A) => void {
  const ref = useRef(fn);
  useEffect(() => {
    ref.current = fn;
  });
  return useCallback((...args: A) => ref.current(...args), []);
}

/**
 * The classes page's state over its data: which dialog is open over which class, the flows the
 * dialogs start, the classes shown, and the reading of the remaining pages.
 */
export function useClassesPage(data: ClassesData) {
  const { addNotification } = useNotification();
  const classes = useClassStore((s) => s.classes);
  const classFilters = useClassStore((s) => s.classFilters);
  const viewMode = useClassStore((s) => s.viewMode);
  const setCurrentClass = useClassStore((s) => s.setCurrentClass);

  const [createOpen, setCreateOpen] = useState(false);
  const [editOpen, setEditOpen] = useState(false);
  const [detailsOpen, setDetailsOpen] = useState(false);
  const [deleteOpen, setDeleteOpen] = useState(false);
  const [batchOpen, setBatchOpen] = useState(false);
  const [selected, setSelected] = useState<SchoolClass | null>(null);
  const [detailsFailure, setDetailsFailure] = useState<string | null>(null);
  const [refreshing, setRefreshing] = useState(false);
  const [allExisting, setAllExisting] = useState<ExistingClass[]>([]);

  const shown = useMemo(
    () => classes.filter((c) => classPassesFilters(c, classFilters)),
    [classes, classFilters],
  );
  const loadedExisting = useMemo(() => toExistingClasses(classes), [classes]);
  const existingClasses = useMemo(() => {
    const ids = new Set(allExisting.map((c) => c.id));
    return [...allExisting, ...loadedExisting.filter((c) => !ids.has(c.id))];
  }, [allExisting, loadedExisting]);

  // The creation dialogs mark existing divisions among all the school's classes, not only the loaded pages.
  const activeClasses = data.activeClasses;
  useEffect(() => {
    if (!createOpen && !batchOpen) return;
    let live = true;
    activeClasses().then((all) => live && setAllExisting(all));
    return () => {
      live = false;
    };
  }, [createOpen, batchOpen, activeClasses]);

  const loadFullClass = data.loadFullClass;
  const openDetails = useStableCallback(async (c: SchoolClass) => {
    setCurrentClass(c.id);
    const full = await loadFullClass(c, true);
    setSelected(full.record);
    setDetailsFailure(full.failure);
    setDetailsOpen(true);
  });
  // The edit form opens over the stored class only: until it is read, a loading state; a failed
  // read shows why, with "Réessayer", and the form is never offered over the list's partial row.
  const readStoredClass = data.readStoredClass;
  const [editLoad, setEditLoad] = useState<{ known: SchoolClass; reason: string | null } | null>(null);
  const loadForEdit = useStableCallback(async (c: SchoolClass) => {
    setEditLoad({ known: c, reason: null });
    const answer = await readStoredClass(c);
    if ('record' in answer) {
      setEditLoad(null);
      setSelected(answer.record);
      setEditOpen(true);
    } else setEditLoad({ known: c, reason: answer.reason });
  });
  const openEdit = useStableCallback((c: SchoolClass) => {
    setSelected(null);
    void loadForEdit(c);
  });
  const openDelete = useStableCallback((c: SchoolClass) => {
    setSelected(c);
    setDeleteOpen(true);
  });
  const openFromTree = useStableCallback((node: SchoolTreeNode) => {
    // The loaded record when there is one: the class query does not say whether the class is active.
    const known = useClassStore.getState().getClassById(node.id);
    void openDetails(known ?? ({ id: node.id, name: node.name } as SchoolClass));
  });

  const loadMore = data.loadMore;
  const onNearEnd = useStableCallback(() => void loadMore());

  // The tree covers the whole school, and what a filter the service does not apply finds (or
  // "nothing matches") is said only once every page is read: those read the remaining pages.
  // A failed page stops that until the filters or the view change.
  const autoLoadFailed = useReadingAhead({
    needed:
      !data.searchPending &&
      (viewMode === 'tree' ||
        (classes.length > 0 && (shown.length === 0 || filtersNarrowLoadedClasses(classFilters)))),
    hasMore: data.pagination.hasMore,
    loadingMore: data.pagination.loadingMore,
    loadMore,
    resetKey: `${JSON.stringify(classFilters)}|${viewMode}`,
    rowCount: classes.length,
  });

  const refresh = async () => {
    setRefreshing(true);
    const failure = await data.refresh();
    setRefreshing(false);
    if (failure === null) addNotification({ type: 'success', message: 'Données actualisées' });
    else addNotification({ type: 'error', message: `Erreur lors de l'actualisation : ${failure}` });
  };

  const deps = data.deps;
  const closeEdit = () => {
    setEditOpen(false);
    setSelected(null);
  };
  const closeDelete = () => {
    setDeleteOpen(false);
    setSelected(null);
  };

  return {
    shown,
    existingClasses,
    autoLoadFailed,
    onNearEnd,
    refreshing,
    refresh,
    view: { openDetails, openEdit, openDelete, openFromTree },
    create: {
      open: createOpen,
      show: () => setCreateOpen(true),
      close: () => setCreateOpen(false),
      submit: async (d: ClassFormData) => {
        if ((await createOneClass(deps, d)) === 'close') setCreateOpen(false);
      },
      submitMultiple: async (m: MultiDivisionRequest) => {
        if ((await createSeveralDivisions(deps, m)) === 'close') setCreateOpen(false);
      },
    },
    batch: {
      open: batchOpen,
      show: () => setBatchOpen(true),
      close: () => setBatchOpen(false),
      submit: async (b: BatchCreationRequest) => {
        if ((await createBatch(deps, b)) === 'close') setBatchOpen(false);
      },
    },
    edit: {
      load: editLoad,
      cancelLoad: () => setEditLoad(null),
      retryLoad: () => editLoad && void loadForEdit(editLoad.known),
      record: editOpen ? selected : null,
      close: closeEdit,
      submit: async (d: ClassFormData) => {
        if (!selected) return;
        if ((await saveEditedClass(deps, selected, d)) === 'close') closeEdit();
      },
    },
    details: {
      record: detailsOpen ? selected : null,
      /** Why the class's pupils, subjects and teachers could not be read, or null. */
      failure: detailsFailure,
      retry: () => selected && void openDetails(selected),
      close: () => {
        setDetailsOpen(false);
        setSelected(null);
        setCurrentClass(null);
      },
      toEdit: (c: SchoolClass) => {
        setDetailsOpen(false);
        openEdit(c);
      },
      toDelete: (c: SchoolClass) => {
        setDetailsOpen(false);
        openDelete(c);
      },
    },
    deletion: {
      record: deleteOpen ? selected : null,
      close: closeDelete,
      confirm: async () => {
        if (!selected) return;
        if ((await deleteOneClass(deps, selected.id)) === 'close') closeDelete();
      },
    },
  };
}

export type ClassesPage = ReturnType<typeof useClassesPage>;
