import { useMutation, useQuery } from '@apollo/client';
import { AlertCircle, Check, Image as ImageIcon, Loader2, MapPin, Save, Trash2, Upload } from 'lucide-react';
import {
  lazy,
  Suspense,
  useCallback,
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  useState,
  type ChangeEvent,
} from 'react';
import { runRequest, SERVICE_UNREACHABLE } from '../../../app/requests/outcome';
import { RecordGuard } from '../../../app/requests/RecordGuard';
import { AUTHENTICATION_REQUIRED } from '../../../app/files/authenticatedFetch';
import { useAuth } from '../../../app/session/AuthContext';
import {
  GET_CURRENT_SCHOOL_BRANDING,
  UPDATE_SCHOOL_BRANDING,
  type GetCurrentSchoolBrandingData,
  type UpdateSchoolBrandingData,
  type UpdateSchoolBrandingInput,
  type UpdateSchoolBrandingVariables,
} from '../api/brandingOperations';
import { ColorPicker } from '../components/ColorPicker';
import {
  SettingsRow,
  SettingsSection,
  SettingsToggle,
  useSettingsSaveOperation,
  type SettingsTabProps,
} from '../settingsKit';
import {
  brandingFromRecord,
  brandingSaveInput,
  IMAGE_TEXTS,
  imageFileProblem,
  messageOf,
  primaryColourWarning,
  type BrandingSettings,
  type SchoolImageKind,
} from './brandingSettings';
import { TabMessage, useTabMessage } from './TabMessage';
import { uploadSchoolImage } from './uploadSchoolImage';
import { blobToDataUrl } from '../../../app/files/fileTransfer';

const ImageCropperModal = lazy(() =>
  import('../../../app/components/ImageCropperModal').then((m) => ({ default: m.ImageCropperModal })),
);

const SESSION_EXPIRED = 'Session expirée. Veuillez vous reconnecter.';

/** Covers the screen while the cropper's code is on its way. */
export function CropperLoadingOverlay() {
  return (
    <div
      data-testid="cropper-loading"
      className="fixed inset-0 z-[10000] flex items-center justify-center bg-black/50"
    >
      <div className="w-full max-w-md animate-pulse rounded-2xl bg-white p-6 shadow-2xl dark:bg-gray-800">
        <div className="mb-4 h-6 w-1/2 rounded bg-gray-200 dark:bg-gray-700" />
        <div className="mb-6 h-64 rounded-xl bg-gray-200 dark:bg-gray-700" />
        <div className="flex justify-end gap-3">
          <div className="h-10 w-24 rounded-lg bg-gray-200 dark:bg-gray-700" />
          <div className="h-10 w-24 rounded-lg bg-gray-200 dark:bg-gray-700" />
        </div>
      </div>
    </div>
  );
}

interface CropRequest {
  open: boolean;
  image: string;
  kind: SchoolImageKind;
}

export interface BrandingSettingsTabProps extends SettingsTabProps<BrandingSettings> {
  isSaving: boolean;
  isSaved: boolean;
  /** The page's unsaved-changes mark: the tab's own button saves only an edit (or saves again). */
  hasUnsavedChanges: boolean;
}

const FIELD_CLASS =
  'w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 focus:border-blue-500 focus:outline-none focus:ring-1 focus:ring-blue-500 dark:border-gray-600 dark:bg-gray-800 dark:text-white';

interface TextFieldProps {
  label: string;
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
  type?: 'text' | 'tel' | 'email';
  required?: boolean;
}

function TextField({ label, value, onChange, placeholder, type = 'text', required = false }: TextFieldProps) {
  const id = useId();
  return (
    <div>
      <label htmlFor={id} className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-200">
        {label}
        {required ? <span className="ml-0.5 text-red-500">*</span> : null}
      </label>
      <input
        id={id}
        type={type}
        value={value}
        placeholder={placeholder}
        onChange={(e) => onChange(e.target.value)}
        className={FIELD_CLASS}
      />
    </div>
  );
}

export function BrandingSettingsTab({
  settings,
  onChange,
  saveRef,
  onSaveStart,
  onSaveComplete,
  onSaveError,
  isSaving,
  isSaved,
  hasUnsavedChanges,
}: BrandingSettingsTabProps) {
  const { school } = useAuth();
  const schoolId = school?.id ?? '';

  const query = useQuery<GetCurrentSchoolBrandingData>(GET_CURRENT_SCHOOL_BRANDING, {
    fetchPolicy: 'cache-first',
    skip: !schoolId,
  });
  const [updateBranding, mutation] = useMutation<UpdateSchoolBrandingData, UpdateSchoolBrandingVariables>(
    UPDATE_SCHOOL_BRANDING,
    { errorPolicy: 'all' },
  );

  const [cropRequest, setCropRequest] = useState<CropRequest>({ open: false, image: '', kind: 'logo' });
  const [uploading, setUploading] = useState<Record<SchoolImageKind, boolean>>({ logo: false, seal: false });
  const { message, showMessage } = useTabMessage();
  const applied = useRef(false);

  // Async work ends after renders it did not see: it reads the latest settings and callbacks.
  const latest = useRef({ settings, onChange });
  useLayoutEffect(() => {
    latest.current = { settings, onChange };
  });

  const record = query.data?.currentSchool ?? null;
  useEffect(() => {
    if (applied.current || !record) return;
    applied.current = true;
    onChange(brandingFromRecord(record), 'load');
  }, [record, onChange]);

  const refetch = query.refetch;
  const reload = useCallback(() => {
    refetch().catch((error: unknown) => console.error('Rechargement des paramètres impossible:', error));
  }, [refetch]);

  const edit = (patch: Partial<BrandingSettings>) =>
    latest.current.onChange({ ...latest.current.settings, ...patch });

  const sendUpdate = (input: UpdateSchoolBrandingInput) => updateBranding({ variables: { schoolId, input } });

  const save = async () => {
    // Until the school's record is in the form, the form holds the page's sample values:
    // saving them would write them over the school's own.
    if (!schoolId || !applied.current) return;
    onSaveStart();
    const outcome = await runRequest(() => sendUpdate(brandingSaveInput(latest.current.settings)));
    if (!outcome.ok) {
      showMessage('error', outcome.reason ?? SERVICE_UNREACHABLE);
      onSaveError();
      return;
    }
    showMessage('success', 'Modifications enregistrées avec succès');
    reload();
    onSaveComplete();
  };

  // The page's save button runs what the tab's own button runs.
  useSettingsSaveOperation(saveRef, save);

  const fileInputs = { logo: useRef<HTMLInputElement>(null), seal: useRef<HTMLInputElement>(null) };

  const chooseFile = (kind: SchoolImageKind, event: ChangeEvent<HTMLInputElement>) => {
    const input = event.target;
    const file = input.files?.[0];
    if (!file) return;
    const problem = imageFileProblem(file);
    if (problem) {
      showMessage('error', problem);
      return;
    }
    // Emptied at once so that the same file can be chosen again.
    input.value = '';
    blobToDataUrl(file).then(
      (image) => setCropRequest({ open: true, image, kind }),
      () => showMessage('error', "Erreur lors de la lecture de l'image"),
    );
  };

  const setKindUploading = (kind: SchoolImageKind, value: boolean) =>
    setUploading((current) => ({ ...current, [kind]: value }));

  const sendCroppedImage = async (kind: SchoolImageKind, dataUrl: string) => {
    if (!schoolId) {
      showMessage('error', SESSION_EXPIRED);
      return;
    }
    setKindUploading(kind, true);
    setCropRequest((current) => ({ ...current, open: false }));
    try {
      const url = await uploadSchoolImage(dataUrl, kind);
      if (!url) throw new Error('URL de retour vide');
      const outcome = await runRequest(() => sendUpdate({ [kind]: url }));
      if (!outcome.ok) {
        showMessage('error', outcome.reason ?? SERVICE_UNREACHABLE);
        return;
      }
      edit({ [kind]: url });
      showMessage('success', IMAGE_TEXTS[kind].uploaded);
      reload();
    } catch (error) {
      const text = messageOf(error);
      showMessage('error', text === AUTHENTICATION_REQUIRED ? SESSION_EXPIRED : `Erreur: ${text}`);
    } finally {
      setKindUploading(kind, false);
    }
  };

  const removeImage = async (kind: SchoolImageKind) => {
    if (!schoolId) return;
    setKindUploading(kind, true);
    const outcome = await runRequest(() => sendUpdate({ [kind]: null }));
    setKindUploading(kind, false);
    if (!outcome.ok) {
      showMessage('error', outcome.reason ?? 'Erreur lors de la suppression');
      return;
    }
    const next = { ...latest.current.settings };
    delete next[kind];
    latest.current.onChange(next);
    showMessage('success', IMAGE_TEXTS[kind].removed);
    reload();
  };

  if (!schoolId) {
    return (
      <div className="flex items-start gap-3 rounded-lg border border-red-200 bg-red-50 p-4 text-red-800 dark:border-red-800 dark:bg-red-900/30 dark:text-red-200">
        <AlertCircle aria-hidden="true" className="mt-0.5 h-5 w-5 shrink-0" />
        <div>
          <p className="font-semibold">École non trouvée</p>
          <p className="text-sm">
            Impossible de charger les paramètres de l&apos;école. Veuillez vous reconnecter.
          </p>
        </div>
      </div>
    );
  }

  // Nothing of the form exists before the school's record is in it: no sample value can be saved over it.
  if (!record) {
    return (
      <RecordGuard
        loading={query.loading}
        error={query.error ?? "Impossible de charger les paramètres de l'école"}
        loaded={false}
        onRetry={reload}
        loadingText="Chargement des paramètres..."
        errorTitle="Impossible de charger les paramètres de l'école"
      >
        {null}
      </RecordGuard>
    );
  }

  const primaryWarning = primaryColourWarning(settings.primaryColor);
  const busy = query.loading || mutation.loading || uploading.logo || uploading.seal;
  const ownSaveBusy = mutation.loading || isSaving;

  const imageBox = (kind: SchoolImageKind) => {
    const address = settings[kind];
    const texts = IMAGE_TEXTS[kind];
    const sending = uploading[kind];
    const actionIcon = sending ? (
      <Loader2 aria-hidden="true" className="h-4 w-4 animate-spin" />
    ) : (
      <Upload aria-hidden="true" className="h-4 w-4" />
    );
    return (
      <div
        data-testid={`${kind}-box`}
        className="flex flex-col items-center gap-3 rounded-xl border-2 border-dashed border-gray-300 p-4 dark:border-gray-600"
      >
        <input
          ref={fileInputs[kind]}
          type="file"
          accept="image/*"
          className="hidden"
          data-testid={`${kind}-file`}
          onChange={(e) => chooseFile(kind, e)}
        />
        {address ? (
          <>
            <img src={address} alt={texts.caption} className="h-24 w-24 object-contain" />
            <div className="flex gap-2">
              <button
                type="button"
                disabled={busy}
                onClick={() => fileInputs[kind].current?.click()}
                className="inline-flex items-center gap-1.5 rounded-lg border border-gray-300 px-3 py-1.5 text-sm text-gray-700 hover:bg-gray-50 disabled:opacity-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
              >
                {actionIcon}
                Modifier
              </button>
              <button
                type="button"
                disabled={busy}
                onClick={() => void removeImage(kind)}
                className="inline-flex items-center gap-1.5 rounded-lg border border-red-300 px-3 py-1.5 text-sm text-red-600 hover:bg-red-50 disabled:opacity-50 dark:border-red-700 dark:text-red-300 dark:hover:bg-red-900/30"
              >
                <Trash2 aria-hidden="true" className="h-4 w-4" />
                Supprimer
              </button>
            </div>
          </>
        ) : (
          <>
            <ImageIcon aria-hidden="true" className="h-10 w-10 text-gray-400" />
            <p className="text-sm font-medium text-gray-600 dark:text-gray-300">{texts.caption}</p>
            <button
              type="button"
              disabled={busy}
              onClick={() => fileInputs[kind].current?.click()}
              className="inline-flex items-center gap-1.5 rounded-lg bg-blue-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-50"
            >
              {actionIcon}
              Télécharger
            </button>
          </>
        )}
      </div>
    );
  };

  return (
    <div className="relative">
      <TabMessage message={message} />

      <SettingsSection
        title="Logo & Identité visuelle"
        description="Ces éléments apparaîtront sur tous les documents officiels de l'école"
      >
        <div className="grid grid-cols-1 gap-4 sm:grid-cols-2">
          {imageBox('logo')}
          {imageBox('seal')}
        </div>

        <div>
          <p className="mb-2 text-sm font-medium text-gray-700 dark:text-gray-200">Aperçu des couleurs</p>
          <div className="flex gap-4">
            {(
              [
                ['Principale', settings.primaryColor],
                ['Secondaire', settings.secondaryColor],
                ['Accent', settings.accentColor],
              ] as const
            ).map(([label, colour]) => (
              <div key={label} className="flex flex-col items-center gap-1">
                <div
                  className="h-10 w-10 rounded-lg border border-gray-200 shadow-sm dark:border-gray-600"
                  style={{ backgroundColor: colour }}
                />
                <span className="text-xs text-gray-500 dark:text-gray-400">{label}</span>
              </div>
            ))}
          </div>
        </div>

        <SettingsRow label="Couleur principale">
          <ColorPicker value={settings.primaryColor} onChange={(primaryColor) => edit({ primaryColor })} />
        </SettingsRow>
        {primaryWarning && (
          <p
            role="status"
            data-testid="primary-contrast-warning"
            className="flex items-start gap-2 rounded-lg bg-amber-50 px-3 py-2 text-sm text-amber-900 dark:bg-amber-900/30 dark:text-amber-100"
          >
            <AlertCircle aria-hidden="true" className="mt-0.5 h-4 w-4 shrink-0" />
            {primaryWarning}
          </p>
        )}
        <SettingsRow label="Couleur secondaire">
          <ColorPicker
            value={settings.secondaryColor}
            onChange={(secondaryColor) => edit({ secondaryColor })}
          />
        </SettingsRow>
        <SettingsRow label="Couleur d'accent">
          <ColorPicker value={settings.accentColor} onChange={(accentColor) => edit({ accentColor })} />
        </SettingsRow>
      </SettingsSection>

      <SettingsSection title="Informations administratives">
        <TextField
          label="Nom de l'école"
          value={settings.schoolName}
          placeholder="Nom complet de l'établissement"
          onChange={(schoolName) => edit({ schoolName })}
        />
        <div className="rounded-lg border border-gray-200 p-4 dark:border-gray-700">
          <h4 className="mb-3 flex items-center gap-2 text-sm font-semibold text-gray-800 dark:text-gray-100">
            <MapPin aria-hidden="true" className="h-4 w-4" />
            Adresse
          </h4>
          <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
            <TextField
              label="N° de la voie"
              required
              value={settings.streetNumber}
              placeholder="Ex: 12"
              onChange={(streetNumber) => edit({ streetNumber })}
            />
            <TextField
              label="Nom de la voie"
              required
              value={settings.streetName}
              placeholder="Ex: Avenue de la Libération"
              onChange={(streetName) => edit({ streetName })}
            />
            <TextField
              label="Quartier"
              value={settings.quartier}
              placeholder="Ex: Lingwala (facultatif)"
              onChange={(quartier) => edit({ quartier })}
            />
            <TextField
              label="Commune"
              required
              value={settings.commune}
              placeholder="Ex: Gombe"
              onChange={(commune) => edit({ commune })}
            />
            <TextField
              label="Ville"
              required
              value={settings.city}
              placeholder="Ex: Kinshasa"
              onChange={(city) => edit({ city })}
            />
          </div>
          <p className="mt-3 text-xs text-gray-500 dark:text-gray-400">
            L&apos;adresse complète sera générée automatiquement à partir de ces informations.
          </p>
        </div>
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
          <TextField
            label="Téléphone"
            type="tel"
            value={settings.schoolPhone}
            placeholder="+243 XXX XXX XXX"
            onChange={(schoolPhone) => edit({ schoolPhone })}
          />
          <TextField
            label="Email"
            type="email"
            value={settings.schoolEmail}
            placeholder="contact@ecole.cd"
            onChange={(schoolEmail) => edit({ schoolEmail })}
          />
          <TextField
            label="Devise / Slogan"
            value={settings.motto}
            placeholder="Excellence et Intégrité"
            onChange={(motto) => edit({ motto })}
          />
          <TextField
            label="Code EPST"
            value={settings.epstCode}
            placeholder="EPST-2024-XXXX"
            onChange={(epstCode) => edit({ epstCode })}
          />
        </div>
      </SettingsSection>

      <SettingsSection title="Filigrane des documents">
        <SettingsRow
          label="Activer le filigrane"
          description="Affiche le logo de l'école en arrière-plan des documents officiels"
        >
          <SettingsToggle
            enabled={settings.watermarkEnabled}
            onChange={(watermarkEnabled) => edit({ watermarkEnabled })}
          />
        </SettingsRow>
        {settings.watermarkEnabled ? (
          <SettingsRow label="Opacité du filigrane">
            <div className="flex items-center gap-3">
              <input
                type="range"
                aria-label="Opacité du filigrane"
                min={5}
                max={30}
                step={1}
                value={settings.watermarkOpacity}
                onChange={(e) => edit({ watermarkOpacity: parseInt(e.target.value, 10) })}
                className="w-40"
              />
              <span className="w-10 text-sm text-gray-700 dark:text-gray-200">
                {settings.watermarkOpacity}%
              </span>
            </div>
          </SettingsRow>
        ) : null}
      </SettingsSection>

      <div className="mt-8 flex justify-end">
        <button
          type="button"
          disabled={busy || isSaving || !(hasUnsavedChanges || isSaved)}
          onClick={() => void save()}
          className={`inline-flex items-center gap-2 rounded-lg px-5 py-2.5 text-sm font-semibold text-white shadow-sm disabled:cursor-not-allowed disabled:opacity-60 ${
            !ownSaveBusy && isSaved ? 'bg-green-600 hover:bg-green-700' : 'bg-blue-600 hover:bg-blue-700'
          }`}
        >
          {ownSaveBusy ? (
            <>
              <Loader2 aria-hidden="true" className="h-4 w-4 animate-spin" />
              Enregistrement...
            </>
          ) : isSaved ? (
            <>
              <Check aria-hidden="true" className="h-4 w-4" />
              Enregistré
            </>
          ) : (
            <>
              <Save aria-hidden="true" className="h-4 w-4" />
              Enregistrer les modifications
            </>
          )}
        </button>
      </div>

      {cropRequest.open ? (
        <Suspense fallback={<CropperLoadingOverlay />}>
          <ImageCropperModal
            isOpen
            onClose={() => setCropRequest((current) => ({ ...current, open: false }))}
            imageSrc={cropRequest.image}
            onCropComplete={(dataUrl) => void sendCroppedImage(cropRequest.kind, dataUrl)}
            aspect={1}
            cropShape={cropRequest.kind === 'logo' ? 'round' : 'rect'}
            title={IMAGE_TEXTS[cropRequest.kind].cropTitle}
            maxOutputSize={400}
            quality={0.9}
            preserveTransparency
            removeWhiteBackground
            whiteBackgroundTolerance={25}
          />
        </Suspense>
      ) : null}
    </div>
  );
}
