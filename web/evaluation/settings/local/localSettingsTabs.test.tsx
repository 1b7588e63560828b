import { fireEvent, render, screen, within } from '@testing-library/react';
import { useState, type ComponentType } from 'react';
import { describe, expect, it } from 'vitest';
import type { LocalSettingsTabProps } from '../settingsKit';
import { CommunicationSettingsTab } from './CommunicationSettingsTab';
import { DisciplineSettingsTab } from './DisciplineSettingsTab';
import { FinancialSettingsTab } from './FinancialSettingsTab';
import {
  DEFAULT_COMMUNICATION_SETTINGS,
  DEFAULT_DISCIPLINE_SETTINGS,
  DEFAULT_FINANCIAL_SETTINGS,
  NOTIFICATION_KINDS,
  PAYMENT_METHOD_OPTIONS,
} from './localSettings';
import { PermissionsSettingsTab } from './PermissionsSettingsTab';

/** Renders a tab over page-like state and records every object it hands back. */
function renderLocal<T>(Tab: ComponentType<LocalSettingsTabProps<T>>, initial: T) {
  const seen: T[] = [];
  function Host() {
    const [settings, setSettings] = useState(initial);
    return (
      <Tab
        settings={settings}
        onChange={(next, origin) => {
          expect(origin ?? 'edit').toBe('edit');
          seen.push(next);
          setSettings(next);
        }}
      />
    );
  }
  render(<Host />);
  return { seen, last: () => seen.at(-1)! };
}

const field = (label: string) => screen.getByRole('spinbutton', { name: label }) as HTMLInputElement;

describe('FinancialSettingsTab', () => {
  it('hides the penalty rows while penalties are off and shows the earlier values again', () => {
    const { last } = renderLocal(FinancialSettingsTab, DEFAULT_FINANCIAL_SETTINGS);
    fireEvent.change(field('Délai avant pénalité (jours)'), { target: { value: '30' } });
    fireEvent.click(screen.getByRole('switch', { name: 'Activer les pénalités' }));
    for (const label of [
      'Type de pénalité',
      'Pourcentage',
      'Délai avant pénalité (jours)',
      'Plafond maximum (%)',
    ])
      expect(screen.queryByText(label)).not.toBeInTheDocument();
    expect(last()).toMatchObject({ lateFeesEnabled: false, lateFeeTriggerDays: 30 });
    fireEvent.click(screen.getByRole('switch', { name: 'Activer les pénalités' }));
    expect(field('Délai avant pénalité (jours)').value).toBe('30');
  });

  it('relabels the amount row with the penalty type and keeps the amount', () => {
    const { last } = renderLocal(FinancialSettingsTab, DEFAULT_FINANCIAL_SETTINGS);
    fireEvent.change(field('Pourcentage'), { target: { value: '7.5' } });
    expect(last().lateFeeAmount).toBe(7.5);
    fireEvent.change(screen.getByRole('combobox', { name: 'Type de pénalité' }), {
      target: { value: 'fixed' },
    });
    expect(field('Montant (FC)').value).toBe('7.5');
    expect(screen.getByText('FC')).toBeInTheDocument();
    expect(last()).toMatchObject({ lateFeeType: 'fixed', lateFeeAmount: 7.5 });
  });

  it('reads integer fields as integers and sets the schedule', () => {
    const { last } = renderLocal(FinancialSettingsTab, DEFAULT_FINANCIAL_SETTINGS);
    fireEvent.change(field('Seuil de blocage des bulletins'), { target: { value: '75' } });
    fireEvent.change(field('Plafond maximum (%)'), { target: { value: '12.9' } });
    fireEvent.change(screen.getByRole('combobox', { name: 'Fréquence' }), { target: { value: 'monthly' } });
    expect(last()).toMatchObject({
      blockReportsThreshold: 75,
      lateFeeMaximum: 12,
      paymentSchedule: 'monthly',
    });
  });

  it('removes a chosen payment method on a click and puts it last on the next', () => {
    const { last } = renderLocal(FinancialSettingsTab, DEFAULT_FINANCIAL_SETTINGS);
    const buttons = screen.getAllByRole('button').filter((b) => b.hasAttribute('aria-pressed'));
    expect(buttons.map((b) => b.textContent)).toEqual(PAYMENT_METHOD_OPTIONS);
    fireEvent.click(screen.getByRole('button', { name: 'Cash' }));
    expect(last().paymentMethods).toEqual(['Mobile Money', 'Virement bancaire']);
    expect(screen.getByRole('button', { name: 'Cash' })).toHaveAttribute('aria-pressed', 'false');
    fireEvent.click(screen.getByRole('button', { name: 'Cash' }));
    fireEvent.click(screen.getByRole('button', { name: 'M-Pesa' }));
    expect(last().paymentMethods).toEqual(['Mobile Money', 'Virement bancaire', 'Cash', 'M-Pesa']);
  });
});

describe('DisciplineSettingsTab', () => {
  const levelOptions = () =>
    within(screen.getByRole('combobox', { name: 'Notifier les parents à partir du niveau' }))
      .getAllByRole('option')
      .map((o) => o.textContent);

  it('shows one sanction block and one notification choice per level', () => {
    renderLocal(DisciplineSettingsTab, DEFAULT_DISCIPLINE_SETTINGS);
    fireEvent.change(field('Nombre de niveaux'), { target: { value: '2' } });
    expect(screen.queryByTestId('sanction-level-3')).not.toBeInTheDocument();
    expect(levelOptions()).toEqual(['Niveau 1', 'Niveau 2']);
    fireEvent.change(field('Nombre de niveaux'), { target: { value: '5' } });
    const fifth = screen.getByTestId('sanction-level-5');
    expect(within(fifth).getByText('Niveau 5')).toBeInTheDocument();
    expect(within(fifth).queryAllByText(/./, { selector: 'span' })).toHaveLength(0);
    expect(within(screen.getByTestId('sanction-level-4')).getByText('Exclusion définitive')).toHaveClass(
      'bg-purple-100',
    );
    expect(within(screen.getByTestId('sanction-level-1')).getByText('Avertissement verbal')).toHaveClass(
      'bg-yellow-100',
    );
  });

  it.each([
    ['9', 5],
    ['1', 2],
    ['', 4],
  ])('limits %j levels to %i', (typed, levels) => {
    const { last } = renderLocal(DisciplineSettingsTab, DEFAULT_DISCIPLINE_SETTINGS);
    fireEvent.change(field('Nombre de niveaux'), { target: { value: typed } });
    expect(last().severityLevels).toBe(levels);
  });

  it('keeps the parent-notification level among the offered ones and stores it as a number', () => {
    const { last } = renderLocal(DisciplineSettingsTab, DEFAULT_DISCIPLINE_SETTINGS);
    const select = screen.getByRole('combobox', { name: 'Notifier les parents à partir du niveau' });
    fireEvent.change(select, { target: { value: '4' } });
    expect(last().notifyParentFromLevel).toBe(4);
    fireEvent.change(field('Nombre de niveaux'), { target: { value: '3' } });
    expect(last()).toMatchObject({ severityLevels: 3, notifyParentFromLevel: 3 });
  });

  it('draws the workflow in order with a chevron between steps only', () => {
    const { container } = render(
      <DisciplineSettingsTab settings={DEFAULT_DISCIPLINE_SETTINGS} onChange={() => {}} />,
    );
    expect(screen.getByText('Enseignant')).toBeInTheDocument();
    expect(container.querySelectorAll('.lucide-chevron-right')).toHaveLength(2);
  });
});

describe('CommunicationSettingsTab', () => {
  it('unticks every kind to an empty list and appends a ticked one at the end', () => {
    const { last } = renderLocal(CommunicationSettingsTab, DEFAULT_COMMUNICATION_SETTINGS);
    for (const kind of NOTIFICATION_KINDS) {
      const box = screen.getByRole('checkbox', { name: kind.label });
      if ((box as HTMLInputElement).checked) fireEvent.click(box);
    }
    expect(last().enabledNotifications).toEqual([]);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Emploi du temps' }));
    fireEvent.click(screen.getByRole('checkbox', { name: 'Notes' }));
    expect(last().enabledNotifications).toEqual(['emploi_temps', 'notes']);
  });

  it('edits the silent hours and shows the templates with their placeholders as written', () => {
    const { last } = renderLocal(CommunicationSettingsTab, DEFAULT_COMMUNICATION_SETTINGS);
    fireEvent.change(screen.getByLabelText('Début'), { target: { value: '21:30' } });
    expect(last()).toMatchObject({ silentHoursStart: '21:30', silentHoursEnd: '07:00' });
    expect(
      screen.getByText('Cher parent, votre enfant {student_name} a été absent(e) le {date}.'),
    ).toBeInTheDocument();
    expect(screen.getByRole('heading', { name: 'Rappel paiement' })).toBeInTheDocument();
  });
});

describe('PermissionsSettingsTab', () => {
  it('lists the six roles with their rights and a configure button each', () => {
    render(<PermissionsSettingsTab />);
    expect(screen.getAllByRole('heading', { level: 4 }).map((h) => h.textContent)).toEqual([
      'Directeur',
      'Directeur des études',
      'Responsable finance',
      'Responsable discipline',
      'Secrétaire',
      'Enseignant',
    ]);
    expect(screen.getAllByRole('button', { name: 'Configurer' })).toHaveLength(6);
    expect(
      screen.getByText('Toutes les modifications de permissions sont historisées pour audit.'),
    ).toBeInTheDocument();
  });
});
