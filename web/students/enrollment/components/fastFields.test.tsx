import { render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { FastInput } from './FastInput';
import { FastSelect } from './FastSelect';

const OPTIONS = [{ value: 'PRIMAIRE', label: 'Primaire' }];

const fields = {
  input: (error?: string) => (
    <FastInput label="Nom" required defaultValue="" error={error} onBlur={vi.fn()} />
  ),
  select: (error?: string) => (
    <FastSelect label="Nom" required value="" options={OPTIONS} error={error} onChange={vi.fn()} />
  ),
};

describe.each(Object.entries(fields))('the enrolment %s', (_kind, field) => {
  it('is described by its error, which is announced', () => {
    render(field('Le nom est requis'));
    const control = screen.getByLabelText(/^Nom/);
    expect(control).toHaveAttribute('aria-invalid', 'true');
    expect(control).toHaveAccessibleDescription('Le nom est requis');
    expect(screen.getByRole('alert')).toHaveTextContent('Le nom est requis');
  });

  it('has no description and no alert without an error', () => {
    render(field());
    const control = screen.getByLabelText(/^Nom/);
    expect(control).not.toHaveAttribute('aria-invalid');
    expect(control).not.toHaveAttribute('aria-describedby');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
