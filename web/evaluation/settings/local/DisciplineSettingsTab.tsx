import { ChevronRight } from 'lucide-react';
import { SettingsRow, SettingsSection, type LocalSettingsTabProps } from '../settingsKit';
import { NumberField, SelectField } from './fields';
import {
  MAX_SEVERITY_LEVELS,
  MIN_SEVERITY_LEVELS,
  readInteger,
  type DisciplineSettings,
} from './localSettings';

/** Colour of a level's sanctions: yellow, orange, red, then purple from level 4. */
export function levelChipClass(level: number): string {
  if (level === 1) return 'bg-yellow-100 text-yellow-800 dark:bg-yellow-900/40 dark:text-yellow-200';
  if (level === 2) return 'bg-orange-100 text-orange-800 dark:bg-orange-900/40 dark:text-orange-200';
  if (level === 3) return 'bg-red-100 text-red-800 dark:bg-red-900/40 dark:text-red-200';
  return 'bg-purple-100 text-purple-800 dark:bg-purple-900/40 dark:text-purple-200';
}

const levelsUpTo = (count: number) => Array.from({ length: count }, (_, i) => i + 1);

/**
 * A new number of levels, limited to 2 to 5. The parent-notification level
 * follows it down so that it always names an offered level.
 */
export function withSeverityLevels(settings: DisciplineSettings, text: string): DisciplineSettings {
  const typed = readInteger(text, settings.severityLevels);
  const severityLevels = Math.min(MAX_SEVERITY_LEVELS, Math.max(MIN_SEVERITY_LEVELS, typed));
  return {
    ...settings,
    severityLevels,
    notifyParentFromLevel: Math.min(settings.notifyParentFromLevel, severityLevels),
  };
}

export function DisciplineSettingsTab({ settings, onChange }: LocalSettingsTabProps<DisciplineSettings>) {
  const levels = levelsUpTo(settings.severityLevels);

  return (
    <div>
      <SettingsSection title="Types d'incidents">
        <div className="flex flex-wrap gap-2">
          {settings.incidentTypes.map((type) => (
            <span
              key={type}
              className="rounded-full bg-red-100 px-3 py-1 text-sm text-red-800 dark:bg-red-900/40 dark:text-red-200"
            >
              {type}
            </span>
          ))}
          <button
            type="button"
            className="rounded-full border border-dashed border-gray-300 px-3 py-1 text-sm text-gray-600 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-300 dark:hover:bg-gray-800"
          >
            + Ajouter un type
          </button>
        </div>
      </SettingsSection>

      <SettingsSection title="Niveaux de gravité">
        <SettingsRow label="Nombre de niveaux">
          <NumberField
            value={settings.severityLevels}
            min={MIN_SEVERITY_LEVELS}
            max={MAX_SEVERITY_LEVELS}
            onChange={(text) => onChange(withSeverityLevels(settings, text))}
          />
        </SettingsRow>
      </SettingsSection>

      <SettingsSection title="Sanctions par niveau">
        <div className="space-y-3">
          {levels.map((level) => (
            <div
              key={level}
              data-testid={`sanction-level-${level}`}
              className="rounded-lg border border-gray-200 p-3 dark:border-gray-700"
            >
              <h4 className="mb-2 text-sm font-semibold text-gray-800 dark:text-gray-100">Niveau {level}</h4>
              <div className="flex flex-wrap gap-2">
                {(settings.sanctionsByLevel[level] ?? []).map((sanction) => (
                  <span key={sanction} className={`rounded-full px-3 py-1 text-sm ${levelChipClass(level)}`}>
                    {sanction}
                  </span>
                ))}
              </div>
            </div>
          ))}
        </div>
      </SettingsSection>

      <SettingsSection title="Workflow de validation">
        <div className="flex flex-wrap items-center gap-2">
          {settings.workflowSteps.map((step, index) => (
            <div key={`${step}-${index}`} className="flex items-center gap-2">
              <div className="rounded-lg bg-blue-100 px-4 py-2 text-sm font-medium text-blue-800 dark:bg-blue-900/40 dark:text-blue-200">
                {step}
              </div>
              {index < settings.workflowSteps.length - 1 ? (
                <ChevronRight aria-hidden="true" className="h-4 w-4 text-gray-400" />
              ) : null}
            </div>
          ))}
        </div>
      </SettingsSection>

      <SettingsSection title="Notifications">
        <SettingsRow
          label="Notifier les parents à partir du niveau"
          description="Les parents seront informés via Nolka pour les incidents de ce niveau ou supérieur"
        >
          <SelectField
            value={String(settings.notifyParentFromLevel)}
            options={levels.map((level) => ({ value: String(level), label: `Niveau ${level}` }))}
            onChange={(value) => onChange({ ...settings, notifyParentFromLevel: parseInt(value, 10) })}
          />
        </SettingsRow>
      </SettingsSection>
    </div>
  );
}
