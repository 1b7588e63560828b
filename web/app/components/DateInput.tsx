import { AnimatePresence, motion } from 'framer-motion';
import { Calendar, ChevronDown, ChevronLeft, ChevronRight, ChevronUp, X } from 'lucide-react';
import { useCallback, useEffect, useId, useMemo, useRef, useState, type ChangeEvent, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { DayPicker, type ChevronProps, type Matcher } from 'react-day-picker';
import { fr } from 'react-day-picker/locale';
import 'react-day-picker/style.css';
import './DateInput.css';
import { focusableElements } from './focusable';
import {
  CALENDAR_HEIGHT,
  CALENDAR_WIDTH,
  computeCalendarPosition,
  displayOf,
  parseTyped,
  parseValue,
  toDisplay,
  toValue,
  type CalendarPosition,
} from './dateText';

export interface DateRange {
  from: string;
  to: string;
}

export interface DateInputProps {
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  label?: string;
  min?: string;
  max?: string;
  disabled?: boolean;
  required?: boolean;
  error?: string;
  className?: string;
  fromYear?: number;
  toYear?: number;
  disabledRanges?: DateRange[];
}

// Taken once, when this module loads.
const CURRENT_YEAR = new Date().getFullYear();

function CalendarChevron({ orientation, className }: ChevronProps) {
  const Icon =
    orientation === 'left'
      ? ChevronLeft
      : orientation === 'up'
        ? ChevronUp
        : orientation === 'down'
          ? ChevronDown
          : ChevronRight;
  return <Icon className={`h-4 w-4 ${className ?? ''}`} aria-hidden="true" />;
}

const SAME_DAY = (a: Date, b: Date) =>
  a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

export function DateInput({
  value,
  onChange,
  placeholder = 'jj/mm/aaaa',
  label,
  min,
  max,
  disabled = false,
  required = false,
  error,
  className = '',
  fromYear = CURRENT_YEAR - 100,
  toYear = CURRENT_YEAR + 10,
  disabledRanges = [],
}: DateInputProps) {
  const inputId = useId();
  const [text, setText] = useState(() => displayOf(value));
  const [shownValue, setShownValue] = useState(value);
  const [isOpen, setIsOpen] = useState(false);
  const [position, setPosition] = useState<CalendarPosition>({ top: 0, left: 0, openUpward: false });
  const fieldRef = useRef<HTMLDivElement>(null);
  const calendarRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const inputRef = useRef<HTMLInputElement>(null);

  const selected = useMemo(() => parseValue(value), [value]);
  const [month, setMonth] = useState<Date>(() => selected ?? new Date());

  // A new value from the page rewrites the field.
  if (shownValue !== value) {
    setShownValue(value);
    setText(displayOf(value));
  }

  const measure = useCallback((): CalendarPosition | null => {
    const field = fieldRef.current;
    if (!field) return null;
    const rect = field.getBoundingClientRect();
    if (rect.width === 0 || rect.height === 0) return null;
    return computeCalendarPosition(rect, { width: window.innerWidth, height: window.innerHeight });
  }, []);

  const close = useCallback(() => setIsOpen(false), []);
  // The calendar is drawn at the end of the page: a choice made in it hands the focus back
  // to the field's button, not to the page's start.
  const closeToField = useCallback(() => {
    const active = document.activeElement;
    if (!active || active === document.body || calendarRef.current?.contains(active)) buttonRef.current?.focus();
    setIsOpen(false);
  }, []);

  const open = () => {
    if (disabled) return;
    setMonth(selected ?? new Date());
    // Two frames, so a dialog that is still entering has its final layout.
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        const next = measure();
        if (!next) return;
        setPosition(next);
        setIsOpen(true);
      }),
    );
  };

  useEffect(() => {
    if (!isOpen) return;
    const reposition = () => {
      const next = measure();
      if (next) setPosition(next);
    };
    const onPointerDown = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (fieldRef.current?.contains(target) || calendarRef.current?.contains(target)) return;
      close();
    };
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      // The calendar takes this Escape; a dialog around the field stays open.
      event.preventDefault();
      event.stopPropagation();
      closeToField();
    };
    window.addEventListener('scroll', reposition, true);
    window.addEventListener('resize', reposition);
    document.addEventListener('mousedown', onPointerDown);
    window.addEventListener('keydown', onKeyDown, true);
    return () => {
      window.removeEventListener('scroll', reposition, true);
      window.removeEventListener('resize', reposition);
      document.removeEventListener('mousedown', onPointerDown);
      window.removeEventListener('keydown', onKeyDown, true);
    };
  }, [isOpen, measure, close, closeToField]);

  const onTextChange = (event: ChangeEvent<HTMLInputElement>) => {
    const next = event.target.value;
    setText(next);
    const date = parseTyped(next);
    if (date) onChange(toValue(date));
  };

  const onBlur = () => {
    if (text.length !== 10) return;
    const date = parseTyped(text);
    if (date) {
      onChange(toValue(date));
      setText(toDisplay(date));
    } else {
      setText(displayOf(value));
    }
  };

  const clear = () => {
    onChange('');
    setText('');
    // Its clear button goes with the value: the focus waits in the emptied field.
    inputRef.current?.focus();
    setIsOpen(false);
  };

  const onDayPicked = (_picked: Date | undefined, day: Date) => {
    if (selected && SAME_DAY(selected, day)) return;
    onChange(toValue(day));
    closeToField();
  };

  const pickToday = () => {
    onChange(toValue(new Date()));
    closeToField();
  };

  // Tab goes round the calendar's controls while it is open, as in a dialog.
  const onCalendarKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'Tab') return;
    const items = focusableElements(calendarRef.current);
    if (items.length === 0) return;
    const first = items[0];
    const last = items[items.length - 1];
    const active = document.activeElement;
    if (event.shiftKey ? active === first : active === last) {
      event.preventDefault();
      (event.shiftKey ? last : first).focus();
    }
  };

  const disabledDays = useMemo(() => {
    const matchers: Matcher[] = [];
    const minDate = min ? parseValue(min) : null;
    const maxDate = max ? parseValue(max) : null;
    if (minDate) matchers.push({ before: minDate });
    if (maxDate) matchers.push({ after: maxDate });
    for (const range of disabledRanges) {
      const from = parseValue(range.from);
      const to = parseValue(range.to);
      if (from && to) matchers.push({ from, to });
    }
    return matchers;
  }, [min, max, disabledRanges]);

  const errorId = `${inputId}-error`;
  const showClear = Boolean(value) && !disabled;

  return (
    <div className={className}>
      {label && (
        <label
          htmlFor={inputId}
          className="mb-1.5 block text-sm font-medium text-gray-700 dark:text-gray-300"
        >
          {label}
          {required && <span className="ml-0.5 text-red-500">*</span>}
        </label>
      )}
      <div ref={fieldRef} className="relative">
        <button
          ref={buttonRef}
          type="button"
          onClick={() => (isOpen ? close() : open())}
          disabled={disabled}
          aria-label="Ouvrir le calendrier"
          aria-expanded={isOpen}
          className="absolute top-1/2 left-2 -translate-y-1/2 rounded p-1 text-gray-500 hover:bg-gray-100 hover:text-blue-600 disabled:cursor-not-allowed disabled:opacity-50 dark:text-gray-400 dark:hover:bg-gray-800"
        >
          <Calendar className="h-4 w-4" aria-hidden="true" />
        </button>
        <input
          ref={inputRef}
          id={inputId}
          type="text"
          inputMode="numeric"
          value={text}
          onChange={onTextChange}
          onBlur={onBlur}
          placeholder={placeholder}
          disabled={disabled}
          aria-invalid={error ? true : undefined}
          aria-describedby={error ? errorId : undefined}
          className={`w-full rounded-lg border bg-white py-2 pr-9 pl-10 text-gray-900 transition-colors placeholder:text-gray-400 focus:ring-2 focus:outline-none disabled:cursor-not-allowed disabled:bg-gray-100 disabled:opacity-60 dark:bg-gray-800 dark:text-white dark:placeholder:text-gray-500 dark:disabled:bg-gray-900 ${
            error
              ? 'border-red-500 focus:border-red-500 focus:ring-red-500/30'
              : 'border-gray-300 focus:border-blue-500 focus:ring-blue-500/30 dark:border-gray-600'
          }`}
        />
        {showClear && (
          <button
            type="button"
            onClick={clear}
            aria-label="Effacer la date"
            className="absolute top-1/2 right-2 -translate-y-1/2 rounded p-1 text-gray-400 hover:bg-gray-100 hover:text-gray-600 dark:hover:bg-gray-800 dark:hover:text-gray-200"
          >
            <X className="h-4 w-4" aria-hidden="true" />
          </button>
        )}
      </div>
      {error && (
        <p id={errorId} role="alert" className="mt-1 text-sm text-red-600 dark:text-red-400">
          {error}
        </p>
      )}
      {createPortal(
        <AnimatePresence>
          {isOpen && !disabled && (
            <motion.div
              key="date-input-calendar"
              ref={calendarRef}
              role="dialog"
              aria-label="Calendrier"
              data-testid="date-input-calendar"
              onKeyDown={onCalendarKeyDown}
              initial={{ opacity: 0, scale: 0.95, y: position.openUpward ? 10 : -10 }}
              animate={{ opacity: 1, scale: 1, y: 0 }}
              exit={{ opacity: 0, scale: 0.95, y: position.openUpward ? 10 : -10 }}
              transition={{ duration: 0.15 }}
              style={{
                position: 'fixed',
                top: position.top,
                left: position.left,
                width: CALENDAR_WIDTH,
                maxHeight: CALENDAR_HEIGHT,
                zIndex: 9999,
              }}
              className="date-input-calendar overflow-auto rounded-xl border border-gray-200 bg-white p-3 text-gray-900 shadow-2xl dark:border-gray-700 dark:bg-gray-900 dark:text-gray-100"
            >
              <DayPicker
                // The chosen day, else today, takes the focus: the calendar is worked from the keyboard.
                autoFocus
                mode="single"
                selected={selected ?? undefined}
                onSelect={onDayPicked}
                month={month}
                onMonthChange={setMonth}
                locale={fr}
                weekStartsOn={1}
                fixedWeeks
                showOutsideDays
                captionLayout="dropdown"
                startMonth={new Date(fromYear, 0)}
                endMonth={new Date(toYear, 11)}
                disabled={disabledDays}
                components={{ Chevron: CalendarChevron }}
                modifiersClassNames={{
                  today: 'date-input-today',
                  selected: 'date-input-selected',
                  outside: 'date-input-outside',
                }}
              />
              <div className="mt-2 flex items-center justify-between border-t border-gray-200 pt-2 dark:border-gray-700">
                <button
                  type="button"
                  onClick={pickToday}
                  className="rounded-lg px-3 py-1.5 text-sm font-medium text-blue-600 hover:bg-blue-50 dark:text-blue-400 dark:hover:bg-blue-900/30"
                >
                  Aujourd&apos;hui
                </button>
                <button
                  type="button"
                  onClick={clear}
                  className="rounded-lg px-3 py-1.5 text-sm font-medium text-gray-600 hover:bg-gray-100 dark:text-gray-300 dark:hover:bg-gray-800"
                >
                  Effacer
                </button>
              </div>
            </motion.div>
          )}
        </AnimatePresence>,
        document.body,
      )}
    </div>
  );
}
