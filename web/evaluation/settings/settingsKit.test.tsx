import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import {
  SettingsRow,
  SettingsSection,
  SettingsToggle,
  useSettingsSaveOperation,
  type SettingsSaveOperation,
} from './settingsKit';

describe('settings kit', () => {
  it('a toggle in a row is a switch named by the row, reports the opposite and never submits', () => {
    const onChange = vi.fn();
    const onSubmit = vi.fn((e: { preventDefault: () => void }) => e.preventDefault());
    const { rerender } = render(
      <form onSubmit={onSubmit}>
        <SettingsRow label="Activer le filigrane" description="Sur les documents officiels">
          <SettingsToggle enabled onChange={onChange} />
        </SettingsRow>
      </form>,
    );
    const toggle = screen.getByRole('switch', { name: 'Activer le filigrane' });
    expect(toggle).toHaveAttribute('aria-checked', 'true');
    fireEvent.click(toggle);
    expect(onChange).toHaveBeenLastCalledWith(false);
    expect(onSubmit).not.toHaveBeenCalled();
    rerender(<SettingsToggle enabled={false} onChange={onChange} />);
    fireEvent.click(screen.getByRole('switch'));
    expect(onChange).toHaveBeenLastCalledWith(true);
  });

  it('a section shows its title and, when given, its description', () => {
    render(
      <>
        <SettingsSection title="Reçus" description="Pour vérification">
          <p>contenu</p>
        </SettingsSection>
        <SettingsSection title="Remises" />
      </>,
    );
    expect(screen.getByRole('heading', { name: 'Reçus' })).toBeInTheDocument();
    expect(screen.getByText('Pour vérification')).toBeInTheDocument();
    expect(screen.getByText('contenu')).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Remises' }).parentElement?.querySelector('p')).toBeNull();
  });

  it('the save slot runs the latest operation while the tab is shown and is empty afterwards', async () => {
    const slot: { current: SettingsSaveOperation | null } = { current: null };
    const runs: number[] = [];
    function Tab() {
      const [n, setN] = useState(1);
      useSettingsSaveOperation(slot, async () => {
        runs.push(n);
      });
      return (
        <button type="button" onClick={() => setN(n + 1)}>
          plus
        </button>
      );
    }
    const { unmount } = render(<Tab />);
    await slot.current!();
    fireEvent.click(screen.getByText('plus'));
    await slot.current!();
    expect(runs).toEqual([1, 2]);
    unmount();
    expect(slot.current).toBeNull();
  });
});
