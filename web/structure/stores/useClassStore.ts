import { create } from 'zustand';
import { immer } from 'zustand/middleware/immer';
import { registerSessionEndCleanup } from '../../app/session/sessionEnd';
import { CYCLE_LABELS, LEVEL_LABELS } from '../../app/domain/formatClassDisplay';
import {
  STAT_CYCLES,
  type ClassFilters,
  type ClassStats,
  type ClassViewMode,
  type Salle,
  type SchoolClass,
  type SchoolTreeNode,
  type Subject,
  type SubjectFilters,
  type SubjectStats,
  type SubjectType,
  type TeachingAssignment,
} from '../types/classes';

export const DEFAULT_CLASS_FILTERS: ClassFilters = { search: '', isActive: true };
export const DEFAULT_SUBJECT_FILTERS: SubjectFilters = { search: '', isActive: true };

const SUBJECT_TYPES: SubjectType[] = ['OBLIGATOIRE', 'FACULTATIVE', 'OPTIONNELLE'];

interface ClassStoreState {
  classes: SchoolClass[];
  selectedClassIds: string[];
  classFilters: ClassFilters;
  classLoading: boolean;
  classError: string | null;
  subjects: Subject[];
  selectedSubjectIds: string[];
  subjectFilters: SubjectFilters;
  subjectLoading: boolean;
  subjectError: string | null;
  assignments: TeachingAssignment[];
  assignmentLoading: boolean;
  salles: Salle[];
  salleLoading: boolean;
  viewMode: ClassViewMode;
  expandedTreeNodes: string[];
  currentClassId: string | null;
  currentSubjectId: string | null;
}

interface ClassStoreActions {
  setClasses: (classes: SchoolClass[]) => void;
  addClass: (record: SchoolClass) => void;
  updateClass: (id: string, changes: Partial<SchoolClass>) => void;
  deleteClass: (id: string) => void;
  setClassFilters: (filters: Partial<ClassFilters>) => void;
  resetClassFilters: () => void;
  selectClass: (id: string) => void;
  deselectClass: (id: string) => void;
  toggleClassSelection: (id: string) => void;
  selectAllClasses: () => void;
  deselectAllClasses: () => void;
  setCurrentClass: (id: string | null) => void;
  setClassLoading: (loading: boolean) => void;
  setClassError: (error: string | null) => void;

  setSubjects: (subjects: Subject[]) => void;
  addSubject: (record: Subject) => void;
  updateSubject: (id: string, changes: Partial<Subject>) => void;
  deleteSubject: (id: string) => void;
  setSubjectFilters: (filters: Partial<SubjectFilters>) => void;
  resetSubjectFilters: () => void;
  selectSubject: (id: string) => void;
  deselectSubject: (id: string) => void;
  setCurrentSubject: (id: string | null) => void;
  setSubjectLoading: (loading: boolean) => void;
  setSubjectError: (error: string | null) => void;

  setAssignments: (assignments: TeachingAssignment[]) => void;
  addAssignment: (record: TeachingAssignment) => void;
  updateAssignment: (id: string, changes: Partial<TeachingAssignment>) => void;
  removeAssignment: (id: string) => void;
  setAssignmentLoading: (loading: boolean) => void;

  setSalles: (salles: Salle[]) => void;
  addSalle: (record: Salle) => void;
  updateSalle: (id: string, changes: Partial<Salle>) => void;
  deleteSalle: (id: string) => void;
  setSalleLoading: (loading: boolean) => void;

  setViewMode: (mode: ClassViewMode) => void;
  toggleTreeNode: (nodeId: string) => void;
  expandAllTreeNodes: () => void;
  collapseAllTreeNodes: () => void;

  getFilteredClasses: () => SchoolClass[];
  getFilteredSubjects: () => Subject[];
  getClassById: (id: string) => SchoolClass | undefined;
  getSubjectById: (id: string) => Subject | undefined;
  getClassesByCycle: (cycle: string) => SchoolClass[];
  getClassesByNiveau: (niveau: string) => SchoolClass[];
  getSubjectsByClass: (classId: string) => Subject[];
  getAssignmentsByClass: (classId: string) => TeachingAssignment[];
  getAssignmentsByTeacher: (teacherId: string) => TeachingAssignment[];
  getSelectedClasses: () => SchoolClass[];
  getSelectedSubjects: () => Subject[];
  getClassStats: () => ClassStats;
  getSubjectStats: () => SubjectStats;
  getSchoolTree: () => SchoolTreeNode[];

  resetStore: () => void;
}

export type ClassStore = ClassStoreState & ClassStoreActions;

function initialState(): ClassStoreState {
  return {
    classes: [],
    selectedClassIds: [],
    classFilters: { ...DEFAULT_CLASS_FILTERS },
    classLoading: false,
    classError: null,
    subjects: [],
    selectedSubjectIds: [],
    subjectFilters: { ...DEFAULT_SUBJECT_FILTERS },
    subjectLoading: false,
    subjectError: null,
    assignments: [],
    assignmentLoading: false,
    salles: [],
    salleLoading: false,
    viewMode: 'grid',
    expandedTreeNodes: [],
    currentClassId: null,
    currentSubjectId: null,
  };
}

// ---- Pure rules, shared by the getters and the page ----

/** `effectifActuel`, or the service's count when that is 0 or absent. */
export function studentCount(c: Pick<SchoolClass, 'effectifActuel' | '_count'>): number {
  return c.effectifActuel || c._count?.students || 0;
}

export function hasStudents(c: Pick<SchoolClass, 'effectifActuel' | '_count'>): boolean {
  return (c.effectifActuel ?? 0) > 0 || (c._count?.students ?? 0) > 0;
}

export function classPassesFilters(c: SchoolClass, f: ClassFilters): boolean {
  if (f.search) {
    const needle = f.search.toLowerCase();
    const hit =
      c.name.toLowerCase().includes(needle) ||
      c.code.toLowerCase().includes(needle) ||
      (!!c.section && c.section.toLowerCase().includes(needle));
    if (!hit) return false;
  }
  const exact = ['cycle', 'niveau', 'filiere', 'option', 'titulaireId', 'salleId'] as const;
  for (const key of exact) {
    const wanted = f[key];
    if (wanted !== undefined && wanted !== null && wanted !== '' && c[key] !== wanted) return false;
  }
  if (f.isActive !== undefined && f.isActive !== null && c.isActive !== f.isActive) return false;
  if (f.hasStudents !== undefined && f.hasStudents !== null && hasStudents(c) !== f.hasStudents) return false;
  const n = studentCount(c);
  if (f.minEffectif !== undefined && f.minEffectif !== null && n < f.minEffectif) return false;
  if (f.maxEffectif !== undefined && f.maxEffectif !== null && n > f.maxEffectif) return false;
  return true;
}

/**
 * Whether the filters narrow the classes by something the list query does not send (the search
 * and the cycle go to the service): matches may then wait on pages not read yet. The default
 * "active only" does not count; inactive classes only does.
 */
export function filtersNarrowLoadedClasses(f: ClassFilters): boolean {
  const given = (v: unknown) => v !== undefined && v !== null && v !== '';
  return (
    (
      [
        'niveau',
        'filiere',
        'option',
        'titulaireId',
        'salleId',
        'hasStudents',
        'minEffectif',
        'maxEffectif',
      ] as const
    ).some((key) => given(f[key])) || f.isActive === false
  );
}

/**
 * The count line's figures: k shown of n, n being the school's classes for the query sent
 * (the service's total while pages remain to read), not only the pages read so far.
 */
export function classCountFigures(shown: number, loaded: number, total: number, hasMore: boolean) {
  return { k: shown, n: hasMore ? Math.max(total, loaded) : loaded };
}

export function subjectPassesFilters(s: Subject, f: SubjectFilters): boolean {
  if (f.search) {
    const needle = f.search.toLowerCase();
    const hit =
      s.name.toLowerCase().includes(needle) ||
      s.code.toLowerCase().includes(needle) ||
      (!!s.category && s.category.toLowerCase().includes(needle));
    if (!hit) return false;
  }
  if (f.cycle && !(s.cycles ?? []).includes(f.cycle)) return false;
  if (f.niveau && !(s.niveaux ?? []).includes(f.niveau)) return false;
  if (f.type && s.type !== f.type) return false;
  if (f.category && s.category !== f.category) return false;
  if (
    f.isEPSTStandard !== undefined &&
    f.isEPSTStandard !== null &&
    (s.isEPSTStandard ?? false) !== f.isEPSTStandard
  )
    return false;
  if (f.isActive !== undefined && f.isActive !== null && s.isActive !== f.isActive) return false;
  return true;
}

/**
 * Whether the filters narrow the subjects by something the list query does not send (the
 * search, the type and the category go to the service). The default "active only" does not count.
 */
export function filtersNarrowLoadedSubjects(f: SubjectFilters): boolean {
  return (
    !!f.cycle ||
    !!f.niveau ||
    (f.isEPSTStandard !== undefined && f.isEPSTStandard !== null) ||
    f.isActive === false
  );
}

/** Halves go up; every average here is of counts, so never negative. */
function averageHalfUp(sum: number, count: number): number {
  return count === 0 ? 0 : Math.floor(sum / count + 0.5);
}

export function computeClassStats(classes: SchoolClass[]): ClassStats {
  const active = classes.filter((c) => c.isActive);
  const byCycle = Object.fromEntries(STAT_CYCLES.map((k) => [k, 0])) as ClassStats['byCycle'];
  const byNiveau: Record<string, number> = {};
  let totalStudents = 0;
  let totalSubjects = 0;
  let withTitulaire = 0;
  for (const c of active) {
    if ((STAT_CYCLES as readonly string[]).includes(c.cycle)) byCycle[c.cycle as keyof typeof byCycle] += 1;
    byNiveau[c.niveau] = (byNiveau[c.niveau] ?? 0) + 1;
    totalStudents += studentCount(c);
    totalSubjects += c._count?.classSubjects ?? 0;
    if (c.titulaireId) withTitulaire += 1;
  }
  return {
    total: active.length,
    byCycle,
    byNiveau,
    totalStudents,
    avgStudentsPerClass: averageHalfUp(totalStudents, active.length),
    totalSubjects,
    avgSubjectsPerClass: averageHalfUp(totalSubjects, active.length),
    classesWithTitulaire: withTitulaire,
    classesWithoutTitulaire: active.length - withTitulaire,
  };
}

export function computeSubjectStats(subjects: Subject[]): SubjectStats {
  const active = subjects.filter((s) => s.isActive);
  const byType = Object.fromEntries(SUBJECT_TYPES.map((t) => [t, 0])) as SubjectStats['byType'];
  const byCategory: Record<string, number> = {};
  let epst = 0;
  for (const s of active) {
    if (s.type && (SUBJECT_TYPES as string[]).includes(s.type)) byType[s.type as SubjectType] += 1;
    if (s.category) byCategory[s.category] = (byCategory[s.category] ?? 0) + 1;
    if (s.isEPSTStandard === true) epst += 1;
  }
  return {
    total: active.length,
    byType,
    byCategory,
    epstCompliant: epst,
    customSubjects: active.length - epst,
  };
}

function distinctInOrder(values: string[]): string[] {
  return [...new Set(values)];
}

export function buildSchoolTree(classes: SchoolClass[]): SchoolTreeNode[] {
  const active = classes.filter((c) => c.isActive);
  const tree: SchoolTreeNode[] = [];
  for (const cycle of STAT_CYCLES) {
    const ofCycle = active.filter((c) => c.cycle === cycle);
    if (ofCycle.length === 0) continue;
    const levels = distinctInOrder(ofCycle.map((c) => c.niveau));
    tree.push({
      id: `cycle-${cycle}`,
      name: CYCLE_LABELS[cycle] ?? cycle,
      type: 'cycle',
      data: { effectif: ofCycle.reduce((sum, c) => sum + (c.effectifActuel ?? 0), 0) },
      children: levels.map((niveau) => {
        const ofLevel = ofCycle.filter((c) => c.niveau === niveau);
        return {
          id: `niveau-${niveau}`,
          name: (LEVEL_LABELS as Record<string, string>)[niveau] ?? niveau,
          type: 'niveau' as const,
          data: { effectif: ofLevel.reduce((sum, c) => sum + (c.effectifActuel ?? 0), 0) },
          children: ofLevel.map((c) => {
            const data: SchoolTreeNode['data'] = {
              effectif: studentCount(c),
              subjects: c._count?.classSubjects ?? 0,
            };
            if (c.titulaire) data.titulaire = `${c.titulaire.firstName} ${c.titulaire.lastName}`;
            return { id: c.id, name: c.name, type: 'class' as const, data };
          }),
        };
      }),
    });
  }
  return tree;
}

export function allTreeNodeIds(classes: SchoolClass[]): string[] {
  const ids: string[] = [];
  for (const cycle of STAT_CYCLES) {
    ids.push(`cycle-${cycle}`);
    const levels = distinctInOrder(classes.filter((c) => c.cycle === cycle).map((c) => c.niveau));
    for (const niveau of levels) ids.push(`niveau-${niveau}`);
  }
  return ids;
}

function mergeFirst<T extends { id: string }>(list: T[], id: string, changes: Partial<T>): void {
  const record = list.find((item) => item.id === id);
  if (record) Object.assign(record, changes);
}

function without<T extends { id: string }>(list: T[], id: string): T[] {
  return list.filter((item) => item.id !== id);
}

function appendOnce(list: string[], id: string): void {
  if (!list.includes(id)) list.push(id);
}

/**
 * The classes and subjects as the pages last loaded them, shared by the
 * classes, subjects and teachers pages. In memory only: it lives as long as
 * the page document and is not emptied at sign-out (a page replaces it).
 */
export const useClassStore = create<ClassStore>()(
  immer((set, get) => ({
    ...initialState(),

    setClasses: (classes) => set({ classes }),
    addClass: (record) =>
      set((s) => {
        s.classes.push(record);
      }),
    updateClass: (id, changes) => set((s) => mergeFirst(s.classes, id, changes)),
    deleteClass: (id) =>
      set((s) => {
        s.classes = without(s.classes, id);
        s.selectedClassIds = s.selectedClassIds.filter((x) => x !== id);
        if (s.currentClassId === id) s.currentClassId = null;
      }),
    setClassFilters: (filters) =>
      set((s) => {
        Object.assign(s.classFilters, filters);
      }),
    resetClassFilters: () => set({ classFilters: { ...DEFAULT_CLASS_FILTERS } }),
    selectClass: (id) => set((s) => appendOnce(s.selectedClassIds, id)),
    deselectClass: (id) =>
      set((s) => {
        s.selectedClassIds = s.selectedClassIds.filter((x) => x !== id);
      }),
    toggleClassSelection: (id) =>
      set((s) => {
        const at = s.selectedClassIds.indexOf(id);
        if (at >= 0) s.selectedClassIds.splice(at, 1);
        else s.selectedClassIds.push(id);
      }),
    selectAllClasses: () =>
      set({
        selectedClassIds: get()
          .getFilteredClasses()
          .map((c) => c.id),
      }),
    deselectAllClasses: () => set({ selectedClassIds: [] }),
    setCurrentClass: (id) => set({ currentClassId: id }),
    setClassLoading: (loading) => set({ classLoading: loading }),
    setClassError: (error) => set({ classError: error }),

    setSubjects: (subjects) => set({ subjects }),
    addSubject: (record) =>
      set((s) => {
        s.subjects.push(record);
      }),
    updateSubject: (id, changes) => set((s) => mergeFirst(s.subjects, id, changes)),
    deleteSubject: (id) =>
      set((s) => {
        s.subjects = without(s.subjects, id);
        s.selectedSubjectIds = s.selectedSubjectIds.filter((x) => x !== id);
        if (s.currentSubjectId === id) s.currentSubjectId = null;
      }),
    setSubjectFilters: (filters) =>
      set((s) => {
        Object.assign(s.subjectFilters, filters);
      }),
    resetSubjectFilters: () => set({ subjectFilters: { ...DEFAULT_SUBJECT_FILTERS } }),
    selectSubject: (id) => set((s) => appendOnce(s.selectedSubjectIds, id)),
    deselectSubject: (id) =>
      set((s) => {
        s.selectedSubjectIds = s.selectedSubjectIds.filter((x) => x !== id);
      }),
    setCurrentSubject: (id) => set({ currentSubjectId: id }),
    setSubjectLoading: (loading) => set({ subjectLoading: loading }),
    setSubjectError: (error) => set({ subjectError: error }),

    setAssignments: (assignments) => set({ assignments }),
    addAssignment: (record) =>
      set((s) => {
        s.assignments.push(record);
      }),
    updateAssignment: (id, changes) => set((s) => mergeFirst(s.assignments, id, changes)),
    removeAssignment: (id) =>
      set((s) => {
        s.assignments = without(s.assignments, id);
      }),
    setAssignmentLoading: (loading) => set({ assignmentLoading: loading }),

    setSalles: (salles) => set({ salles }),
    addSalle: (record) =>
      set((s) => {
        s.salles.push(record);
      }),
    updateSalle: (id, changes) => set((s) => mergeFirst(s.salles, id, changes)),
    deleteSalle: (id) =>
      set((s) => {
        s.salles = without(s.salles, id);
      }),
    setSalleLoading: (loading) => set({ salleLoading: loading }),

    setViewMode: (mode) => set({ viewMode: mode }),
    toggleTreeNode: (nodeId) =>
      set((s) => {
        const at = s.expandedTreeNodes.indexOf(nodeId);
        if (at >= 0) s.expandedTreeNodes.splice(at, 1);
        else s.expandedTreeNodes.push(nodeId);
      }),
    expandAllTreeNodes: () => set({ expandedTreeNodes: allTreeNodeIds(get().classes) }),
    collapseAllTreeNodes: () => set({ expandedTreeNodes: [] }),

    getFilteredClasses: () => {
      const { classes, classFilters } = get();
      return classes.filter((c) => classPassesFilters(c, classFilters));
    },
    getFilteredSubjects: () => {
      const { subjects, subjectFilters } = get();
      return subjects.filter((s) => subjectPassesFilters(s, subjectFilters));
    },
    getClassById: (id) => get().classes.find((c) => c.id === id),
    getSubjectById: (id) => get().subjects.find((s) => s.id === id),
    getClassesByCycle: (cycle) => get().classes.filter((c) => c.isActive && c.cycle === cycle),
    getClassesByNiveau: (niveau) => get().classes.filter((c) => c.isActive && c.niveau === niveau),
    getSubjectsByClass: (classId) => {
      const record = get().classes.find((c) => c.id === classId);
      return (record?.subjects ?? [])
        .map((link) => link.subject)
        .filter((subject): subject is Subject => !!subject) as Subject[];
    },
    getAssignmentsByClass: (classId) => get().assignments.filter((a) => a.isActive && a.classId === classId),
    getAssignmentsByTeacher: (teacherId) =>
      get().assignments.filter((a) => a.isActive && a.teacherId === teacherId),
    getSelectedClasses: () => {
      const { classes, selectedClassIds } = get();
      return classes.filter((c) => selectedClassIds.includes(c.id));
    },
    getSelectedSubjects: () => {
      const { subjects, selectedSubjectIds } = get();
      return subjects.filter((s) => selectedSubjectIds.includes(s.id));
    },
    getClassStats: () => computeClassStats(get().classes),
    getSubjectStats: () => computeSubjectStats(get().subjects),
    getSchoolTree: () => buildSchoolTree(get().classes),

    resetStore: () => set(initialState()),
  })),
);

registerSessionEndCleanup(() => useClassStore.getState().resetStore());
