import { useSettingsRowLabelId } from '../settingsKit';

export const INPUT_CLASS =
  'rounded-lg border border-gray-300 bg-white px-3 py-1.5 text-sm text-gray-900 focus:border-blue-500 focus:outline-none focus:ring-1 focus:ring-blue-500 dark:border-gray-600 dark:bg-gray-800 dark:text-white';

/** A number field named by its row's label, with its unit after it. */
export function NumberField({
  value,
  onChange,
  unit,
  min,
  max,
  step,
}: {
  value: number;
  onChange: (text: string) => void;
  unit?: string;
  min?: number;
  max?: number;
  step?: number | 'any';
}) {
  const labelId = useSettingsRowLabelId();
  return (
    <div className="flex items-center gap-2">
      <input
        type="number"
        aria-labelledby={labelId}
        value={value}
        min={min}
        max={max}
        step={step}
        onChange={(e) => onChange(e.target.value)}
        className={`${INPUT_CLASS} w-24`}
      />
      {unit ? <span className="text-sm text-gray-600 dark:text-gray-300">{unit}</span> : null}
    </div>
  );
}

/** A selection named by its row's label. */
export function SelectField<T extends string>({
  value,
  options,
  onChange,
}: {
  value: T;
  options: { value: T; label: string }[];
  onChange: (value: T) => void;
}) {
  const labelId = useSettingsRowLabelId();
  return (
    <select
      aria-labelledby={labelId}
      value={value}
      onChange={(e) => onChange(e.target.value as T)}
      className={INPUT_CLASS}
    >
      {options.map((option) => (
        <option key={option.value} value={option.value}>
          {option.label}
        </option>
      ))}
    </select>
  );
}
