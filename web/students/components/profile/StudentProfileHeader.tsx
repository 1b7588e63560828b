import { CheckCircle, Pencil, X } from 'lucide-react';
import { memo, type ReactNode } from 'react';
import { computeAge, formatStudentFullName } from '../../../app/domain/student.types';
import type { DetailedStudent, ProfileStudent } from '../../types/students';
import { StudentAvatar } from '../StudentAvatar';
import { StudentStatusChip } from '../StudentStatusChip';
import { classLabel } from './profileVocabulary';

export interface StudentProfileHeaderProps {
  student: ProfileStudent;
  detailed: DetailedStudent | undefined;
  loading: boolean;
  canValidate: boolean;
  onValidate: () => void;
  onEdit: () => void;
  /** The stored record has not loaded: the edit form would start from partial values. */
  editDisabled?: boolean;
  onClose: () => void;
  /** A request of the profile is running: it cannot be closed. */
  busy?: boolean;
}

function Tile({ label, value }: { label: string; value: ReactNode }) {
  return (
    <div className="rounded-xl bg-white/15 px-4 py-3 text-center backdrop-blur-sm">
      <p className="text-xs text-white/80">{label}</p>
      <p className="text-lg font-semibold text-white">{value}</p>
    </div>
  );
}

export const StudentProfileHeader = memo(function StudentProfileHeader({
  student,
  detailed,
  loading,
  canValidate,
  onValidate,
  onEdit,
  editDisabled = false,
  onClose,
  busy = false,
}: StudentProfileHeaderProps) {
  const birthDate = student.birthDate ?? detailed?.birthDate;
  const gender = student.gender || detailed?.gender;
  // The stored record's class carries the division; a list row's may not.
  const klass = detailed?.class ?? student.class;
  const photoUrl = detailed?.photoUrl ?? student.photoUrl;
  const parentCount = student.parentLinks
    ? student.parentLinks.length
    : detailed
      ? detailed.parentLinks.length
      : 0;
  const age = birthDate ? `${computeAge(birthDate)} ans` : loading ? '--' : '—';
  const genderText = gender ? (gender === 'F' ? 'Fille' : 'Garçon') : loading ? '--' : '—';
  const enrollments = loading ? '--' : (detailed?.enrollmentHistory.length ?? 0);

  return (
    <header className="bg-gradient-to-r from-blue-600 to-purple-600 px-6 pt-6 pb-4 text-white">
      <div className="flex items-start gap-4">
        <StudentAvatar
          photoUrl={photoUrl}
          firstName={student.firstName}
          lastName={student.lastName}
          gender={gender}
          size="xl"
          className="ring-4 ring-white/30 rounded-full"
        />
        <div className="min-w-0 flex-1">
          <h2 className="truncate text-2xl font-bold">{formatStudentFullName(student)}</h2>
          <p className="text-sm text-white/80">{student.studentCode}</p>
          <div className="mt-2 flex flex-wrap items-center gap-2">
            {klass && (
              <span className="rounded-full bg-white/20 px-2.5 py-0.5 text-xs font-medium">
                {classLabel(klass)}
              </span>
            )}
            <StudentStatusChip status={student.status} />
          </div>
        </div>
        <div className="flex items-center gap-2">
          {canValidate && (
            <button
              type="button"
              onClick={onValidate}
              disabled={busy}
              className="flex items-center gap-1.5 rounded-lg bg-green-500 px-3 py-2 text-sm font-medium hover:bg-green-600 disabled:opacity-50"
            >
              <CheckCircle className="h-4 w-4" aria-hidden="true" />
              Valider
            </button>
          )}
          <button
            type="button"
            onClick={onEdit}
            disabled={editDisabled || busy}
            className="flex items-center gap-1.5 rounded-lg bg-white/20 px-3 py-2 text-sm font-medium hover:bg-white/30 disabled:cursor-not-allowed disabled:opacity-50"
          >
            <Pencil className="h-4 w-4" aria-hidden="true" />
            Modifier
          </button>
          <button
            type="button"
            onClick={onClose}
            disabled={busy}
            aria-label="Fermer le profil"
            className="rounded-lg p-2 hover:bg-white/20 disabled:opacity-40"
          >
            <X className="h-5 w-5" aria-hidden="true" />
          </button>
        </div>
      </div>
      <div className="mt-4 grid grid-cols-2 gap-3 md:grid-cols-4">
        <Tile label="Âge" value={age} />
        <Tile label="Genre" value={genderText} />
        <Tile label="Parents liés" value={parentCount} />
        <Tile label="Inscriptions" value={enrollments} />
      </div>
    </header>
  );
});
