import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useEffect, type ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AuthContext, type AuthContextValue } from '../../app/session/AuthContext';
import type { SessionSchool } from '../../app/session/types';
import type { SettingsSaveOperation, SettingsTabProps } from '../settings/settingsKit';
import { SETTINGS_CATEGORY_DETAILS } from '../settings/settingsCategories';
import { LOCAL_SAVE_FAILED, SETTINGS_CATEGORIES, SettingsV2 } from './SettingsV2';

vi.mock('../../app/layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <>{children}</>,
}));

/** What the stored tabs' save operations do, set by each test. */
const saves: { run: SettingsSaveOperation } = { run: async () => {} };

/**
 * A stored tab following the contract: it puts a loaded value into the page
 * when it mounts, edits on a click, and saves through the page's slot.
 */
function StoredTabStub({
  name,
  settings,
  onChange,
  saveRef,
  onSaveStart,
  onSaveComplete,
  onSaveError,
}: { name: string } & SettingsTabProps<{ value?: string }>) {
  useEffect(() => {
    onChange({ value: 'chargé' }, 'load');
  }, [onChange]);
  useEffect(() => {
    saveRef.current = async () => {
      onSaveStart();
      try {
        await saves.run();
        onSaveComplete();
      } catch (error) {
        onSaveError();
        throw error;
      }
    };
    return () => {
      saveRef.current = null;
    };
  });
  return (
    <div>
      <p>
        {name}: {settings.value ?? 'défaut'}
      </p>
      <button type="button" onClick={() => onChange({ value: 'modifié' })}>
        modifier {name}
      </button>
    </div>
  );
}

vi.mock('../settings/branding/BrandingSettingsTab', () => ({
  BrandingSettingsTab: (props: SettingsTabProps<{ value?: string }>) => (
    <StoredTabStub name="branding" {...props} />
  ),
}));
vi.mock('../settings/academic/AcademicSettingsTab', () => ({
  AcademicSettingsTab: (props: SettingsTabProps<{ value?: string }>) => (
    <StoredTabStub name="academic" {...props} />
  ),
}));
vi.mock('../settings/academic/GradingSettingsTab', () => ({
  GradingSettingsTab: (props: SettingsTabProps<{ value?: string }>) => (
    <StoredTabStub name="grading" {...props} />
  ),
}));

const SCHOOL: SessionSchool = { id: 'sch-1', schoolCode: 'LUM', name: 'Institut Lumière' };

function auth(school: SessionSchool | null): AuthContextValue {
  return {
    user: null,
    school,
    token: 't',
    loading: false,
    error: null,
    login: async () => {},
    logout: () => {},
    isAuthenticated: true,
    hasPageAccess: () => true,
  };
}

function renderPage(school: SessionSchool | null = SCHOOL) {
  return render(
    <AuthContext.Provider value={auth(school)}>
      <SettingsV2 />
    </AuthContext.Provider>,
  );
}

const saveButton = () => screen.getByTestId('settings-save');
const mark = () => screen.queryByText('Modifications non sauvegardées');
const open = (id: string) => fireEvent.click(screen.getByTestId(`settings-card-${id}`));
const back = () => fireEvent.click(screen.getByRole('button', { name: 'Retour' }));

function deferred() {
  let resolve!: () => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

afterEach(() => {
  saves.run = async () => {};
  vi.useRealTimers();
  window.localStorage.clear();
});

describe('SettingsV2 grid', () => {
  it('shows the school name under "Administration" and the seven categories in order', () => {
    renderPage();
    expect(screen.getByRole('heading', { name: 'Administration' })).toBeInTheDocument();
    expect(screen.getByText('Institut Lumière')).toBeInTheDocument();
    const cards = screen.getAllByTestId(/^settings-card-/);
    expect(cards.map((c) => c.getAttribute('data-testid'))).toEqual(
      SETTINGS_CATEGORIES.map((c) => `settings-card-${c.id}`),
    );
    expect(cards[0]).toHaveTextContent('Identité & Branding');
    expect(cards[0]).toHaveTextContent(SETTINGS_CATEGORY_DETAILS.branding.description);
    expect(cards[6]).toHaveTextContent('Utilisateurs & Permissions');
  });

  it('falls back to the generic subtitle for a school without a name', () => {
    renderPage({ ...SCHOOL, name: '' });
    expect(screen.getByText('Configurez et personnalisez votre établissement')).toBeInTheDocument();
  });
});

describe('SettingsV2 stored tabs', () => {
  it('opens clean after the loaded values arrived, marks an edit, and saves again after a save', async () => {
    let count = 0;
    saves.run = async () => {
      count += 1;
    };
    renderPage();
    open('academic');
    expect(screen.getByRole('heading', { name: 'Paramètres Académiques' })).toBeInTheDocument();
    expect(screen.getByText(SETTINGS_CATEGORY_DETAILS.academic.description)).toBeInTheDocument();
    expect(screen.getByText('academic: chargé')).toBeInTheDocument();
    expect(mark()).toBeNull();
    expect(saveButton()).toBeDisabled();
    expect(saveButton()).toHaveTextContent('Enregistrer');

    fireEvent.click(screen.getByText('modifier academic'));
    expect(mark()).toBeInTheDocument();
    expect(saveButton()).toBeEnabled();

    fireEvent.click(saveButton());
    await waitFor(() => expect(saveButton()).toHaveTextContent('Enregistré'));
    expect(mark()).toBeNull();
    expect(saveButton()).toBeEnabled();
    fireEvent.click(saveButton());
    await waitFor(() => expect(count).toBe(2));
    await waitFor(() => expect(saveButton()).toHaveTextContent('Enregistré'));
  });

  it('shows the saving face while the save runs, and keeps the mark after a refusal', async () => {
    const pending = deferred();
    saves.run = () => pending.promise;
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    renderPage();
    open('grading');
    fireEvent.click(screen.getByText('modifier grading'));
    fireEvent.click(saveButton());
    expect(saveButton()).toHaveTextContent('Enregistrement...');
    expect(saveButton()).toBeDisabled();
    await act(async () => pending.reject(new Error('refusé')));
    expect(saveButton()).toHaveTextContent('Enregistrer');
    expect(saveButton()).toBeEnabled();
    expect(mark()).toBeInTheDocument();
    expect(log).toHaveBeenCalledWith('Erreur lors de la sauvegarde:', expect.any(Error));
  });

  it('forgets unsent edits of a stored tab when it opens again, and clears the marks on the way back', () => {
    renderPage();
    open('branding');
    fireEvent.click(screen.getByText('modifier branding'));
    expect(screen.getByText('branding: modifié')).toBeInTheDocument();
    back();
    expect(screen.getByRole('heading', { name: 'Administration' })).toBeInTheDocument();
    open('branding');
    expect(screen.getByText('branding: chargé')).toBeInTheDocument();
    expect(mark()).toBeNull();
  });

  it('ignores the end of a save that started before the user left the tab', async () => {
    const pending = deferred();
    saves.run = () => pending.promise;
    renderPage();
    open('branding');
    fireEvent.click(screen.getByText('modifier branding'));
    fireEvent.click(saveButton());
    back();
    open('branding');
    await act(async () => pending.resolve());
    expect(saveButton()).toHaveTextContent('Enregistrer');
    expect(saveButton()).toBeDisabled();
    expect(mark()).toBeNull();
  });
});

describe('SettingsV2 local tabs', () => {
  it('keeps local edits across categories; only what was saved comes back on a new visit', () => {
    const first = renderPage();
    open('financial');
    fireEvent.change(screen.getByRole('spinbutton', { name: 'Délai avant pénalité (jours)' }), {
      target: { value: '30' },
    });
    expect(mark()).toBeInTheDocument();
    back();
    open('discipline');
    back();
    open('financial');
    expect(mark()).toBeNull();
    expect(screen.getByRole('spinbutton', { name: 'Délai avant pénalité (jours)' })).toHaveValue(30);

    fireEvent.click(screen.getByRole('button', { name: 'Cash' }));
    fireEvent.click(saveButton());
    expect(saveButton()).toHaveTextContent('Enregistré');
    expect(mark()).toBeNull();
    // an edit after the save is not kept
    fireEvent.change(screen.getByRole('spinbutton', { name: 'Plafond maximum (%)' }), {
      target: { value: '40' },
    });

    first.unmount();
    renderPage();
    open('financial');
    expect(screen.getByRole('spinbutton', { name: 'Délai avant pénalité (jours)' })).toHaveValue(30);
    expect(screen.getByRole('spinbutton', { name: 'Plafond maximum (%)' })).toHaveValue(20);
    expect(screen.getByRole('button', { name: 'Cash' }).className).not.toMatch(/green/);
  });

  it("keeps each school's values apart and ignores stored values of the wrong kind", () => {
    window.localStorage.setItem(
      'settings-local-sch-2',
      JSON.stringify({ financial: { lateFeeTriggerDays: 'beaucoup', lateFeeMaximum: 35 } }),
    );
    const first = renderPage();
    open('financial');
    fireEvent.change(screen.getByRole('spinbutton', { name: 'Délai avant pénalité (jours)' }), {
      target: { value: '45' },
    });
    fireEvent.click(saveButton());
    first.unmount();

    renderPage({ ...SCHOOL, id: 'sch-2' });
    open('financial');
    expect(screen.getByRole('spinbutton', { name: 'Délai avant pénalité (jours)' })).toHaveValue(15);
    expect(screen.getByRole('spinbutton', { name: 'Plafond maximum (%)' })).toHaveValue(35);
  });

  it.each([
    ['without a school', null, () => {}],
    [
      'when this computer refuses to store',
      undefined,
      () =>
        vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
          throw new DOMException('Quota dépassé', 'QuotaExceededError');
        }),
    ],
  ])('%s, says nothing was saved and keeps the edit and the unsaved mark', (_when, school, refuse) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    renderPage(school);
    open('discipline');
    fireEvent.change(screen.getByRole('spinbutton', { name: 'Nombre de niveaux' }), {
      target: { value: '3' },
    });
    refuse();
    fireEvent.click(saveButton());
    expect(saveButton()).toHaveTextContent('Enregistrer');
    expect(mark()).toBeInTheDocument();
    expect(screen.getByRole('alert')).toHaveTextContent(LOCAL_SAVE_FAILED);
    expect(screen.getByRole('spinbutton', { name: 'Nombre de niveaux' })).toHaveValue(3);
    error.mockRestore();
    vi.restoreAllMocks();
  });

  it('shows the permissions list without a save slot', () => {
    renderPage();
    open('permissions');
    expect(screen.getAllByRole('button', { name: 'Configurer' })).toHaveLength(6);
    expect(saveButton()).toBeDisabled();
  });
});
