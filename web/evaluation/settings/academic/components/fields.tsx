import { useSettingsRowLabelId } from '../../settingsKit';

const FIELD =
  'rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 focus:border-blue-500 focus:outline-none focus:ring-2 focus:ring-blue-500/30 dark:border-gray-600 dark:bg-gray-800 dark:text-gray-100';

export interface NumberFieldProps {
  value: number;
  min: number;
  max: number;
  step?: number;
  /** Receives the typed text; the caller decides how to read it. */
  onChange: (entry: string) => void;
  label?: string;
  className?: string;
}

/** A number field named by its row's label unless given its own. */
export function NumberField({ value, min, max, step = 1, onChange, label, className }: NumberFieldProps) {
  const labelId = useSettingsRowLabelId();
  return (
    <input
      type="number"
      min={min}
      max={max}
      step={step}
      value={Number.isFinite(value) ? value : ''}
      onChange={(e) => onChange(e.target.value)}
      aria-label={label}
      aria-labelledby={label ? undefined : labelId}
      className={`${FIELD} w-24 ${className ?? ''}`}
    />
  );
}

export interface SelectFieldProps<T extends string | number> {
  value: T;
  options: readonly { value: T; label: string }[];
  onChange: (value: T) => void;
}

/** A select named by its row's label; the chosen option's value keeps its type. */
export function SelectField<T extends string | number>({ value, options, onChange }: SelectFieldProps<T>) {
  const labelId = useSettingsRowLabelId();
  return (
    <select
      value={String(value)}
      aria-labelledby={labelId}
      onChange={(e) => {
        const chosen = options.find((o) => String(o.value) === e.target.value);
        if (chosen) onChange(chosen.value);
      }}
      className={`${FIELD} min-w-[14rem]`}
    >
      {options.map((o) => (
        <option key={String(o.value)} value={String(o.value)}>
          {o.label}
        </option>
      ))}
    </select>
  );
}

export function TextField({
  value,
  placeholder,
  onChange,
}: {
  value: string;
  placeholder?: string;
  onChange: (value: string) => void;
}) {
  const labelId = useSettingsRowLabelId();
  return (
    <input
      type="text"
      value={value}
      placeholder={placeholder}
      aria-labelledby={labelId}
      onChange={(e) => onChange(e.target.value)}
      className={`${FIELD} w-72`}
    />
  );
}
