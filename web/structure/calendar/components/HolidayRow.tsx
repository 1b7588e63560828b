import { motion } from 'framer-motion';
import { EllipsisVertical, Repeat, Tag } from 'lucide-react';
import { memo, useCallback, useEffect, useState } from 'react';
import { createPortal } from 'react-dom';
import { useDropdownMenu } from '../../../app/hooks/useDropdownMenu';
import type { Holiday, HolidayType } from '../types/calendar';
import { formatFr, parseDateOr, periodProgress } from '../utils/calendarDates';
import { HOLIDAY_TYPE_STYLES } from './calendarStyles';
import { MenuList } from './CardMenu';

export const MENU_WIDTH = 128;
export const MENU_HEIGHT = 76;
const MARGIN = 8;
const GAP = 4;

/**
 * Where the floating menu goes: its right edge at the button's right edge
 * (its left edge at the button's when that would leave less than 8 px on the
 * left), kept 8 px inside the window; below the button, or above it when
 * less than its height and a margin remain below.
 */
export function holidayMenuPosition(
  button: { top: number; bottom: number; left: number; right: number },
  viewport: { width: number; height: number },
): { top: number; left: number } {
  let left = button.right - MENU_WIDTH;
  if (left < MARGIN) left = button.left;
  left = Math.min(Math.max(MARGIN, left), viewport.width - MENU_WIDTH - MARGIN);
  const top =
    viewport.height - button.bottom < MENU_HEIGHT + MARGIN
      ? button.top - GAP - MENU_HEIGHT
      : button.bottom + GAP;
  return { top, left };
}

const FALLBACK_STYLE = {
  label: 'Autre',
  icon: Tag,
  iconBox: 'bg-gray-100 text-gray-600 dark:bg-gray-800 dark:text-gray-400',
  text: 'text-gray-600 dark:text-gray-300',
};

export interface HolidayRowProps {
  holiday: Holiday;
  onEdit: () => void;
  onDelete: () => void;
}

export const HolidayRow = memo(function HolidayRow({ holiday, onEdit, onDelete }: HolidayRowProps) {
  const style = HOLIDAY_TYPE_STYLES[holiday.type as HolidayType] ?? FALLBACK_STYLE;
  const Icon = style.icon;
  const start = parseDateOr(holiday.startDate);
  const end = parseDateOr(holiday.endDate);
  const { length } = periodProgress(holiday.startDate, holiday.endDate);
  const [position, setPosition] = useState<{ top: number; left: number } | null>(null);
  // The menu is drawn in the body: `menuRef` counts it as the button's.
  const { open: menuOpen, setOpen, ref: buttonRef, menuRef } = useDropdownMenu<HTMLButtonElement>();

  const place = useCallback(() => {
    const rect = buttonRef.current?.getBoundingClientRect();
    if (rect)
      setPosition(holidayMenuPosition(rect, { width: window.innerWidth, height: window.innerHeight }));
  }, [buttonRef]);

  const open = menuOpen && position !== null;
  useEffect(() => {
    if (!open) return;
    window.addEventListener('scroll', place, true);
    window.addEventListener('resize', place);
    return () => {
      window.removeEventListener('scroll', place, true);
      window.removeEventListener('resize', place);
    };
  }, [open, place]);

  return (
    <motion.div
      role="group"
      aria-label={holiday.name}
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      className="flex items-center gap-3 rounded-lg border border-gray-200 bg-white px-3 py-2 dark:border-gray-700 dark:bg-gray-900"
    >
      <div className={`flex h-9 w-9 shrink-0 items-center justify-center rounded-lg ${style.iconBox}`}>
        <Icon className="h-4 w-4" aria-hidden="true" />
      </div>
      <div className="min-w-0 flex-1">
        <div className="flex items-center gap-1.5">
          <span className="truncate font-medium text-gray-900 dark:text-white">{holiday.name}</span>
          {holiday.isRecurrent && (
            <span title="Récurrent">
              <Repeat className="h-3.5 w-3.5 text-gray-400" aria-label="Récurrent" />
            </span>
          )}
        </div>
        <p className="text-xs text-gray-500 dark:text-gray-400">
          <span className={style.text}>{style.label}</span> •{' '}
          {length === 1
            ? formatFr(start, 'd MMMM yyyy')
            : `${formatFr(start, 'd MMM')} → ${formatFr(end, 'd MMM')} (${length}j)`}
        </p>
        {holiday.description && (
          <p className="truncate text-xs text-gray-400 dark:text-gray-500">{holiday.description}</p>
        )}
      </div>
      <button
        ref={buttonRef}
        type="button"
        aria-label="Menu d'actions"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => {
          if (open) setOpen(false);
          else {
            place();
            setOpen(true);
          }
        }}
        className="relative z-[61] rounded-lg p-1.5 text-gray-500 transition-colors hover:bg-gray-100 dark:text-gray-400 dark:hover:bg-gray-800"
      >
        <EllipsisVertical className="h-4 w-4" aria-hidden="true" />
      </button>
      {open &&
        createPortal(
          <>
            <div className="fixed inset-0 z-[60]" aria-hidden="true" onClick={() => setOpen(false)} />
            <MenuList
              ref={menuRef}
              className="fixed z-[61]"
              style={{ top: position.top, left: position.left, width: MENU_WIDTH }}
              entries={[
                { label: 'Modifier', onSelect: onEdit },
                { label: 'Supprimer', onSelect: onDelete, danger: true },
              ]}
              onDone={() => setOpen(false)}
            />
          </>,
          document.body,
        )}
    </motion.div>
  );
});
