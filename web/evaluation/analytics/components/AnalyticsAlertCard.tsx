import { formatConfidence, getAlertSeverityConfig } from '../analyticsConfig';
import type { AnalyticsAlert } from '../types';

export function AnalyticsAlertCard({ alert }: { alert: AnalyticsAlert }) {
  const severity = getAlertSeverityConfig(alert.severity);
  const Icon = severity.icon;
  return (
    <article
      data-testid="alert-card"
      data-severity={alert.severity}
      className={`rounded-lg border-l-4 p-4 ${severity.cardClass}`}
    >
      <div className="flex items-start gap-3">
        <Icon
          className={`mt-0.5 h-5 w-5 shrink-0 ${severity.iconClass}`}
          role="img"
          aria-label={severity.label}
        />
        <div className="min-w-0 flex-1">
          <div className="flex items-center gap-2">
            <h4 className="font-semibold text-gray-900 dark:text-white">{alert.title}</h4>
            {!alert.isRead && (
              <span
                data-testid="unread-dot"
                className="h-2 w-2 rounded-full bg-purple-500"
                role="img"
                aria-label="Non lue"
              />
            )}
          </div>
          <p className="mt-1 text-sm text-gray-600 dark:text-gray-300">{alert.description}</p>
          <div className="mt-2 flex flex-wrap justify-between gap-2 text-xs text-gray-500 dark:text-gray-400">
            <span>{alert.targetName}</span>
            <span>Confiance: {formatConfidence(alert.confidence)}</span>
          </div>
        </div>
      </div>
    </article>
  );
}
