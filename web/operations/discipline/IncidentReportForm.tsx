import {
  Calendar,
  Camera,
  CircleAlert,
  Clock,
  Eye,
  File as FileIcon,
  Info,
  MapPin,
  Send,
  Trash2,
  TriangleAlert,
  Upload,
  User,
  Users,
  X,
} from 'lucide-react';
import { useMemo, useRef, useState, type ChangeEvent, type DragEvent, type KeyboardEvent } from 'react';
import type {
  IncidentReport,
  IncidentTypeKey,
  ReportableStudent,
  SeverityLevel,
} from './api/disciplineOperations';
import {
  INCIDENT_TYPES,
  INCIDENT_TYPE_CONFIG,
  SANCTION_TYPE_CONFIG,
  SEVERITY_CONFIG,
  SEVERITY_LEVELS,
  suggestSanction,
} from './disciplineConfig';
import { currentLocalTime, todayUtc } from './disciplineDates';

/** The form offers the first nine types; the others come only from the service. */
export const REPORTABLE_INCIDENT_TYPES: readonly IncidentTypeKey[] = INCIDENT_TYPES.slice(0, 9);

export const MIN_DESCRIPTION_LENGTH = 20;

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
}

type Field = 'student' | 'date' | 'time' | 'description';
type FieldErrors = Partial<Record<Field, string>>;

export interface ReportValues {
  studentId: string;
  date: string;
  time: string;
  description: string;
}

export function validateReport(values: ReportValues): FieldErrors {
  const errors: FieldErrors = {};
  if (!values.studentId) errors.student = 'Veuillez sélectionner un élève';
  if (!values.date) errors.date = 'La date est requise';
  if (!values.time) errors.time = "L'heure est requise";
  if (values.description.length < MIN_DESCRIPTION_LENGTH)
    errors.description = 'La description doit contenir au moins 20 caractères';
  return errors;
}

const FIELD_CLASS =
  'w-full rounded-lg border border-gray-300 px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-800 dark:text-white';
const ERROR_RING = 'ring-2 ring-red-500 border-red-500';

export function IncidentReportForm({
  students,
  reporterName,
  reporterRole,
  onSubmit,
  onCancel,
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
  const [witnessText, setWitnessText] = useState('');
  const [evidence, setEvidence] = useState<File[]>([]);
  const [errors, setErrors] = useState<FieldErrors>({});
  const [preview, setPreview] = useState(false);
  const [submitting, setSubmitting] = useState(false);
  const [refusal, setRefusal] = useState<string | null>(null);
  const [dragging, setDragging] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);

  const student = useMemo(() => students.find((item) => item.id === studentId), [students, studentId]);
  const suggestion = student ? suggestSanction(student.previousSanctions, severity) : undefined;

  const clearError = (field: Field) =>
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

  const addWitness = () => {
    const name = witnessText.trim();
    if (name === '') return;
    setWitnesses((current) => [...current, name]);
    setWitnessText('');
  };

  const onWitnessKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    addWitness();
  };

  const appendEvidence = (files: readonly File[]) => {
    // The picker's filter, kept for dropped files as well.
    const accepted = files.filter(
      (file) => file.type.startsWith('image/') || file.type === 'application/pdf',
    );
    if (accepted.length > 0) setEvidence((current) => [...current, ...accepted]);
  };

  const addFiles = (event: ChangeEvent<HTMLInputElement>) => {
    const files = Array.from(event.target.files ?? []);
    event.target.value = '';
    appendEvidence(files);
  };

  const onDragOver = (event: DragEvent<HTMLDivElement>) => {
    if (!event.dataTransfer.types.includes('Files')) return;
    event.preventDefault();
    setDragging(true);
  };
  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    event.preventDefault();
    setDragging(false);
    appendEvidence(Array.from(event.dataTransfer.files));
  };

  const removeEvidence = (index: number) => {
    setEvidence((current) => current.filter((_, position) => position !== index));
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

  const gravity = SEVERITY_CONFIG[severity];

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
          className="rounded-lg p-1 text-gray-500 hover:bg-gray-100 dark:hover:bg-gray-800"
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
                  onClick={() => chooseType(type)}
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
                  onClick={() => setSeverity(level)}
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

        <div>
          <label htmlFor="incident-witness" className="mb-1 block text-sm font-medium">
            Témoins (optionnel)
          </label>
          <div className="flex gap-2">
            <div className="relative flex-1">
              <Users className="absolute top-2.5 left-3 h-4 w-4 text-gray-400" aria-hidden="true" />
              <input
                id="incident-witness"
                type="text"
                value={witnessText}
                onChange={(event) => setWitnessText(event.target.value)}
                onKeyDown={onWitnessKey}
                placeholder="Nom du témoin..."
                className={`${FIELD_CLASS} pl-9`}
              />
            </div>
            <button
              type="button"
              onClick={addWitness}
              className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium hover:bg-gray-50 dark:border-gray-600 dark:hover:bg-gray-800"
            >
              Ajouter
            </button>
          </div>
          {witnesses.length > 0 && (
            <ul className="mt-2 flex flex-wrap gap-2" aria-label="Témoins">
              {witnesses.map((name, index) => (
                <li
                  key={`${index}-${name}`}
                  className="inline-flex items-center gap-1 rounded-full bg-gray-100 px-3 py-1 text-sm dark:bg-gray-800"
                >
                  {name}
                  <button
                    type="button"
                    aria-label={`Retirer ${name}`}
                    onClick={() =>
                      setWitnesses((current) => current.filter((_, position) => position !== index))
                    }
                    className="text-gray-500 hover:text-red-600"
                  >
                    <X className="h-3.5 w-3.5" aria-hidden="true" />
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>

        <div>
          <p className="mb-1 text-sm font-medium">Preuves (photos, documents)</p>
          <div
            data-testid="evidence-zone"
            onDragOver={onDragOver}
            onDragLeave={() => setDragging(false)}
            onDrop={onDrop}
            className={`rounded-lg border-2 border-dashed p-4 ${dragging ? 'border-orange-400 bg-orange-50 dark:bg-orange-900/20' : 'border-gray-300 dark:border-gray-600'}`}
          >
            <input
              ref={fileInput}
              type="file"
              accept="image/*,application/pdf"
              multiple
              hidden
              data-testid="evidence-input"
              onChange={addFiles}
            />
            {evidence.length === 0 ? (
              <div className="flex flex-col items-center gap-2 text-center text-sm text-gray-500">
                <Upload className="h-8 w-8 text-gray-400" aria-hidden="true" />
                <p>Glissez des fichiers ou cliquez pour sélectionner</p>
                <button
                  type="button"
                  onClick={() => fileInput.current?.click()}
                  className="inline-flex items-center gap-2 rounded-lg bg-orange-500 px-4 py-2 font-medium text-white hover:bg-orange-600"
                >
                  <Camera className="h-4 w-4" aria-hidden="true" />
                  Ajouter des preuves
                </button>
              </div>
            ) : (
              <div className="space-y-2">
                <ul className="space-y-1" aria-label="Preuves">
                  {evidence.map((file, index) => (
                    <li key={`${index}-${file.name}`} className="flex items-center gap-2 text-sm">
                      <FileIcon className="h-4 w-4 text-gray-400" aria-hidden="true" />
                      <span className="flex-1 truncate">{file.name}</span>
                      <button
                        type="button"
                        aria-label={`Retirer ${file.name}`}
                        onClick={() => removeEvidence(index)}
                        className="text-gray-500 hover:text-red-600"
                      >
                        <Trash2 className="h-4 w-4" aria-hidden="true" />
                      </button>
                    </li>
                  ))}
                </ul>
                <button
                  type="button"
                  onClick={() => fileInput.current?.click()}
                  className="text-sm font-medium text-orange-600 hover:underline"
                >
                  + Ajouter d&apos;autres fichiers
                </button>
              </div>
            )}
          </div>
        </div>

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
              <p className="text-blue-700 dark:text-blue-300">
                {SANCTION_TYPE_CONFIG[suggestion].description}
              </p>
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
      </div>

      {refusal && (
        <p
          role="alert"
          className="mx-6 mb-2 rounded-lg bg-red-50 px-4 py-2 text-sm text-red-700 dark:bg-red-900/30 dark:text-red-300"
        >
          {refusal}
        </p>
      )}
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
          <button
            type="button"
            onClick={onCancel}
            className="rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium hover:bg-gray-50 dark:border-gray-600 dark:hover:bg-gray-800"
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
