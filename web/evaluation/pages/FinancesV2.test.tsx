import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MotionGlobalConfig } from 'framer-motion';
import type { ReactNode } from 'react';
import { MemoryRouter, Route, Routes } from 'react-router';
import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';
import { DEMO_DATA_NOTICE } from '../shared/DemoDataNotice';
import { FinancesV2 } from './FinancesV2';

vi.mock('../../app/layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <>{children}</>,
}));

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
afterAll(() => {
  MotionGlobalConfig.skipAnimations = false;
});

function renderPage() {
  const user = userEvent.setup();
  const view = render(
    <MemoryRouter initialEntries={['/finances']}>
      <Routes>
        <Route path="/finances" element={<FinancesV2 />} />
        <Route path="/dashboard" element={<p>tableau de bord</p>} />
      </Routes>
    </MemoryRouter>,
  );
  return { user, ...view };
}

const tab = (name: string) => screen.getByRole('tab', { name });
const badgeOf = (name: string) => within(tab(name)).queryByTestId('finance-tab-badge')?.textContent ?? null;
const rows = (testId: string) => screen.queryAllByTestId(testId);
const firstCell = (row: HTMLElement) => row.querySelector('td')?.textContent;
const heroValue = (label: string) =>
  screen
    .getAllByTestId('finance-hero-stat')
    .find((chip) => chip.textContent?.startsWith(label))!
    .querySelector('p:last-child')!.textContent;

describe('FinancesV2', () => {
  it('opens on the dashboard with the summary figures and the demonstration lists', async () => {
    const { user } = renderPage();
    expect(screen.getByRole('heading', { name: 'Gestion Financière' })).toBeInTheDocument();
    expect(screen.getByRole('note')).toHaveTextContent("Données de démonstration — rien n'est enregistré");
    expect(tab('Dashboard')).toHaveAttribute('aria-selected', 'true');
    expect(heroValue('Collecté ce mois')).toBe(`${(98500).toLocaleString()}$`);
    expect(heroValue('Taux de recouvrement')).toBe('73%');
    expect(heroValue('Impayés')).toBe(`${(12000).toLocaleString()}$`);
    expect(heroValue("Paiements aujourd'hui")).toBe('12');
    expect(screen.getAllByTestId('finance-hero-stat')[1]).toHaveAttribute('data-color', 'green');

    expect([
      badgeOf('Dashboard'),
      badgeOf('Frais scolaires'),
      badgeOf('Paiements'),
      badgeOf('Dettes'),
    ]).toEqual([null, '5', '3', '3']);

    const recent = rows('recent-payment');
    expect(recent).toHaveLength(3);
    expect(recent[0]).toHaveTextContent('Grâce Mukendi');
    expect(recent[0]).toHaveTextContent('Minerval (T1) - 6ème A');
    expect(recent[0]).toHaveTextContent('+100$');

    // The critical count comes from the debt list, the card's note from the summary record.
    expect(screen.getByTestId('critical-debts-count')).toHaveTextContent('1');
    expect(rows('critical-debt')).toHaveLength(1);
    expect(rows('critical-debt')[0]).toHaveTextContent('300$ dus');
    expect(rows('critical-debt')[0]).toHaveTextContent('3 échéances');
    expect(screen.getByText('8 élèves')).toBeInTheDocument();
    expect(screen.getByTestId('collection-ring')).toHaveAttribute('stroke-dasharray', `${73 * 3.52} 352`);

    await user.click(screen.getByRole('button', { name: 'Voir toutes les dettes →' }));
    expect(tab('Dettes')).toHaveAttribute('aria-selected', 'true');
    expect(rows('debt-row')).toHaveLength(3);

    await user.click(screen.getByRole('button', { name: 'Retour au tableau de bord' }));
    expect(screen.getByText('tableau de bord')).toBeInTheDocument();
  });

  it('keeps one search text across the fee, payment and debt tabs; the type filter and badges are unaffected', async () => {
    const { user } = renderPage();
    await user.click(tab('Frais scolaires'));
    await user.selectOptions(screen.getByLabelText('Type de frais'), 'ANNEXE');
    expect(rows('fee-row').map(firstCell)).toEqual(['Uniforme scolaire', 'Transport scolaire']);

    await user.type(screen.getByPlaceholderText('Rechercher un frais...'), 'rec-2024-0002');
    expect(rows('fee-row')).toHaveLength(0);
    expect(badgeOf('Frais scolaires')).toBe('5');

    await user.click(tab('Paiements'));
    expect(screen.getByPlaceholderText('Rechercher par élève ou N° reçu...')).toHaveValue('rec-2024-0002');
    expect(rows('payment-row')).toHaveLength(1);
    expect(rows('payment-row')[0]).toHaveTextContent('REC-2024-0002');

    await user.click(tab('Dettes'));
    expect(rows('debt-row')).toHaveLength(0);
    expect(badgeOf('Dettes')).toBe('3');
    await user.clear(screen.getByPlaceholderText('Rechercher par élève ou parent...'));
    await user.type(screen.getByPlaceholderText('Rechercher par élève ou parent...'), 'claire');
    expect(rows('debt-row')).toHaveLength(1);

    // Receipts ignore the search text.
    await user.click(tab('Reçus'));
    expect(rows('receipt-card')).toHaveLength(3);
  });

  it('creates, edits and deletes fees; a deleted fee is no longer offered for a payment', async () => {
    const { user } = renderPage();
    await user.click(tab('Frais scolaires'));

    await user.click(screen.getByRole('button', { name: 'Nouveau frais' }));
    const create = screen.getByRole('dialog');
    expect(within(create).getByText('Nouveau frais scolaire')).toBeInTheDocument();
    expect(within(create).getByRole('note')).toHaveTextContent(DEMO_DATA_NOTICE);
    const createButton = within(create).getByRole('button', { name: 'Créer' });
    expect(createButton).toBeDisabled();
    await user.type(within(create).getByLabelText('Nom'), 'Sortie culturelle');
    expect(createButton).toBeDisabled();
    await user.type(within(create).getByLabelText('Montant ($)'), '12.5');
    await user.selectOptions(within(create).getByLabelText('Type'), 'FACULTATIF');
    await user.click(createButton);
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    const created = rows('fee-row').at(-1)!;
    expect(created).toHaveTextContent('Sortie culturelle');
    expect(created).toHaveTextContent('Frais facultatif');
    expect(created).toHaveTextContent('12.5$');
    expect(created).toHaveTextContent('Annuel');
    expect(created).toHaveTextContent('Actif');
    expect(badgeOf('Frais scolaires')).toBe('6');

    await user.click(within(rows('fee-row')[0]).getByRole('button', { name: 'Modifier' }));
    const edit = screen.getByRole('dialog');
    expect(within(edit).getByText('Modifier le frais')).toBeInTheDocument();
    expect(within(edit).getByRole('note')).toHaveTextContent(DEMO_DATA_NOTICE);
    expect(within(edit).getByLabelText('Nom')).toHaveValue('Minerval');
    expect(within(edit).getByLabelText('Pénalité retard (%)')).toHaveValue(5);
    await user.clear(within(edit).getByLabelText('Montant ($)'));
    await user.type(within(edit).getByLabelText('Montant ($)'), '350');
    await user.click(within(edit).getByRole('button', { name: 'Enregistrer' }));
    expect(rows('fee-row')[0]).toHaveTextContent('Minerval');
    expect(rows('fee-row')[0]).toHaveTextContent('350$');

    // Cancelling an edit leaves the fee untouched, and the next dialog opens empty.
    await user.click(within(rows('fee-row')[1]).getByRole('button', { name: 'Modifier' }));
    await user.clear(within(screen.getByRole('dialog')).getByLabelText('Nom'));
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Annuler' }));
    expect(rows('fee-row')[1]).toHaveTextContent('Uniforme scolaire');
    await user.click(screen.getByRole('button', { name: 'Nouveau frais' }));
    expect(within(screen.getByRole('dialog')).getByLabelText('Nom')).toHaveValue('');
    await user.click(
      within(screen.getByRole('dialog')).getByRole('button', { name: 'Fermer la boîte de dialogue' }),
    );

    await user.click(within(rows('fee-row')[3]).getByRole('button', { name: 'Supprimer' }));
    expect(rows('fee-row').map(firstCell)).not.toContain('Cantine');
    await user.click(screen.getByRole('button', { name: 'Nouveau paiement' }));
    const options = within(within(screen.getByRole('dialog')).getByLabelText('Type de frais'))
      .getAllByRole('option')
      .map((option) => option.textContent);
    expect(options).toEqual([
      'Sélectionner...',
      'Minerval (350$)',
      'Uniforme scolaire (50$)',
      'Transport scolaire (30$)',
      'Club informatique (15$)',
      'Sortie culturelle (12.5$)',
    ]);
    await user.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Annuler' }));

    while (rows('fee-row').length > 0) {
      await user.click(within(rows('fee-row')[0]).getByRole('button', { name: 'Supprimer' }));
    }
    expect(badgeOf('Frais scolaires')).toBeNull();
  });

  it('records a payment at the head of every list with the next receipt number', async () => {
    const { user } = renderPage();
    await user.click(screen.getByRole('button', { name: 'Paiement Enregistrer' }));
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByRole('note')).toHaveTextContent(
      "Données de démonstration — rien n'est enregistré",
    );
    const save = within(dialog).getByRole('button', { name: 'Enregistrer' });
    const amount = within(dialog).getByLabelText('Montant ($)');

    await user.type(within(dialog).getByLabelText("Nom de l'élève"), 'Ruth Kanku');
    await user.selectOptions(within(dialog).getByLabelText('Type de frais'), 'fee-3');
    expect(amount).toHaveValue(30);
    await user.clear(amount);
    await user.type(amount, '45');
    await user.selectOptions(within(dialog).getByLabelText('Mode de paiement'), 'MOBILE_MONEY');
    expect(amount).toHaveValue(45);
    await user.selectOptions(within(dialog).getByLabelText('Type de frais'), 'fee-1');
    expect(amount).toHaveValue(300);
    await user.clear(amount);
    expect(save).toBeDisabled();
    await user.type(amount, '120');

    for (const [mode, shown] of [
      ['CASH', false],
      ['MOBILE_MONEY', false],
      ['BANK', true],
      ['ONLINE', true],
      ['CHECK', true],
    ] as const) {
      await user.selectOptions(within(dialog).getByLabelText('Mode de paiement'), mode);
      expect(within(dialog).queryByLabelText('Référence') !== null).toBe(shown);
    }
    await user.type(within(dialog).getByLabelText('Référence'), 'CHQ-77');
    await user.click(save);
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();

    const receipt = `REC-${new Date().getFullYear()}-0004`;
    expect(rows('recent-payment')[0]).toHaveTextContent('Ruth Kanku');
    expect(rows('recent-payment')[0]).toHaveTextContent('+120$');
    expect(heroValue("Paiements aujourd'hui")).toBe('12');
    expect(badgeOf('Paiements')).toBe('4');

    await user.click(tab('Paiements'));
    const first = rows('payment-row')[0];
    expect(first.querySelector('td')).toHaveTextContent(receipt);
    expect(first).toHaveTextContent('Minerval');
    expect(first).toHaveTextContent('Chèque');
    expect(first).toHaveTextContent(new Date().toLocaleDateString('fr-FR'));

    await user.click(tab('Reçus'));
    expect(rows('receipt-card')[0]).toHaveTextContent(receipt);
    expect(rows('receipt-card')[0]).toHaveTextContent('Validé');

    await user.click(tab('Dettes'));
    await user.click(within(rows('debt-row')[0]).getByRole('button', { name: 'Enregistrer paiement' }));
    expect(within(screen.getByRole('dialog')).getByLabelText("Nom de l'élève")).toHaveValue('');
  });

  it('starts again from the demonstration data when opened anew', async () => {
    const first = renderPage();
    await first.user.click(tab('Frais scolaires'));
    await first.user.click(within(rows('fee-row')[0]).getByRole('button', { name: 'Supprimer' }));
    expect(badgeOf('Frais scolaires')).toBe('4');
    first.unmount();

    const second = renderPage();
    expect(badgeOf('Frais scolaires')).toBe('5');
    await second.user.click(tab('Rapports'));
    const monthly = screen.getByRole('region', { name: 'Rapport mensuel' });
    // The matcher folds every space, the French group separator (U+202F) included.
    const grouped = (value: number) => value.toLocaleString().replace(/\s/g, ' ');
    expect(monthly).toHaveTextContent(`Total attendu${grouped(135000)}$`);
    expect(monthly).toHaveTextContent('Taux de recouvrement73%');
    expect(screen.getByRole('region', { name: 'Rapport journalier' })).toHaveTextContent(
      `Montant collecté${grouped(2500)}$`,
    );
  });
});
