import { Check, ClipboardCheck, CreditCard, GraduationCap, User, Users, type LucideIcon } from 'lucide-react';
import { Fragment, memo } from 'react';

export interface EnrollmentStepMark {
  id: number;
  title: string;
  icon: LucideIcon;
}

export const ENROLLMENT_STEPS: readonly EnrollmentStepMark[] = [
  { id: 1, title: 'Identité', icon: User },
  { id: 2, title: 'Scolarité', icon: GraduationCap },
  { id: 3, title: 'Parent', icon: Users },
  { id: 4, title: 'Paiement', icon: CreditCard },
  { id: 5, title: 'Confirmation', icon: ClipboardCheck },
];

export const EnrollmentStepper = memo(function EnrollmentStepper({ currentStep }: { currentStep: number }) {
  return (
    <ol className="flex items-center justify-center gap-1 px-4 py-3" aria-label="Étapes de l'inscription">
      {ENROLLMENT_STEPS.map((step, index) => {
        const done = step.id < currentStep;
        const current = step.id === currentStep;
        const Icon = done ? Check : step.icon;
        return (
          <Fragment key={step.id}>
            {index > 0 && (
              <li
                aria-hidden="true"
                className={`h-0.5 w-6 ${done || current ? 'bg-green-400' : 'bg-slate-200'}`}
              />
            )}
            <li
              aria-current={current ? 'step' : undefined}
              className={`flex items-center gap-1.5 rounded-full px-2 py-1 text-xs font-medium ${
                current ? 'bg-blue-600 text-white' : done ? 'text-green-600' : 'text-slate-400 opacity-60'
              }`}
            >
              <Icon size={14} aria-hidden="true" />
              <span className="hidden sm:inline">{step.title}</span>
            </li>
          </Fragment>
        );
      })}
    </ol>
  );
});
