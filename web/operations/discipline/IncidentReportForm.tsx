import { Calendar, CircleAlert, Clock, Eye, MapPin, Send, TriangleAlert, User, X } from 'lucide-react';
import { useMemo, useState } from 'react';
import type {
  IncidentReport,
  IncidentTypeKey,
  ReportableStudent,
  SeverityLevel,
} from './api/disciplineOperations';
import { INCIDENT_TYPE_CONFIG, suggestSanction } from './disciplineConfig';
import { currentLocalTime, todayUtc } from './disciplineDates';
import { IncidentClassification } from './IncidentClassification';
import { IncidentEvidence } from './IncidentEvidence';
import { IncidentReportSummary } from './IncidentReportSummary';
import { IncidentWitnesses } from './IncidentWitnesses';
import { validateReport, type FieldErrors, type ReportField } from './incidentReportModel';
import { ERROR_RING, FIELD_CLASS } from './fieldStyles';

export {
  MIN_DESCRIPTION_LENGTH,
  REPORTABLE_INCIDENT_TYPES,
  validateReport,
  type ReportValues,
} from './incidentReportModel';
import { LoadFailure } from '../../app/requests/LoadFailure';
import { RefusalNotice } from '../RefusalNotice';

export interface IncidentReportFormProps {
  students: readonly ReportableStudent[];
  reporterName: string;
  reporterRole: string;
  /**
   * Given the report and the chosen evidence files, which the page stores
   * before sending the report; answers the reason to show when it was refused,
   * null once it was taken, or undefined when nothing was sent.
   */
  onSubmit: (report: IncidentReport, evidence: readonly File[]) => Promise<string | null | undefined>;
  onCancel: () => void;
  /** The pupils' list was refused: its reason in place of an empty choice, with a way to ask again. */
  studentsFailure?: { reason: string; onRetry: () => void } | null;
}

export function IncidentReportForm({
  students,
  reporterName,
  reporterRole,
  onSubmit,
  onCancel,
  studentsFailure = null,
}: IncidentReportFormProps) {
  const [today] = useState(() => todayUtc());
  const [studentId, setStudentId] = useState('');
  const [date, setDate] = useState(today);
  const [time, setTime] = useState(() => currentLocalTime());
  const [location, setLocation] = useState('');
  const [incidentType, setIncidentType] = useState<IncidentTypeKey>('INDISCIPLINE');
  const [severity, setSeverity] = useState<SeverityLevel>(1);
  const [description, setDescription] = useState('');
  const [witnesses, setWitnesses] = useState<string[]>([]);
  const [evidence, setEvidence] = useState<File[]>([]);
  const [errors, setErrors] = useState<FieldErrors>({});
  const [preview, setPreview] = useState(false);
  const [submitting, setSubmitting] = useState(false);
  const [refusal, setRefusal] = useState<string | null>(null);

  const student = useMemo(() => students.find((item) => item.id === studentId), [students, studentId]);
  const suggestion = student ? suggestSanction(student.previousSanctions, severity) : undefined;

  const clearError = (field: ReportField) =>
    setErrors((current) => {
      if (!current[field]) return current;
      const next = { ...current };
      delete next[field];
      return next;
    });

  const chooseType = (type: IncidentTypeKey) => {
    setIncidentType(type);
    setSeverity(INCIDENT_TYPE_CONFIG[type].defaultSeverity);
  };

  const submit = async () => {
    if (submitting) return;
    const found = validateReport({ studentId, date, time, description });
    setErrors(found);
    if (Object.keys(found).length > 0 || !student) return;
    const report: IncidentReport = {
      studentId: student.id,
      classId: student.classId,
      date,
      time,
      incidentType,
      severity,
      description,
    };
    const place = location.trim();
    if (place !== '') report.location = place;
    if (witnesses.length > 0) report.witnesses = [...witnesses];
    setSubmitting(true);
    setRefusal(null);
    try {
      const refused = await onSubmit(report, [...evidence]);
      // Refused: the form stays as typed, with the service's reason.
      if (refused) setRefusal(refused);
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <section
      aria-labelledby="incident-report-title"
      className="mx-auto w-full max-w-2xl rounded-xl bg-white text-gray-900 shadow-lg dark:bg-gray-900 dark:text-gray-100"
    >
      <header className="flex items-center justify-between border-b border-gray-200 px-6 py-4 dark:border-gray-700">
        <h2
          id="incident-report-title"
          className="flex items-center gap-2 text-lg font-semibold text-gray-900 dark:text-white"
        >
          <TriangleAlert className="h-5 w-5 text-orange-500" aria-hidden="true" />
          Signaler un incident
        </h2>
        <button
          type="button"
          aria-label="Fermer"
          onClick={onCancel}
          disabled={submitting}
          className="rounded-lg p-1 text-gray-500 hover:bg-gray-100 disabled:cursor-not-allowed disabled:opacity-60 dark:hover:bg-gray-800"
        >
          <X className="h-5 w-5" aria-hidden="true" />
        </button>
      </header>

      <div className="space-y-5 px-6 py-5">
        <div>
          <label htmlFor="incident-student" className="mb-1 block text-sm font-medium">
            Élève concerné *
          </label>
          <div className="relative">
            <User className="absolute top-2.5 left-3 h-4 w-4 text-gray-400" aria-hidden="true" />
            <select
              id="incident-student"
              value={studentId}
              aria-invalid={Boolean(errors.student)}
              aria-describedby={errors.student ? 'incident-student-error' : undefined}
              onChange={(event) => {
                setStudentId(event.target.value);
                clearError('student');
              }}
              className={`${FIELD_CLASS} pl-9 ${errors.student ? ERROR_RING : ''}`}
            >
              <option value="">Sélectionner un élève</option>
              {students.map((item) => (
                <option key={item.id} value={item.id}>
                  {item.name} - {item.className} ({item.matricule})
                </option>
              ))}
            </select>
          </div>
          {errors.student && (
            <p id="incident-student-error" role="alert" className="mt-1 text-sm text-red-600">
              {errors.student}
            </p>
          )}
          {studentsFailure && (
            <div className="mt-2">
              <LoadFailure
                title="Les élèves n'ont pas pu être chargés"
                reason={studentsFailure.reason}
                onRetry={studentsFailure.onRetry}
              />
            </div>
          )}
          {student && student.previousIncidents > 0 && (
            <p className="mt-2 flex items-center gap-1 text-sm text-orange-600">
              <CircleAlert className="h-4 w-4" aria-hidden="true" />
              Cet élève a {student.previousIncidents} incident(s) précédent(s)
            </p>
          )}
        </div>

        <div className="grid grid-cols-2 gap-4">
          <div>
            <label htmlFor="incident-date" className="mb-1 flex items-center gap-1 text-sm font-medium">
              <Calendar className="h-4 w-4" aria-hidden="true" />
              Date *
            </label>
            <input
              id="incident-date"
              type="date"
              value={date}
              max={today}
              aria-invalid={Boolean(errors.date)}
              aria-describedby={errors.date ? 'incident-date-error' : undefined}
              onChange={(event) => {
                setDate(event.target.value);
                clearError('date');
              }}
              className={`${FIELD_CLASS} ${errors.date ? ERROR_RING : ''}`}
            />
            {errors.date && (
              <p id="incident-date-error" role="alert" className="mt-1 text-sm text-red-600">
                {errors.date}
              </p>
            )}
          </div>
          <div>
            <label htmlFor="incident-time" className="mb-1 flex items-center gap-1 text-sm font-medium">
              <Clock className="h-4 w-4" aria-hidden="true" />
              Heure *
            </label>
            <input
              id="incident-time"
              type="time"
              value={time}
              aria-invalid={Boolean(errors.time)}
              aria-describedby={errors.time ? 'incident-time-error' : undefined}
              onChange={(event) => {
                setTime(event.target.value);
                clearError('time');
              }}
              className={`${FIELD_CLASS} ${errors.time ? ERROR_RING : ''}`}
            />
            {errors.time && (
              <p id="incident-time-error" role="alert" className="mt-1 text-sm text-red-600">
                {errors.time}
              </p>
            )}
          </div>
        </div>

        <div>
          <label htmlFor="incident-location" className="mb-1 block text-sm font-medium">
            Lieu de l&apos;incident
          </label>
          <div className="relative">
            <MapPin className="absolute top-2.5 left-3 h-4 w-4 text-gray-400" aria-hidden="true" />
            <input
              id="incident-location"
              type="text"
              value={location}
              onChange={(event) => setLocation(event.target.value)}
              placeholder="Ex: Salle 12, Cour de récréation, Cantine..."
              className={`${FIELD_CLASS} pl-9`}
            />
          </div>
        </div>

        <IncidentClassification
          incidentType={incidentType}
          onType={chooseType}
          severity={severity}
          onSeverity={setSeverity}
        />

        <div>
          <label htmlFor="incident-description" className="mb-1 block text-sm font-medium">
            Description détaillée *
          </label>
          <textarea
            id="incident-description"
            rows={5}
            value={description}
            aria-invalid={Boolean(errors.description)}
            aria-describedby={errors.description ? 'incident-description-error' : undefined}
            onChange={(event) => {
              setDescription(event.target.value);
              clearError('description');
            }}
            placeholder="Décrivez les faits de manière précise et objective..."
            className={`${FIELD_CLASS} ${errors.description ? ERROR_RING : ''}`}
          />
          <div className="mt-1 flex justify-between text-sm">
            <span
              id="incident-description-error"
              role={errors.description ? 'alert' : undefined}
              className="text-red-600"
            >
              {errors.description}
            </span>
            <span className="text-gray-500">{description.length} caractères (min. 20)</span>
          </div>
        </div>

        <IncidentWitnesses witnesses={witnesses} setWitnesses={setWitnesses} />

        <IncidentEvidence evidence={evidence} setEvidence={setEvidence} />

        <IncidentReportSummary
          suggestion={suggestion}
          preview={preview}
          student={student}
          date={date}
          time={time}
          location={location}
          incidentType={incidentType}
          severity={severity}
          description={description}
          witnesses={witnesses}
        />
      </div>

      <RefusalNotice reason={refusal} />
      <footer className="flex flex-wrap items-center justify-between gap-3 border-t border-gray-200 px-6 py-4 dark:border-gray-700">
        <p className="text-sm text-gray-500">
          Signalé par {reporterName} ({reporterRole})
        </p>
        <div className="flex gap-2">
          <button
            type="button"
            aria-pressed={preview}
            onClick={() => setPreview((shown) => !shown)}
            className="inline-flex items-center gap-2 rounded-lg px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-100 dark:text-gray-200 dark:hover:bg-gray-800"
          >
            <Eye className="h-4 w-4" aria-hidden="true" />
            Prévisualiser
          </button>
          {/* Closed while it is sent, the report would still be stored, unseen. */}
          <button
            type="button"
            onClick={onCancel}
            disabled={submitting}
            className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium hover:bg-gray-50 disabled:cursor-not-allowed disabled:opacity-60 dark:border-gray-600 dark:hover:bg-gray-800"
          >
            Annuler
          </button>
          <button
            type="button"
            onClick={() => void submit()}
            disabled={submitting}
            className="inline-flex items-center gap-2 rounded-lg bg-orange-500 px-4 py-2 text-sm font-medium text-white hover:bg-orange-600 disabled:cursor-not-allowed disabled:opacity-60"
          >
            <Send className="h-4 w-4" aria-hidden="true" />
            Soumettre l&apos;incident
          </button>
        </div>
      </footer>
    </section>
  );
}
