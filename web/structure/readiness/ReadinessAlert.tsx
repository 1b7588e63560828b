import { AlertCircle, AlertTriangle, ArrowRight, Info } from 'lucide-react';
import { useNavigate } from 'react-router';
import type { ReadinessAlertData } from './readinessRules';

const LOOKS = {
  CRITICAL: { box: 'border-red-200 bg-red-50 text-red-800', Icon: AlertCircle },
  WARNING: { box: 'border-amber-200 bg-amber-50 text-amber-800', Icon: AlertTriangle },
  INFO: { box: 'border-blue-200 bg-blue-50 text-blue-800', Icon: Info },
};

export function ReadinessAlert({ alert }: { alert: ReadinessAlertData }) {
  const navigate = useNavigate();
  const look = LOOKS[alert.severity as keyof typeof LOOKS] ?? LOOKS.INFO;
  const { Icon } = look;
  return (
    <div data-testid="readiness-alert" className={`flex items-start gap-3 rounded-lg border p-3 ${look.box}`}>
      <Icon className="mt-0.5 h-5 w-5 shrink-0" />
      <div className="flex-1">
        <p className="font-medium">{alert.title}</p>
        {alert.message && <p className="text-sm opacity-90">{alert.message}</p>}
      </div>
      {alert.actionLabel && alert.actionRoute && (
        <button
          type="button"
          className="flex items-center gap-1 text-sm font-medium"
          onClick={() => navigate(alert.actionRoute ?? '/')}
        >
          {alert.actionLabel} <ArrowRight className="h-4 w-4" />
        </button>
      )}
    </div>
  );
}
