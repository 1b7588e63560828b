import { screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { deferred, GraphErrors } from '../../test/fakeService';
import { UNANSWERED_GENERATION } from '../reports/hooks/useReportCardGeneration';
import { CLASSES, cards, handlers, pupil, renderPage, withReportsPageService } from './reportsPageTestKit';

vi.mock('../reports/designer/ReportCardTemplatesTab', () => ({
  ReportCardTemplatesTab: () => <p>designer-tab</p>,
}));

withReportsPageService();

describe('report-card generation dialog', () => {
  async function openDialog() {
    const page = renderPage();
    await waitFor(() => expect(cards()).toHaveLength(3));
    await page.user.click(screen.getByRole('button', { name: /Générer bulletins/ }));
    return { ...page, dialog: screen.getByRole('dialog', { name: 'Générer des Bulletins' }) };
  }

  it.each(['GetClasses', 'GetTerms', 'GetReportCardTemplates'])(
    'names a refused %s instead of offering fewer choices, and "Réessayer" reads it',
    async (operation) => {
      const answer = handlers[operation];
      let failing = true;
      handlers[operation] = (variables) =>
        failing ? new GraphErrors(['Lecture refusée']) : answer(variables);
      const { dialog, user } = await openDialog();
      const d = within(dialog);
      expect(await d.findByRole('alert')).toHaveTextContent('Erreur: Lecture refusée');
      failing = false;
      await user.click(d.getByRole('button', { name: 'Réessayer' }));
      await waitFor(() => expect(d.queryByRole('alert')).toBeNull());
      expect(d.getAllByRole('option')).toHaveLength(9);
    },
  );

  it('asks for the rosters again when it opens and generates from that answer only', async () => {
    handlers.GenerateReportCards = () => ({
      generateReportCards: { __typename: 'GenerateBulkResult', generated: 4, failed: 0, errors: [] },
    });
    const page = renderPage();
    await waitFor(() => expect(cards()).toHaveLength(3));
    // A pupil joined 1ère Primaire A since the page read the classes.
    const held = deferred<unknown>();
    const moved = CLASSES.map((c) =>
      c.id === 'k1' ? { ...c, students: [...c.students, pupil('s-d', 'Nzuzi', 'Daniel', null, null)] } : c,
    );
    handlers.GetClasses = () => held.promise;
    await page.user.click(screen.getByRole('button', { name: /Générer bulletins/ }));
    const d = within(screen.getByRole('dialog', { name: 'Générer des Bulletins' }));
    await page.user.selectOptions(d.getByLabelText('Classe *'), 'k1');
    await page.user.selectOptions(d.getByLabelText('Période *'), 't1');
    const generate = d.getByRole('button', { name: 'Générer les bulletins' });
    expect(generate).toBeDisabled();
    held.resolve({ classes: moved });
    expect(await d.findByText('Tous les 4 élèves seront inclus')).toBeInTheDocument();
    await waitFor(() => expect(generate).toBeEnabled());
    await page.user.click(generate);
    await waitFor(() => expect(page.sent('GenerateReportCards')).toHaveLength(1));
    expect(page.sent('GenerateReportCards')[0].input).toMatchObject({
      studentIds: ['s-a', 's-b', 's-c', 's-d'],
    });
  });

  it('offers a period created since the page first read them, at the next opening', async () => {
    const { dialog, sent, user } = await openDialog();
    const periods = () => within(screen.getByLabelText('Période *')).getAllByRole('option');
    await waitFor(() => expect(periods()).toHaveLength(3));
    await user.click(within(dialog).getByRole('button', { name: 'Annuler' }));
    const answer = handlers.GetTerms;
    handlers.GetTerms = (variables) => {
      const { terms } = answer(variables) as { terms: object[] };
      return { terms: [...terms, { __typename: 'Term', id: 't3', name: '3e Trimestre' }] };
    };
    await user.click(screen.getByRole('button', { name: /Générer bulletins/ }));
    await waitFor(() => expect(periods().map((o) => o.textContent)).toContain('3e Trimestre'));
    expect(sent('GetTerms').length).toBeGreaterThanOrEqual(2);
  });

  it('names a refused reading of the periods at an opening and keeps the held ones', async () => {
    const { dialog, user } = await openDialog();
    const periods = () => within(screen.getByLabelText('Période *')).getAllByRole('option');
    await waitFor(() => expect(periods()).toHaveLength(3));
    await user.click(within(dialog).getByRole('button', { name: 'Annuler' }));
    const answer = handlers.GetTerms;
    handlers.GetTerms = () => new GraphErrors(['Lecture refusée']);
    await user.click(screen.getByRole('button', { name: /Générer bulletins/ }));
    const again = within(screen.getByRole('dialog'));
    expect(await again.findByRole('alert')).toHaveTextContent('Erreur: Lecture refusée');
    expect(periods()).toHaveLength(3);
    handlers.GetTerms = answer;
    await user.click(again.getByRole('button', { name: 'Réessayer' }));
    await waitFor(() => expect(again.queryByRole('alert')).toBeNull());
  });

  it('names a refused reading of the rosters and lets the held ones serve', async () => {
    const { dialog, sent, user } = await openDialog();
    const d = within(dialog);
    await waitFor(() => expect(sent('GetClasses')).toHaveLength(2));
    handlers.GetClasses = () => new GraphErrors(['Lecture refusée']);
    await user.click(d.getByRole('button', { name: 'Annuler' }));
    await user.click(screen.getByRole('button', { name: /Générer bulletins/ }));
    const again = within(screen.getByRole('dialog'));
    expect(await again.findByRole('alert')).toHaveTextContent('Erreur: Lecture refusée');
    await user.selectOptions(again.getByLabelText('Classe *'), 'k1');
    await user.selectOptions(again.getByLabelText('Période *'), 't1');
    expect(again.getByText('Tous les 3 élèves seront inclus')).toBeInTheDocument();
    expect(again.getByRole('button', { name: 'Générer les bulletins' })).toBeEnabled();
  });

  it('lists classes, terms and templates, and sends the pupils in ticking order', async () => {
    handlers.GenerateReportCards = () => ({
      generateReportCards: { __typename: 'GenerateBulkResult', generated: 3, failed: 0, errors: [] },
    });
    const { dialog, sent, user } = await openDialog();
    const d = within(dialog);
    expect(d.getAllByRole('option').map((o) => o.textContent)).toEqual([
      'Sélectionner une classe',
      '1ère Primaire A',
      '2ème Primaire B',
      'Sélectionner une période',
      '1er Trimestre',
      '2e Trimestre',
      'Modèle par défaut',
      'Officiel (Par défaut)',
      'Excellence ',
    ]);
    const generate = d.getByRole('button', { name: 'Générer les bulletins' });
    expect(generate).toBeDisabled();

    await user.selectOptions(d.getByLabelText('Classe *'), 'k1');
    expect(d.getByText('Élèves (3)')).toBeInTheDocument();
    expect(d.getByText('Tous les 3 élèves seront inclus')).toBeInTheDocument();
    expect(screen.getByTestId('generation-count')).toBeEmptyDOMElement();
    await user.selectOptions(d.getByLabelText('Période *'), 't2');
    expect(screen.getByTestId('generation-count')).toHaveTextContent('3 bulletin(s) à générer');

    await user.click(d.getByRole('button', { name: 'Sélection personnalisée' }));
    expect(generate).toBeDisabled();
    expect(d.getByText('0 élève(s) sélectionné(s)')).toBeInTheDocument();
    await user.click(d.getByText('Mbuyi Ruth'));
    await user.click(d.getByText('Kabila Grâce Mwamba'));
    await user.click(d.getByText('Ilunga Jean'));
    expect(d.getByText('3 élève(s) sélectionné(s)')).toBeInTheDocument();
    expect(d.getByText('EL001')).toBeInTheDocument();

    await user.click(generate);
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    expect(sent('GenerateReportCards')).toEqual([
      { input: { classId: 'k1', termId: 't2', studentIds: ['s-c', 's-a', 's-b'] } },
    ]);
    // The list and the counters come again from the service.
    await waitFor(() => expect(sent('GetGeneratedDocuments')).toHaveLength(2));
    await waitFor(() => expect(sent('GetDocumentStats')).toHaveLength(2));

    await user.click(screen.getByRole('button', { name: /Générer bulletins/ }));
    expect(screen.getByLabelText('Classe *')).toHaveValue('');
    expect(screen.getByLabelText('Période *')).toHaveValue('');
  });

  it('keeps its entries when cancelled, and when the service refuses', async () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    handlers.GenerateReportCards = () => new GraphErrors(['Classe introuvable']);
    const { dialog, sent, user } = await openDialog();
    const d = within(dialog);
    await user.selectOptions(d.getByLabelText('Classe *'), 'k1');
    await user.selectOptions(d.getByLabelText('Période *'), 't1');
    await user.selectOptions(d.getByLabelText('Modèle de bulletin'), 'tpl-2');
    await user.click(d.getByRole('button', { name: 'Annuler' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: /Générer bulletins/ }));
    const again = within(screen.getByRole('dialog'));
    expect(again.getByLabelText('Classe *')).toHaveValue('k1');
    expect(again.getByLabelText('Période *')).toHaveValue('t1');
    expect(again.getByLabelText('Modèle de bulletin')).toHaveValue('tpl-2');
    await user.click(again.getByRole('button', { name: 'Générer les bulletins' }));
    await waitFor(() => expect(alert).toHaveBeenCalledWith('Erreur: Classe introuvable'));
    expect(sent('GenerateReportCards')[0].input).toEqual({
      classId: 'k1',
      termId: 't1',
      templateId: 'tpl-2',
      studentIds: ['s-a', 's-b', 's-c'],
    });
    expect(again.getByLabelText('Classe *')).toHaveValue('k1');
    expect(sent('GetGeneratedDocuments')).toHaveLength(1);
  });

  it('stays open with the failed count and reasons when some pupils failed, and lists what was generated', async () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    handlers.GenerateReportCards = () => ({
      generateReportCards: {
        __typename: 'GenerateBulkResult',
        generated: 2,
        failed: 1,
        errors: ['Ilunga Jean : aucune note pour la période'],
        message: null,
      },
    });
    const { dialog, sent, user } = await openDialog();
    const d = within(dialog);
    await user.selectOptions(d.getByLabelText('Classe *'), 'k1');
    await user.selectOptions(d.getByLabelText('Période *'), 't1');
    await user.click(d.getByRole('button', { name: 'Générer les bulletins' }));
    const shown = await d.findByRole('alert');
    expect(shown).toHaveTextContent('2 bulletin(s) généré(s), 1 échec(s)');
    expect(shown).toHaveTextContent('Ilunga Jean : aucune note pour la période');
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(d.getByLabelText('Classe *')).toHaveValue('k1');
    await waitFor(() => expect(sent('GetGeneratedDocuments')).toHaveLength(2));
    expect(alert).not.toHaveBeenCalled();
  });

  it('reports a request that gets no answer, reads the library again and stays open', async () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
    handlers.GenerateReportCards = () => {
      throw new Error('offline');
    };
    const { dialog, sent, user } = await openDialog();
    const d = within(dialog);
    await user.selectOptions(d.getByLabelText('Classe *'), 'k1');
    await user.selectOptions(d.getByLabelText('Période *'), 't1');
    await user.click(d.getByRole('button', { name: 'Générer les bulletins' }));
    await waitFor(() => expect(alert).toHaveBeenCalledWith('Erreur lors de la génération des bulletins'));
    expect(d.getByRole('alert')).toHaveTextContent(UNANSWERED_GENERATION);
    await waitFor(() => expect(sent('GetGeneratedDocuments')).toHaveLength(2));
    expect(consoleError).toHaveBeenCalledWith('Error generating report cards:', expect.anything());
    expect(screen.getByRole('dialog')).toBeInTheDocument();
    expect(d.getByRole('button', { name: 'Générer les bulletins' })).toBeEnabled();
  });

  it('warns about a class without pupils and resets the choice on a class change', async () => {
    const { dialog, user } = await openDialog();
    const d = within(dialog);
    await user.selectOptions(d.getByLabelText('Classe *'), 'k1');
    await user.click(d.getByRole('button', { name: 'Sélection personnalisée' }));
    await user.click(d.getByText('Ilunga Jean'));
    await user.click(d.getByRole('button', { name: 'Tous les élèves' }));
    await user.click(d.getByRole('button', { name: 'Sélection personnalisée' }));
    expect(d.getByText('0 élève(s) sélectionné(s)')).toBeInTheDocument();
    await user.click(d.getByText('Ilunga Jean'));

    await user.selectOptions(d.getByLabelText('Classe *'), 'k2');
    await user.selectOptions(d.getByLabelText('Période *'), 't1');
    expect(d.getByText('Aucun élève inscrit dans cette classe.')).toBeInTheDocument();
    expect(screen.queryByTestId('generation-pupils')).not.toBeInTheDocument();
    expect(screen.getByTestId('generation-count')).toHaveTextContent('0 bulletin(s) à générer');
    expect(d.getByRole('button', { name: 'Générer les bulletins' })).toBeDisabled();

    await user.selectOptions(d.getByLabelText('Classe *'), 'k1');
    expect(d.getByText('Tous les 3 élèves seront inclus')).toBeInTheDocument();
  });

  it('sends nothing from the details dialog: its "Télécharger" and "Envoyer via Nolka" have no effect', async () => {
    const { sent, user } = renderPage();
    await waitFor(() => expect(cards()).toHaveLength(3));
    await user.click(cards()[0]);
    const dialog = screen.getByRole('dialog', { name: 'Détails du document' });
    await user.click(within(dialog).getByRole('button', { name: /Télécharger/ }));
    await user.click(within(dialog).getByRole('button', { name: /Envoyer via Nolka/ }));
    expect(sent('MarkDocumentAsSent')).toEqual([]);
    expect(screen.getByRole('dialog', { name: 'Détails du document' })).toBeInTheDocument();
  });
});
