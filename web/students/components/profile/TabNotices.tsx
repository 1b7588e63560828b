import { CalendarCheck, ClipboardList, ShieldAlert, Wallet, type LucideIcon } from 'lucide-react';
import { memo } from 'react';
import { Badge } from '../../../app/components/Badge';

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
