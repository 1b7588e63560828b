import {
  createContext,
  useContext,
  useEffect,
  useId,
  useLayoutEffect,
  useRef,
  type ReactNode,
  type RefObject,
} from 'react';

/**
 * Where a new settings object comes from. Values a stored tab puts into its form
 * after loading them from the service are `'load'` and set no unsaved mark;
 * anything the user does in the tab is an `'edit'` (the default).
 */
export type SettingsChangeOrigin = 'edit' | 'load';

/** Replaces the category's whole settings object. */
export type SettingsChangeHandler<T> = (next: T, origin?: SettingsChangeOrigin) => void;

/** The save operation a stored tab puts into its slot while it is shown. */
export type SettingsSaveOperation = () => Promise<void>;

/** The page's save slot of a stored category. */
export type SettingsSaveSlot = RefObject<SettingsSaveOperation | null>;

/** Props of a tab whose values only live in the page's memory. */
export interface LocalSettingsTabProps<T> {
  settings: T;
  onChange: SettingsChangeHandler<T>;
}

/** Props of a tab whose values live on the remote service and plug into the page's save button. */
export interface SettingsTabProps<T> extends LocalSettingsTabProps<T> {
  saveRef: SettingsSaveSlot;
  onSaveStart: () => void;
  onSaveComplete: () => void;
  onSaveError: () => void;
}

/**
 * Puts the tab's save operation into the page's slot while the tab is shown and
 * empties the slot when it goes away. The slot always runs the latest `save`,
 * so it sees the settings as they stand when the page's button is pressed.
 */
export function useSettingsSaveOperation(saveRef: SettingsSaveSlot, save: SettingsSaveOperation): void {
  const latestSaveRef = useRef(save);
  useLayoutEffect(() => {
    latestSaveRef.current = save;
  });
  useEffect(() => {
    saveRef.current = () => latestSaveRef.current();
    return () => {
      saveRef.current = null;
    };
  }, [saveRef]);
}

export interface SettingsSectionProps {
  title: string;
  description?: string;
  children?: ReactNode;
}

/** A titled block of a tab; consecutive sections are separated by a rule, the last has none. */
export function SettingsSection({ title, description, children }: SettingsSectionProps) {
  return (
    // A rule goes between consecutive sections only, whatever else the tab puts after its last one.
    <section className="border-gray-200 dark:border-gray-700 [section+&]:mt-8 [section+&]:border-t [section+&]:pt-8">
      <div className="mb-4">
        <h3 className="text-lg font-semibold text-gray-900 dark:text-white">{title}</h3>
        {description ? <p className="mt-1 text-sm text-gray-500 dark:text-gray-400">{description}</p> : null}
      </div>
      <div className="space-y-4">{children}</div>
    </section>
  );
}

const RowLabelContext = createContext<string | undefined>(undefined);

/** The id of the label of the enclosing `SettingsRow`, for the control's accessible name. */
export function useSettingsRowLabelId(): string | undefined {
  return useContext(RowLabelContext);
}

export interface SettingsRowProps {
  label: ReactNode;
  description?: ReactNode;
  children?: ReactNode;
}

/** One form line: label and description on the left, the control at its natural width on the right. */
export function SettingsRow({ label, description, children }: SettingsRowProps) {
  const labelId = useId();
  return (
    <div className="flex items-start justify-between gap-4">
      <div className="min-w-0 flex-1">
        <div id={labelId} className="text-sm font-medium text-gray-900 dark:text-gray-100">
          {label}
        </div>
        {description ? (
          <p className="mt-0.5 text-xs text-gray-500 dark:text-gray-400">{description}</p>
        ) : null}
      </div>
      <div className="shrink-0">
        <RowLabelContext.Provider value={labelId}>{children}</RowLabelContext.Provider>
      </div>
    </div>
  );
}

export interface SettingsToggleProps {
  enabled: boolean;
  onChange: (enabled: boolean) => void;
}

/** A switch; never submits a form. */
export function SettingsToggle({ enabled, onChange }: SettingsToggleProps) {
  const labelId = useSettingsRowLabelId();
  return (
    <button
      type="button"
      role="switch"
      aria-checked={enabled}
      aria-labelledby={labelId}
      onClick={() => onChange(!enabled)}
      className={`relative inline-flex h-6 w-11 shrink-0 items-center rounded-full transition-colors duration-200 focus:outline-none focus-visible:ring-2 focus-visible:ring-blue-500 focus-visible:ring-offset-2 ${
        enabled ? 'bg-blue-600' : 'bg-gray-300 dark:bg-gray-600'
      }`}
    >
      <span
        aria-hidden="true"
        className={`inline-block h-5 w-5 rounded-full bg-white shadow transition-transform duration-200 ${
          enabled ? 'translate-x-5' : 'translate-x-0.5'
        }`}
      />
    </button>
  );
}
