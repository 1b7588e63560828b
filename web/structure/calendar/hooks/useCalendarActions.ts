import { useCallback, useMemo, useState } from 'react';
import type {
  AcademicYear,
  AcademicYearPayload,
  ExamPeriod,
  ExamPeriodPayload,
  Holiday,
  HolidayPayload,
  ItemToDelete,
  Period,
  PeriodKind,
  PeriodPayload,
  SubPeriod,
} from '../types/calendar';
import { calendarHandlers, type CalendarRefreshes } from './calendarHandlers';
import { useCalendarMutations } from './useCalendarMutations';

interface DialogState<T> {
  open: boolean;
  record: T | null;
}
const closed = { open: false, record: null };

export interface SubPeriodDialog {
  subPeriod: SubPeriod;
  parent: { name: string; startDate: string; endDate: string; subPeriods: SubPeriod[] };
}

/** The calendar's dialogs: which is open over which record, and their submits. */
export function useCalendarActions(refresh: CalendarRefreshes, select: (id: string | null) => void) {
  const { run } = useCalendarMutations();
  const handlers = useMemo(() => calendarHandlers(run, refresh), [run, refresh]);

  const [yearDialog, setYearDialog] = useState<DialogState<AcademicYear>>(closed);
  const [periodDialog, setPeriodDialog] = useState<DialogState<Period> & { kind: PeriodKind }>({
    ...closed,
    kind: 'term',
  });
  const [holidayDialog, setHolidayDialog] = useState<DialogState<Holiday>>(closed);
  const [examDialog, setExamDialog] = useState<DialogState<ExamPeriod>>(closed);
  const [subPeriodDialog, setSubPeriodDialog] = useState<SubPeriodDialog | null>(null);
  const [yearToDelete, setYearToDelete] = useState<AcademicYear | null>(null);
  const [itemToDelete, setItemToDelete] = useState<ItemToDelete | null>(null);
  const [deletingItem, setDeletingItem] = useState(false);

  const submitYear = useCallback(
    (payload: AcademicYearPayload) => handlers.submitYear(yearDialog.record, payload),
    [handlers, yearDialog.record],
  );
  const confirmYearDeletion = useCallback(async () => {
    if (yearToDelete) await handlers.deleteYear(yearToDelete, () => select(null));
  }, [handlers, yearToDelete, select]);
  const submitPeriod = useCallback(
    (payload: PeriodPayload) => handlers.submitPeriod(periodDialog.kind, periodDialog.record, payload),
    [handlers, periodDialog.kind, periodDialog.record],
  );
  const submitHoliday = useCallback(
    (payload: HolidayPayload) => handlers.submitHoliday(holidayDialog.record, payload),
    [handlers, holidayDialog.record],
  );
  const submitExam = useCallback(
    (payload: ExamPeriodPayload) => handlers.submitExam(examDialog.record, payload),
    [handlers, examDialog.record],
  );
  const confirmItemDeletion = useCallback(async () => {
    if (!itemToDelete) return;
    setDeletingItem(true);
    const deleted = await handlers.deleteItem(itemToDelete);
    setDeletingItem(false);
    if (deleted) setItemToDelete(null);
  }, [handlers, itemToDelete]);

  return {
    setCurrent: handlers.setCurrent,
    submitSubPeriod: handlers.submitSubPeriod,
    year: {
      dialog: yearDialog,
      open: (record: AcademicYear | null) => setYearDialog({ open: true, record }),
      close: useCallback(() => setYearDialog(closed), []),
      submit: submitYear,
    },
    period: {
      dialog: periodDialog,
      open: (kind: PeriodKind, record: Period | null) => setPeriodDialog({ open: true, record, kind }),
      close: useCallback(() => setPeriodDialog((d) => ({ ...d, open: false, record: null })), []),
      submit: submitPeriod,
    },
    subPeriod: {
      dialog: subPeriodDialog,
      open: setSubPeriodDialog,
      close: useCallback(() => setSubPeriodDialog(null), []),
    },
    holiday: {
      dialog: holidayDialog,
      open: (record: Holiday | null) => setHolidayDialog({ open: true, record }),
      close: useCallback(() => setHolidayDialog(closed), []),
      submit: submitHoliday,
    },
    exam: {
      dialog: examDialog,
      open: (record: ExamPeriod | null) => setExamDialog({ open: true, record }),
      close: useCallback(() => setExamDialog(closed), []),
      submit: submitExam,
    },
    yearDeletion: {
      year: yearToDelete,
      ask: setYearToDelete,
      close: useCallback(() => setYearToDelete(null), []),
      confirm: confirmYearDeletion,
    },
    itemDeletion: {
      item: itemToDelete,
      ask: setItemToDelete,
      deleting: deletingItem,
      cancel: () => {
        if (!deletingItem) setItemToDelete(null);
      },
      confirm: confirmItemDeletion,
    },
  };
}

export type CalendarActions = ReturnType<typeof useCalendarActions>;
