import { Check, Lock } from 'lucide-react';
import { barColour, isLocked, readinessPercent, type ReadinessStep } from './readinessRules';

const BAR: Record<string, string> = { emerald: 'bg-emerald-500', blue: 'bg-blue-500', amber: 'bg-amber-500' };

export interface ReadinessStepperProps {
  steps: ReadinessStep[];
  currentStep?: string | null;
  onStepClick?: (key: string) => void;
}

export function ReadinessStepper({ steps, currentStep, onStepClick }: ReadinessStepperProps) {
  const percent = readinessPercent(steps);
  const colour = barColour(percent);
  return (
    <div className="space-y-4">
      <div className="flex items-center gap-3">
        <div className="h-2 flex-1 overflow-hidden rounded-full bg-gray-200 dark:bg-gray-700">
          <div
            data-testid="readiness-bar"
            data-colour={colour}
            className={`h-full ${BAR[colour]} transition-all`}
            style={{ width: `${percent}%` }}
          />
        </div>
        <span className="text-sm font-semibold" data-testid="readiness-percent">
          {percent}%
        </span>
      </div>
      <div className="flex items-center">
        {steps.map((step, i) => {
          const locked = isLocked(steps, i);
          const current = step.key === currentStep;
          const circle = step.ready
            ? 'bg-emerald-500 text-white'
            : current
              ? 'bg-blue-500 text-white ring-4 ring-blue-200'
              : locked
                ? 'bg-gray-200 text-gray-400 opacity-60'
                : 'bg-gray-300 text-gray-700';
          const label = step.ready ? 'text-emerald-600' : current ? 'text-blue-600' : 'text-gray-500';
          return (
            <div key={step.key} className="flex flex-1 items-center">
              {i > 0 && (
                <div
                  className={`mx-2 h-0.5 flex-1 ${steps[i - 1].ready ? 'bg-emerald-500' : 'bg-gray-300'}`}
                />
              )}
              <button
                type="button"
                data-testid={`step-${step.key}`}
                data-current={current || undefined}
                disabled={locked}
                className={`flex flex-col items-center gap-1 ${locked ? 'cursor-not-allowed opacity-50' : ''}`}
                onClick={() => {
                  if (!locked) onStepClick?.(step.key);
                }}
              >
                <span className={`flex h-9 w-9 items-center justify-center rounded-full ${circle}`}>
                  {step.ready ? (
                    <Check className="h-4 w-4" aria-label="Prêt" />
                  ) : locked ? (
                    <Lock className="h-4 w-4" aria-label="Verrouillé" />
                  ) : (
                    i + 1
                  )}
                </span>
                <span className={`text-sm font-medium ${label}`}>{step.label}</span>
                {step.count !== undefined && step.count !== null && (
                  <span className="text-xs text-gray-500">
                    {step.count} {step.countLabel}
                  </span>
                )}
              </button>
            </div>
          );
        })}
      </div>
    </div>
  );
}
