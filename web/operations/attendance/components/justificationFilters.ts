import type { JustificationItem, JustificationStatus } from '../types/attendance';

export type JustificationSubTab = 'pending' | 'all';
export type JustificationStatusFilter = 'ALL' | JustificationStatus;

export interface JustificationFilters {
  subTab: JustificationSubTab;
  search: string;
  status: JustificationStatusFilter;
}

export function filterJustifications(
  items: readonly JustificationItem[],
  { subTab, search, status }: JustificationFilters,
): JustificationItem[] {
  const needle = search.toLowerCase();
  return items.filter(
    (item) =>
      (status === 'ALL' || item.status === status) &&
      (needle === '' ||
        item.studentName.toLowerCase().includes(needle) ||
        item.className.toLowerCase().includes(needle)) &&
      (subTab === 'all' || item.status === 'PENDING'),
  );
}

export interface JustificationCounts {
  total: number;
  PENDING: number;
  JUSTIFIED: number;
  UNJUSTIFIED: number;
  REJECTED: number;
}

export function countJustifications(items: readonly JustificationItem[]): JustificationCounts {
  const counts: JustificationCounts = {
    total: items.length,
    PENDING: 0,
    JUSTIFIED: 0,
    UNJUSTIFIED: 0,
    REJECTED: 0,
  };
  for (const item of items) {
    if (item.status in counts && item.status !== 'total') counts[item.status as JustificationStatus] += 1;
  }
  return counts;
}
