import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MotionGlobalConfig } from 'framer-motion';
import type { ReactNode } from 'react';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { AnalyticsV2 } from './AnalyticsV2';

vi.mock('../../app/layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <>{children}</>,
}));

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
afterAll(() => {
  MotionGlobalConfig.skipAnimations = false;
});

const tab = (name: RegExp) => screen.getByRole('tab', { name });

async function openTab(user: ReturnType<typeof userEvent.setup>, name: RegExp) {
  await user.click(tab(name));
  expect(await screen.findByRole('tabpanel')).toBeInTheDocument();
}

describe('AnalyticsV2', () => {
  it('shows the unread and critical counts on the bell, the tabs and the overview', () => {
    render(<AnalyticsV2 />);
    expect(screen.getByRole('heading', { name: 'Analytics & IA' })).toBeInTheDocument();
    expect(screen.getByRole('note')).toHaveTextContent("Données de démonstration — rien n'est enregistré");
    expect(screen.getByTestId('bell-badge')).toHaveTextContent('2');
    expect(screen.getByTestId('tab-badge-anomalies')).toHaveTextContent('2');
    expect(screen.getByTestId('tab-badge-students')).toHaveTextContent('1');
    expect(tab(/Vue d'ensemble/)).toHaveAttribute('aria-selected', 'true');

    const cards = screen.getAllByTestId('analytics-stat-card');
    expect(cards.map((card) => card.textContent)).toEqual([
      '+2Élèves à risque5',
      '-0.3Moyenne générale12.4/20',
      '0%Taux de présence89%',
      'Alertes actives5',
    ]);
    expect(within(cards[0]).getByTestId('stat-trend')).toHaveClass('text-green-600');
    expect(within(cards[1]).getByTestId('stat-trend')).toHaveClass('text-red-600');
    expect(within(cards[2]).getByTestId('stat-trend')).toHaveClass('text-gray-500');

    expect(screen.getAllByTestId('student-risk-card')).toHaveLength(3);
    expect(screen.getAllByTestId('alert-card')).toHaveLength(4);
    expect(screen.getAllByTestId('unread-dot')).toHaveLength(2);
    expect(screen.getAllByTestId('alert-card')[0]).toHaveTextContent('Confiance: 92%');
  });

  it('draws the class table with signed trends and highlights', () => {
    render(<AnalyticsV2 />);
    const byName = Object.fromEntries(
      screen.getAllByTestId('class-row').map((row) => [row.querySelector('td')!.textContent, row]),
    );
    const trendOf = (name: string) => within(byName[name]).getByTestId('class-trend');
    expect(trendOf('6ème B')).toHaveAttribute('data-direction', 'flat');
    expect(trendOf('6ème B')).toHaveTextContent('+0.5');
    expect(trendOf('5ème B')).toHaveAttribute('data-direction', 'up');
    expect(trendOf('5ème B')).toHaveTextContent('+1.0');
    expect(trendOf('4ème A')).toHaveAttribute('data-direction', 'down');
    expect(trendOf('4ème A')).toHaveTextContent('-2.1');

    const row = within(byName['4ème A']);
    expect(row.getByText('10.5/20')).toHaveAttribute('data-tone', 'none');
    expect(row.getByText('82%')).toHaveAttribute('data-tone', 'orange');
    expect(row.getByText('18 incidents')).toHaveAttribute('data-tone', 'red');
    expect(row.getByTestId('at-risk-chip')).toHaveTextContent('8 élèves');
    expect(row.getByTestId('at-risk-chip')).toHaveAttribute('data-tone', 'red');
    expect(within(byName['6ème A']).getByTestId('at-risk-chip')).toHaveAttribute('data-tone', 'yellow');
  });

  it('folds pupil cards one by one; a card on another tab starts folded', async () => {
    const user = userEvent.setup();
    render(<AnalyticsV2 />);
    const first = screen.getAllByTestId('student-risk-card')[0];
    expect(first).toHaveAttribute('data-critical', 'true');
    expect(within(first).getByTestId('risk-gauge')).toHaveAttribute('data-color', '#ef4444');
    expect(within(first).queryByText('Facteurs déclenchants')).not.toBeInTheDocument();

    await user.click(within(first).getByRole('button', { expanded: false }));
    expect(within(first).getByText('32/40')).toBeInTheDocument();
    expect(within(first).getByText('22/25')).toBeInTheDocument();
    expect(within(first).getByText('6 absences injustifiées')).toBeInTheDocument();
    expect(within(first).getByText('Convoquer les parents en urgence')).toBeInTheDocument();
    expect(screen.getAllByRole('button', { expanded: true })).toHaveLength(1);

    await openTab(user, /Élèves à risque/);
    expect(await screen.findByText('Élèves à risque (5)')).toBeInTheDocument();
    const cards = screen.getAllByTestId('student-risk-card');
    expect(cards).toHaveLength(5);
    expect(screen.queryAllByRole('button', { expanded: true })).toHaveLength(0);
    // Gauge colour follows the score, the chip the level.
    const third = within(cards[2]);
    expect(third.getByTestId('risk-gauge')).toHaveAttribute('data-color', '#f97316');
    expect(third.getByText('Élevé')).toBeInTheDocument();
    expect(within(cards[3]).getByTestId('risk-gauge')).toHaveAttribute('data-color', '#eab308');
    expect(within(cards[4]).getByTestId('risk-gauge')).toHaveAttribute('data-color', '#eab308');
    expect(cards.filter((card) => card.hasAttribute('data-critical'))).toHaveLength(1);
  });

  it.each([
    [/Classes/, () => screen.getAllByTestId('class-card')],
    [/Enseignants/, () => screen.getAllByTestId('teacher-row')],
    [/Anomalies/, () => screen.getAllByTestId('alert-card')],
  ])('the %s tab lists all five records', async (name, items) => {
    const user = userEvent.setup();
    render(<AnalyticsV2 />);
    await openTab(user, name);
    expect(await screen.findByRole('tabpanel')).toBeInTheDocument();
    expect(items()).toHaveLength(5);
  });

  it('marks classes and teachers by their thresholds', async () => {
    const user = userEvent.setup();
    render(<AnalyticsV2 />);
    await openTab(user, /Classes/);
    const cards = await screen.findAllByTestId('class-card');
    expect(cards.map((card) => card.getAttribute('data-tone'))).toEqual([
      'none',
      'none',
      'red',
      'none',
      'red',
    ]);
    expect(within(cards[2]).getByTestId('class-card-at-risk')).toHaveTextContent('6/38');
    expect(cards[0]).toHaveTextContent('Meilleure: Français');
    expect(cards[0]).toHaveTextContent('À améliorer: Mathématiques');

    await openTab(user, /Enseignants/);
    const rows = await screen.findAllByTestId('teacher-row');
    expect(rows[1]).toHaveTextContent('Français, Littérature');
    expect(rows[1]).toHaveTextContent('14.2/20');
    expect(rows.map((row) => within(row).getByTestId('performance-bar').getAttribute('data-tone'))).toEqual([
      'green',
      'green',
      'yellow',
      'green',
      'red',
    ]);
    expect(within(rows[2]).getByText('70%')).toHaveAttribute('data-tone', 'orange');
    expect(within(rows[2]).getByText('85%')).toHaveAttribute('data-tone', 'none');
    expect(within(rows[4]).getByText('10.2/20')).toHaveAttribute('data-tone', 'none');
  });

  it.each([
    [/Discipline/, 'Analytics disciplinaires en cours de développement'],
    [/Finance/, 'Analytics financiers en cours de développement'],
  ])('the %s tab shows only its notice', async (name, notice) => {
    const user = userEvent.setup();
    render(<AnalyticsV2 />);
    await openTab(user, name);
    const panel = await screen.findByRole('tabpanel');
    expect(await within(panel).findByText(notice)).toBeInTheDocument();
    expect(panel.textContent).toBe(notice);
  });
});
