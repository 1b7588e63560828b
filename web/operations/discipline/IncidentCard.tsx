import {
  Calendar,
  CircleCheck,
  Clock,
  EllipsisVertical,
  Eye,
  MapPin,
  Send,
  Tag,
  TriangleAlert,
} from 'lucide-react';
import { useDropdownMenu } from '../../app/hooks/useDropdownMenu';
import type { IncidentView } from './api/disciplineOperations';
import {
  canApprove,
  canClose,
  canValidate,
  incidentTypeLabel,
  needsParentNotification,
  severityDisplay,
  type RegisterRole,
} from './disciplineConfig';
import { IncidentStatusBadge, SeverityBadge } from './disciplineBadges';
import { formatShortDate } from './disciplineDates';

export interface IncidentActions {
  onView?: (incident: IncidentView) => void;
  onValidate?: (incidentId: string) => void;
  onApprove?: (incidentId: string) => void;
  onCloseIncident?: (incidentId: string) => void;
  onNotifyParents?: (incidentId: string) => void;
}

export interface IncidentCardProps extends IncidentActions {
  incident: IncidentView;
  userRole: RegisterRole;
}

export function IncidentCard({
  incident,
  userRole,
  onView,
  onValidate,
  onApprove,
  onCloseIncident,
  onNotifyParents,
}: IncidentCardProps) {
  const { open: menuOpen, setOpen: setMenuOpen, ref: menuRef } = useDropdownMenu();
  const look = severityDisplay(incident.severity);
  const notify = needsParentNotification(incident);

  const choose = (action: () => void) => {
    setMenuOpen(false);
    action();
  };

  return (
    <article data-testid="incident-card" className="flex gap-4 py-4">
      <div className={`w-1 shrink-0 rounded-full ${look.bar}`} aria-hidden="true" />
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-center gap-2">
          <span className="font-semibold text-gray-900 dark:text-white">{incident.studentName}</span>
          <span className="text-sm text-gray-500 dark:text-gray-400">{incident.className}</span>
          <SeverityBadge severity={incident.severity} />
          <IncidentStatusBadge status={incident.workflowStatus} />
        </div>
        <div className="mt-1 flex flex-wrap items-center gap-3 text-xs text-gray-500 dark:text-gray-400">
          <span className="inline-flex items-center gap-1">
            <Calendar className="h-3.5 w-3.5" aria-hidden="true" />
            {formatShortDate(incident.date)}
          </span>
          <span className="inline-flex items-center gap-1">
            <Clock className="h-3.5 w-3.5" aria-hidden="true" />
            {incident.time}
          </span>
          {incident.location && (
            <span className="inline-flex items-center gap-1">
              <MapPin className="h-3.5 w-3.5" aria-hidden="true" />
              {incident.location}
            </span>
          )}
          <span className="inline-flex items-center gap-1">
            <Tag className="h-3.5 w-3.5" aria-hidden="true" />
            {incidentTypeLabel(incident.incidentType)}
          </span>
        </div>
        <p className="mt-2 line-clamp-2 text-sm text-gray-700 dark:text-gray-300">{incident.description}</p>
        <p className="mt-1 flex flex-wrap items-center gap-1 text-xs text-gray-400">
          <span>Signalé par {incident.reportedByName}</span>
          {incident.previousIncidents > 0 && (
            <span className="text-orange-600">• {incident.previousIncidents} incident(s) précédent(s)</span>
          )}
          {notify && (
            <span className="inline-flex items-center gap-1 text-red-600">
              <TriangleAlert className="h-3 w-3" aria-hidden="true" />
              Parents non notifiés
            </span>
          )}
        </p>
      </div>
      <div className="flex shrink-0 items-start gap-1">
        <button
          type="button"
          title="Voir les détails"
          aria-label="Voir les détails"
          onClick={() => onView?.(incident)}
          className="rounded-lg p-2 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-800"
        >
          <Eye className="h-4 w-4" aria-hidden="true" />
        </button>
        {canValidate(userRole, incident.workflowStatus) && (
          <button
            type="button"
            title="Valider"
            aria-label="Valider"
            onClick={() => onValidate?.(incident.id)}
            className="rounded-lg p-2 text-green-600 hover:bg-green-50 dark:hover:bg-green-900/30"
          >
            <CircleCheck className="h-4 w-4" aria-hidden="true" />
          </button>
        )}
        {canApprove(userRole, incident.workflowStatus) && (
          <button
            type="button"
            title="Approuver (Directeur)"
            aria-label="Approuver (Directeur)"
            onClick={() => onApprove?.(incident.id)}
            className="rounded-lg p-2 text-blue-600 hover:bg-blue-50 dark:hover:bg-blue-900/30"
          >
            <CircleCheck className="h-4 w-4" aria-hidden="true" />
          </button>
        )}
        {notify && (
          <button
            type="button"
            title="Notifier les parents"
            aria-label="Notifier les parents"
            onClick={() => onNotifyParents?.(incident.id)}
            className="rounded-lg p-2 text-orange-600 hover:bg-orange-50 dark:hover:bg-orange-900/30"
          >
            <Send className="h-4 w-4" aria-hidden="true" />
          </button>
        )}
        <div className="relative" ref={menuRef}>
          <button
            type="button"
            aria-label="Plus d'actions"
            aria-haspopup="menu"
            aria-expanded={menuOpen}
            onClick={() => setMenuOpen((open) => !open)}
            className="rounded-lg p-2 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-800"
          >
            <EllipsisVertical className="h-4 w-4" aria-hidden="true" />
          </button>
          {menuOpen && (
            <div
              role="menu"
              className="absolute right-0 z-10 mt-1 w-48 rounded-lg border border-gray-200 bg-white py-1 shadow-lg dark:border-gray-700 dark:bg-gray-900"
            >
              <button
                type="button"
                role="menuitem"
                onClick={() => choose(() => onView?.(incident))}
                className="block w-full px-3 py-2 text-left text-sm hover:bg-gray-100 dark:hover:bg-gray-800"
              >
                Voir les détails
              </button>
              {canClose(incident.workflowStatus) && (
                <button
                  type="button"
                  role="menuitem"
                  onClick={() => choose(() => onCloseIncident?.(incident.id))}
                  className="block w-full px-3 py-2 text-left text-sm hover:bg-gray-100 dark:hover:bg-gray-800"
                >
                  Clôturer le dossier
                </button>
              )}
            </div>
          )}
        </div>
      </div>
    </article>
  );
}
