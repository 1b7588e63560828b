import { memo } from 'react';
import { ENROLLMENT_GENDERS } from '../formModel';

export interface GenderButtonsProps {
  label: string;
  value: string;
  required?: boolean;
  onChange: (value: 'M' | 'F') => void;
}

export const GenderButtons = memo(function GenderButtons({
  label,
  value,
  required,
  onChange,
}: GenderButtonsProps) {
  return (
    <div className="flex flex-col gap-1">
      <span className="text-xs font-medium text-slate-600 dark:text-slate-300">
        {label}
        {required && <span className="ml-0.5 text-red-500">*</span>}
      </span>
      <div className="flex gap-2" role="group" aria-label={label}>
        {ENROLLMENT_GENDERS.map((gender) => {
          const chosen = value === gender.value;
          const chosenStyle =
            gender.value === 'M'
              ? 'border-blue-500 bg-blue-50 text-blue-700'
              : 'border-pink-500 bg-pink-50 text-pink-700';
          return (
            <button
              key={gender.value}
              type="button"
              aria-pressed={chosen}
              onClick={() => onChange(gender.value)}
              className={`flex-1 rounded-lg border-2 px-3 py-1.5 text-sm font-semibold transition ${
                chosen
                  ? chosenStyle
                  : 'border-slate-200 text-slate-500 hover:border-slate-300 dark:border-slate-600'
              }`}
            >
              {gender.label}
            </button>
          );
        })}
      </div>
    </div>
  );
});
