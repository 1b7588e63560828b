import {
  BookOpen,
  CalendarCheck,
  CheckCircle,
  ClipboardList,
  CreditCard,
  FileText,
  GraduationCap,
  HeartPulse,
  History,
  KeyRound,
  Mail,
  MapPin,
  Pencil,
  Phone,
  Printer,
  ShieldAlert,
  StickyNote,
  User,
  Users,
  Wallet,
  X,
  type LucideIcon,
} from 'lucide-react';
import { memo, type ReactNode } from 'react';
import { Badge, type BadgeVariant } from '../../../app/components/Badge';
import { Skeleton } from '../../../app/components/Skeleton';
import { formatClassDisplay, replaceLevelIds } from '../../../app/domain/formatClassDisplay';
import {
  computeAge,
  ENTRY_MOTIF_LABELS,
  formatStudentFullName,
  type EntryMotif,
} from '../../../app/domain/student.types';
import type {
  DetailedEnrollmentEntry,
  DetailedParentLink,
  DetailedStudent,
  ProfileStudent,
  StudentClassInfo,
} from '../../types/students';
import { StudentAvatar } from '../StudentAvatar';
import { StudentStatusChip } from '../StudentStatusChip';
import { formatFrenchDate } from '../studentDisplay';

export type ProfileTabId =
  'general' | 'parcours' | 'notes' | 'presences' | 'discipline' | 'finance' | 'acces';

export const PROFILE_TABS: ReadonlyArray<{ id: ProfileTabId; label: string; icon: LucideIcon }> = [
  { id: 'general', label: 'Infos générales', icon: User },
  { id: 'parcours', label: 'Parcours', icon: History },
  { id: 'notes', label: 'Notes', icon: BookOpen },
  { id: 'presences', label: 'Présences', icon: CalendarCheck },
  { id: 'discipline', label: 'Discipline', icon: ShieldAlert },
  { id: 'finance', label: 'Finance', icon: Wallet },
  { id: 'acces', label: 'Accès', icon: KeyRound },
];

export const ENROLLMENT_TYPE_LABELS: Record<string, string> = {
  INSCRIPTION: 'Inscription',
  REINSCRIPTION: 'Réinscription',
  TRANSFERT_IN: 'Transfert (entrée)',
  TRANSFERT_OUT: 'Transfert (sortie)',
};

export const ENROLLMENT_STATUS_VARIANTS: Record<string, BadgeVariant> = {
  VALIDEE: 'success',
  EN_ATTENTE: 'warning',
  REJETEE: 'danger',
  ANNULEE: 'default',
};

export const DECISION_VARIANTS: Record<string, BadgeVariant> = {
  ADMIS: 'success',
  AJOURNÉ: 'warning',
  AJOURNE: 'warning',
  REDOUBLANT: 'warning',
  EXCLUS: 'danger',
};

const own = (table: object, key: string) => Object.prototype.hasOwnProperty.call(table, key);
export const variantOf = (table: Record<string, BadgeVariant>, value: string | undefined): BadgeVariant =>
  value && own(table, value) ? table[value] : 'default';

export type DocumentKind = 'CARTE_SCOLAIRE' | 'CERTIFICAT_SCOLARITE' | 'PRINT';

const classLabel = (klass: StudentClassInfo | undefined) => (klass ? formatClassDisplay(klass) : undefined);

// ---- Header ---------------------------------------------------------------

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
              className="flex items-center gap-1.5 rounded-lg bg-green-500 px-3 py-2 text-sm font-medium hover:bg-green-600"
            >
              <CheckCircle className="h-4 w-4" aria-hidden="true" />
              Valider
            </button>
          )}
          <button
            type="button"
            onClick={onEdit}
            disabled={editDisabled}
            className="flex items-center gap-1.5 rounded-lg bg-white/20 px-3 py-2 text-sm font-medium hover:bg-white/30 disabled:cursor-not-allowed disabled:opacity-50"
          >
            <Pencil className="h-4 w-4" aria-hidden="true" />
            Modifier
          </button>
          <button
            type="button"
            onClick={onClose}
            aria-label="Fermer le profil"
            className="rounded-lg p-2 hover:bg-white/20"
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

// ---- Tabs -----------------------------------------------------------------

export const StudentProfileTabs = memo(function StudentProfileTabs({
  active,
  onChange,
}: {
  active: ProfileTabId;
  onChange: (tab: ProfileTabId) => void;
}) {
  return (
    <nav
      role="tablist"
      className="flex gap-1 overflow-x-auto border-b border-gray-200 px-4 dark:border-gray-700"
    >
      {PROFILE_TABS.map(({ id, label, icon: Icon }) => (
        <button
          key={id}
          type="button"
          role="tab"
          aria-selected={active === id}
          onClick={() => onChange(id)}
          className={`flex items-center gap-1.5 border-b-2 px-3 py-3 text-sm font-medium whitespace-nowrap ${
            active === id
              ? 'border-blue-600 text-blue-600 dark:text-blue-400'
              : 'border-transparent text-gray-600 hover:text-gray-900 dark:text-gray-400 dark:hover:text-white'
          }`}
        >
          <Icon className="h-4 w-4" aria-hidden="true" />
          {label}
        </button>
      ))}
    </nav>
  );
});

// ---- Footer ---------------------------------------------------------------

export const StudentProfileFooter = memo(function StudentProfileFooter({
  createdAt,
  onGenerateDocument,
}: {
  createdAt: string | undefined;
  onGenerateDocument?: (kind: DocumentKind) => void;
}) {
  const date = formatFrenchDate(createdAt);
  const button =
    'flex items-center gap-1.5 rounded-lg border border-gray-300 px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800';
  return (
    <footer className="flex items-center justify-between gap-3 border-t border-gray-200 bg-gray-50 px-6 py-3 dark:border-gray-700 dark:bg-gray-800/50">
      <p className="text-sm text-gray-500 dark:text-gray-400">{date ? `Inscrit le ${date}` : ''}</p>
      <div className="flex gap-2">
        <button type="button" className={button} onClick={() => onGenerateDocument?.('CARTE_SCOLAIRE')}>
          <CreditCard className="h-4 w-4" aria-hidden="true" />
          Carte scolaire
        </button>
        <button type="button" className={button} onClick={() => onGenerateDocument?.('CERTIFICAT_SCOLARITE')}>
          <FileText className="h-4 w-4" aria-hidden="true" />
          Certificat
        </button>
        <button type="button" className={button} onClick={() => onGenerateDocument?.('PRINT')}>
          <Printer className="h-4 w-4" aria-hidden="true" />
          Imprimer
        </button>
      </div>
    </footer>
  );
});

// ---- Boxes and rows -------------------------------------------------------

export const SectionCard = memo(function SectionCard({
  title,
  icon: Icon,
  iconClass,
  wide = false,
  children,
}: {
  title: string;
  icon: LucideIcon;
  iconClass: string;
  wide?: boolean;
  children: ReactNode;
}) {
  return (
    <section
      aria-label={title}
      className={`rounded-xl border border-gray-200 bg-white p-4 dark:border-gray-700 dark:bg-gray-800 ${wide ? 'md:col-span-2' : ''}`}
    >
      <h3 className="mb-3 flex items-center gap-2 font-semibold text-gray-900 dark:text-white">
        <span className={`rounded-lg p-1.5 ${iconClass}`}>
          <Icon className="h-4 w-4" aria-hidden="true" />
        </span>
        {title}
      </h3>
      <div className="space-y-2">{children}</div>
    </section>
  );
});

export const InfoRow = memo(function InfoRow({
  label,
  value,
  dashWhenEmpty = true,
}: {
  label: string;
  value: ReactNode;
  dashWhenEmpty?: boolean;
}) {
  const empty = value === undefined || value === null || value === '';
  return (
    <div className="flex items-start justify-between gap-4 text-sm">
      <span className="text-gray-500 dark:text-gray-400">{label}</span>
      <span className="text-right font-medium text-gray-900 dark:text-gray-100">
        {empty && dashWhenEmpty ? '-' : value}
      </span>
    </div>
  );
});

// ---- General tab ----------------------------------------------------------

/** What the general tab reads: the detailed record, or the given one turned into its shape. */
export type GeneralInfo = Omit<DetailedStudent, 'studentCode'> & { studentCode?: string };

export function generalInfoFromGiven(student: ProfileStudent): GeneralInfo {
  return { ...student, parentLinks: student.parentLinks ?? [], enrollmentHistory: [] };
}

function motifText(motif: string | undefined): string | undefined {
  if (!motif) return undefined;
  return own(ENTRY_MOTIF_LABELS, motif) ? ENTRY_MOTIF_LABELS[motif as EntryMotif] : motif;
}

function ParentBlock({ link, studentAddress }: { link: DetailedParentLink; studentAddress?: string }) {
  const parent = link.parent;
  if (!parent) return null;
  const name = [parent.lastName, parent.postName, parent.firstName].filter(Boolean).join(' ');
  const sameAddress = Boolean(parent.address) && parent.address === studentAddress;
  return (
    <div data-testid="parent-block" className="rounded-lg bg-gray-50 p-3 text-sm dark:bg-gray-900/40">
      <div className="flex items-start justify-between gap-2">
        <div>
          <p className="font-medium text-gray-900 dark:text-white">{name}</p>
          {link.relationship && (
            <p className="text-xs text-gray-500 dark:text-gray-400">{link.relationship}</p>
          )}
        </div>
        <div className="flex gap-1">
          {parent.phone && (
            <a
              href={`tel:${parent.phone}`}
              title={parent.phone}
              aria-label={`Appeler ${parent.phone}`}
              className="rounded-lg p-1.5 text-green-600 hover:bg-green-50 dark:hover:bg-green-900/20"
            >
              <Phone className="h-4 w-4" aria-hidden="true" />
            </a>
          )}
          {parent.email && (
            <a
              href={`mailto:${parent.email}`}
              title={parent.email}
              aria-label={`Écrire à ${parent.email}`}
              className="rounded-lg p-1.5 text-blue-600 hover:bg-blue-50 dark:hover:bg-blue-900/20"
            >
              <Mail className="h-4 w-4" aria-hidden="true" />
            </a>
          )}
        </div>
      </div>
      <div className="mt-2 space-y-1 text-xs text-gray-600 dark:text-gray-300">
        {parent.phone && <p>{parent.phone}</p>}
        {parent.profession && <p>{parent.profession}</p>}
        {parent.address && <p>{sameAddress ? "Même adresse que l'élève" : parent.address}</p>}
      </div>
    </div>
  );
}

export const TabGeneral = memo(function TabGeneral({ student }: { student: GeneralInfo }) {
  const genderText = student.gender === 'M' ? 'Masculin' : student.gender === 'F' ? 'Féminin' : undefined;
  const birth = student.birthDate
    ? `${formatFrenchDate(student.birthDate)} (${student.age ?? computeAge(student.birthDate)} ans)`
    : '';
  const hasMedical = Boolean(student.bloodGroup || student.allergies || student.medicalConditions);
  return (
    <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
      <SectionCard title="Identité" icon={User} iconClass="bg-blue-100 text-blue-600 dark:bg-blue-900/30">
        <InfoRow label="Nom complet" value={formatStudentFullName(student)} dashWhenEmpty={false} />
        <InfoRow label="Genre" value={genderText} />
        <InfoRow label="Date de naissance" value={birth} dashWhenEmpty={false} />
        <InfoRow label="Lieu de naissance" value={student.birthPlace} />
        <InfoRow label="Province d'origine" value={student.birthProvince} />
        <InfoRow label="Nationalité" value={student.nationality} />
        <InfoRow label="N° Acte de naissance" value={student.birthCertificateNumber} />
      </SectionCard>
      <SectionCard
        title="Scolarité"
        icon={GraduationCap}
        iconClass="bg-green-100 text-green-600 dark:bg-green-900/30"
      >
        <InfoRow label="Code élève" value={student.studentCode} dashWhenEmpty={false} />
        <InfoRow label="Classe" value={classLabel(student.class) ?? 'Non assigné'} dashWhenEmpty={false} />
        <InfoRow label="Année d'entrée" value={student.academicYear} />
        <InfoRow label="Date d'entrée" value={formatFrenchDate(student.entryDate)} />
        <InfoRow label="Motif d'entrée" value={motifText(student.entryMotif)} />
        <InfoRow label="École précédente" value={student.previousSchool} />
        <InfoRow label="Classe précédente" value={student.previousClass} />
        <InfoRow label="Résultat précédent" value={student.previousResult} />
      </SectionCard>
      <SectionCard
        title="Contact"
        icon={MapPin}
        iconClass="bg-purple-100 text-purple-600 dark:bg-purple-900/30"
      >
        <InfoRow label="Adresse" value={student.address} />
        <InfoRow label="Commune" value={student.commune} />
        <InfoRow label="Ville" value={student.city} />
        <InfoRow label="Province" value={student.province} />
        <InfoRow label="Contact d'urgence" value={student.emergencyContact} />
      </SectionCard>
      <SectionCard
        title="Parents / Tuteurs"
        icon={Users}
        iconClass="bg-orange-100 text-orange-600 dark:bg-orange-900/30"
      >
        {student.parentLinks.length === 0 ? (
          <p className="text-sm text-gray-500 italic dark:text-gray-400">Aucun parent lié</p>
        ) : (
          student.parentLinks.map((link) => (
            <ParentBlock key={link.id} link={link} studentAddress={student.address} />
          ))
        )}
      </SectionCard>
      {hasMedical && (
        <SectionCard
          title="Informations médicales"
          icon={HeartPulse}
          iconClass="bg-red-100 text-red-600 dark:bg-red-900/30"
          wide
        >
          <InfoRow label="Groupe sanguin" value={student.bloodGroup} />
          <InfoRow label="Allergies" value={student.allergies} />
          <InfoRow label="Conditions médicales" value={student.medicalConditions} />
        </SectionCard>
      )}
      {student.notes && (
        <SectionCard
          title="Notes"
          icon={StickyNote}
          iconClass="bg-gray-100 text-gray-600 dark:bg-gray-700"
          wide
        >
          <p className="text-sm whitespace-pre-line text-gray-700 dark:text-gray-200">{student.notes}</p>
        </SectionCard>
      )}
    </div>
  );
});

export const ProfileSkeleton = memo(function ProfileSkeleton() {
  return (
    <div data-testid="profile-skeleton" className="grid grid-cols-1 gap-4 md:grid-cols-2">
      {Array.from({ length: 4 }, (_, box) => (
        <div key={box} className="space-y-3 rounded-xl border border-gray-200 p-4 dark:border-gray-700">
          <Skeleton width={140} height={20} />
          {Array.from({ length: 4 }, (_, row) => (
            <Skeleton key={row} height={14} className="w-full" />
          ))}
        </div>
      ))}
    </div>
  );
});

// ---- Parcours and notice tabs ---------------------------------------------

export const TabEmptyState = memo(function TabEmptyState({
  icon: Icon,
  title,
  text,
  comingSoon = false,
}: {
  icon: LucideIcon;
  title: string;
  text: string;
  comingSoon?: boolean;
}) {
  return (
    <div className="flex flex-col items-center justify-center py-12 text-center">
      <span className="mb-4 rounded-full bg-gray-100 p-4 text-gray-500 dark:bg-gray-800 dark:text-gray-400">
        <Icon className="h-8 w-8" aria-hidden="true" />
      </span>
      <h3 className="text-lg font-semibold text-gray-900 dark:text-white">{title}</h3>
      <p className="mt-1 max-w-md text-sm text-gray-500 dark:text-gray-400">{text}</p>
      {comingSoon && (
        <span className="mt-3">
          <Badge variant="info" size="sm">
            Bientôt disponible
          </Badge>
        </span>
      )}
    </div>
  );
});

function entryClass(entry: DetailedEnrollmentEntry): string {
  const name = entry.toClassName || entry.fromClassName;
  return name ? replaceLevelIds(name) : '-';
}

export const TabParcours = memo(function TabParcours({
  history,
  loading,
}: {
  history: readonly DetailedEnrollmentEntry[] | undefined;
  loading: boolean;
}) {
  if (loading && history === undefined)
    return (
      <div data-testid="parcours-skeleton" className="space-y-3">
        {Array.from({ length: 3 }, (_, i) => (
          <Skeleton key={i} height={40} className="w-full" variant="rectangular" />
        ))}
      </div>
    );
  if (!history || history.length === 0)
    return (
      <TabEmptyState
        icon={History}
        title="Aucun historique"
        text="L'historique du parcours scolaire sera affiché ici au fil des inscriptions."
      />
    );
  return (
    <div>
      <h3 className="mb-3 font-semibold text-gray-900 dark:text-white">Historique du parcours</h3>
      <div className="overflow-x-auto rounded-xl border border-gray-200 dark:border-gray-700">
        <table className="w-full text-sm">
          <thead className="bg-gray-50 text-left text-gray-600 dark:bg-gray-800 dark:text-gray-300">
            <tr>
              {['Année', 'Type', 'Classe', 'Motif', 'Décision', 'Statut'].map((h) => (
                <th key={h} className="px-4 py-2 font-medium">
                  {h}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {history.map((entry) => (
              <tr key={entry.id} className="border-t border-gray-100 dark:border-gray-700">
                <td className="px-4 py-2">{entry.academicYear}</td>
                <td className="px-4 py-2">
                  {entry.type && own(ENROLLMENT_TYPE_LABELS, entry.type)
                    ? ENROLLMENT_TYPE_LABELS[entry.type]
                    : entry.type}
                </td>
                <td className="px-4 py-2">{entryClass(entry)}</td>
                <td className="px-4 py-2">{entry.motif || '-'}</td>
                <td className="px-4 py-2">
                  {entry.decision ? (
                    <Badge variant={variantOf(DECISION_VARIANTS, entry.decision)} size="sm">
                      {entry.decision}
                    </Badge>
                  ) : (
                    '-'
                  )}
                </td>
                <td className="px-4 py-2">
                  {entry.status && (
                    <Badge variant={variantOf(ENROLLMENT_STATUS_VARIANTS, entry.status)} size="sm">
                      {entry.status}
                    </Badge>
                  )}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </div>
  );
});

export const TabNotes = memo(function TabNotes() {
  return (
    <TabEmptyState
      icon={ClipboardList}
      title="Notes & Bulletins"
      text="Les notes par matière, moyennes générales et bulletins scolaires seront bientôt disponibles dans cette section."
      comingSoon
    />
  );
});

export const TabPresences = memo(function TabPresences() {
  return (
    <TabEmptyState
      icon={CalendarCheck}
      title="Présences"
      text="Le suivi des présences, absences et retards avec taux de présence sera bientôt disponible dans cette section."
      comingSoon
    />
  );
});

export const TabDiscipline = memo(function TabDiscipline() {
  return (
    <TabEmptyState
      icon={ShieldAlert}
      title="Discipline"
      text="Le suivi des incidents disciplinaires, sanctions et comportement sera bientôt disponible dans cette section."
      comingSoon
    />
  );
});

export const TabFinance = memo(function TabFinance() {
  return (
    <TabEmptyState
      icon={Wallet}
      title="Finance"
      text="Le suivi des frais scolaires, paiements et soldes sera bientôt disponible dans cette section."
      comingSoon
    />
  );
});
