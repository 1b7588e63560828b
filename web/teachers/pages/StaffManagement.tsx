import { useQuery } from '@apollo/client';
import { LoadFailure } from '../../app/requests/LoadFailure';
import { failureWithoutAnswer } from '../../app/requests/outcome';
import { UserCog, Users } from 'lucide-react';
import { lazy, Suspense, useState } from 'react';
import { MainLayout } from '../../app/layout/MainLayout';
import { useAuth } from '../../app/session/AuthContext';
import {
  SCHOOL_STAFF_USERS,
  type SchoolStaffUsersData,
  type SchoolStaffUsersVariables,
  type StaffUser,
} from '../staff/api/staffOperations';
import { StaffCard } from '../staff/components/StaffCard';
import { staffCountLine } from '../staff/staffPages';

const EditPermissionsModal = lazy(() =>
  import('../staff/EditPermissionsModal').then((module) => ({ default: module.EditPermissionsModal })),
);

function DialogPlaceholder() {
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/50 p-4">
      <div
        role="status"
        aria-label="Chargement..."
        className="h-[28rem] w-full max-w-2xl animate-pulse rounded-2xl bg-white dark:bg-gray-900"
      />
    </div>
  );
}

export function StaffManagement() {
  const { school } = useAuth();
  const schoolId = school?.id ?? '';
  const [editing, setEditing] = useState<StaffUser | null>(null);

  const { data, loading, error, refetch } = useQuery<SchoolStaffUsersData, SchoolStaffUsersVariables>(
    SCHOOL_STAFF_USERS,
    {
      variables: { schoolId },
      skip: !schoolId,
      fetchPolicy: 'cache-first',
    },
  );
  const staff = data?.schoolStaffUsers ?? [];
  // A refused list is named with its reason: an empty page would read as a school without staff.
  const loadFailure = failureWithoutAnswer({ data: data?.schoolStaffUsers, error });

  const afterSave = async () => {
    try {
      await refetch();
    } catch (error) {
      console.error('Erreur lors du rechargement du personnel:', error);
    }
    setEditing(null);
  };

  return (
    <MainLayout>
      <div className="page-container">
        <section className="page-hero page-hero-fullbleed bg-gradient-to-br from-teal-600 via-teal-500 to-emerald-600 text-white">
          <div className="page-hero-inner">
            <div className="flex items-center gap-3">
              <div className="rounded-xl bg-white/15 p-3">
                <UserCog className="h-7 w-7" aria-hidden="true" />
              </div>
              <div>
                <h1 className="text-3xl font-bold">Personnel de l&apos;école</h1>
                {/* No count before the list is read: 0 would read as a school without staff. */}
                {!loadFailure && !(loading && staff.length === 0) && (
                  <p className="mt-1 text-teal-50">{staffCountLine(staff.length)}</p>
                )}
              </div>
            </div>
          </div>
        </section>

        <div className="page-content space-y-3">
          {loadFailure ? (
            <LoadFailure
              title="Erreur de chargement"
              reason={loadFailure}
              onRetry={() => void refetch().catch(() => {})}
            />
          ) : loading && staff.length === 0 ? (
            [0, 1, 2].map((i) => (
              <div
                key={i}
                data-testid="staff-placeholder"
                className="h-20 animate-pulse rounded-xl bg-gray-200 dark:bg-gray-800"
              />
            ))
          ) : staff.length === 0 ? (
            <div className="flex flex-col items-center rounded-xl border border-dashed border-gray-300 bg-white p-10 text-center dark:border-gray-700 dark:bg-gray-900">
              <Users className="mb-3 h-10 w-10 text-gray-400" aria-hidden="true" />
              <p className="font-medium text-gray-900 dark:text-white">Aucun membre du personnel</p>
              <p className="mt-1 text-sm text-gray-500 dark:text-gray-400">
                Les comptes du personnel sont créés par le super administrateur depuis le portail admin.
              </p>
            </div>
          ) : (
            staff.map((member) => <StaffCard key={member.id} staff={member} onEditPermissions={setEditing} />)
          )}
        </div>
      </div>

      {editing && (
        <Suspense fallback={<DialogPlaceholder />}>
          <EditPermissionsModal
            key={editing.id}
            staff={editing}
            onClose={() => setEditing(null)}
            onSuccess={afterSave}
          />
        </Suspense>
      )}
    </MainLayout>
  );
}
