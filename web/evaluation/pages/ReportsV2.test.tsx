import { screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { GraphErrors } from '../../test/fakeService';
import {
  doc,
  documentPage,
  handlers,
  renderPage,
  count,
  cards,
  withReportsPageService,
} from './reportsPageTestKit';

vi.mock('../reports/designer/ReportCardTemplatesTab', () => ({
  ReportCardTemplatesTab: () => <p>designer-tab</p>,
}));

withReportsPageService();

describe('ReportsV2 page', () => {
  it('starts every tab query when it opens, and tabs switch without sending anything', async () => {
    const { calls, user } = renderPage();
    await waitFor(() => expect(cards()).toHaveLength(3));
    expect(new Set(calls.map((c) => c.name))).toEqual(
      new Set([
        'GetGeneratedDocuments',
        'GetDocumentStats',
        'GetClasses',
        'GetTerms',
        'GetReportCardTemplates',
        'GetSchoolForTemplate',
        'GetDefaultEducationSystem',
      ]),
    );
    expect(calls.find((c) => c.name === 'GetClasses')?.variables).toEqual({});
    expect(calls.find((c) => c.name === 'GetTerms')?.variables).toEqual({});
    const sentBefore = calls.length;
    await user.click(screen.getByRole('button', { name: 'Modèles' }));
    expect(screen.getByText('designer-tab')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Certificats' }));
    expect(
      screen.getAllByTestId('certificate-card').map((c) => within(c).getByRole('heading').textContent),
    ).toEqual([
      'Certificat de Scolarité',
      'Attestation de Fréquentation',
      'Attestation de Réussite',
      'Attestation de Bonne Conduite',
    ]);
    await user.click(screen.getByRole('button', { name: 'Bibliothèque' }));
    expect(cards()).toHaveLength(3);
    expect(calls.length).toBe(sentBefore);
  });

  it('goes back to the dashboard and collapses its side panel', async () => {
    const { user } = renderPage();
    await user.click(screen.getByRole('button', { name: 'Réduire' }));
    expect(screen.queryByText('Documents scolaires')).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Statistiques' })).toHaveAttribute('title', 'Statistiques');
    await user.click(screen.getByRole('button', { name: 'Retour au tableau de bord' }));
    expect(screen.getByText('dashboard-page')).toBeInTheDocument();
  });
});

describe('document library', () => {
  it('pages through 45 documents', async () => {
    handlers.GetGeneratedDocuments = documentPage(45);
    const { sent, user } = renderPage();
    await waitFor(() => expect(count()).toHaveTextContent('45 document(s) trouvé(s) • Page 1/3'));
    expect(screen.getByText('Affichage 1 - 20 sur 45 documents')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Précédent' })).toBeDisabled();

    await user.click(screen.getByRole('button', { name: 'Suivant' }));
    await waitFor(() => expect(screen.getByText('Affichage 21 - 40 sur 45 documents')).toBeInTheDocument());
    await user.click(screen.getByRole('button', { name: '3' }));
    await waitFor(() => expect(screen.getByText('Affichage 41 - 45 sur 45 documents')).toBeInTheDocument());
    expect(cards()).toHaveLength(5);
    expect(count()).toHaveTextContent('Page 3/3');
    expect(screen.getByRole('button', { name: 'Suivant' })).toBeDisabled();
    expect(sent('GetGeneratedDocuments').map((v) => (v.input as { page: number }).page)).toEqual([1, 2, 3]);

    // A filter change shows page 1, also once the filter is back where it was.
    await user.selectOptions(screen.getByLabelText('Type de document'), 'REPORT_CARD_CLASSIC');
    await user.selectOptions(screen.getByLabelText('Type de document'), 'all');
    await waitFor(() => expect(count()).toHaveTextContent('Page 1/3'));
  });

  it('shows neither page suffix nor paging bar for one page', async () => {
    handlers.GetGeneratedDocuments = documentPage(20);
    renderPage();
    await waitFor(() => expect(cards()).toHaveLength(20));
    expect(count()).toHaveTextContent(/^20 document\(s\) trouvé\(s\)$/);
    expect(screen.queryByRole('navigation', { name: 'Pagination' })).not.toBeInTheDocument();
  });

  it('sends the search 400 ms after the last keystroke and shows its first page', async () => {
    handlers.GetGeneratedDocuments = documentPage(45);
    const { sent, user } = renderPage();
    await waitFor(() => expect(cards()).toHaveLength(20));
    await user.click(screen.getByRole('button', { name: 'Suivant' }));
    await waitFor(() => expect(count()).toHaveTextContent('Page 2/3'));

    await user.type(screen.getByPlaceholderText('Rechercher par élève, numéro...'), 'kab');
    expect(sent('GetGeneratedDocuments')).toHaveLength(2);
    await waitFor(() => expect(sent('GetGeneratedDocuments')).toHaveLength(3));
    expect(sent('GetGeneratedDocuments')[2].input).toMatchObject({ page: 1, search: 'kab' });
    await waitFor(() => expect(count()).toHaveTextContent('Page 1/3'));

    await user.selectOptions(screen.getByLabelText('Statut'), 'SENT');
    await waitFor(() => expect(sent('GetGeneratedDocuments')).toHaveLength(4));
    expect(sent('GetGeneratedDocuments')[3].input).toEqual({
      page: 1,
      limit: 20,
      status: 'SENT',
      search: 'kab',
      sortBy: 'createdAt',
      sortOrder: 'desc',
    });
  });

  it.each([
    [false, 'Commencez par générer des bulletins pour vos élèves'],
    [true, 'Modifiez vos filtres pour voir plus de résultats'],
  ])('explains an empty result (filtered: %s)', async (filtered, text) => {
    handlers.GetGeneratedDocuments = documentPage(0);
    const { user } = renderPage();
    if (filtered) await user.selectOptions(screen.getByLabelText('Type de document'), 'CERTIFICATE_SUCCESS');
    await waitFor(() => expect(screen.getByText('Aucun document trouvé')).toBeInTheDocument());
    expect(screen.getByText(text)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /Exporter CSV/ })).toHaveAttribute(
      'title',
      'Aucun document à exporter',
    );
    expect(screen.getByRole('button', { name: /Exporter CSV/ })).toBeDisabled();
  });

  it("replaces the list by an error panel with the service's reason and no count, whose retry asks again", async () => {
    handlers.GetGeneratedDocuments = () => new GraphErrors(['Archive des documents indisponible']);
    const { sent, user } = renderPage();
    await waitFor(() => expect(screen.getByText('Erreur de chargement')).toBeInTheDocument());
    expect(screen.getByRole('alert')).toHaveTextContent('Archive des documents indisponible');
    expect(screen.queryByTestId('document-count')).toBeNull();
    handlers.GetGeneratedDocuments = documentPage(2);
    await user.click(screen.getByRole('button', { name: 'Réessayer' }));
    await waitFor(() => expect(cards()).toHaveLength(2));
    expect(sent('GetGeneratedDocuments')).toHaveLength(2);
  });

  it('shows a card, and its details only on a click outside its actions', async () => {
    handlers.GetGeneratedDocuments = documentPage(2, (n) =>
      n === 1
        ? doc(1, {
            studentName: null,
            className: null,
            termName: null,
            type: 'LETTER_CIRCULAR',
            sentViaNolka: true,
            status: 'SENT',
          })
        : doc(2),
    );
    const { user } = renderPage();
    await waitFor(() => expect(cards()).toHaveLength(2));
    const [bare, full] = cards();
    expect(bare).toHaveTextContent('Document');
    expect(bare).toHaveTextContent('LETTER_CIRCULAR');
    expect(within(bare).queryByRole('button', { name: 'Envoyer via Nolka' })).not.toBeInTheDocument();
    expect(full).toHaveTextContent('1ère Primaire A');
    expect(full).toHaveTextContent('14/03/2025');

    await user.click(within(full).getByRole('button', { name: 'Télécharger' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();

    await user.click(bare);
    const dialog = screen.getByRole('dialog', { name: 'Détails du document' });
    expect(within(dialog).getByText('BUL-2024-0001')).toHaveClass('font-mono');
    expect(within(dialog).getAllByText('-')).toHaveLength(3);
    expect(within(dialog).getByText('Envoyé')).toBeInTheDocument();
    expect(within(dialog).queryByRole('button', { name: /Envoyer via Nolka/ })).not.toBeInTheDocument();
    await user.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    await user.click(bare);
    await user.click(
      within(screen.getByRole('dialog', { name: 'Détails du document' })).getByRole('button', {
        name: 'Fermer la boîte de dialogue',
      }),
    );
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());

    await user.click(full);
    const second = screen.getByRole('dialog', { name: 'Détails du document' });
    expect(second).toHaveTextContent('1ère Primaire A');
    expect(within(second).getByRole('button', { name: /Envoyer via Nolka/ })).toBeInTheDocument();
  });

  it.each([
    [
      'an answer with errors',
      () => new GraphErrors(['Un document archivé ne peut pas être envoyé']),
      'Erreur: Un document archivé ne peut pas être envoyé',
      1,
    ],
    [
      'no answer at all',
      () => {
        throw new Error('offline');
      },
      'Service injoignable — vérifiez la connexion',
      1,
    ],
    [
      'success',
      () => ({
        markDocumentAsSent: {
          __typename: 'GeneratedDocumentType',
          id: 'd1',
          status: 'SENT',
          sentViaNolka: true,
        },
      }),
      null,
      2,
    ],
  ])('marks a document as sent: %s', async (_label, answer, alertText, listRequests) => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    handlers.MarkDocumentAsSent = answer;
    const { sent, user } = renderPage();
    await waitFor(() => expect(cards()).toHaveLength(3));
    await user.click(within(cards()[0]).getByRole('button', { name: 'Envoyer via Nolka' }));
    await waitFor(() => expect(sent('MarkDocumentAsSent')).toEqual([{ id: 'd1' }]));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    await waitFor(() => expect(sent('GetGeneratedDocuments')).toHaveLength(listRequests));
    if (alertText) await waitFor(() => expect(alert).toHaveBeenCalledWith(alertText));
    else expect(alert).not.toHaveBeenCalled();
    expect(sent('GetDocumentStats')).toHaveLength(1);
  });
});

describe('statistics tab', () => {
  it('shows the counters, 0 where the record holds none, and the month', async () => {
    const { user } = renderPage();
    await user.click(screen.getByRole('button', { name: 'Statistiques' }));
    await waitFor(() => expect(screen.getAllByTestId('stats-card')[0]).toHaveTextContent('42'));
    expect(screen.getAllByTestId('stats-card').map((c) => c.textContent)).toEqual([
      'Bulletins générés42Total cumulé',
      'Certificats délivrés5Total cumulé',
      'Envoyés ce mois7Via Nolka',
    ]);
    expect(screen.getByTestId('month-activity')).toHaveTextContent(
      'Activité du mois - mars 20259Générés7Envoyés0Imprimés',
    );
  });

  it('names refused counters and shows them as unknown, not as zeros', async () => {
    handlers.GetDocumentStats = () => new GraphErrors(['Statistiques indisponibles']);
    const { user } = renderPage();
    await user.click(screen.getByRole('button', { name: 'Statistiques' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Erreur: Statistiques indisponibles');
    for (const card of screen.getAllByTestId('stats-card')) expect(card).toHaveTextContent('—');
    expect(screen.getByTestId('month-activity')).toHaveTextContent('—Générés—Envoyés—Imprimés');
  });

  it.each([
    ['errors', () => new GraphErrors(['refus']), 'Erreur: refus', 1],
    ['success', () => ({ refreshDocumentStats: { __typename: 'DocumentStats', id: 'st' } }), null, 2],
  ])('refreshes: %s', async (_label, answer, alertText, statsRequests) => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    handlers.RefreshDocumentStats = answer;
    const { sent, user } = renderPage();
    await user.click(screen.getByRole('button', { name: 'Statistiques' }));
    await waitFor(() => expect(screen.getByRole('button', { name: 'Actualiser' })).toBeEnabled());
    await user.click(screen.getByRole('button', { name: 'Actualiser' }));
    await waitFor(() => expect(sent('RefreshDocumentStats')).toHaveLength(1));
    await waitFor(() => expect(sent('GetDocumentStats')).toHaveLength(statsRequests));
    if (alertText) await waitFor(() => expect(alert).toHaveBeenCalledWith(alertText));
    else expect(alert).not.toHaveBeenCalled();
  });
});
