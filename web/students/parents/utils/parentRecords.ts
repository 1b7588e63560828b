import { slicePage } from '../../../app/stores/listPageState';
import type { ParentRow, ParentRowLink } from '../api/parentOperations';
import type { Parent, ParentChildLink, ParentFilters, ParentSort, ParentStats } from '../types/parents';
import { formatParentName, hasActiveChild } from './parentDisplay';

export function mapChildLink(link: ParentRowLink): ParentChildLink {
  const { student } = link;
  return {
    id: link.id,
    studentId: student.id,
    relationship: link.relationship || 'AUTRE',
    isPrimary: false,
    canPickUp: false,
    receiveNotifications: true,
    emergencyContact: false,
    student: {
      id: student.id,
      firstName: student.firstName,
      lastName: student.lastName,
      matricule: student.studentCode,
      ...(student.class
        ? {
            class: {
              id: student.class.id,
              name: student.class.name,
              niveau: student.class.niveau ?? '',
              ...(student.class.section ? { section: student.class.section } : {}),
              ...(student.class.division ? { division: student.class.division } : {}),
            },
          }
        : {}),
      status: 'ACTIF',
    },
  };
}

export function mapParentRow(row: ParentRow): Parent {
  const { studentLinks, ...fields } = row;
  const children = (studentLinks ?? []).map(mapChildLink);
  return { ...fields, children, childrenCount: children.length };
}

const lower = (text: string | null | undefined) => (text ?? '').toLowerCase();

export function matchesParentSearch(parent: Parent, search: string): boolean {
  if (!search) return true;
  const q = search.toLowerCase();
  if (formatParentName(parent).toLowerCase().includes(q)) return true;
  // The phone is matched as typed, so "081 234" finds only phones stored with that space.
  if (parent.phone && parent.phone.includes(search)) return true;
  if (parent.email && lower(parent.email).includes(q)) return true;
  return parent.children.some(
    ({ student }) =>
      lower(student.firstName).includes(q) ||
      lower(student.lastName).includes(q) ||
      (!!student.matricule && lower(student.matricule).includes(q)),
  );
}

export function matchesParentFilters(parent: Parent, filters: ParentFilters): boolean {
  const { childClasses, childNiveaux, hasMultipleChildren } = filters;
  if (childClasses && childClasses.length > 0) {
    if (!parent.children.some((c) => c.student.class && childClasses.includes(c.student.class.id)))
      return false;
  }
  if (childNiveaux && childNiveaux.length > 0) {
    if (!parent.children.some((c) => c.student.class && childNiveaux.includes(c.student.class.niveau)))
      return false;
  }
  if (hasMultipleChildren !== undefined && parent.childrenCount > 1 !== hasMultipleChildren) return false;
  return true;
}

const frenchCollator = new Intl.Collator('fr');

export function sortParents(parents: readonly Parent[], sort: ParentSort): Parent[] {
  const sign = sort.direction === 'desc' ? -1 : 1;
  // Array sort is stable, so equal names keep the service's order.
  return [...parents].sort((a, b) => sign * frenchCollator.compare(a.lastName ?? '', b.lastName ?? ''));
}

export function filterParents(
  parents: readonly Parent[],
  filters: ParentFilters,
  sort: ParentSort,
): Parent[] {
  const kept = parents.filter(
    (p) => matchesParentSearch(p, filters.search) && matchesParentFilters(p, filters),
  );
  return sortParents(kept, sort);
}

export function computeParentStats(parents: readonly Parent[]): ParentStats {
  return { total: parents.length, withActiveChildren: parents.filter(hasActiveChild).length };
}

/** How many of the extra filters are in force. */
export function countActiveFilters(filters: ParentFilters): number {
  let count = 0;
  if (filters.childClasses && filters.childClasses.length > 0) count += 1;
  if (filters.childNiveaux && filters.childNiveaux.length > 0) count += 1;
  if (filters.hasMultipleChildren !== undefined) count += 1;
  return count;
}

export interface ChildClassOption {
  id: string;
  name: string;
  niveau: string;
  section?: string;
  division?: string;
}

/** The classes and levels of the loaded parents' children, for the filters. */
export function childClassOptions(parents: readonly Parent[]): {
  classes: ChildClassOption[];
  niveaux: string[];
} {
  const classes = new Map<string, ChildClassOption>();
  const niveaux = new Set<string>();
  for (const parent of parents) {
    for (const { student } of parent.children) {
      if (!student.class) continue;
      if (!classes.has(student.class.id)) classes.set(student.class.id, student.class);
      niveaux.add(student.class.niveau);
    }
  }
  return {
    classes: [...classes.values()].sort((a, b) => frenchCollator.compare(a.name, b.name)),
    niveaux: [...niveaux].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0)),
  };
}

export interface PageWindow {
  page: number;
  size: number;
  pageCount: number;
  rows: Parent[];
  first: number;
  last: number;
}

export function pageOf(
  list: readonly Parent[],
  page: number | undefined,
  size: number | undefined,
): PageWindow {
  const p = page || 1;
  const s = size || 20;
  const slice = slicePage(list, p, s);
  return {
    page: p,
    size: s,
    // An empty list still shows its one (empty) page.
    pageCount: Math.max(1, slice.pages),
    rows: slice.items,
    first: slice.first,
    last: slice.last,
  };
}

/** At most five page numbers around the current page. */
export function pageNumbers(pageCount: number, page: number): number[] {
  let from: number;
  let to: number;
  if (pageCount <= 5 || page <= 3) {
    from = 1;
    to = Math.min(5, pageCount);
  } else if (page >= pageCount - 2) {
    from = pageCount - 4;
    to = pageCount;
  } else {
    from = page - 2;
    to = page + 2;
  }
  return Array.from({ length: to - from + 1 }, (_, i) => from + i);
}
