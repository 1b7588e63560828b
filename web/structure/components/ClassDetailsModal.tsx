import {
  AlertTriangle,
  BookOpen,
  Calendar,
  Pencil,
  Trash2,
  UserPlus,
  Users,
  X,
  type LucideIcon,
} from 'lucide-react';
import { useState, type ReactNode } from 'react';
import {
  CYCLE_LABELS,
  formatClassDisplay,
  LEVEL_LABELS,
  OPTION_LABELS,
  ROOM_TYPE_LABELS,
} from '../../app/domain/formatClassDisplay';
import { useSchoolSections } from '../../app/hooks/useSchoolSections';
import type { SchoolClass } from '../types/classes';
import { capacityColor, cycleGradient, fillRate } from './classVisuals';
import { Modal } from '../../app/components/Modal';
import { LoadFailure } from '../../app/requests/LoadFailure';
import { moveAmongTabs } from '../../app/components/tabList';

export interface ClassDetailsModalProps {
  isOpen: boolean;
  onClose: () => void;
  classData?: SchoolClass | null;
  onEdit?: (c: SchoolClass) => void;
  onDelete?: (c: SchoolClass) => void;
  onAddStudent?: (c: SchoolClass) => void;
  onManageSubjects?: (c: SchoolClass) => void;
  /** Why the class's own record could not be read: its lists were not read and say so. */
  loadFailure?: string | null;
  onRetryLoad?: () => void;
}

type Tab = 'overview' | 'students' | 'subjects' | 'teachers' | 'schedule';

/** `effectifActuel`, else the service's count; a zero counts as missing. */
export function headcountOf(c: Pick<SchoolClass, 'effectifActuel' | '_count'>): number {
  return c.effectifActuel || c._count?.students || 0;
}

const initials = (first?: string | null, last?: string | null, missing = '') =>
  `${first?.charAt(0) || missing}${last?.charAt(0) ?? ''}`.toUpperCase();

/** A date-only text is a local day: read as UTC it would show the day before west of Greenwich. */
export function entryDateText(value: string): string {
  const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value);
  const date = day ? new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3])) : new Date(value);
  return date.toLocaleDateString('fr-FR');
}

function Panel({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="rounded-xl border border-gray-200 p-4 dark:border-gray-700">
      <h4 className="mb-3 font-semibold text-gray-900 dark:text-white">{title}</h4>
      {children}
    </div>
  );
}

const SECONDARY_BUTTON =
  'inline-flex items-center gap-2 rounded-lg border border-gray-300 px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800';

function TabAction({ icon: Icon, label, onClick }: { icon: LucideIcon; label: string; onClick: () => void }) {
  return (
    <button type="button" onClick={onClick} className={SECONDARY_BUTTON}>
      <Icon className="h-4 w-4" aria-hidden="true" />
      {label}
    </button>
  );
}

function TabHeader({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="mb-4 flex items-center justify-between">
      <h4 className="font-semibold text-gray-900 dark:text-white">{title}</h4>
      {children}
    </div>
  );
}

function EmptyNotice({ text, action }: { text: string; action?: ReactNode }) {
  return (
    <div className="py-10 text-center text-gray-500">
      <p className="mb-3">{text}</p>
      {action}
    </div>
  );
}

export function ClassDetailsModal({
  isOpen,
  onClose,
  classData,
  onEdit,
  onDelete,
  onAddStudent,
  onManageSubjects,
  loadFailure,
  onRetryLoad,
}: ClassDetailsModalProps) {
  const [tab, setTab] = useState<Tab>('overview');
  const { getSectionLabel } = useSchoolSections();
  if (!isOpen || !classData) return null;
  const c = classData;

  const headcount = headcountOf(c);
  const subjectCount = c._count?.classSubjects ?? 0;
  const rate = fillRate(headcount, c.effectifMax);
  const subjects = c.subjects ?? [];
  const students = c.students ?? [];
  const taught = subjects.filter((s) => s.teacherId);
  const tabs: { id: Tab; label: string }[] = [
    { id: 'overview', label: 'Aperçu' },
    { id: 'students', label: `Élèves (${headcount})` },
    { id: 'subjects', label: `Matières (${subjectCount})` },
    { id: 'teachers', label: 'Enseignants' },
    { id: 'schedule', label: 'Emploi du temps' },
  ];
  const unread = loadFailure ? (
    <LoadFailure
      title="Détails de la classe non chargés"
      reason={loadFailure}
      onRetry={() => onRetryLoad?.()}
    />
  ) : null;
  const addStudent = () => onAddStudent?.(c);
  const manageSubjects = () => onManageSubjects?.(c);

  return (
    <Modal
      isOpen
      onClose={onClose}
      labelledBy="class-details-title"
      showCloseButton={false}
      noPadding
      panelClassName="flex max-h-[90vh] w-[calc(100%-2rem)] max-w-4xl flex-col overflow-hidden rounded-xl bg-white shadow-2xl dark:bg-gray-900"
    >
      <header
        className={`bg-gradient-to-r ${cycleGradient(c.cycle)} px-6 py-5 text-white`}
        data-testid="details-header"
      >
        <div className="flex items-start justify-between gap-4">
          <div>
            <h2 id="class-details-title" className="text-2xl font-bold">
              {formatClassDisplay(c)}
            </h2>
            <div className="mt-2 flex flex-wrap gap-2 text-xs">
              <span className="rounded-full bg-white/20 px-2 py-0.5">{CYCLE_LABELS[c.cycle] ?? c.cycle}</span>
              <span className="rounded-full bg-white/20 px-2 py-0.5">
                {LEVEL_LABELS[c.niveau] ?? c.niveau}
              </span>
              {c.filiere && (
                <span className="rounded-full bg-white/20 px-2 py-0.5">{getSectionLabel(c.filiere)}</span>
              )}
              {c.option && (
                <span className="rounded-full bg-white/20 px-2 py-0.5">
                  {OPTION_LABELS[c.option] ?? c.option}
                </span>
              )}
            </div>
          </div>
          <button
            type="button"
            onClick={onClose}
            aria-label="Fermer"
            className="rounded-lg p-1.5 hover:bg-white/20"
          >
            <X className="h-5 w-5" />
          </button>
        </div>
        <div className="mt-4 grid grid-cols-3 gap-3">
          {[
            [headcount, 'Élèves'],
            [subjectCount, 'Matières'],
            [`${Math.round(rate)}%`, 'Capacité'],
          ].map(([value, label]) => (
            <div key={label} className="rounded-lg bg-white/15 p-3 text-center">
              <div className="text-xl font-bold">{value}</div>
              <div className="text-xs text-white/80">{label}</div>
            </div>
          ))}
        </div>
      </header>

      <nav
        role="tablist"
        onKeyDown={moveAmongTabs}
        className="flex gap-1 border-b border-gray-200 px-4 dark:border-gray-700"
      >
        {tabs.map((t) => (
          <button
            key={t.id}
            type="button"
            role="tab"
            aria-selected={tab === t.id}
            onClick={() => setTab(t.id)}
            className={`border-b-2 px-3 py-3 text-sm font-medium ${
              tab === t.id
                ? 'border-blue-600 text-blue-600'
                : 'border-transparent text-gray-600 hover:text-gray-900 dark:text-gray-400'
            }`}
          >
            {t.label}
          </button>
        ))}
      </nav>

      <div role="tabpanel" className="premium-scrollbar flex-1 overflow-y-auto p-6">
        {tab === 'overview' && (
          <div className="grid gap-4 md:grid-cols-2">
            <Panel title="Informations générales">
              <dl className="space-y-2 text-sm">
                <div className="flex justify-between">
                  <dt className="text-gray-500">Code:</dt>
                  <dd className="font-medium text-gray-900 dark:text-white">{c.code}</dd>
                </div>
                <div className="flex justify-between">
                  <dt className="text-gray-500">Effectif:</dt>
                  <dd className="font-medium text-gray-900 dark:text-white">
                    {headcount} / {c.effectifMax} élèves
                  </dd>
                </div>
                <div className="flex justify-between">
                  <dt className="text-gray-500">Statut:</dt>
                  <dd>
                    <span
                      className={`rounded-full px-2 py-0.5 text-xs font-medium ${
                        c.isActive
                          ? 'bg-green-100 text-green-700 dark:bg-green-900/30 dark:text-green-300'
                          : 'bg-gray-100 text-gray-600 dark:bg-gray-700 dark:text-gray-300'
                      }`}
                    >
                      {c.isActive ? 'Active' : 'Inactive'}
                    </span>
                  </dd>
                </div>
                {c.section && (
                  <div className="flex justify-between">
                    <dt className="text-gray-500">Section:</dt>
                    <dd className="font-medium text-gray-900 dark:text-white">{c.section}</dd>
                  </div>
                )}
              </dl>
            </Panel>
            <Panel title="Attribution">
              <div className="space-y-3 text-sm">
                <div>
                  <div className="text-gray-500">Titulaire</div>
                  <div className="font-medium text-gray-900 dark:text-white">
                    {c.titulaire ? `${c.titulaire.firstName} ${c.titulaire.lastName}` : 'Non assigné'}
                  </div>
                </div>
                <div>
                  <div className="text-gray-500">Salle</div>
                  <div className="font-medium text-gray-900 dark:text-white">
                    {c.salle?.name ?? 'Non assignée'}
                  </div>
                  {c.salle && (
                    <div className="text-xs text-gray-500">
                      {ROOM_TYPE_LABELS[c.salle.type ?? ''] ?? c.salle.type} - {c.salle.capacite} places
                    </div>
                  )}
                </div>
              </div>
            </Panel>
            <div className="md:col-span-2">
              <Panel title="Capacité de la classe">
                <div className="mb-2 flex justify-between text-sm text-gray-600 dark:text-gray-300">
                  <span>
                    {headcount} / {c.effectifMax}
                  </span>
                  <span>{Math.round(rate)}%</span>
                </div>
                <div className="h-3 overflow-hidden rounded-full bg-gray-200 dark:bg-gray-700">
                  <div
                    data-testid="details-capacity-bar"
                    className={`h-full rounded-full ${capacityColor(rate)}`}
                    style={{ width: `${Math.min(100, rate)}%` }}
                  />
                </div>
                {rate >= 90 && (
                  <p className="mt-2 flex items-center gap-2 text-sm text-red-600">
                    <AlertTriangle className="h-4 w-4" aria-hidden="true" />
                    Attention: La classe est presque pleine
                  </p>
                )}
              </Panel>
            </div>
          </div>
        )}

        {tab === 'students' && (
          <div>
            <TabHeader title={`Liste des élèves (${headcount})`}>
              <TabAction icon={UserPlus} label="Ajouter un élève" onClick={addStudent} />
            </TabHeader>
            {unread ??
              (students.length > 0 ? (
                <ul className="divide-y divide-gray-100 dark:divide-gray-700">
                  {students.map((s) => (
                    <li key={s.id} className="flex items-center gap-3 py-2">
                      <span className="flex h-9 w-9 items-center justify-center rounded-full bg-blue-100 text-sm font-semibold text-blue-700">
                        {initials(s.firstName, s.lastName)}
                      </span>
                      <div>
                        <div className="font-medium text-gray-900 dark:text-white">
                          {[s.lastName, s.firstName, s.postName].filter(Boolean).join(' ')}
                        </div>
                        <div className="text-xs text-gray-500">
                          {s.gender === 'M' ? 'Garçon' : 'Fille'} • Inscrit le{' '}
                          {s.entryDate ? entryDateText(s.entryDate) : 'N/A'}
                        </div>
                      </div>
                    </li>
                  ))}
                </ul>
              ) : (
                <EmptyNotice
                  text="Aucun élève dans cette classe"
                  action={<TabAction icon={Users} label="Ajouter des élèves" onClick={addStudent} />}
                />
              ))}
          </div>
        )}

        {tab === 'subjects' && (
          <div>
            <TabHeader title={`Matières enseignées (${subjectCount})`}>
              <TabAction icon={BookOpen} label="Gérer les matières" onClick={manageSubjects} />
            </TabHeader>
            {unread ??
              (subjects.length > 0 ? (
                <ul className="divide-y divide-gray-100 dark:divide-gray-700">
                  {subjects.map((s) => (
                    <li key={s.id} className="flex items-center justify-between py-2">
                      <div>
                        <div className="font-medium text-gray-900 dark:text-white">{s.subjectName}</div>
                        <div className="text-xs text-gray-500">
                          Max. {s.maxima ?? s.coefficient} • {s.hoursPerWeek}h/semaine
                        </div>
                      </div>
                      {s.teacher && (
                        <div className="text-right text-sm">
                          <div className="font-medium text-gray-900 dark:text-white">
                            {s.teacher.firstName ?? s.teacherFirstName}{' '}
                            {s.teacher.lastName ?? s.teacherLastName}
                          </div>
                          <div className="text-xs text-gray-500">Enseignant</div>
                        </div>
                      )}
                    </li>
                  ))}
                </ul>
              ) : (
                <EmptyNotice
                  text="Aucune matière assignée"
                  action={<TabAction icon={BookOpen} label="Ajouter des matières" onClick={manageSubjects} />}
                />
              ))}
          </div>
        )}

        {tab === 'teachers' && (
          <div>
            <h4 className="mb-4 font-semibold text-gray-900 dark:text-white">Enseignants de la classe</h4>
            {unread ??
              (taught.length > 0 ? (
                <ul className="divide-y divide-gray-100 dark:divide-gray-700">
                  {taught.map((s) => (
                    <li key={s.id} className="flex items-center gap-3 py-2">
                      <span className="flex h-9 w-9 items-center justify-center rounded-full bg-purple-100 text-sm font-semibold text-purple-700">
                        {initials(s.teacherFirstName, s.teacherLastName, '?')}
                      </span>
                      <div>
                        <div className="font-medium text-gray-900 dark:text-white">
                          {[s.teacherFirstName, s.teacherLastName].filter(Boolean).join(' ')}
                        </div>
                        <div className="text-xs text-gray-500">
                          {s.subjectName} • {s.hoursPerWeek ?? 0}h/semaine
                        </div>
                      </div>
                    </li>
                  ))}
                </ul>
              ) : (
                <EmptyNotice text="Aucun enseignant assigné" />
              ))}
          </div>
        )}

        {tab === 'schedule' && (
          <div className="py-12 text-center">
            <Calendar className="mx-auto mb-3 h-10 w-10 text-gray-400" aria-hidden="true" />
            <p className="font-medium text-gray-900 dark:text-white">
              L'emploi du temps sera disponible bientôt
            </p>
            <p className="text-sm text-gray-500">Module en cours de développement</p>
          </div>
        )}
      </div>

      <footer className="flex items-center justify-between border-t border-gray-200 bg-gray-50 px-6 py-4 dark:border-gray-700 dark:bg-gray-800/50">
        <button
          type="button"
          onClick={() => onDelete?.(c)}
          className="inline-flex items-center gap-2 rounded-lg px-3 py-2 text-sm text-red-600 hover:bg-red-50 dark:hover:bg-red-900/30"
        >
          <Trash2 className="h-4 w-4" aria-hidden="true" />
          Supprimer
        </button>
        <div className="flex gap-2">
          <button type="button" onClick={onClose} className={SECONDARY_BUTTON}>
            Fermer
          </button>
          <button
            type="button"
            onClick={() => onEdit?.(c)}
            className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
          >
            <Pencil className="h-4 w-4" aria-hidden="true" />
            Modifier
          </button>
        </div>
      </footer>
    </Modal>
  );
}
