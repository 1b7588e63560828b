import { Info } from 'lucide-react';
import type { IncidentTypeKey, SeverityLevel } from './api/disciplineOperations';
import { INCIDENT_TYPE_CONFIG, SEVERITY_CONFIG, SEVERITY_LEVELS } from './disciplineConfig';
import { REPORTABLE_INCIDENT_TYPES } from './incidentReportModel';

/** The incident's type (which sets its default gravity) and its gravity, with the director's notice. */
export function IncidentClassification({
  incidentType,
  onType,
  severity,
  onSeverity,
}: {
  incidentType: IncidentTypeKey;
  onType: (type: IncidentTypeKey) => void;
  severity: SeverityLevel;
  onSeverity: (level: SeverityLevel) => void;
}) {
  const gravity = SEVERITY_CONFIG[severity];
  return (
    <>
      <fieldset>
        <legend className="mb-2 text-sm font-medium">Type d&apos;incident *</legend>
        <div className="grid grid-cols-3 gap-2">
          {REPORTABLE_INCIDENT_TYPES.map((type) => {
            const config = INCIDENT_TYPE_CONFIG[type];
            const chosen = type === incidentType;
            return (
              <button
                key={type}
                type="button"
                aria-pressed={chosen}
                onClick={() => onType(type)}
                className={`rounded-lg border p-2 text-left text-sm ${
                  chosen
                    ? 'border-orange-500 bg-orange-50 ring-2 ring-orange-500 dark:bg-orange-900/30'
                    : 'border-gray-200 hover:border-orange-300 dark:border-gray-700'
                }`}
              >
                <span className="block font-medium">{config.label}</span>
                <span className="block text-xs text-gray-500">
                  Gravité par défaut: {config.defaultSeverity}
                </span>
              </button>
            );
          })}
        </div>
      </fieldset>

      <fieldset>
        <legend className="mb-2 text-sm font-medium">Niveau de gravité *</legend>
        <div className="grid grid-cols-4 gap-2">
          {SEVERITY_LEVELS.map((level) => {
            const look = SEVERITY_CONFIG[level];
            const chosen = level === severity;
            return (
              <button
                key={level}
                type="button"
                aria-pressed={chosen}
                aria-label={`Niveau ${level} - ${look.label}`}
                onClick={() => onSeverity(level)}
                className={`rounded-lg border border-gray-200 p-2 text-center dark:border-gray-700 ${
                  chosen ? `${look.bg} ring-2 ring-offset-2 ${look.ring}` : ''
                }`}
              >
                <span className={`block text-2xl font-bold ${look.text}`}>{level}</span>
                <span className="block text-xs">{look.label}</span>
              </button>
            );
          })}
        </div>
        {gravity.requiresDirector && (
          <p
            data-testid="director-notice"
            className="mt-3 flex items-start gap-2 rounded-lg bg-purple-50 p-3 text-sm text-purple-800 dark:bg-purple-900/30 dark:text-purple-200"
          >
            <Info className="mt-0.5 h-4 w-4 shrink-0" aria-hidden="true" />
            <span>
              Niveau <strong>{severity}</strong> : Cet incident nécessitera l&apos;approbation du directeur.
              {severity === 4 && ' Un conseil de discipline pourra être convoqué.'}
            </span>
          </p>
        )}
      </fieldset>
    </>
  );
}
