import { Modal } from '../../../app/components/Modal';
import {
  CreditCard,
  History,
  Key,
  Mail,
  MapPin,
  Pencil,
  Phone,
  User,
  Users,
  X,
  type LucideIcon,
} from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { ProfileTabBar, type ProfileTab } from '../../components/profile/ProfileTabBar';
import { ParentAccessPanel } from '../../credentials/components/ParentAccessPanel';
import type { Parent } from '../types/parents';
import { formatParentName, formatPhone, initialsOf } from '../utils/parentDisplay';
import { frenchShortDate } from '../utils/dates';
import { ParentChildRow } from './ParentChildRow';

export type ParentProfileTab = 'overview' | 'children' | 'access' | 'payments' | 'history';

const TABS: ProfileTab<ParentProfileTab>[] = [
  { id: 'overview', label: 'Aperçu', icon: User },
  { id: 'children', label: 'Enfants', icon: Users },
  { id: 'access', label: 'Accès', icon: Key },
  { id: 'payments', label: 'Paiements', icon: CreditCard },
  { id: 'history', label: 'Historique', icon: History },
];

export interface ParentProfileModalProps {
  isOpen: boolean;
  onClose: () => void;
  parent: Parent | null | undefined;
  onEdit: (parent: Parent) => void;
  onViewChild: (studentId: string) => void;
}

/** The address line: structured parts first, else the free text; empty without either. */
export function parentAddressText(parent: Parent): string {
  const parts = [
    parent.streetNumber ? `N°${parent.streetNumber}` : '',
    parent.streetName ?? '',
    parent.neighborhood ? `Q/${parent.neighborhood}` : '',
    parent.commune ? `C/${parent.commune}` : '',
    parent.city ?? '',
  ].filter((part) => part !== '');
  return parts.length > 0 ? parts.join(', ') : (parent.address ?? '');
}

function Panel({ title, icon: Icon, children }: { title: string; icon: LucideIcon; children: ReactNode }) {
  return (
    <section className="rounded-xl bg-gray-50 p-4 dark:bg-gray-800/60">
      <h3 className="mb-3 flex items-center gap-2 font-semibold text-gray-900 dark:text-white">
        <Icon className="h-4 w-4 text-blue-600" />
        {title}
      </h3>
      <dl className="space-y-2 text-sm">{children}</dl>
    </section>
  );
}

function Row({ label, value }: { label: string; value: ReactNode }) {
  return (
    <div className="flex justify-between gap-4">
      <dt className="text-gray-500 dark:text-gray-400">{label}</dt>
      <dd className="text-right font-medium text-gray-900 dark:text-white">{value}</dd>
    </div>
  );
}

function Overview({ parent }: { parent: Parent }) {
  const address = parentAddressText(parent);
  return (
    <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
      <Panel title="Informations personnelles" icon={User}>
        <Row label="Genre" value={parent.gender === 'M' ? 'Homme' : 'Femme'} />
        {parent.profession && <Row label="Profession" value={parent.profession} />}
        {parent.employer && <Row label="Employeur" value={parent.employer} />}
        {parent.birthDate && <Row label="Date de naissance" value={frenchShortDate(parent.birthDate)} />}
        {parent.nationalId && <Row label="N° Carte ID" value={parent.nationalId} />}
      </Panel>
      <Panel title="Contact" icon={Phone}>
        <Row label="Téléphone" value={formatPhone(parent.phone)} />
        {parent.email && <Row label="Email" value={parent.email} />}
      </Panel>
      {address !== '' && (
        <Panel title="Adresse" icon={MapPin}>
          <p className="text-gray-900 dark:text-white" data-testid="parent-address">
            {address}
          </p>
        </Panel>
      )}
    </div>
  );
}

export function ParentProfileModal({
  isOpen,
  onClose,
  parent,
  onEdit,
  onViewChild,
}: ParentProfileModalProps) {
  // Kept while closed: the dialog reopens on the tab last chosen.
  const [tab, setTab] = useState<ParentProfileTab>('overview');
  // A regeneration under way in "Accès": the profile stays open on that tab until it answers.
  const [accessBusy, setAccessBusy] = useState(false);
  if (!isOpen || !parent) return null;
  const count = parent.childrenCount;

  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      busy={accessBusy}
      ariaLabel={`Profil de ${formatParentName(parent)}`}
      showCloseButton={false}
      noPadding
      panelClassName="flex max-h-[90vh] w-[calc(100%-2rem)] max-w-3xl flex-col overflow-hidden rounded-2xl bg-white shadow-2xl dark:bg-gray-900"
    >
      <header className="shrink-0 bg-gradient-to-r from-blue-600 to-indigo-600 p-6 text-white">
        <div className="flex items-start gap-4">
          <div className="flex h-16 w-16 shrink-0 items-center justify-center rounded-2xl bg-white/20 text-2xl font-bold">
            {initialsOf(parent)}
          </div>
          <div className="min-w-0 flex-1">
            <h2 className="truncate text-2xl font-bold">{formatParentName(parent)}</h2>
            <p className="mt-1 flex flex-wrap items-center gap-x-4 gap-y-1 text-sm text-blue-100">
              <span className="flex items-center gap-1">
                <Phone className="h-4 w-4" />
                {formatPhone(parent.phone)}
              </span>
              {parent.email && (
                <span className="flex items-center gap-1">
                  <Mail className="h-4 w-4" />
                  {parent.email}
                </span>
              )}
              <span className="flex items-center gap-1">
                <Users className="h-4 w-4" />
                {count} enfant{count > 1 ? 's' : ''}
              </span>
            </p>
          </div>
          <div className="flex items-center gap-2">
            <button
              type="button"
              onClick={() => onEdit(parent)}
              disabled={accessBusy}
              className="inline-flex items-center gap-1.5 rounded-lg bg-white/20 px-3 py-2 text-sm font-medium hover:bg-white/30 disabled:opacity-50"
            >
              <Pencil className="h-4 w-4" />
              Modifier
            </button>
            <button
              type="button"
              aria-label="Fermer le profil"
              onClick={onClose}
              disabled={accessBusy}
              className="rounded-lg p-2 hover:bg-white/20 disabled:opacity-40"
            >
              <X className="h-5 w-5" />
            </button>
          </div>
        </div>
      </header>

      <ProfileTabBar tabs={TABS} active={tab} onChange={setTab} disabled={accessBusy} />

      <div className="premium-scrollbar min-h-0 flex-1 overflow-y-auto p-6" role="tabpanel">
        {tab === 'overview' && <Overview parent={parent} />}
        {tab === 'children' &&
          (parent.children.length === 0 ? (
            <div className="flex flex-col items-center gap-2 py-10 text-gray-500 dark:text-gray-400">
              <Users className="h-10 w-10" />
              <p>Aucun enfant lié</p>
            </div>
          ) : (
            <div className="space-y-2">
              {parent.children.map((child) => (
                <ParentChildRow key={child.id} child={child} onView={() => onViewChild(child.studentId)} />
              ))}
            </div>
          ))}
        {tab === 'access' && (
          <ParentAccessPanel key={parent.id} parent={parent} onBusyChange={setAccessBusy} />
        )}
        {tab === 'payments' && <div className="min-h-[8rem]" data-testid="parent-payments" />}
        {tab === 'history' && (
          <div className="flex flex-col items-center gap-2 py-10 text-gray-500 dark:text-gray-400">
            <History className="h-10 w-10" />
            <p>Aucun historique disponible</p>
          </div>
        )}
      </div>

      <footer className="flex shrink-0 items-center justify-between border-t border-gray-200 px-6 py-4 text-sm dark:border-gray-700">
        <span className="text-gray-500 dark:text-gray-400">
          Créé le {frenchShortDate(parent.createdAt, true) || '—'}
        </span>
        <button
          type="button"
          onClick={onClose}
          disabled={accessBusy}
          className="rounded-lg border border-gray-300 px-4 py-2 font-medium disabled:opacity-40 text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
        >
          Fermer
        </button>
      </footer>
    </Modal>
  );
}
