import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { BrandLogo } from './BrandLogo';
import { ErrorBoundary } from './ErrorBoundary';

let failing = true;
let renders = 0;
function Flaky() {
  renders += 1;
  if (failing) throw new Error('restore failed');
  return <p>Contenu</p>;
}

describe('ErrorBoundary', () => {
  it('shows the default screen, and "Réessayer" renders the children anew', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    failing = true;
    render(
      <ErrorBoundary>
        <Flaky />
      </ErrorBoundary>,
    );
    expect(screen.getByText("Oups ! Quelque chose s'est mal passé")).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Recharger la page' })).toBeInTheDocument();

    // still failing: the screen comes back
    const before = renders;
    fireEvent.click(screen.getByRole('button', { name: /Réessayer/ }));
    expect(renders).toBeGreaterThan(before);
    expect(screen.getByText("Oups ! Quelque chose s'est mal passé")).toBeInTheDocument();

    failing = false;
    fireEvent.click(screen.getByRole('button', { name: /Réessayer/ }));
    expect(screen.getByText('Contenu')).toBeInTheDocument();
  });

  it('shows a given fallback and none of its own buttons', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    failing = true;
    render(
      <ErrorBoundary fallback={<p>Section indisponible</p>}>
        <Flaky />
      </ErrorBoundary>,
    );
    expect(screen.getByText('Section indisponible')).toBeInTheDocument();
    expect(screen.queryByRole('button')).toBeNull();
  });
});

describe('BrandLogo', () => {
  it('is a 64-pixel image labelled Belvaren by default, drawn in the current colour', () => {
    render(<BrandLogo />);
    const logo = screen.getByRole('img', { name: 'Belvaren' });
    expect(logo).toHaveAttribute('width', '64');
    expect(logo).toHaveAttribute('height', '64');
    expect(logo).toHaveAttribute('viewBox', '0 0 1000 1000');
    expect(logo).toHaveAttribute('fill', 'currentColor');
  });
});
