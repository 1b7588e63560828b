import { SettingsRow, SettingsSection, SettingsToggle, type LocalSettingsTabProps } from '../settingsKit';
import { NumberField, SelectField as Select } from './fields';
import {
  PAYMENT_METHOD_OPTIONS,
  readDecimal,
  readInteger,
  toggleInList,
  type FinancialSettings,
  type LateFeeType,
  type PaymentSchedule,
} from './localSettings';

const SCHEDULE_OPTIONS: { value: PaymentSchedule; label: string }[] = [
  { value: 'monthly', label: 'Mensuelle' },
  { value: 'quarterly', label: 'Trimestrielle' },
  { value: 'yearly', label: 'Annuelle' },
  { value: 'custom', label: 'Personnalisée' },
];

export function FinancialSettingsTab({ settings, onChange }: LocalSettingsTabProps<FinancialSettings>) {
  const update = (patch: Partial<FinancialSettings>) => onChange({ ...settings, ...patch });
  const percentage = settings.lateFeeType === 'percentage';

  return (
    <div>
      <SettingsSection title="Échéances de paiement">
        <SettingsRow label="Fréquence">
          <Select
            value={settings.paymentSchedule}
            options={SCHEDULE_OPTIONS}
            onChange={(paymentSchedule) => update({ paymentSchedule })}
          />
        </SettingsRow>
      </SettingsSection>

      <SettingsSection title="Pénalités de retard">
        <SettingsRow label="Activer les pénalités">
          <SettingsToggle
            enabled={settings.lateFeesEnabled}
            onChange={(lateFeesEnabled) => update({ lateFeesEnabled })}
          />
        </SettingsRow>
        {settings.lateFeesEnabled ? (
          <>
            <SettingsRow label="Type de pénalité">
              <Select<LateFeeType>
                value={settings.lateFeeType}
                options={[
                  { value: 'fixed', label: 'Montant fixe' },
                  { value: 'percentage', label: 'Pourcentage' },
                ]}
                onChange={(lateFeeType) => update({ lateFeeType })}
              />
            </SettingsRow>
            <SettingsRow label={percentage ? 'Pourcentage' : 'Montant (FC)'}>
              <NumberField
                value={settings.lateFeeAmount}
                step="any"
                unit={percentage ? '%' : 'FC'}
                onChange={(text) => update({ lateFeeAmount: readDecimal(text, 0) })}
              />
            </SettingsRow>
            <SettingsRow label="Délai avant pénalité (jours)">
              <NumberField
                value={settings.lateFeeTriggerDays}
                onChange={(text) => update({ lateFeeTriggerDays: readInteger(text, 0) })}
              />
            </SettingsRow>
            <SettingsRow label="Plafond maximum (%)">
              <NumberField
                value={settings.lateFeeMaximum}
                onChange={(text) => update({ lateFeeMaximum: readInteger(text, 0) })}
              />
            </SettingsRow>
          </>
        ) : null}
      </SettingsSection>

      <SettingsSection title="Remises & Bourses">
        <SettingsRow
          label="Approbation requise"
          description="Les remises doivent être validées par le Directeur"
        >
          <SettingsToggle
            enabled={settings.discountRequiresApproval}
            onChange={(discountRequiresApproval) => update({ discountRequiresApproval })}
          />
        </SettingsRow>
      </SettingsSection>

      <SettingsSection title="Blocage administratif">
        <SettingsRow
          label="Seuil de blocage des bulletins"
          description="Pourcentage de dette au-delà duquel les bulletins sont bloqués"
        >
          <NumberField
            value={settings.blockReportsThreshold}
            min={0}
            max={100}
            unit="%"
            onChange={(text) => update({ blockReportsThreshold: readInteger(text, 0) })}
          />
        </SettingsRow>
      </SettingsSection>

      <SettingsSection title="Modes de paiement">
        <div className="flex flex-wrap gap-2">
          {PAYMENT_METHOD_OPTIONS.map((method) => {
            const chosen = settings.paymentMethods.includes(method);
            return (
              <button
                key={method}
                type="button"
                aria-pressed={chosen}
                onClick={() => update({ paymentMethods: toggleInList(settings.paymentMethods, method) })}
                className={`rounded-lg px-3 py-1.5 text-sm font-medium transition-colors ${
                  chosen
                    ? 'bg-green-600 text-white hover:bg-green-700'
                    : 'bg-gray-100 text-gray-600 hover:bg-gray-200 dark:bg-gray-700 dark:text-gray-300'
                }`}
              >
                {method}
              </button>
            );
          })}
        </div>
      </SettingsSection>

      <SettingsSection title="Reçus">
        <SettingsRow label="QR Code sur les reçus" description="Pour vérification d'authenticité">
          <SettingsToggle
            enabled={settings.receiptWithQRCode}
            onChange={(receiptWithQRCode) => update({ receiptWithQRCode })}
          />
        </SettingsRow>
      </SettingsSection>
    </div>
  );
}
