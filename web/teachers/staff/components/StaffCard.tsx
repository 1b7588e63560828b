import { Calendar, Mail, Phone, Shield } from 'lucide-react';
import type { StaffUser } from '../api/staffOperations';
import { formatStaffCreatedAt, staffInitials } from '../staffPages';
import { IconText } from '../../components/IconText';

interface StaffCardProps {
  staff: StaffUser;
  onEditPermissions: (staff: StaffUser) => void;
}

export function StaffCard({ staff, onEditPermissions }: StaffCardProps) {
  const pageCount = staff.allowedPages?.length ?? 0;
  const createdAt = formatStaffCreatedAt(staff.createdAt);
  return (
    <article
      data-testid="staff-card"
      className="flex flex-wrap items-center gap-4 rounded-xl border border-gray-200 bg-white p-4 shadow-sm dark:border-gray-700 dark:bg-gray-900"
    >
      <div
        className="flex h-12 w-12 shrink-0 items-center justify-center rounded-full bg-teal-100 font-semibold text-teal-700 dark:bg-teal-900/40 dark:text-teal-200"
        aria-hidden="true"
      >
        {staffInitials(staff.firstName, staff.lastName)}
      </div>
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-center gap-2">
          <h3 className="font-semibold text-gray-900 dark:text-white">
            {staff.firstName} {staff.lastName}
          </h3>
          <span
            className={`rounded-full px-2 py-0.5 text-xs font-medium ${
              staff.isActive
                ? 'bg-green-100 text-green-700 dark:bg-green-900/30 dark:text-green-300'
                : 'bg-red-100 text-red-700 dark:bg-red-900/30 dark:text-red-300'
            }`}
          >
            {staff.isActive ? 'Actif' : 'Inactif'}
          </span>
        </div>
        <div className="mt-1 flex flex-wrap items-center gap-x-4 gap-y-1 text-sm text-gray-600 dark:text-gray-400">
          {staff.jobTitle && (
            <span className="font-medium text-teal-600 dark:text-teal-400">{staff.jobTitle}</span>
          )}
          {staff.email && <IconText icon={Mail}>{staff.email}</IconText>}
          {staff.phone && <IconText icon={Phone}>{staff.phone}</IconText>}
        </div>
      </div>
      <span
        className="inline-flex items-center gap-1 text-sm text-gray-600 dark:text-gray-400"
        data-testid="staff-page-count"
      >
        <Shield className="h-4 w-4" aria-hidden="true" />
        {`${pageCount} pages`}
      </span>
      {createdAt && (
        <span className="hidden items-center gap-1 text-sm text-gray-500 lg:inline-flex dark:text-gray-400">
          <Calendar className="h-4 w-4" aria-hidden="true" />
          {`Créé le ${createdAt}`}
        </span>
      )}
      <button
        type="button"
        onClick={() => onEditPermissions(staff)}
        className="inline-flex items-center gap-2 rounded-lg bg-teal-600 px-3 py-2 text-sm font-medium text-white hover:bg-teal-700"
      >
        <Shield className="h-4 w-4" aria-hidden="true" />
        Permissions
      </button>
    </article>
  );
}
