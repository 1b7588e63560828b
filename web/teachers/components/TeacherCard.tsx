import {
  AlertTriangle,
  Calendar,
  CheckCircle,
  Eye,
  FileWarning,
  Mail,
  MessageSquare,
  MoreVertical,
  Phone,
  type LucideIcon,
} from 'lucide-react';
import { memo } from 'react';
import { useDropdownMenu } from '../../app/hooks/useDropdownMenu';
import {
  getDocumentExpiryStatus,
  getRemainingHours,
  getTeacherFullName,
  isTeacherOverloaded,
  TEACHER_CATEGORY_LABELS,
  TEACHER_STATUS_COLORS,
  TEACHER_STATUS_LABELS,
  type TeacherRecord,
} from '../model/teacher';
import { TeacherAvatar } from './TeacherAvatar';
import { plural } from '../../app/lib/text';

export interface TeacherCardProps {
  teacher: TeacherRecord;
  isSelected?: boolean;
  onSelect?: (id: string) => void;
  onView?: (teacher: TeacherRecord) => void;
  onEdit?: (teacher: TeacherRecord) => void;
  onDelete?: (teacher: TeacherRecord) => void;
  onMessage?: (teacher: TeacherRecord) => void;
  onViewSchedule?: (teacher: TeacherRecord) => void;
}

export function documentWarnings(teacher: TeacherRecord, now: number = Date.now()) {
  let expired = 0;
  let expiring = 0;
  for (const doc of teacher.documents) {
    const status = getDocumentExpiryStatus(doc.expiresAt, now);
    if (status.isExpired) expired += 1;
    else if (status.isExpiringSoon) expiring += 1;
  }
  return { expired, expiring };
}

/** One of the card's icon buttons, named by its title. */
function CardAction({
  label,
  icon: Icon,
  onClick,
}: {
  label: string;
  icon: LucideIcon;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      onClick={onClick}
      title={label}
      aria-label={label}
      className="rounded-lg p-2 text-gray-500 hover:bg-blue-50 hover:text-blue-600"
    >
      <Icon className="h-4 w-4" aria-hidden="true" />
    </button>
  );
}

function TeacherCardView({
  teacher,
  isSelected = false,
  onSelect,
  onView,
  onEdit,
  onDelete,
  onMessage,
  onViewSchedule,
}: TeacherCardProps) {
  const { open: menuOpen, setOpen: setMenuOpen, ref: menuRef } = useDropdownMenu();

  const fullName = getTeacherFullName(teacher);
  const { expired, expiring } = documentWarnings(teacher);
  const overloaded = isTeacherOverloaded(teacher);
  const remaining = getRemainingHours(teacher);
  const colors = TEACHER_STATUS_COLORS[teacher.status] ?? TEACHER_STATUS_COLORS.ARCHIVE;
  const specs = teacher.specializations;
  const shown = specs.slice(0, 3);
  const others = specs.slice(3);
  const hoursColor = overloaded ? 'text-red-600' : remaining === 0 ? 'text-orange-600' : 'text-green-600';
  const titular = teacher.titularClasses?.length ?? 0;
  const choose = (action?: (t: TeacherRecord) => void) => () => {
    setMenuOpen(false);
    action?.(teacher);
  };

  return (
    <article
      data-testid="teacher-card"
      // Cards out of sight are not laid out or painted until they come near the screen: each
      // page of twenty arriving under the scroll no longer lays out every card above it again.
      // The height held for them is a card's usual one.
      className={`relative flex h-full flex-col rounded-xl border-2 bg-white p-4 [contain-intrinsic-size:auto_380px] [content-visibility:auto] transition-all hover:border-blue-200 hover:shadow-lg dark:bg-gray-800 ${
        isSelected ? 'border-blue-500 ring-2 ring-blue-100' : 'border-gray-100 dark:border-gray-700'
      }`}
    >
      <div className="mb-3 flex items-start justify-between">
        {onSelect ? (
          <input
            type="checkbox"
            checked={isSelected}
            onChange={() => onSelect(teacher.id)}
            aria-label={`Sélectionner ${fullName}`}
            className="h-4 w-4 rounded border-gray-300 text-blue-600"
          />
        ) : (
          <span />
        )}
        <div className="flex items-center gap-1.5">
          {expired + expiring > 0 && (
            <span
              className="rounded-full bg-orange-100 p-1 text-orange-600"
              title={`${expired} document(s) expiré(s), ${expiring} bientôt`}
              data-testid="documents-warning"
            >
              <FileWarning className="h-3.5 w-3.5" aria-hidden="true" />
            </span>
          )}
          {overloaded && (
            <span
              className="rounded-full bg-red-100 p-1 text-red-600"
              title="Charge horaire dépassée"
              data-testid="overload-warning"
            >
              <AlertTriangle className="h-3.5 w-3.5" aria-hidden="true" />
            </span>
          )}
          <span className={`rounded-full px-2 py-0.5 text-xs font-medium ${colors.bg} ${colors.text}`}>
            {TEACHER_STATUS_LABELS[teacher.status] ?? teacher.status}
          </span>
        </div>
      </div>

      <div className="mb-3 flex items-center gap-3">
        <TeacherAvatar
          photoUrl={teacher.photoUrl}
          firstName={teacher.firstName}
          lastName={teacher.lastName}
          size="lg"
          showOnlineIndicator
          isActive={teacher.status === 'ACTIF'}
        />
        <div className="min-w-0">
          <h3 className="truncate font-semibold text-gray-900 dark:text-white" title={fullName}>
            {fullName}
          </h3>
          <p className="text-xs text-gray-500">{teacher.teacherCode}</p>
          <p className="text-xs text-gray-600 dark:text-gray-400">
            {TEACHER_CATEGORY_LABELS[teacher.category] ?? teacher.category}
          </p>
        </div>
      </div>

      <div className="mb-3 space-y-1 text-sm text-gray-600 dark:text-gray-300">
        <p className="flex items-center gap-2 truncate">
          <Mail className="h-3.5 w-3.5 shrink-0" aria-hidden="true" />
          <span className="truncate">{teacher.email}</span>
        </p>
        <p className="flex items-center gap-2">
          <Phone className="h-3.5 w-3.5 shrink-0" aria-hidden="true" />
          <span>{teacher.phone}</span>
        </p>
      </div>

      <div className="mb-3">
        <p className="mb-1 text-xs font-medium text-gray-500 uppercase">Matières</p>
        {specs.length === 0 ? (
          <p className="text-xs text-gray-400 italic">Aucune matière</p>
        ) : (
          <div className="flex flex-wrap gap-1">
            {shown.map((spec, i) => (
              <span
                key={spec.id}
                title={spec.subjectName}
                className={`max-w-[120px] truncate rounded-full px-2 py-0.5 text-xs ${
                  i === 0 ? 'bg-blue-100 text-blue-700' : 'bg-indigo-100 text-indigo-700'
                }`}
              >
                {spec.subjectName}
              </span>
            ))}
            {others.length > 0 && (
              <span
                className="rounded-full bg-gray-100 px-2 py-0.5 text-xs text-gray-600"
                title={others.map((s) => s.subjectName).join(', ')}
              >
                +{others.length}
              </span>
            )}
          </div>
        )}
      </div>

      <div className="mb-3">
        <p className="mb-1 text-xs font-medium text-gray-500 uppercase">Charge horaire</p>
        <p className="flex items-center gap-1 text-sm font-semibold">
          <span className={hoursColor} data-testid="current-hours">
            {teacher.currentHoursPerWeek}h
          </span>
          <span className="text-gray-400">/</span>
          <span className="text-gray-700 dark:text-gray-300">{teacher.maxHoursPerWeek}h</span>
          {overloaded ? (
            <AlertTriangle className="h-4 w-4 text-red-600" aria-label="Surchargé" data-testid="load-alert" />
          ) : remaining > 0 ? (
            <CheckCircle
              className="h-4 w-4 text-green-600"
              aria-label="Heures disponibles"
              data-testid="load-ok"
            />
          ) : null}
        </p>
      </div>

      {titular > 0 && (
        <p className="mb-3 text-xs text-blue-700">
          Titulaire de {titular} {plural(titular, 'classe')}
        </p>
      )}

      <div className="mt-auto flex items-center justify-between border-t border-gray-100 pt-3 dark:border-gray-700">
        <div className="flex items-center gap-1">
          {onView && <CardAction label="Voir le profil" icon={Eye} onClick={() => onView(teacher)} />}
          {onViewSchedule && (
            <CardAction
              label="Voir l'emploi du temps"
              icon={Calendar}
              onClick={() => onViewSchedule(teacher)}
            />
          )}
          {onMessage && (
            <CardAction label="Envoyer un message" icon={MessageSquare} onClick={() => onMessage(teacher)} />
          )}
        </div>
        {(onEdit || onDelete) && (
          <div className="relative" ref={menuRef}>
            <button
              type="button"
              onClick={() => setMenuOpen((open) => !open)}
              title="Plus d'actions"
              aria-label="Plus d'actions"
              aria-haspopup="menu"
              aria-expanded={menuOpen}
              className="rounded-lg p-2 text-gray-500 hover:bg-gray-100"
            >
              <MoreVertical className="h-4 w-4" aria-hidden="true" />
            </button>
            {menuOpen && (
              <div
                role="menu"
                className="absolute right-0 bottom-full z-10 mb-1 w-36 rounded-lg border border-gray-200 bg-white py-1 shadow-lg dark:border-gray-700 dark:bg-gray-800"
              >
                {onEdit && (
                  <button
                    type="button"
                    role="menuitem"
                    onClick={choose(onEdit)}
                    className="block w-full px-3 py-1.5 text-left text-sm hover:bg-gray-50 dark:hover:bg-gray-700"
                  >
                    Modifier
                  </button>
                )}
                {onDelete && (
                  <button
                    type="button"
                    role="menuitem"
                    onClick={choose(onDelete)}
                    className="block w-full px-3 py-1.5 text-left text-sm text-red-600 hover:bg-red-50"
                  >
                    Supprimer
                  </button>
                )}
              </div>
            )}
          </div>
        )}
      </div>
    </article>
  );
}

/** Redrawn only when what the card's load and state depend on changes. */
export function sameTeacherCard(prev: TeacherCardProps, next: TeacherCardProps): boolean {
  return (
    prev.teacher.id === next.teacher.id &&
    prev.teacher.updatedAt === next.teacher.updatedAt &&
    prev.teacher.status === next.teacher.status &&
    prev.teacher.currentHoursPerWeek === next.teacher.currentHoursPerWeek &&
    prev.isSelected === next.isSelected
  );
}

export const TeacherCard = memo(TeacherCardView, sameTeacherCard);
