import { SettingsRow, SettingsSection, SettingsToggle, type LocalSettingsTabProps } from '../settingsKit';
import { INPUT_CLASS } from './fields';
import { NOTIFICATION_KINDS, toggleInList, type CommunicationSettings } from './localSettings';

export function CommunicationSettingsTab({
  settings,
  onChange,
}: LocalSettingsTabProps<CommunicationSettings>) {
  const update = (patch: Partial<CommunicationSettings>) => onChange({ ...settings, ...patch });

  return (
    <div>
      <SettingsSection title="Notifications activées">
        <div className="grid grid-cols-2 gap-3">
          {NOTIFICATION_KINDS.map((kind) => (
            <label key={kind.id} className="flex items-center gap-2 text-sm text-gray-800 dark:text-gray-100">
              <input
                type="checkbox"
                checked={settings.enabledNotifications.includes(kind.id)}
                onChange={() =>
                  update({ enabledNotifications: toggleInList(settings.enabledNotifications, kind.id) })
                }
                className="h-4 w-4 rounded border-gray-300 text-blue-600"
              />
              {kind.label}
            </label>
          ))}
        </div>
      </SettingsSection>

      <SettingsSection
        title="Heures silencieuses"
        description="Aucune notification ne sera envoyée pendant ces heures (sauf urgences)"
      >
        <div className="flex items-end gap-3">
          <label className="text-sm text-gray-600 dark:text-gray-300">
            Début
            <input
              type="time"
              value={settings.silentHoursStart}
              onChange={(e) => update({ silentHoursStart: e.target.value })}
              className={`${INPUT_CLASS} mt-1 block`}
            />
          </label>
          <span aria-hidden="true" className="pb-2 text-gray-500">
            →
          </span>
          <label className="text-sm text-gray-600 dark:text-gray-300">
            Fin
            <input
              type="time"
              value={settings.silentHoursEnd}
              onChange={(e) => update({ silentHoursEnd: e.target.value })}
              className={`${INPUT_CLASS} mt-1 block`}
            />
          </label>
        </div>
      </SettingsSection>

      <SettingsSection title="Groupes automatiques">
        <SettingsRow
          label="Créer des groupes par classe"
          description="Groupe parents et enseignants par classe automatiquement"
        >
          <SettingsToggle
            enabled={settings.autoGroupsByClass}
            onChange={(autoGroupsByClass) => update({ autoGroupsByClass })}
          />
        </SettingsRow>
      </SettingsSection>

      <SettingsSection title="Modèles de messages">
        <div className="space-y-3">
          {settings.messageTemplates.map((template, index) => (
            <div
              key={`${template.name}-${index}`}
              className="rounded-lg border border-gray-200 bg-gray-50 p-3 dark:border-gray-700 dark:bg-gray-800/60"
            >
              <h4 className="text-sm font-semibold text-gray-900 dark:text-white">{template.name}</h4>
              <p className="mt-1 text-sm text-gray-600 dark:text-gray-300">{template.content}</p>
            </div>
          ))}
        </div>
        <button
          type="button"
          className="rounded-lg border border-dashed border-gray-300 px-3 py-1.5 text-sm text-gray-600 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-300 dark:hover:bg-gray-800"
        >
          + Ajouter un modèle
        </button>
      </SettingsSection>
    </div>
  );
}
