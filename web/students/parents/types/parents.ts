// A parent of the parents page and the links to its children, as the page keeps
// them after mapping the `GetParents` rows.
import type { ListPagination } from '../../../app/stores/listPageState';

export type ParentRelationship =
  | 'PERE'
  | 'MERE'
  | 'TUTEUR'
  | 'TUTRICE'
  | 'GRAND_PERE'
  | 'GRAND_MERE'
  | 'ONCLE'
  | 'TANTE'
  | 'FRERE'
  | 'SOEUR'
  | 'AUTRE';

export interface ParentChildClass {
  id: string;
  name: string;
  niveau: string;
  section?: string;
  division?: string;
}

export interface ParentChildStudent {
  id: string;
  firstName: string;
  lastName: string;
  matricule?: string | null;
  class?: ParentChildClass;
  status: string;
}

export interface ParentChildLink {
  id: string;
  studentId: string;
  /** A relationship id, kept as the service gives it ("AUTRE" when absent). */
  relationship: string;
  isPrimary: boolean;
  canPickUp: boolean;
  receiveNotifications: boolean;
  emergencyContact: boolean;
  student: ParentChildStudent;
}

export interface Parent {
  id: string;
  parentId10?: string | null;
  firstName: string;
  lastName: string;
  postName?: string | null;
  gender?: string | null;
  phone?: string | null;
  email?: string | null;
  address?: string | null;
  streetNumber?: string | null;
  streetName?: string | null;
  neighborhood?: string | null;
  commune?: string | null;
  city?: string | null;
  birthDate?: string | null;
  profession?: string | null;
  employer?: string | null;
  nationalId?: string | null;
  nationalIdType?: string | null;
  schoolId?: string | null;
  createdAt?: string | null;
  updatedAt?: string | null;
  children: ParentChildLink[];
  childrenCount: number;
}

export type ParentViewMode = 'grid' | 'list' | 'table';

export interface ParentFilters {
  search: string;
  childClasses?: string[];
  childNiveaux?: string[];
  hasMultipleChildren?: boolean;
}

export type ParentSortField = 'lastName';

export interface ParentSort {
  field: ParentSortField;
  direction: 'asc' | 'desc';
}

export type ParentPagination = ListPagination;

export interface ParentStats {
  total: number;
  withActiveChildren: number;
}
