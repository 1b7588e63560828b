import { lazy, Suspense } from 'react';
import { ConfirmationModal } from '../../../app/components/ConfirmationModal';
import type { CalendarActions } from '../hooks/useCalendarActions';
import type { AcademicYear } from '../types/calendar';
import { itemDeletionMessage, type sortYear } from '../utils/calendarSelection';
import { DialogSkeleton } from './CalendarSkeletons';

const AcademicYearFormModal = lazy(() =>
  import('./AcademicYearFormModal').then((m) => ({ default: m.AcademicYearFormModal })),
);
const DeleteAcademicYearModal = lazy(() =>
  import('./DeleteAcademicYearModal').then((m) => ({ default: m.DeleteAcademicYearModal })),
);
const PeriodFormModal = lazy(() => import('./PeriodFormModal').then((m) => ({ default: m.PeriodFormModal })));
const SubPeriodFormModal = lazy(() =>
  import('./SubPeriodFormModal').then((m) => ({ default: m.SubPeriodFormModal })),
);
const HolidayFormModal = lazy(() =>
  import('./HolidayFormModal').then((m) => ({ default: m.HolidayFormModal })),
);
const ExamPeriodFormModal = lazy(() =>
  import('./ExamPeriodFormModal').then((m) => ({ default: m.ExamPeriodFormModal })),
);

/** Whichever of the calendar's dialogs is open, over the shown year. */
export function CalendarDialogs({
  actions,
  schoolId,
  shownYear,
  sorted,
  yearDates,
}: {
  actions: CalendarActions;
  schoolId: string;
  shownYear: AcademicYear | null | undefined;
  sorted: ReturnType<typeof sortYear>;
  yearDates: { startDate: string; endDate: string } | undefined;
}) {
  const { year, period, subPeriod, holiday, exam, yearDeletion, itemDeletion } = actions;
  const yearId = shownYear?.id ?? '';
  return (
    <>
      {year.dialog.open && (
        <Suspense fallback={<DialogSkeleton />}>
          <AcademicYearFormModal
            isOpen
            onClose={year.close}
            onSubmit={year.submit}
            academicYear={year.dialog.record}
            schoolId={schoolId}
          />
        </Suspense>
      )}
      {period.dialog.open && (
        <Suspense fallback={<DialogSkeleton />}>
          <PeriodFormModal
            isOpen
            onClose={period.close}
            onSubmit={period.submit}
            period={period.dialog.record}
            type={period.dialog.kind}
            academicYearId={yearId}
            academicYearDates={yearDates}
            existingPeriods={period.dialog.kind === 'term' ? sorted.terms : sorted.semesters}
          />
        </Suspense>
      )}
      {subPeriod.dialog && (
        <Suspense fallback={<DialogSkeleton />}>
          <SubPeriodFormModal
            isOpen
            onClose={subPeriod.close}
            onSubmit={actions.submitSubPeriod}
            subPeriod={subPeriod.dialog.subPeriod}
            parentName={subPeriod.dialog.parent.name}
            parentDates={subPeriod.dialog.parent}
            siblingSubPeriods={subPeriod.dialog.parent.subPeriods}
          />
        </Suspense>
      )}
      {holiday.dialog.open && (
        <Suspense fallback={<DialogSkeleton />}>
          <HolidayFormModal
            isOpen
            onClose={holiday.close}
            onSubmit={holiday.submit}
            holiday={holiday.dialog.record}
            academicYearId={yearId}
            academicYearDates={yearDates}
          />
        </Suspense>
      )}
      {exam.dialog.open && (
        <Suspense fallback={<DialogSkeleton />}>
          <ExamPeriodFormModal
            isOpen
            onClose={exam.close}
            onSubmit={exam.submit}
            examPeriod={exam.dialog.record}
            academicYearId={yearId}
            academicYearDates={yearDates}
            terms={sorted.terms}
            semesters={sorted.semesters}
          />
        </Suspense>
      )}
      {yearDeletion.year && (
        <Suspense fallback={null}>
          <DeleteAcademicYearModal
            isOpen
            onClose={yearDeletion.close}
            onConfirm={yearDeletion.confirm}
            academicYear={yearDeletion.year}
          />
        </Suspense>
      )}
      {itemDeletion.item && (
        <ConfirmationModal
          isOpen
          onClose={itemDeletion.cancel}
          onConfirm={() => void itemDeletion.confirm()}
          title="Confirmer la suppression"
          message={itemDeletionMessage(itemDeletion.item.name)}
          confirmText="Supprimer"
          variant="danger"
          isLoading={itemDeletion.deleting}
        />
      )}
    </>
  );
}
