import { AlertCircle, ArrowRight, BookOpen, Calendar, Check, School, Users } from 'lucide-react';
import { useNavigate } from 'react-router';
import { PILLAR_ROUTES } from './readinessRules';

const ICONS = { subjects: BookOpen, teachers: Users, classes: School, schedule: Calendar } as const;

export interface ReadinessPillarCardProps {
  pillarKey: string;
  label: string;
  ready: boolean;
  count: number;
  detail: string;
  message?: string | null;
}

export function ReadinessPillarCard({
  pillarKey,
  label,
  ready,
  count,
  detail,
  message,
}: ReadinessPillarCardProps) {
  const navigate = useNavigate();
  const Icon = ICONS[pillarKey as keyof typeof ICONS] ?? BookOpen;
  return (
    <div
      data-testid={`pillar-${pillarKey}`}
      className={`rounded-xl border p-5 ${
        ready
          ? 'border-emerald-300 bg-emerald-50 dark:border-emerald-700 dark:bg-emerald-900/20'
          : 'border-gray-200 bg-white dark:border-gray-700 dark:bg-gray-800'
      }`}
    >
      <div className="mb-3 flex items-center justify-between">
        <Icon className={`h-6 w-6 ${ready ? 'text-emerald-600' : 'text-gray-400'}`} />
        <span
          className={`rounded-full p-1 ${ready ? 'bg-emerald-500 text-white' : 'bg-gray-200 text-gray-500'}`}
        >
          {ready ? <Check className="h-4 w-4" /> : <AlertCircle className="h-4 w-4" />}
        </span>
      </div>
      <h3 className="font-semibold text-gray-900 dark:text-white">{label}</h3>
      <p className="text-3xl font-bold text-gray-900 dark:text-white">{count}</p>
      <p className="text-sm text-gray-500">{detail}</p>
      {message && <p className="mt-1 text-xs text-amber-600">{message}</p>}
      <button
        type="button"
        className="mt-3 flex items-center gap-1 text-sm font-medium text-purple-600"
        onClick={() => navigate(PILLAR_ROUTES[pillarKey] ?? '/')}
      >
        Gérer <ArrowRight className="h-4 w-4" />
      </button>
    </div>
  );
}
