import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { DEFAULT_STUDENT_FILTERS } from '../../stores/studentStore';
import type { StudentFilterState } from '../../types/students';
import { NO_CURRENT_YEAR_REASON, NO_DATA_REASON, StudentFilters } from './StudentFilters';

function Panel({ year, start }: { year?: string; start?: Partial<StudentFilterState> }) {
  const [filters, setFilters] = useState<StudentFilterState>({ ...DEFAULT_STUDENT_FILTERS, ...start });
  return (
    <StudentFilters
      filters={filters}
      classes={[]}
      onChange={(change) => setFilters((f) => ({ ...f, ...change }))}
      onReset={() => setFilters(DEFAULT_STUDENT_FILTERS)}
      currentAcademicYear={year}
    />
  );
}

async function openAdvanced() {
  await userEvent.click(screen.getByText('Filtres'));
  await userEvent.click(screen.getByRole('button', { name: 'Afficher les filtres avancés' }));
}

describe('advanced student filters', () => {
  it('offers the filters without data disabled, unchecked and uncounted, with the reason', async () => {
    // A state stored by an older version still holds them.
    render(<Panel year="2025-2026" start={{ hasDebt: true, performanceMin: 50 }} />);
    expect(screen.queryByText(/filtre actif/)).not.toBeInTheDocument();
    await openAdvanced();
    for (const label of ['A des dettes', 'Incidents disciplinaires']) {
      const box = screen.getByRole('checkbox', { name: label });
      expect(box).toBeDisabled();
      expect(box).not.toBeChecked();
      expect(box).toHaveAccessibleDescription(NO_DATA_REASON);
    }
    expect(screen.getByLabelText('Moyenne (%) Min')).toBeDisabled();
    expect(screen.getByLabelText('Moyenne (%) Min')).toHaveValue(null);
    expect(screen.getByLabelText('Taux de présence (%) Max')).toBeDisabled();

    await userEvent.click(screen.getByRole('checkbox', { name: 'Nouveau cette année' }));
    expect(screen.getByText('1 filtre actif')).toBeInTheDocument();
  });

  it('offers "Nouveau cette année" only once the current academic year is known', async () => {
    render(<Panel />);
    await openAdvanced();
    const box = screen.getByRole('checkbox', { name: 'Nouveau cette année' });
    expect(box).toBeDisabled();
    expect(box).toHaveAccessibleDescription(NO_CURRENT_YEAR_REASON);
  });
});

describe('the filters header from the keyboard', () => {
  it.each(['{Enter}', ' '])(
    '%s on "Réinitialiser" resets the filters and leaves the panel as it was',
    async (key) => {
      const user = userEvent.setup();
      render(<Panel start={{ search: 'Kabongo' }} />);
      const header = screen.getByRole('button', { name: /Filtres/ });
      expect(header).toHaveAttribute('aria-expanded', 'false');
      screen.getByRole('button', { name: 'Réinitialiser' }).focus();
      await user.keyboard(key);
      expect(screen.queryByRole('button', { name: 'Réinitialiser' })).toBeNull();
      expect(header).toHaveAttribute('aria-expanded', 'false');
      // The header itself still opens the panel.
      header.focus();
      await user.keyboard(key);
      expect(header).toHaveAttribute('aria-expanded', 'true');
    },
  );
});
