import type { ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { SettingsRow, SettingsSection, SettingsToggle } from '../settingsKit';
import { NumberField, SelectField, TextField } from './components/fields';
import { integerOr } from './lib/numberFields';
import type { GradingSettings } from './types/gradingSettings';

// The grading tab's sub-tabs but the first: each edits its own fields of the settings.

export interface GradingPanelProps {
  settings: GradingSettings;
  set: <K extends keyof GradingSettings>(key: K, value: GradingSettings[K]) => void;
}

type BooleanKey = {
  [K in keyof GradingSettings]: GradingSettings[K] extends boolean ? K : never;
}[keyof GradingSettings];

const CONTENT_SWITCHES: { key: BooleanKey; label: string; description: string }[] = [
  {
    key: 'bulletinShowClassAverage',
    label: 'Moyenne de la classe',
    description: 'Afficher la moyenne de la classe pour chaque matière',
  },
  { key: 'bulletinShowRank', label: 'Classement', description: "Afficher le rang de l'élève dans la classe" },
  {
    key: 'bulletinShowAppreciations',
    label: 'Appréciations',
    description: 'Afficher les commentaires des enseignants',
  },
  {
    key: 'bulletinShowEvolution',
    label: 'Évolution',
    description: 'Afficher la tendance par rapport à la période précédente (↑↓)',
  },
  {
    key: 'bulletinShowAbsences',
    label: 'Absences/Retards',
    description: "Afficher le compteur d'absences et de retards",
  },
  {
    key: 'bulletinAutoSignatures',
    label: 'Signatures automatiques',
    description: 'Pré-remplir les signatures du Titulaire et du Directeur',
  },
  {
    key: 'bulletinQrCodeEnabled',
    label: 'QR Code de vérification',
    description: "Ajouter un QR Code pour vérifier l'authenticité du bulletin",
  },
];

function TemplatesNotice({ children }: { children: ReactNode }) {
  const navigate = useNavigate();
  return (
    <div className="mb-8 rounded-xl border border-blue-200 bg-blue-50 p-4 dark:border-blue-800 dark:bg-blue-900/20">
      <h4 className="font-semibold text-blue-900 dark:text-blue-200">Nouveau : Templates de bulletin</h4>
      <p className="mt-1 text-sm text-blue-800 dark:text-blue-300">{children}</p>
      <button
        type="button"
        onClick={() => navigate('/reports')}
        className="mt-3 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700"
      >
        Gérer les Templates
      </button>
    </div>
  );
}

function Unit({ children }: { children: ReactNode }) {
  return <span className="ml-1 text-sm text-gray-500">{children}</span>;
}

/** What report cards show by default. */
export function ContentPanel({ settings, set }: GradingPanelProps) {
  return (
    <>
      <TemplatesNotice>
        La personnalisation du design des bulletins est maintenant gérée via les <strong>Templates</strong>{' '}
        dans la page Bulletins. Ces paramètres restent disponibles comme valeurs par défaut pour les écoles
        sans template configuré.
      </TemplatesNotice>
      <SettingsSection title="Éléments affichés sur le bulletin (Valeurs par défaut)">
        {CONTENT_SWITCHES.map(({ key, label, description }) => (
          <SettingsRow key={key} label={label} description={description}>
            <SettingsToggle enabled={settings[key]} onChange={(v) => set(key, v)} />
          </SettingsRow>
        ))}
      </SettingsSection>
    </>
  );
}

/** The default format and layout of report cards. */
export function FormatPanel({ settings, set }: GradingPanelProps) {
  return (
    <>
      <TemplatesNotice>
        Le format et la mise en page des bulletins sont maintenant personnalisables via les{' '}
        <strong>Templates</strong>. Créez des designs uniques avec aperçu en temps réel dans la page
        Bulletins.
      </TemplatesNotice>
      <SettingsSection title="Format du bulletin (Valeurs par défaut)">
        <SettingsRow label="Type de bulletin">
          <SelectField
            value={settings.bulletinFormat}
            options={[
              { value: 'classic', label: 'Classique (notes)' },
              { value: 'competency', label: 'Par compétences' },
            ]}
            onChange={(v) => set('bulletinFormat', v)}
          />
        </SettingsRow>
        <SettingsRow label="Orientation">
          <SelectField
            value={settings.bulletinOrientation}
            options={[
              { value: 'portrait', label: 'Portrait' },
              { value: 'landscape', label: 'Paysage' },
            ]}
            onChange={(v) => set('bulletinOrientation', v)}
          />
        </SettingsRow>
      </SettingsSection>
      <SettingsSection title="Mise en page (Valeurs par défaut)">
        <SettingsRow label="En-tête personnalisé" description="Texte additionnel affiché en haut du bulletin">
          <TextField
            value={settings.bulletinCustomHeader}
            placeholder="Ex: Année scolaire 2024-2025"
            onChange={(v) => set('bulletinCustomHeader', v)}
          />
        </SettingsRow>
        <SettingsRow
          label="Grouper par catégorie"
          description="Regrouper les matières par catégorie (Sciences, Langues, etc.)"
        >
          <SettingsToggle
            enabled={settings.bulletinGroupByCategory}
            onChange={(v) => set('bulletinGroupByCategory', v)}
          />
        </SettingsRow>
        <SettingsRow
          label="Afficher les notes max"
          description="Montrer la note maximale obtenue par évaluation"
        >
          <SettingsToggle
            enabled={settings.bulletinShowMaxGrades}
            onChange={(v) => set('bulletinShowMaxGrades', v)}
          />
        </SettingsRow>
      </SettingsSection>
    </>
  );
}

/** The validation steps and their deadlines. */
export function WorkflowPanel({ settings, set }: GradingPanelProps) {
  return (
    <>
      <SettingsSection title="Étapes de validation">
        <SettingsRow
          label="Pré-validation (Dir. Études)"
          description="Activer une étape de pré-validation avant la validation finale"
        >
          <SettingsToggle
            enabled={settings.preValidationEnabled}
            onChange={(v) => set('preValidationEnabled', v)}
          />
        </SettingsRow>
        <SettingsRow
          label="Verrouillage automatique"
          description="Verrouiller les notes après validation finale"
        >
          <SettingsToggle
            enabled={settings.autoLockAfterValidation}
            onChange={(v) => set('autoLockAfterValidation', v)}
          />
        </SettingsRow>
      </SettingsSection>
      <SettingsSection title="Délais (en jours)">
        <SettingsRow
          label="Délai saisie des notes"
          description="Jours après fin de période pour saisir les notes"
        >
          <NumberField
            value={settings.gradeEntryDeadlineDays}
            min={1}
            max={30}
            onChange={(e) => set('gradeEntryDeadlineDays', integerOr(e, 7))}
          />
        </SettingsRow>
        {settings.preValidationEnabled ? (
          <SettingsRow
            label="Délai pré-validation"
            description="Jours après deadline saisie pour pré-validation"
          >
            <NumberField
              value={settings.preValidationDeadlineDays}
              min={1}
              max={14}
              onChange={(e) => set('preValidationDeadlineDays', integerOr(e, 3))}
            />
          </SettingsRow>
        ) : null}
        <SettingsRow
          label="Délai validation finale"
          description="Jours pour validation finale par le Directeur"
        >
          <NumberField
            value={settings.finalValidationDeadlineDays}
            min={1}
            max={14}
            onChange={(e) => set('finalValidationDeadlineDays', integerOr(e, 2))}
          />
        </SettingsRow>
      </SettingsSection>
    </>
  );
}

/** How absences, exemptions and make-up tests count in the marks. */
export function AbsencesPanel({ settings, set }: GradingPanelProps) {
  return (
    <>
      <SettingsSection title="Traitement des absences dans les notes">
        <SettingsRow
          label="Absence non justifiée (ABS)"
          description="Comment traiter une absence non justifiée"
        >
          <SelectField
            value={settings.absenceNotJustifiedTreatment}
            options={[
              { value: 'zero', label: 'Compter comme 0' },
              { value: 'exclude', label: 'Exclure de la moyenne' },
            ]}
            onChange={(v) => set('absenceNotJustifiedTreatment', v)}
          />
        </SettingsRow>
        <SettingsRow label="Absence justifiée (ABJ)" description="Comment traiter une absence justifiée">
          <SelectField
            value={settings.absenceJustifiedTreatment}
            options={[
              { value: 'exclude', label: 'Exclure de la moyenne' },
              { value: 'retake_required', label: 'Rattrapage obligatoire' },
            ]}
            onChange={(v) => set('absenceJustifiedTreatment', v)}
          />
        </SettingsRow>
      </SettingsSection>
      <SettingsSection title="Rattrapages">
        <SettingsRow
          label="Autoriser les rattrapages"
          description="Permettre aux élèves de repasser une évaluation"
        >
          <SettingsToggle enabled={settings.retakeEnabled} onChange={(v) => set('retakeEnabled', v)} />
        </SettingsRow>
        {settings.retakeEnabled ? (
          <SettingsRow
            label="Délai max. rattrapage"
            description="Nombre de jours maximum après l'évaluation originale"
          >
            <span className="inline-flex items-center">
              <NumberField
                value={settings.retakeMaxDelayDays}
                min={1}
                max={30}
                onChange={(e) => set('retakeMaxDelayDays', integerOr(e, 14))}
              />
              <Unit>jours</Unit>
            </span>
          </SettingsRow>
        ) : null}
      </SettingsSection>
    </>
  );
}

/** Which anomalies are reported, and from which thresholds. */
export function AnomalyPanel({ settings, set }: GradingPanelProps) {
  return (
    <>
      <SettingsSection title="Activation">
        <SettingsRow
          label="Activer la détection d'anomalies"
          description="Alerter automatiquement en cas de données suspectes"
        >
          <SettingsToggle
            enabled={settings.anomalyDetectionEnabled}
            onChange={(v) => set('anomalyDetectionEnabled', v)}
          />
        </SettingsRow>
      </SettingsSection>
      {settings.anomalyDetectionEnabled ? (
        <>
          <SettingsSection title="Types d'alertes">
            <SettingsRow
              label="Note supérieure au maximum"
              description="Alerte si une note dépasse le barème"
            >
              <SettingsToggle
                enabled={settings.anomalyHighGradeEnabled}
                onChange={(v) => set('anomalyHighGradeEnabled', v)}
              />
            </SettingsRow>
            <SettingsRow
              label="Notes identiques (copie)"
              description="Alerte si toutes les notes d'une classe sont identiques"
            >
              <SettingsToggle
                enabled={settings.anomalyIdenticalGrades}
                onChange={(v) => set('anomalyIdenticalGrades', v)}
              />
            </SettingsRow>
          </SettingsSection>
          <SettingsSection title="Seuils d'alerte">
            <SettingsRow
              label="Note très basse"
              description="Alerte si une note est inférieure à ce seuil (en %)"
            >
              <span className="inline-flex items-center">
                <NumberField
                  value={settings.anomalyLowGradeThreshold}
                  min={0}
                  max={50}
                  onChange={(e) => set('anomalyLowGradeThreshold', integerOr(e, 20))}
                />
                <Unit>%</Unit>
              </span>
            </SettingsRow>
            <SettingsRow label="Écart brutal" description="Alerte si variation > X% vs période précédente">
              <span className="inline-flex items-center">
                <NumberField
                  value={settings.anomalySuddenChangeThreshold}
                  min={10}
                  max={100}
                  onChange={(e) => set('anomalySuddenChangeThreshold', integerOr(e, 30))}
                />
                <Unit>%</Unit>
              </span>
            </SettingsRow>
            <SettingsRow
              label="Taux d'échec élevé"
              description="Alerte si le taux d'échec de la classe dépasse ce seuil"
            >
              <span className="inline-flex items-center">
                <NumberField
                  value={settings.anomalyHighFailRateThreshold}
                  min={10}
                  max={100}
                  onChange={(e) => set('anomalyHighFailRateThreshold', integerOr(e, 50))}
                />
                <Unit>%</Unit>
              </span>
            </SettingsRow>
            <SettingsRow
              label="Notes manquantes"
              description="Alerte X heures avant deadline si des notes manquent"
            >
              <span className="inline-flex items-center">
                <NumberField
                  value={settings.anomalyMissingGradesHours}
                  min={1}
                  max={72}
                  onChange={(e) => set('anomalyMissingGradesHours', integerOr(e, 24))}
                />
                <Unit>heures</Unit>
              </span>
            </SettingsRow>
          </SettingsSection>
        </>
      ) : null}
    </>
  );
}
