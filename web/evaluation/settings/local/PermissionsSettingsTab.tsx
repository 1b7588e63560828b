import { History } from 'lucide-react';
import { SettingsSection } from '../settingsKit';
import { ROLE_PERMISSION_LIST } from './localSettings';

export function PermissionsSettingsTab() {
  return (
    <div>
      <SettingsSection
        title="Permissions par rôle"
        description="Définissez les accès pour chaque rôle. Le Directeur peut modifier les permissions individuellement."
      >
        <ul className="divide-y divide-gray-200 rounded-lg border border-gray-200 dark:divide-gray-700 dark:border-gray-700">
          {ROLE_PERMISSION_LIST.map((role) => (
            <li key={role.id} className="flex items-center justify-between gap-4 p-4">
              <div>
                <h4 className="text-sm font-semibold text-gray-900 dark:text-white">{role.label}</h4>
                <p className="text-sm text-gray-500 dark:text-gray-400">{role.summary}</p>
              </div>
              <button
                type="button"
                className="rounded-lg border border-gray-300 px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
              >
                Configurer
              </button>
            </li>
          ))}
        </ul>
      </SettingsSection>

      <SettingsSection title="Historique des modifications">
        <div className="flex items-start gap-3 rounded-lg border border-yellow-200 bg-yellow-50 p-4 text-sm text-yellow-800 dark:border-yellow-800 dark:bg-yellow-900/30 dark:text-yellow-200">
          <History aria-hidden="true" className="mt-0.5 h-5 w-5 shrink-0" />
          <div>
            <p>Toutes les modifications de permissions sont historisées pour audit.</p>
            <button type="button" className="mt-2 font-medium text-yellow-900 underline dark:text-yellow-100">
              Voir l&apos;historique complet →
            </button>
          </div>
        </div>
      </SettingsSection>
    </div>
  );
}
