import {
  Briefcase,
  Check,
  Clock,
  Download,
  Eye,
  FileText,
  Loader2,
  Mail,
  MapPin,
  MessageSquare,
  Pencil,
  Phone,
  Star,
} from 'lucide-react';
import {
  CONTRACT_TYPE_LABELS,
  TEACHER_CATEGORY_LABELS,
  TEACHER_DOCUMENT_TYPE_LABELS,
  TEACHER_STATUS_COLORS,
  TEACHER_STATUS_LABELS,
  getRemainingHours,
  getTeacherFullName,
  isTeacherOverloaded,
  type TeacherRecord,
  type TeacherRecordDocument,
} from '../../model/teacher';
import { formatShortDate } from '../credentials/credentialText';
import { documentExpiry, formatFileSize, workloadPercent } from './profileModel';
import { IconText } from '../../components/IconText';
import { LoadFailure } from '../../../app/requests/LoadFailure';
import { nameInitials } from '../../../app/lib/text';

export interface InfoTabProps {
  teacher: TeacherRecord;
  documents: TeacherRecordDocument[];
  documentsLoading: boolean;
  /** Why the documents could not be read, ready to show: they are then unknown, not none. */
  documentsFailure?: string | null;
  onRetryDocuments?: () => void;
  downloadingKey: string | null;
  downloadedKey: string | null;
  onView: (document: TeacherRecordDocument) => void;
  onDownload: (document: TeacherRecordDocument, key: string) => void;
  onEdit?: (teacher: TeacherRecord) => void;
  onMessage?: (teacher: TeacherRecord) => void;
}

const label = <T extends string>(labels: Record<T, string>, value: string | null | undefined) =>
  value ? (labels[value as T] ?? value) : '';

function Box({
  title,
  icon,
  children,
  badge,
}: {
  title: string;
  icon: React.ReactNode;
  children: React.ReactNode;
  badge?: React.ReactNode;
}) {
  return (
    <section className="rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-800/50">
      <h3 className="mb-3 flex items-center gap-2 font-semibold text-gray-900 dark:text-white">
        {icon}
        {title}
        {badge}
      </h3>
      {children}
    </section>
  );
}

function Row({ name, children, testId }: { name: string; children: React.ReactNode; testId?: string }) {
  return (
    <div className="flex justify-between gap-4 py-1 text-sm" data-testid={testId}>
      <span className="text-gray-500 dark:text-gray-400">{name}</span>
      <span className="text-right font-medium text-gray-900 dark:text-white">{children}</span>
    </div>
  );
}

export function InfoTab(props: InfoTabProps) {
  const { teacher, documents } = props;
  const fullName = getTeacherFullName(teacher);
  const status = TEACHER_STATUS_COLORS[teacher.status] ?? TEACHER_STATUS_COLORS.ARCHIVE;
  const overloaded = isTeacherOverloaded(teacher);
  const remaining = getRemainingHours(teacher);
  const initials = nameInitials(teacher.firstName, teacher.lastName);
  const start = formatShortDate(teacher.contractStartDate);
  const end = formatShortDate(teacher.contractEndDate);

  return (
    <div className="space-y-4">
      <section className="flex flex-wrap items-start gap-4 rounded-xl border border-gray-200 bg-gradient-to-br from-blue-50 to-white p-4 dark:border-gray-700 dark:from-gray-800 dark:to-gray-900">
        {teacher.photoUrl ? (
          <img src={teacher.photoUrl} alt={fullName} className="h-24 w-24 rounded-full object-cover" />
        ) : (
          <div
            className="flex h-24 w-24 items-center justify-center rounded-full bg-gradient-to-br from-blue-500 to-indigo-600 text-2xl font-bold text-white"
            data-testid="profile-initials"
          >
            {initials}
          </div>
        )}
        <div className="min-w-0 flex-1 space-y-1">
          <div className="flex flex-wrap items-center gap-2">
            <h3 className="text-xl font-bold text-gray-900 dark:text-white">{fullName}</h3>
            <span
              className={`rounded-full border px-2 py-0.5 text-xs font-medium ${status.bg} ${status.text} ${status.border}`}
            >
              {label(TEACHER_STATUS_LABELS, teacher.status)}
            </span>
          </div>
          {teacher.teacherCode && (
            <p className="font-mono text-sm text-gray-500 dark:text-gray-400">{teacher.teacherCode}</p>
          )}
          <p className="text-sm text-gray-700 dark:text-gray-300">
            {label(TEACHER_CATEGORY_LABELS, teacher.category)}
          </p>
          <div className="flex flex-wrap gap-x-4 gap-y-1 text-sm text-gray-600 dark:text-gray-400">
            {teacher.email && <IconText icon={Mail}>{teacher.email}</IconText>}
            {teacher.phone && <IconText icon={Phone}>{teacher.phone}</IconText>}
            {teacher.address && <IconText icon={MapPin}>{teacher.address}</IconText>}
          </div>
        </div>
        <div className="flex gap-2">
          {props.onMessage && (
            <button
              type="button"
              onClick={() => props.onMessage?.(teacher)}
              className="inline-flex items-center gap-1 rounded-lg border border-gray-300 px-3 py-2 text-sm font-medium text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200"
            >
              <MessageSquare className="h-4 w-4" aria-hidden="true" />
              Message
            </button>
          )}
          {props.onEdit && (
            <button
              type="button"
              onClick={() => props.onEdit?.(teacher)}
              className="inline-flex items-center gap-1 rounded-lg bg-blue-600 px-3 py-2 text-sm font-medium text-white hover:bg-blue-700"
            >
              <Pencil className="h-4 w-4" aria-hidden="true" />
              Modifier
            </button>
          )}
        </div>
      </section>

      <div className="grid gap-4 md:grid-cols-2">
        <Box
          title="Informations contractuelles"
          icon={<Briefcase className="h-4 w-4 text-blue-600" aria-hidden="true" />}
        >
          <Row name="Type de contrat">{label(CONTRACT_TYPE_LABELS, teacher.contractType)}</Row>
          {start && <Row name="Date début">{start}</Row>}
          {end && <Row name="Date fin">{end}</Row>}
        </Box>

        <Box title="Charge horaire" icon={<Clock className="h-4 w-4 text-blue-600" aria-hidden="true" />}>
          <Row name="Heures actuelles" testId="hours-current">
            <span
              className={overloaded ? 'text-red-600' : 'text-green-600'}
            >{`${teacher.currentHoursPerWeek}h`}</span>
          </Row>
          <Row name="Heures max">{`${teacher.maxHoursPerWeek}h`}</Row>
          <Row name="Disponible" testId="hours-remaining">
            <span className={remaining > 0 ? 'text-blue-600' : 'text-orange-600'}>{`${remaining}h`}</span>
          </Row>
          <div className="mt-2 h-2 overflow-hidden rounded-full bg-gray-200 dark:bg-gray-700">
            <div
              data-testid="hours-bar"
              className={`h-full rounded-full ${overloaded ? 'bg-red-500' : 'bg-blue-500'}`}
              style={{ width: `${workloadPercent(teacher.currentHoursPerWeek, teacher.maxHoursPerWeek)}%` }}
            />
          </div>
        </Box>
      </div>

      <Box title="Spécialisations" icon={<Star className="h-4 w-4 text-blue-600" aria-hidden="true" />}>
        {teacher.specializations.length === 0 ? (
          <p className="text-sm text-gray-500 dark:text-gray-400">Aucune spécialisation</p>
        ) : (
          <div className="flex flex-wrap gap-2">
            {teacher.specializations.map((spec) => (
              <div
                key={spec.id}
                className={`rounded-lg border px-3 py-2 text-sm ${
                  spec.isPrimary
                    ? 'border-blue-300 bg-blue-50 text-blue-800 dark:border-blue-700 dark:bg-blue-900/30 dark:text-blue-200'
                    : 'border-blue-100 bg-blue-50/40 text-blue-700 dark:border-blue-900 dark:bg-blue-900/10 dark:text-blue-300'
                }`}
              >
                <div className="flex items-center gap-1 font-medium">
                  {spec.isPrimary && <Star className="h-3.5 w-3.5 fill-current" aria-label="Principale" />}
                  {spec.subjectName}
                  {spec.level && <span className="font-normal">{`(${spec.level})`}</span>}
                </div>
                <div className="text-xs opacity-80">{`${spec.cycles.join(', ')} | ${spec.niveaux.length} niveau(x)`}</div>
              </div>
            ))}
          </div>
        )}
      </Box>

      <Box
        title="Documents"
        icon={<FileText className="h-4 w-4 text-blue-600" aria-hidden="true" />}
        badge={
          documents.length > 0 && !props.documentsFailure ? (
            <span
              className="rounded-full bg-blue-100 px-2 py-0.5 text-xs text-blue-700 dark:bg-blue-900/40 dark:text-blue-200"
              data-testid="documents-count"
            >
              {documents.length}
            </span>
          ) : undefined
        }
      >
        {props.documentsLoading ? (
          <p className="flex items-center gap-2 text-sm text-gray-500">
            <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" />
            Chargement des documents...
          </p>
        ) : props.documentsFailure ? (
          <LoadFailure
            title="Documents non chargés"
            reason={props.documentsFailure}
            onRetry={() => props.onRetryDocuments?.()}
          />
        ) : documents.length === 0 ? (
          <p className="text-sm text-gray-500 dark:text-gray-400">Aucun document</p>
        ) : (
          <ul className="space-y-2">
            {documents.map((document, index) => {
              const key = document.id ?? `${index}`;
              const { isExpired, isExpiringSoon } = documentExpiry(document);
              const tone = isExpired
                ? 'bg-red-50 border-red-200 dark:bg-red-900/20 dark:border-red-800'
                : isExpiringSoon
                  ? 'bg-orange-50 border-orange-200 dark:bg-orange-900/20 dark:border-orange-800'
                  : 'bg-gray-50 border-gray-200 dark:bg-gray-800 dark:border-gray-700';
              const downloading = props.downloadingKey === key;
              const downloaded = props.downloadedKey === key;
              return (
                <li
                  key={key}
                  data-testid="document-row"
                  className={`flex flex-wrap items-center gap-3 rounded-lg border p-3 ${tone}`}
                >
                  <FileText className="h-5 w-5 shrink-0 text-gray-500" aria-hidden="true" />
                  <div className="min-w-0 flex-1">
                    <p className="text-xs text-gray-500 dark:text-gray-400">
                      {label(TEACHER_DOCUMENT_TYPE_LABELS, document.type)}
                    </p>
                    <p className="truncate text-sm font-medium text-gray-900 dark:text-white">
                      {document.name}
                    </p>
                    {document.fileSize !== null && document.fileSize !== undefined && (
                      <p className="text-xs text-gray-500">{formatFileSize(document.fileSize)}</p>
                    )}
                  </div>
                  {isExpired ? (
                    <span className="rounded-full bg-red-100 px-2 py-0.5 text-xs font-medium text-red-700">
                      Expiré
                    </span>
                  ) : isExpiringSoon ? (
                    <span className="rounded-full bg-orange-100 px-2 py-0.5 text-xs font-medium text-orange-700">
                      Expire bientôt
                    </span>
                  ) : null}
                  {document.url ? (
                    <div className="flex gap-1">
                      <button
                        type="button"
                        title="Voir le document"
                        aria-label="Voir le document"
                        onClick={() => props.onView(document)}
                        className="rounded-lg p-2 text-blue-600 hover:bg-blue-100 dark:hover:bg-blue-900/40"
                      >
                        <Eye className="h-4 w-4" aria-hidden="true" />
                      </button>
                      <button
                        type="button"
                        title={downloaded ? 'Téléchargé !' : 'Télécharger'}
                        aria-label={downloaded ? 'Téléchargé !' : 'Télécharger'}
                        disabled={downloading}
                        onClick={() => props.onDownload(document, key)}
                        className={`rounded-lg p-2 disabled:opacity-60 ${
                          downloaded
                            ? 'bg-green-100 text-green-700'
                            : 'text-gray-600 hover:bg-gray-200 dark:text-gray-300 dark:hover:bg-gray-700'
                        }`}
                      >
                        {downloading ? (
                          <Loader2 className="h-4 w-4 animate-spin" aria-hidden="true" />
                        ) : downloaded ? (
                          <Check className="h-4 w-4" aria-hidden="true" />
                        ) : (
                          <Download className="h-4 w-4" aria-hidden="true" />
                        )}
                      </button>
                    </div>
                  ) : (
                    <span className="rounded-full bg-gray-200 px-2 py-0.5 text-xs font-medium text-gray-700">
                      URL manquante
                    </span>
                  )}
                </li>
              );
            })}
          </ul>
        )}
      </Box>
    </div>
  );
}
