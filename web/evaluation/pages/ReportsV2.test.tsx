import { ApolloProvider } from '@apollo/client';
import { render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes } from 'react-router';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { GeneratedDocument } from '../reports/api/reportOperations';
import { fakeService, GraphErrors, type Handler } from '../../test/fakeService';
import { ReportsV2 } from './ReportsV2';

vi.mock('../reports/designer/ReportCardTemplatesTab', () => ({
  ReportCardTemplatesTab: () => <p>designer-tab</p>,
}));

const doc = (n: number, fields: Partial<GeneratedDocument> = {}) => ({
  __typename: 'GeneratedDocumentType',
  id: `d${n}`,
  schoolId: 'sch-lumiere',
  type: 'REPORT_CARD_CLASSIC',
  documentNumber: `BUL-2024-${String(n).padStart(4, '0')}`,
  studentName: `Élève ${n}`,
  className: '1ERE_PRIMAIRE A',
  termName: '1er Trimestre',
  academicYear: '2024-2025',
  status: 'GENERATED',
  sentViaNolka: false,
  version: 1,
  createdAt: '2025-03-14T10:00:00',
  ...fields,
});

/** A service-side page of `total` matching documents. */
const documentPage =
  (total: number, make: (n: number) => object = (n) => doc(n)) =>
  (vars: Record<string, unknown>) => {
    const { page, limit } = vars.input as { page: number; limit: number };
    const all = Array.from({ length: total }, (_, i) => make(i + 1));
    return {
      generatedDocuments: {
        documents: all.slice((page - 1) * limit, page * limit),
        total,
        page,
        limit,
        totalPages: Math.max(1, Math.ceil(total / limit)),
      },
    };
  };

const pupil = (
  id: string,
  lastName: string,
  firstName: string,
  postName: string | null,
  studentCode: string | null,
) => ({
  __typename: 'Student',
  id,
  lastName,
  firstName,
  postName,
  studentCode,
});

const CLASSES = [
  {
    __typename: 'Class',
    id: 'k1',
    name: '1ERE_PRIMAIRE A',
    students: [
      pupil('s-a', 'Kabila', 'Grâce', 'Mwamba', 'EL001'),
      pupil('s-b', 'Ilunga', 'Jean', null, null),
      pupil('s-c', 'Mbuyi', 'Ruth', null, 'EL003'),
    ],
    classSubjects: [],
    _count: { students: 3, classSubjects: 0 },
  },
  {
    __typename: 'Class',
    id: 'k2',
    name: '2EME_PRIMAIRE B',
    students: [],
    classSubjects: [],
    _count: { students: 0, classSubjects: 0 },
  },
];

const TEMPLATES = [
  { __typename: 'ReportCardTemplateType', id: 'tpl-1', name: 'Officiel', isDefault: true },
  { __typename: 'ReportCardTemplateType', id: 'tpl-2', name: 'Excellence', isDefault: false },
];

let handlers: Record<string, Handler>;

beforeEach(() => {
  handlers = {
    GetGeneratedDocuments: documentPage(3),
    GetDocumentStats: () => ({
      documentStats: {
        __typename: 'DocumentStats',
        id: 'st',
        schoolId: 'sch-lumiere',
        totalReportCards: 42,
        totalCertificates: 5,
        monthlySent: 7,
        monthlyGenerated: 9,
        currentMonth: 3,
        currentYear: 2025,
      },
    }),
    GetClasses: () => ({ classes: CLASSES }),
    GetTerms: () => ({
      terms: [
        { __typename: 'Term', id: 't1', name: '1er Trimestre' },
        { __typename: 'Term', id: 't2', name: '2e Trimestre' },
      ],
    }),
    GetReportCardTemplates: () => ({
      reportCardTemplates: { __typename: 'ReportCardTemplateList', templates: TEMPLATES, total: 2 },
    }),
    GetSchoolForTemplate: () => ({
      currentSchool: { __typename: 'School', id: 'sch-lumiere', name: 'Lumière' },
    }),
    GetDefaultEducationSystem: () => ({ defaultEducationSystem: null }),
  };
});

function renderPage() {
  const service = fakeService(
    new Proxy({}, { get: (_t, name: string) => handlers[name] }) as Record<string, Handler>,
    { appDefaults: true },
  );
  const user = userEvent.setup();
  render(
    <ApolloProvider client={service.client}>
      <MemoryRouter initialEntries={['/reports']}>
        <Routes>
          <Route path="/reports" element={<ReportsV2 />} />
          <Route path="/dashboard" element={<p>dashboard-page</p>} />
        </Routes>
      </MemoryRouter>
    </ApolloProvider>,
  );
  return { ...service, user };
}

const count = () => screen.getByTestId('document-count');
const cards = () => screen.queryAllByTestId('document-card');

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

  it('replaces the list by an error panel whose retry asks the service again', async () => {
    handlers.GetGeneratedDocuments = () => new GraphErrors(['boom']);
    const { sent, user } = renderPage();
    await waitFor(() => expect(screen.getByText('Erreur de chargement')).toBeInTheDocument());
    expect(count()).toHaveTextContent('0 document(s) trouvé(s)');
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

  it('downloads a stored file from the card and the details, and says why a document without one offers none', async () => {
    handlers.GetGeneratedDocuments = documentPage(3, (n) =>
      n === 1
        ? doc(1, { pdfUrl: 'https://files.example.cd/bul/0001.pdf' })
        : n === 2
          ? doc(2, { pdfUrl: 'javascript:alert(1)' })
          : doc(3),
    );
    const links: [string, string][] = [];
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      links.push([this.href, this.download]);
    });
    const { user } = renderPage();
    await waitFor(() => expect(cards()).toHaveLength(3));
    const [stored, unsafe, none] = cards();

    await user.click(within(stored).getByRole('button', { name: 'Télécharger' }));
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
    await user.click(stored);
    await user.click(
      within(screen.getByRole('dialog', { name: 'Détails du document' })).getByRole('button', {
        name: 'Télécharger',
      }),
    );
    expect(links).toEqual([
      ['https://files.example.cd/bul/0001.pdf', 'BUL-2024-0001.pdf'],
      ['https://files.example.cd/bul/0001.pdf', 'BUL-2024-0001.pdf'],
    ]);
    await user.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());

    // Neither a missing file nor an address the page must not open is offered.
    for (const card of [unsafe, none]) {
      await user.click(within(card).getByRole('button', { name: 'Télécharger' }));
      expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
      await user.click(card);
      const dialog = screen.getByRole('dialog', { name: 'Détails du document' });
      const button = within(dialog).getByRole('button', { name: 'Télécharger' });
      expect(button).toBeDisabled();
      expect(button).toHaveAccessibleDescription("Aucun fichier n'est enregistré pour ce document");
      await user.keyboard('{Escape}');
      await waitFor(() => expect(screen.queryByRole('dialog')).not.toBeInTheDocument());
    }
    expect(links).toHaveLength(2);
    click.mockRestore();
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

describe('report-card generation dialog', () => {
  async function openDialog() {
    const page = renderPage();
    await waitFor(() => expect(cards()).toHaveLength(3));
    await page.user.click(screen.getByRole('button', { name: /Générer bulletins/ }));
    return { ...page, dialog: screen.getByRole('dialog', { name: 'Générer des Bulletins' }) };
  }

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

  it('reports a request that gets no answer and stays open', async () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    const consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
    handlers.GenerateReportCards = () => {
      throw new Error('offline');
    };
    const { dialog, user } = await openDialog();
    const d = within(dialog);
    await user.selectOptions(d.getByLabelText('Classe *'), 'k1');
    await user.selectOptions(d.getByLabelText('Période *'), 't1');
    await user.click(d.getByRole('button', { name: 'Générer les bulletins' }));
    await waitFor(() => expect(alert).toHaveBeenCalledWith('Erreur lors de la génération des bulletins'));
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
});
