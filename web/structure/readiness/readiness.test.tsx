import { render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { describe, expect, it } from 'vitest';
import { ReadinessAlert } from './ReadinessAlert';
import { ReadinessStepper } from './ReadinessStepper';
import { barColour, groupAlerts, readinessPercent, type ReadinessStep } from './readinessRules';

const steps = (...ready: boolean[]): ReadinessStep[] =>
  ['subjects', 'teachers', 'classes', 'schedule'].map((key, i) => ({
    key,
    label: key,
    ready: ready[i],
    count: i,
    countLabel: 'x',
  }));

describe('readiness percentage and colour', () => {
  it.each([
    [[false, false, false, false], 0, 'amber'],
    [[true, false, false, false], 25, 'amber'],
    [[true, true, false, false], 50, 'blue'],
    [[true, true, true, false], 75, 'blue'],
    [[true, true, true, true], 100, 'emerald'],
  ])('%j gives %i%% %s', (flags, percent, colour) => {
    const p = readinessPercent(steps(...flags));
    expect(p).toBe(percent);
    expect(barColour(p)).toBe(colour);
  });
});

describe('ReadinessStepper', () => {
  it('locks the steps after the first unready one and marks the current step', () => {
    render(<ReadinessStepper steps={steps(true, false, false, false)} currentStep="teachers" />);
    expect(screen.getByTestId('step-subjects').querySelector('[aria-label="Prêt"]')).not.toBeNull();
    expect(screen.getByTestId('step-teachers')).toBeEnabled();
    expect(screen.getByTestId('step-teachers')).toHaveAttribute('data-current', 'true');
    for (const key of ['classes', 'schedule']) {
      expect(screen.getByTestId(`step-${key}`)).toBeDisabled();
      expect(screen.getByTestId(`step-${key}`).querySelector('[aria-label="Verrouillé"]')).not.toBeNull();
    }
    expect(screen.getByTestId('readiness-percent')).toHaveTextContent('25%');
  });
  it('marks no step current for an unknown next step', () => {
    const { container } = render(
      <ReadinessStepper steps={steps(false, false, false, false)} currentStep="other" />,
    );
    expect(container.querySelector('[data-current]')).toBeNull();
  });
});

describe('alerts', () => {
  it('groups by severity and lists an unknown severity in no group', () => {
    const a = (id: string, severity: string) => ({ id, severity, title: id });
    const groups = groupAlerts([a('1', 'CRITICAL'), a('2', 'WARNING'), a('3', 'WARNING'), a('4', 'OTHER')]);
    expect(groups.map((g) => [g.label, g.alerts.length])).toEqual([
      ['Critique', 1],
      ['Avertissement', 2],
    ]);
  });
  it('shows an action only with both label and route', () => {
    render(
      <MemoryRouter>
        <ReadinessAlert
          alert={{ id: '1', severity: 'INFO', title: 'T', actionLabel: 'Aller', actionRoute: null }}
        />
        <ReadinessAlert
          alert={{ id: '2', severity: 'INFO', title: 'U', actionLabel: 'Ouvrir', actionRoute: '/classes' }}
        />
      </MemoryRouter>,
    );
    expect(screen.queryByRole('button', { name: /Aller/ })).toBeNull();
    expect(screen.getByRole('button', { name: /Ouvrir/ })).toBeInTheDocument();
  });
});
