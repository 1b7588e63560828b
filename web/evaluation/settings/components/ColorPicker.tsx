import { AnimatePresence, motion } from 'framer-motion';
import { Check, Pipette, X } from 'lucide-react';
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type MouseEvent as ReactMouseEvent,
} from 'react';
import { createPortal } from 'react-dom';
import { hexToHsv, hsvToHex, hsvToRgb, rgbToHex, rgbToHsv, type Hsv } from './colorConversions';
import { usePopoverFocus } from '../../../app/hooks/usePopoverFocus';

export const PRESET_COLORS = [
  '#1e40af',
  '#3b82f6',
  '#0891b2',
  '#059669',
  '#16a34a',
  '#ca8a04',
  '#f59e0b',
  '#ea580c',
  '#dc2626',
  '#db2777',
  '#9333ea',
  '#6366f1',
  '#000000',
  '#374151',
  '#6b7280',
  '#ffffff',
];

export const POPOVER_WIDTH = 280;
export const POPOVER_HEIGHT = 420;
export const POPOVER_MARGIN = 8;

export interface PopoverPlacement {
  top: number;
  left: number;
}

interface ButtonBox {
  top: number;
  bottom: number;
  right: number;
}

/** Under the button, right-aligned with it; above it when it would leave the window; kept inside the window. */
export function placePopover(button: ButtonBox, windowWidth: number, windowHeight: number): PopoverPlacement {
  let top = button.bottom + POPOVER_MARGIN;
  let left = button.right - POPOVER_WIDTH;
  if (top + POPOVER_HEIGHT > windowHeight - POPOVER_MARGIN)
    top = button.top - POPOVER_HEIGHT - POPOVER_MARGIN;
  if (left < POPOVER_MARGIN) left = POPOVER_MARGIN;
  if (left + POPOVER_WIDTH > windowWidth - POPOVER_MARGIN)
    left = windowWidth - POPOVER_WIDTH - POPOVER_MARGIN;
  return { top, left };
}

const HEX_ENTRY = /^#[0-9A-Fa-f]{6}$/;
const clamp01 = (n: number) => Math.min(1, Math.max(0, n));

/** The pointer's place across and down an element, as fractions from 0 to 1. */
function fractionsIn(element: HTMLElement, clientX: number, clientY: number) {
  const box = element.getBoundingClientRect();
  return {
    fx: clamp01(box.width > 0 ? (clientX - box.left) / box.width : 0),
    fy: clamp01(box.height > 0 ? (clientY - box.top) / box.height : 0),
  };
}

export interface ColorPickerProps {
  value: string;
  onChange: (color: string) => void;
  presetColors?: string[];
  disabled?: boolean;
}

export function ColorPicker({
  value,
  onChange,
  presetColors = PRESET_COLORS,
  disabled = false,
}: ColorPickerProps) {
  const [open, setOpen] = useState(false);
  const [hsv, setHsv] = useState<Hsv>(() => hexToHsv(value));
  const [hexText, setHexText] = useState(value);
  const [placement, setPlacement] = useState<PopoverPlacement | null>(null);
  const [shownValue, setShownValue] = useState(value);

  // The state always follows the colour text it was given, rounded as it is.
  if (shownValue !== value) {
    setShownValue(value);
    setHsv(hexToHsv(value));
    setHexText(value);
  }

  const buttonRef = useRef<HTMLButtonElement>(null);
  const popoverRef = useRef<HTMLDivElement>(null);
  const areaRef = useRef<HTMLDivElement>(null);
  const hueRef = useRef<HTMLDivElement>(null);
  // A drag outlives the render it started in: it reads the latest state and callback.
  const hsvRef = useRef(hsv);
  const onChangeRef = useRef(onChange);
  useLayoutEffect(() => {
    hsvRef.current = hsv;
    onChangeRef.current = onChange;
  });

  const place = useCallback(() => {
    const button = buttonRef.current;
    if (!button) return;
    setPlacement(placePopover(button.getBoundingClientRect(), window.innerWidth, window.innerHeight));
  }, []);

  useLayoutEffect(() => {
    if (!open) return;
    place();
    window.addEventListener('resize', place);
    window.addEventListener('scroll', place, true);
    return () => {
      window.removeEventListener('resize', place);
      window.removeEventListener('scroll', place, true);
    };
  }, [open, place]);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node | null;
      if (buttonRef.current?.contains(target) || popoverRef.current?.contains(target)) return;
      setOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [open]);
  // Drawn in the body, away from its button: the keyboard is taken into it and back.
  usePopoverFocus(open && placement !== null, popoverRef, () => setOpen(false));

  const emit = useCallback((next: Hsv) => {
    hsvRef.current = next;
    setHsv(next);
    const hex = hsvToHex(next);
    setHexText(hex);
    onChangeRef.current(hex);
  }, []);

  /** A drag from a press in `element` until the button is released, wherever the pointer goes. */
  const startDrag = (
    event: ReactMouseEvent<HTMLDivElement>,
    element: HTMLElement | null,
    apply: (fx: number, fy: number) => Hsv,
  ) => {
    if (!element) return;
    event.preventDefault();
    const update = (clientX: number, clientY: number) => {
      const { fx, fy } = fractionsIn(element, clientX, clientY);
      emit(apply(fx, fy));
    };
    update(event.clientX, event.clientY);
    const onMove = (move: MouseEvent) => {
      move.preventDefault();
      update(move.clientX, move.clientY);
    };
    const onUp = () => {
      document.removeEventListener('mousemove', onMove);
      document.removeEventListener('mouseup', onUp);
    };
    document.addEventListener('mousemove', onMove);
    document.addEventListener('mouseup', onUp);
  };

  const rgb = hsvToRgb(hsv.h, hsv.s, hsv.v);

  const editChannel = (channel: 'r' | 'g' | 'b', text: string) => {
    const parsed = parseInt(text, 10);
    const amount = Number.isNaN(parsed) ? 0 : Math.min(255, Math.max(0, parsed));
    const next = { ...rgb, [channel]: amount };
    setHsv(rgbToHsv(next.r, next.g, next.b));
    const hex = rgbToHex(next.r, next.g, next.b);
    setHexText(hex);
    onChange(hex);
  };

  const editHex = (text: string) => {
    setHexText(text);
    const candidate = text.startsWith('#') ? text : `#${text}`;
    if (!HEX_ENTRY.test(candidate)) return;
    setHsv(hexToHsv(candidate));
    onChange(candidate);
  };

  const choosePreset = (preset: string) => {
    setHsv(hexToHsv(preset));
    setHexText(preset);
    onChange(preset);
  };

  const pureHue = `hsl(${hsv.h}, 100%, 50%)`;

  const popover = (
    <AnimatePresence>
      {open && placement ? (
        <motion.div
          ref={popoverRef}
          role="dialog"
          aria-label="Sélecteur de couleur"
          initial={{ opacity: 0, scale: 0.95 }}
          animate={{ opacity: 1, scale: 1 }}
          exit={{ opacity: 0, scale: 0.95 }}
          transition={{ duration: 0.15 }}
          style={{
            position: 'fixed',
            top: placement.top,
            left: placement.left,
            width: POPOVER_WIDTH,
            zIndex: 9999,
          }}
          className="rounded-xl border border-gray-200 bg-white p-4 shadow-2xl dark:border-gray-700 dark:bg-gray-800"
        >
          <div className="mb-3 flex items-center gap-3">
            <div
              className="h-10 w-10 shrink-0 rounded-lg border border-gray-200 dark:border-gray-600"
              style={{ backgroundColor: value }}
            />
            <div className="min-w-0 flex-1">
              <div className="text-xs text-gray-500 dark:text-gray-400">Couleur sélectionnée</div>
              <div className="font-mono text-sm font-semibold text-gray-900 dark:text-white">
                {value.toUpperCase()}
              </div>
            </div>
            <button
              type="button"
              aria-label="Fermer"
              onClick={() => setOpen(false)}
              className="rounded-md p-1 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-700"
            >
              <X className="h-4 w-4" aria-hidden="true" />
            </button>
          </div>

          <div
            ref={areaRef}
            data-testid="color-area"
            onMouseDown={(e) =>
              startDrag(e, areaRef.current, (fx, fy) => ({
                ...hsvRef.current,
                s: fx * 100,
                v: (1 - fy) * 100,
              }))
            }
            className="relative h-40 w-full cursor-crosshair overflow-hidden rounded-lg"
            style={{
              backgroundImage: `linear-gradient(to top, #000, transparent), linear-gradient(to right, #fff, ${pureHue})`,
            }}
          >
            <div
              className="pointer-events-none absolute h-4 w-4 -translate-x-1/2 -translate-y-1/2 rounded-full border-2 border-white shadow"
              style={{ left: `${hsv.s}%`, top: `${100 - hsv.v}%`, backgroundColor: value }}
            />
          </div>

          <div
            ref={hueRef}
            data-testid="hue-bar"
            onMouseDown={(e) => startDrag(e, hueRef.current, (fx) => ({ ...hsvRef.current, h: fx * 360 }))}
            className="relative mt-3 h-4 w-full cursor-pointer rounded-full"
            style={{
              backgroundImage:
                'linear-gradient(to right, hsl(0,100%,50%), hsl(60,100%,50%), hsl(120,100%,50%), hsl(180,100%,50%), hsl(240,100%,50%), hsl(300,100%,50%), hsl(360,100%,50%))',
            }}
          >
            <div
              className="pointer-events-none absolute top-1/2 h-5 w-5 -translate-x-1/2 -translate-y-1/2 rounded-full border-2 border-white shadow"
              style={{ left: `${(hsv.h / 360) * 100}%`, backgroundColor: pureHue }}
            />
          </div>

          <div className="mt-3 grid grid-cols-3 gap-2">
            {(['r', 'g', 'b'] as const).map((channel) => (
              <label key={channel} className="text-xs text-gray-500 dark:text-gray-400">
                {channel.toUpperCase()}
                <input
                  type="number"
                  min={0}
                  max={255}
                  value={rgb[channel]}
                  onChange={(e) => editChannel(channel, e.target.value)}
                  className="mt-1 w-full rounded-md border border-gray-300 px-2 py-1 text-sm text-gray-900 dark:border-gray-600 dark:bg-gray-700 dark:text-white"
                />
              </label>
            ))}
          </div>

          <label className="mt-2 block text-xs text-gray-500 dark:text-gray-400">
            Hex
            <input
              type="text"
              maxLength={7}
              value={hexText.toUpperCase()}
              onChange={(e) => editHex(e.target.value)}
              className="mt-1 w-full rounded-md border border-gray-300 px-2 py-1 font-mono text-sm uppercase text-gray-900 dark:border-gray-600 dark:bg-gray-700 dark:text-white"
            />
          </label>

          <div className="mt-3">
            <div className="mb-2 text-xs font-medium text-gray-600 dark:text-gray-300">
              Couleurs suggérées
            </div>
            <div className="grid grid-cols-8 gap-1.5">
              {presetColors.map((preset) => {
                const selected = preset.toLowerCase() === value.toLowerCase();
                const lower = preset.toLowerCase();
                const checkClass =
                  lower === '#ffffff'
                    ? 'text-gray-900'
                    : lower === '#000000'
                      ? 'text-white'
                      : 'text-white drop-shadow-[0_1px_1px_rgba(0,0,0,0.6)]';
                return (
                  <button
                    key={preset}
                    type="button"
                    title={preset}
                    aria-label={preset}
                    aria-pressed={selected}
                    onClick={() => choosePreset(preset)}
                    className={`flex h-7 w-7 items-center justify-center rounded-md border border-gray-200 dark:border-gray-600 ${
                      selected ? 'ring-2 ring-blue-500 ring-offset-1' : ''
                    }`}
                    style={{ backgroundColor: preset }}
                  >
                    {selected ? (
                      <Check data-testid="preset-check" className={`h-4 w-4 ${checkClass}`} />
                    ) : null}
                  </button>
                );
              })}
            </div>
          </div>
        </motion.div>
      ) : null}
    </AnimatePresence>
  );

  return (
    <>
      <button
        ref={buttonRef}
        type="button"
        disabled={disabled}
        aria-expanded={open}
        aria-haspopup="dialog"
        onClick={() => {
          if (!disabled) setOpen((o) => !o);
        }}
        className={`flex items-center gap-2 rounded-lg border border-gray-300 bg-white px-2 py-1.5 dark:border-gray-600 dark:bg-gray-800 ${
          disabled ? 'cursor-not-allowed opacity-50' : 'hover:border-gray-400'
        }`}
      >
        <span
          className="h-8 w-8 rounded-md border border-gray-200 dark:border-gray-600"
          style={{ backgroundColor: value }}
        />
        <span className="font-mono text-sm uppercase text-gray-800 dark:text-gray-100">
          {value.toUpperCase()}
        </span>
        <Pipette className="h-4 w-4 text-gray-500" />
      </button>
      {typeof document !== 'undefined' ? createPortal(popover, document.body) : null}
    </>
  );
}
