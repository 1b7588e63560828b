import { Info } from 'lucide-react';
import type {
  IncidentTypeKey,
  ReportableStudent,
  SanctionTypeKey,
  SeverityLevel,
} from './api/disciplineOperations';
import { INCIDENT_TYPE_CONFIG, SANCTION_TYPE_CONFIG, SEVERITY_CONFIG } from './disciplineConfig';

/** The sanction the pupil's record suggests, and the report as it will be sent when previewed. */
export function IncidentReportSummary({
  suggestion,
  preview,
  student,
  date,
  time,
  location,
  incidentType,
  severity,
  description,
  witnesses,
}: {
  suggestion: SanctionTypeKey | undefined;
  preview: boolean;
  student: ReportableStudent | undefined;
  date: string;
  time: string;
  location: string;
  incidentType: IncidentTypeKey;
  severity: SeverityLevel;
  description: string;
  witnesses: readonly string[];
}) {
  const gravity = SEVERITY_CONFIG[severity];
  return (
    <>
      {suggestion && (
        <div
          data-testid="sanction-suggestion"
          className="flex gap-3 rounded-lg bg-blue-50 p-4 text-sm text-blue-900 dark:bg-blue-900/30 dark:text-blue-100"
        >
          <Info className="mt-0.5 h-5 w-5 shrink-0" aria-hidden="true" />
          <div>
            <p className="font-semibold">Sanction suggérée par le système</p>
            <p>
              Basée sur la gravité et l&apos;historique de l&apos;élève :{' '}
              <strong>{SANCTION_TYPE_CONFIG[suggestion].label}</strong>
            </p>
            <p className="text-blue-700 dark:text-blue-300">{SANCTION_TYPE_CONFIG[suggestion].description}</p>
          </div>
        </div>
      )}

      {preview && (
        <dl
          data-testid="report-preview"
          className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1 rounded-lg bg-gray-50 p-4 text-sm dark:bg-gray-800"
        >
          <dt className="text-gray-500">Élève</dt>
          <dd>{student ? `${student.name} - ${student.className}` : '—'}</dd>
          <dt className="text-gray-500">Date</dt>
          <dd>
            {date} {time}
          </dd>
          <dt className="text-gray-500">Lieu</dt>
          <dd>{location.trim() || '—'}</dd>
          <dt className="text-gray-500">Type</dt>
          <dd>{INCIDENT_TYPE_CONFIG[incidentType].label}</dd>
          <dt className="text-gray-500">Gravité</dt>
          <dd>
            Niveau {severity} - {gravity.label}
          </dd>
          <dt className="text-gray-500">Description</dt>
          <dd className="whitespace-pre-wrap">{description || '—'}</dd>
          <dt className="text-gray-500">Témoins</dt>
          <dd>{witnesses.join(', ') || '—'}</dd>
        </dl>
      )}
    </>
  );
}
