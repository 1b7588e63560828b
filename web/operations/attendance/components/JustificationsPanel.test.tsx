import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { fetchThroughDownloadEndpoint } from '../../../app/documents/storedFile';
import type { JustificationItem, ReviewDecision } from '../types/attendance';
import { JustificationsPanel } from './JustificationsPanel';

vi.mock('../../../app/documents/DocumentViewer', () => ({
  DocumentViewer: (props: {
    isOpen: boolean;
    document: { url: string; name: string } | null;
    fetchFile?: unknown;
  }) =>
    props.isOpen && props.document ? (
      <div role="dialog" aria-label={`viewer ${props.document.name}`}>
        {props.document.url}{' '}
        {props.fetchFile === fetchThroughDownloadEndpoint ? 'download endpoint' : 'other'}
      </div>
    ) : null,
}));

const item = (id: string, over: Partial<JustificationItem> = {}): JustificationItem => ({
  id,
  studentName: `Élève ${id}`,
  className: '7ème année (ex 1ère sec.) A',
  absenceDate: '2025-03-10',
  reason: 'ILLNESS',
  description: 'Fièvre',
  documentUrl: null,
  documentName: null,
  status: 'PENDING',
  submittedAt: '2025-03-11T08:00:00.000Z',
  submittedByName: 'u-parent',
  reviewedAt: null,
  reviewedByName: '',
  reviewNote: null,
  ...over,
});

const items = [
  item('j1', { studentName: 'Grâce Kabila' }),
  item('j2', {
    studentName: 'Jean Ilunga',
    className: '6ème Primaire A',
    status: 'JUSTIFIED',
    reviewedByName: 'adm',
    reviewedAt: '2025-03-12T09:00:00Z',
    reviewNote: 'Certificat vu',
  }),
  item('j3', { studentName: 's-unknown', className: 'c-gone', status: 'REJECTED', description: null }),
  item('j4', {
    studentName: 'Amani Tshala',
    className: '6ème Primaire B',
    documentUrl: 'https://cdn.test/doc.pdf',
  }),
];

/** Plays the service: a review answers the item with its new status. */
function Harness({ onReview }: { onReview: (id: string, decision: ReviewDecision, note: string) => void }) {
  const [list, setList] = useState(items);
  return (
    <JustificationsPanel
      justifications={list}
      onReview={(id, decision, note) => {
        onReview(id, decision, note);
        setList((current) =>
          current.map((entry) => (entry.id === id ? { ...entry, status: decision } : entry)),
        );
      }}
    />
  );
}

const listed = () =>
  within(screen.queryByRole('list', { name: 'Liste des justificatifs' }) ?? document.createElement('ul'))
    .queryAllByRole('listitem')
    .map((li) => li.getAttribute('aria-label'));
const tile = (label: string) => screen.getByTestId(`tile-${label}`);

describe('JustificationsPanel', () => {
  it('counts every item and lists the pending ones first', () => {
    render(<JustificationsPanel justifications={items} onReview={() => {}} />);
    expect(tile('Total')).toHaveTextContent('4');
    expect(tile('En attente')).toHaveTextContent('2');
    expect(tile('Justifiées')).toHaveTextContent('1');
    expect(tile('Rejetées')).toHaveTextContent('1');
    expect(screen.getByRole('tab', { name: /En attente/ })).toHaveTextContent('En attente2');
    expect(listed()).toEqual(['Grâce Kabila', 'Amani Tshala']);
    expect(
      within(screen.getByRole('listitem', { name: 'Amani Tshala' })).getByText('Document joint'),
    ).toBeInTheDocument();
  });

  it('filters by sub-tab, status and a case-blind search of name or class', async () => {
    render(<JustificationsPanel justifications={items} onReview={() => {}} />);
    await userEvent.selectOptions(screen.getByLabelText('Statut'), 'JUSTIFIED');
    expect(screen.getByText('Aucun justificatif trouvé')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('tab', { name: 'Tous les justificatifs' }));
    expect(listed()).toEqual(['Jean Ilunga']);
    await userEvent.selectOptions(screen.getByLabelText('Statut'), 'ALL');
    const search = screen.getByPlaceholderText('Rechercher un élève...');
    await userEvent.type(search, '6ÈME');
    expect(listed()).toEqual(['Jean Ilunga', 'Amani Tshala']);
    await userEvent.clear(search);
    await userEvent.type(search, 'S-UNKNOWN');
    expect(listed()).toEqual(['s-unknown']);
  });

  it('approving from a row moves the item out of the pending tab with an empty note', async () => {
    const onReview = vi.fn();
    render(<Harness onReview={onReview} />);
    await userEvent.click(
      within(screen.getByRole('listitem', { name: 'Grâce Kabila' })).getByRole('button', {
        name: 'Approuver',
      }),
    );
    expect(onReview).toHaveBeenCalledWith('j1', 'JUSTIFIED', '');
    expect(listed()).toEqual(['Amani Tshala']);
    expect(tile('En attente')).toHaveTextContent('1');
    expect(tile('Justifiées')).toHaveTextContent('2');
  });

  it('reviews from the dialog with the typed note, then closes and forgets it', async () => {
    const onReview = vi.fn();
    render(<Harness onReview={onReview} />);
    await userEvent.click(
      within(screen.getByRole('listitem', { name: 'Amani Tshala' })).getByRole('button', {
        name: 'Voir les détails',
      }),
    );
    const dialog = screen.getByRole('dialog', { name: 'Détails du justificatif' });
    expect(within(dialog).getByText('lundi 10 mars 2025')).toBeInTheDocument();
    expect(within(dialog).getByText('Maladie')).toBeInTheDocument();
    expect(within(dialog).getByText('Document')).toBeInTheDocument();
    expect(within(dialog).getByText('Téléchargé par u-parent')).toBeInTheDocument();
    await userEvent.type(
      within(dialog).getByPlaceholderText('Commentaire sur la décision...'),
      'Pas de preuve',
    );
    await userEvent.click(within(dialog).getByRole('button', { name: 'Marquer non justifiée' }));
    expect(onReview).toHaveBeenCalledWith('j4', 'UNJUSTIFIED', 'Pas de preuve');
    expect(screen.queryByRole('dialog')).toBeNull();

    await userEvent.click(
      within(screen.getByRole('listitem', { name: 'Grâce Kabila' })).getByRole('button', {
        name: 'Voir les détails',
      }),
    );
    expect(screen.getByPlaceholderText('Commentaire sur la décision...')).toHaveValue('');
  });

  it('keeps the dialog, its note and the reason when the service refuses the review', async () => {
    let answer: (reason: string | null) => void = () => {};
    const onReview = vi.fn(() => new Promise<string | null>((resolve) => (answer = resolve)));
    render(<JustificationsPanel justifications={items} onReview={onReview} />);
    await userEvent.click(
      within(screen.getByRole('listitem', { name: 'Amani Tshala' })).getByRole('button', {
        name: 'Voir les détails',
      }),
    );
    const dialog = screen.getByRole('dialog', { name: 'Détails du justificatif' });
    await userEvent.type(
      within(dialog).getByPlaceholderText('Commentaire sur la décision...'),
      'Vu le parent',
    );
    await userEvent.click(within(dialog).getByRole('button', { name: 'Approuver' }));
    // While the review runs, neither a second decision nor closing.
    expect(within(dialog).getByRole('button', { name: 'Rejeter' })).toBeDisabled();
    expect(within(dialog).getByRole('button', { name: 'Fermer la boîte de dialogue' })).toBeDisabled();
    await act(async () => answer('Erreur: Ce justificatif a déjà été traité'));
    expect(screen.getByRole('dialog', { name: 'Détails du justificatif' })).toBeInTheDocument();
    expect(within(dialog).getByRole('alert')).toHaveTextContent('Erreur: Ce justificatif a déjà été traité');
    expect(within(dialog).getByPlaceholderText('Commentaire sur la décision...')).toHaveValue('Vu le parent');
    expect(onReview).toHaveBeenCalledTimes(1);
  });

  it('shows a reviewed item without decisions, and the fallbacks of an empty one', async () => {
    render(<JustificationsPanel justifications={items} onReview={() => {}} />);
    await userEvent.click(screen.getByRole('tab', { name: 'Tous les justificatifs' }));
    expect(
      within(screen.getByRole('listitem', { name: 'Jean Ilunga' })).queryByRole('button', {
        name: 'Approuver',
      }),
    ).toBeNull();
    await userEvent.click(
      within(screen.getByRole('listitem', { name: 'Jean Ilunga' })).getByRole('button', {
        name: 'Voir les détails',
      }),
    );
    let dialog = screen.getByRole('dialog');
    expect(within(dialog).getByText('Traité par adm le 12/03/2025')).toBeInTheDocument();
    expect(within(dialog).getByText('Certificat vu')).toBeInTheDocument();
    expect(within(dialog).queryByRole('button', { name: 'Approuver' })).toBeNull();
    // Nothing typed: Escape closes it.
    await userEvent.keyboard('{Escape}');
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    await userEvent.click(
      within(screen.getByRole('listitem', { name: 's-unknown' })).getByRole('button', {
        name: 'Voir les détails',
      }),
    );
    dialog = screen.getByRole('dialog');
    expect(within(dialog).getByText('Aucune description fournie')).toBeInTheDocument();
  });

  it('shows zero counters and the empty text without items', () => {
    render(<JustificationsPanel justifications={[]} onReview={() => {}} />);
    expect(tile('Total')).toHaveTextContent('0');
    expect(screen.getByText('Aucun justificatif trouvé')).toBeInTheDocument();
  });
});

describe('the attached document', () => {
  it('opens in the viewer through the download endpoint, from the row and from the dialog', async () => {
    render(
      <JustificationsPanel
        justifications={[
          items[3],
          item('j5', { documentUrl: 'https://cdn.test/rdv.png', documentName: 'rdv.png' }),
        ]}
        onReview={vi.fn()}
      />,
    );
    const amani = screen.getByRole('listitem', { name: 'Amani Tshala' });
    await userEvent.click(within(amani).getByRole('button', { name: 'Document joint' }));
    expect(screen.getByRole('dialog', { name: 'viewer Document' })).toHaveTextContent(
      'https://cdn.test/doc.pdf download endpoint',
    );

    await userEvent.click(
      within(screen.getByRole('listitem', { name: 'Élève j5' })).getByRole('button', {
        name: 'Voir les détails',
      }),
    );
    await userEvent.click(screen.getByRole('button', { name: 'Voir le document' }));
    expect(screen.getByRole('dialog', { name: 'viewer rdv.png' })).toHaveTextContent(
      'https://cdn.test/rdv.png',
    );
  });
});
