import { BarChart3, Calendar, ClipboardList, UserCheck } from 'lucide-react';

// The teacher record carries no timetable, assignments, attendance or
// performance figures, so these tabs show their empty states.

function Counter({ label, value }: { label: string; value: string }) {
  return (
    <div className="rounded-xl border border-gray-200 bg-white p-4 text-center dark:border-gray-700 dark:bg-gray-800/50">
      <p className="text-2xl font-bold text-gray-900 dark:text-white">{value}</p>
      <p className="text-xs text-gray-500 dark:text-gray-400">{label}</p>
    </div>
  );
}

function Empty({ icon, text }: { icon: React.ReactNode; text: string }) {
  return (
    <div className="flex flex-col items-center gap-3 py-12 text-gray-500 dark:text-gray-400">
      {icon}
      <p>{text}</p>
    </div>
  );
}

export function ScheduleTab() {
  return (
    <Empty
      icon={<Calendar className="h-10 w-10" aria-hidden="true" />}
      text="Aucun emploi du temps disponible"
    />
  );
}

export function AssignmentsTab() {
  return (
    <div className="space-y-4">
      <div className="grid grid-cols-2 gap-3 md:grid-cols-4">
        <Counter label="Classes" value="0" />
        <Counter label="Élèves" value="0" />
        <Counter label="Heures/sem" value="0h" />
        <Counter label="Matières" value="0" />
      </div>
      <Empty icon={<ClipboardList className="h-10 w-10" aria-hidden="true" />} text="Aucune attribution" />
    </div>
  );
}

export function PresenceTab() {
  return (
    <div className="space-y-4">
      <div className="grid grid-cols-2 gap-3 md:grid-cols-4">
        <Counter label="Taux présence" value="0%" />
        <Counter label="Jours absence" value="0" />
        <Counter label="Retards" value="0" />
        <Counter label="Justifiées" value="0" />
      </div>
      <h3 className="font-semibold text-gray-900 dark:text-white">Historique récent</h3>
      <Empty
        icon={<UserCheck className="h-10 w-10" aria-hidden="true" />}
        text="Aucun historique de présence"
      />
    </div>
  );
}

export function PerformanceTab() {
  return (
    <Empty
      icon={<BarChart3 className="h-10 w-10" aria-hidden="true" />}
      text="Aucune donnée de performance disponible"
    />
  );
}
