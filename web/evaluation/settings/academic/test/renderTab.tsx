import { MockedProvider, type MockedResponse } from '@apollo/client/testing';
import { render } from '@testing-library/react';
import { useState, type ComponentType } from 'react';
import { MemoryRouter } from 'react-router';
import { vi } from 'vitest';
import { AuthContext } from '../../../../app/session/AuthContext';
import { adminAuth } from '../../../../test/auth';
import type { SettingsChangeOrigin, SettingsSaveOperation, SettingsTabProps } from '../../settingsKit';

export const auth = adminAuth;

/** Renders a stored settings tab the way the settings page holds it: the page owns the object. */
export function renderTab<T>(
  Tab: ComponentType<SettingsTabProps<T>>,
  initial: T,
  mocks: MockedResponse[],
  schoolId: string | null = 'sch-1',
) {
  const onChange = vi.fn<(next: T, origin?: SettingsChangeOrigin) => void>();
  const onSaveStart = vi.fn();
  const onSaveComplete = vi.fn();
  const onSaveError = vi.fn();
  const saveRef: { current: SettingsSaveOperation | null } = { current: null };
  const current: { settings: T } = { settings: initial };

  function Page() {
    const [settings, setSettings] = useState(initial);
    return (
      <Tab
        settings={settings}
        onChange={(next, origin) => {
          onChange(next, origin);
          current.settings = next;
          setSettings(next);
        }}
        saveRef={saveRef}
        onSaveStart={onSaveStart}
        onSaveComplete={onSaveComplete}
        onSaveError={onSaveError}
      />
    );
  }

  const view = render(
    <MockedProvider mocks={mocks} addTypename={false}>
      <AuthContext.Provider value={auth(schoolId)}>
        <MemoryRouter>
          <Page />
        </MemoryRouter>
      </AuthContext.Provider>
    </MockedProvider>,
  );
  return { ...view, onChange, onSaveStart, onSaveComplete, onSaveError, saveRef, current };
}
