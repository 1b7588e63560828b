import { AnimatePresence, motion } from 'framer-motion';
import {
  AlertCircle,
  ArrowLeft,
  Check,
  DollarSign,
  FileText,
  GraduationCap,
  Loader2,
  MessageSquare,
  Palette,
  Save,
  Settings,
  Shield,
  Users,
} from 'lucide-react';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useFocusAfterSwitch } from '../../app/hooks/useFocusAfterSwitch';
import { MainLayout } from '../../app/layout/MainLayout';
import { useAuth } from '../../app/session/AuthContext';
import { AcademicSettingsTab } from '../settings/academic/AcademicSettingsTab';
import { GradingSettingsTab } from '../settings/academic/GradingSettingsTab';
import {
  DEFAULT_ACADEMIC_TAB_SETTINGS,
  type AcademicSettings,
} from '../settings/academic/types/academicSettings';
import { DEFAULT_GRADING_SETTINGS, type GradingSettings } from '../settings/academic/types/gradingSettings';
import { BrandingSettingsTab } from '../settings/branding/BrandingSettingsTab';
import { DEFAULT_BRANDING_SETTINGS, type BrandingSettings } from '../settings/branding/brandingSettings';
import { SettingsCategoryGrid, type SettingsCategory } from '../settings/components/SettingsCategoryGrid';
import { CommunicationSettingsTab } from '../settings/local/CommunicationSettingsTab';
import { DisciplineSettingsTab } from '../settings/local/DisciplineSettingsTab';
import { FinancialSettingsTab } from '../settings/local/FinancialSettingsTab';
import {
  type CommunicationSettings,
  type DisciplineSettings,
  type FinancialSettings,
} from '../settings/local/localSettings';
import { readLocalSettings, writeLocalSettings } from '../settings/local/localSettingsStorage';
import { PermissionsSettingsTab } from '../settings/local/PermissionsSettingsTab';
import {
  isStoredCategory,
  SETTINGS_CATEGORY_DETAILS,
  type SettingsCategoryId,
  type StoredCategoryId,
} from '../settings/settingsCategories';
import type {
  SettingsChangeHandler,
  SettingsChangeOrigin,
  SettingsSaveOperation,
} from '../settings/settingsKit';

export const SETTINGS_CATEGORIES: SettingsCategory[] = [
  { id: 'branding', label: 'Identité & Branding', icon: Palette },
  { id: 'academic', label: 'Paramètres Académiques', icon: GraduationCap },
  { id: 'grading', label: 'Notes & Bulletins', icon: FileText },
  { id: 'financial', label: 'Frais & Finance', icon: DollarSign },
  { id: 'discipline', label: 'Discipline', icon: Shield },
  { id: 'communication', label: 'Communication (Nolka)', icon: MessageSquare },
  { id: 'permissions', label: 'Utilisateurs & Permissions', icon: Users },
];

interface PageSettings {
  branding: BrandingSettings;
  academic: AcademicSettings;
  grading: GradingSettings;
  financial: FinancialSettings;
  discipline: DisciplineSettings;
  communication: CommunicationSettings;
}

type EditableCategoryId = keyof PageSettings;

export const LOCAL_SAVE_FAILED =
  "Les paramètres n'ont pas pu être enregistrés sur cet ordinateur : vos modifications sont conservées à l'écran.";

const initialSettings = (schoolId: string | undefined): PageSettings => ({
  branding: DEFAULT_BRANDING_SETTINGS,
  academic: DEFAULT_ACADEMIC_TAB_SETTINGS,
  grading: DEFAULT_GRADING_SETTINGS,
  ...readLocalSettings(schoolId),
});

type ChangeHandlers = { [K in EditableCategoryId]: SettingsChangeHandler<PageSettings[K]> };

export function SettingsV2() {
  const { school } = useAuth();
  const [activeCategory, setActiveCategory] = useState<SettingsCategoryId | null>(null);
  const [hasUnsavedChanges, setHasUnsavedChanges] = useState(false);
  const [isSaving, setIsSaving] = useState(false);
  const [isSaved, setIsSaved] = useState(false);
  // Why the last save of a local category stored nothing; null otherwise.
  const [localFailure, setLocalFailure] = useState<string | null>(null);
  const [settings, setSettings] = useState<PageSettings>(() => initialSettings(school?.id));
  const settingsRef = useRef(settings);
  useLayoutEffect(() => {
    settingsRef.current = settings;
  });

  const brandingSaveRef = useRef<SettingsSaveOperation | null>(null);
  const academicSaveRef = useRef<SettingsSaveOperation | null>(null);
  const gradingSaveRef = useRef<SettingsSaveOperation | null>(null);
  const saveSlots = { branding: brandingSaveRef, academic: academicSaveRef, grading: gradingSaveRef };

  // Every opening of a tab (and every return to the grid) starts a new showing;
  // reports that arrive from an earlier showing no longer touch the marks.
  const [showing, setShowing] = useState(0);
  const showingRef = useRef(showing);
  const activeRef = useRef(activeCategory);
  useLayoutEffect(() => {
    showingRef.current = showing;
    activeRef.current = activeCategory;
  });

  // Stable handlers: the tabs run effects on them.
  const changeHandlers = useMemo<ChangeHandlers>(() => {
    const handler =
      <K extends EditableCategoryId>(category: K) =>
      (next: PageSettings[K], origin: SettingsChangeOrigin = 'edit') => {
        setSettings((current) => ({ ...current, [category]: next }));
        if (origin === 'edit' && activeRef.current === category) {
          setHasUnsavedChanges(true);
          setIsSaved(false);
        }
      };
    return {
      branding: handler('branding'),
      academic: handler('academic'),
      grading: handler('grading'),
      financial: handler('financial'),
      discipline: handler('discipline'),
      communication: handler('communication'),
    };
  }, []);

  const reports = useMemo(() => {
    const current = () => showingRef.current === showing;
    return {
      onSaveStart: () => {
        if (!current()) return;
        setIsSaving(true);
        setIsSaved(false);
      },
      onSaveComplete: () => {
        if (!current()) return;
        setIsSaving(false);
        setIsSaved(true);
        setHasUnsavedChanges(false);
      },
      onSaveError: () => {
        if (current()) setIsSaving(false);
      },
    };
  }, [showing]);

  const openView = (category: SettingsCategoryId | null) => {
    setActiveCategory(category);
    setShowing((n) => n + 1);
    setIsSaved(false);
    setHasUnsavedChanges(false);
    setIsSaving(false);
    setLocalFailure(null);
  };

  const handleSave = useCallback(async () => {
    if (!activeCategory) return;
    const startedIn = showingRef.current;
    const stillShown = () => showingRef.current === startedIn;
    setIsSaving(true);
    setIsSaved(false);
    if (!isStoredCategory(activeCategory)) {
      // These categories are kept on this machine, per school: "Enregistré" only once written.
      const written =
        activeCategory !== 'permissions' &&
        writeLocalSettings(school?.id, activeCategory, settingsRef.current[activeCategory]);
      if (!written) console.error('Erreur lors de la sauvegarde:', activeCategory);
      setLocalFailure(written ? null : LOCAL_SAVE_FAILED);
      setIsSaving(false);
      if (written) {
        setIsSaved(true);
        setHasUnsavedChanges(false);
      }
      return;
    }
    const slots: Record<StoredCategoryId, { current: SettingsSaveOperation | null }> = {
      branding: brandingSaveRef,
      academic: academicSaveRef,
      grading: gradingSaveRef,
    };
    try {
      await slots[activeCategory].current?.();
    } catch (error) {
      console.error('Erreur lors de la sauvegarde:', error);
    } finally {
      if (stillShown()) setIsSaving(false);
    }
  }, [activeCategory, school?.id]);

  const category = SETTINGS_CATEGORIES.find((c) => c.id === activeCategory) ?? null;
  const details = activeCategory ? SETTINGS_CATEGORY_DETAILS[activeCategory] : null;

  const renderTab = (id: SettingsCategoryId): ReactNode => {
    switch (id) {
      case 'branding':
        return (
          <BrandingSettingsTab
            settings={settings.branding}
            onChange={changeHandlers.branding}
            saveRef={saveSlots.branding}
            {...reports}
            isSaving={isSaving}
            isSaved={isSaved}
            hasUnsavedChanges={hasUnsavedChanges}
          />
        );
      case 'academic':
        return (
          <AcademicSettingsTab
            settings={settings.academic}
            onChange={changeHandlers.academic}
            saveRef={saveSlots.academic}
            {...reports}
          />
        );
      case 'grading':
        return (
          <GradingSettingsTab
            settings={settings.grading}
            onChange={changeHandlers.grading}
            saveRef={saveSlots.grading}
            {...reports}
          />
        );
      case 'financial':
        return <FinancialSettingsTab settings={settings.financial} onChange={changeHandlers.financial} />;
      case 'discipline':
        return <DisciplineSettingsTab settings={settings.discipline} onChange={changeHandlers.discipline} />;
      case 'communication':
        return (
          <CommunicationSettingsTab
            settings={settings.communication}
            onChange={changeHandlers.communication}
          />
        );
      case 'permissions':
        return <PermissionsSettingsTab />;
    }
  };

  const canSave = (hasUnsavedChanges || isSaved) && !isSaving;
  const CategoryIcon = category?.icon;
  // Into a section, the focus goes to its way back; out of it, to the section's card.
  const left = useRef<SettingsCategoryId | null>(null);
  useFocusAfterSwitch(activeCategory, () => {
    if (activeCategory !== null) return document.querySelector<HTMLElement>('[data-settings-back]');
    return left.current
      ? document.querySelector<HTMLElement>(`[data-testid="settings-card-${left.current}"]`)
      : null;
  });
  useEffect(() => {
    if (activeCategory !== null) left.current = activeCategory;
  }, [activeCategory]);

  return (
    <MainLayout>
      {activeCategory === null ? (
        <div className="mx-auto max-w-7xl">
          <header className="page-hero mb-8 rounded-2xl bg-gray-800 px-6 py-8 text-white shadow-lg dark:bg-gray-900">
            <div className="page-hero-inner flex items-center gap-4">
              <div className="flex h-14 w-14 items-center justify-center rounded-xl bg-white/10">
                <Settings aria-hidden="true" className="h-7 w-7" />
              </div>
              <div>
                <h1 className="text-3xl font-bold">Administration</h1>
                <p className="mt-1 text-gray-300">
                  {school?.name || 'Configurez et personnalisez votre établissement'}
                </p>
              </div>
            </div>
          </header>
          <SettingsCategoryGrid categories={SETTINGS_CATEGORIES} onCardClick={(id) => openView(id)} />
        </div>
      ) : (
        <div className="mx-auto max-w-6xl">
          <header
            className={`page-hero mb-6 rounded-2xl bg-gradient-to-r px-6 py-6 text-white shadow-lg ${
              details?.gradient ?? 'from-gray-600 to-gray-800'
            }`}
          >
            <div className="page-hero-inner flex flex-wrap items-center gap-4">
              <button
                type="button"
                aria-label="Retour"
                data-settings-back
                onClick={() => openView(null)}
                className="flex h-10 w-10 items-center justify-center rounded-lg bg-white/20 transition-colors hover:bg-white/30"
              >
                <ArrowLeft aria-hidden="true" className="h-5 w-5" />
              </button>
              {CategoryIcon ? (
                <div className="flex h-12 w-12 items-center justify-center rounded-xl bg-white/20">
                  <CategoryIcon aria-hidden="true" className="h-6 w-6" />
                </div>
              ) : null}
              <div className="min-w-0 flex-1">
                <h1 className="text-2xl font-bold">{category?.label ?? 'Paramètres'}</h1>
                <p className="mt-0.5 text-sm text-white/80">{details?.description ?? ''}</p>
              </div>
              <div className="flex items-center gap-3">
                {hasUnsavedChanges ? (
                  <span className="flex items-center gap-1.5 rounded-lg bg-white/20 px-3 py-1.5 text-sm font-medium">
                    <AlertCircle aria-hidden="true" className="h-4 w-4" />
                    Modifications non sauvegardées
                  </span>
                ) : null}
                <button
                  type="button"
                  data-testid="settings-save"
                  disabled={!canSave}
                  onClick={() => void handleSave()}
                  className={`inline-flex items-center gap-2 rounded-lg px-4 py-2 text-sm font-semibold transition-colors disabled:cursor-not-allowed ${
                    isSaving
                      ? 'bg-white/80 text-gray-700'
                      : isSaved
                        ? 'bg-green-500 text-white'
                        : hasUnsavedChanges
                          ? 'bg-white text-gray-900 hover:bg-gray-100'
                          : 'bg-white/30 text-white/70'
                  }`}
                >
                  {isSaving ? (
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
                      Enregistrer
                    </>
                  )}
                </button>
              </div>
            </div>
          </header>
          {localFailure && (
            <p
              role="alert"
              className="mb-4 rounded-lg border border-red-200 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-900/30 dark:text-red-200"
            >
              {localFailure}
            </p>
          )}
          <div className="rounded-2xl border border-gray-200 bg-white p-6 shadow-sm dark:border-gray-700 dark:bg-gray-900 sm:p-8">
            <AnimatePresence mode="wait">
              <motion.div
                key={activeCategory}
                initial={{ opacity: 0, y: 20 }}
                animate={{ opacity: 1, y: 0 }}
                exit={{ opacity: 0, y: -20 }}
                transition={{ duration: 0.2 }}
              >
                {renderTab(activeCategory)}
              </motion.div>
            </AnimatePresence>
          </div>
        </div>
      )}
    </MainLayout>
  );
}

export default SettingsV2;
