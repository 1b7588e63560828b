import { incidentStatusDisplay, severityDisplay, type StatusConfig } from './disciplineConfig';

export function SeverityBadge({ severity, prefix = 'Niveau ' }: { severity: number; prefix?: string }) {
  const look = severityDisplay(severity);
  return (
    <span
      data-testid="severity-badge"
      className={`inline-flex items-center rounded-full px-2 py-0.5 text-xs font-semibold ${look.bg} ${look.text}`}
    >
      {prefix}
      {severity}
    </span>
  );
}

export function StatusBadge({ look }: { look: StatusConfig }) {
  return (
    <span
      data-testid="status-badge"
      data-color={look.color}
      className={`inline-flex items-center rounded-full px-2 py-0.5 text-xs font-medium ${look.bg} ${look.text}`}
    >
      {look.label}
    </span>
  );
}

export function IncidentStatusBadge({ status }: { status: string }) {
  return <StatusBadge look={incidentStatusDisplay(status)} />;
}

/** Only web addresses are offered as links; anything else from the service is not followed. */
export function safeHref(url: string | null | undefined): string | undefined {
  if (!url) return undefined;
  try {
    const parsed = new URL(url, window.location.href);
    return parsed.protocol === 'http:' || parsed.protocol === 'https:' ? parsed.href : undefined;
  } catch {
    return undefined;
  }
}
