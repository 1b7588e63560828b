import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { act, useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import type { ImportResult, StudentClassRecord } from '../../types/students';
import { StudentImportModal, type StudentImportRunOptions } from './StudentImportModal';
import { importedPupilKey } from './studentImportFile';

const classes: StudentClassRecord[] = [
  { id: 'c5', name: '5ème Primaire A', cycle: 'PRIMAIRE', niveau: '5EME_PRIMAIRE', division: 'A' },
];
const CSV = [
  'Nom,Prénom,Sexe,Date naissance,Lieu naissance,Classe,Motif',
  'MBUYI,Émilie,F,15/03/2016,Goma,5ème Primaire A,NOUVEAU',
].join('\n');
const csvFile = () => {
  const bytes = new TextEncoder().encode(CSV);
  return Object.assign(new File([bytes], 'eleves.csv', { type: 'text/csv' }), {
    arrayBuffer: async () => bytes.buffer,
  });
};
const done: ImportResult = {
  totalRows: 1,
  validRows: 1,
  errorRows: 0,
  warningRows: 0,
  duplicateRows: 0,
  createdStudents: 1,
  errors: [],
  credentials: [],
};

function Page({
  onImport,
}: {
  onImport: (rows: unknown, options?: StudentImportRunOptions) => Promise<ImportResult>;
}) {
  const [open, setOpen] = useState(true);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Ouvrir
      </button>
      <StudentImportModal
        isOpen={open}
        onClose={() => setOpen(false)}
        onImport={onImport}
        classes={classes}
        existingStudents={[]}
      />
    </>
  );
}

const issued: ImportResult = {
  ...done,
  stopped: true,
  credentials: [
    {
      row: 2,
      fullName: 'MBUYI Émilie',
      studentCode: 'EL-0042',
      className: '5ème Primaire A',
      loginId10: '1234567890',
      provisionalPassword: 'Secret-42',
      passwordExpiresAt: '2026-12-31T00:00:00.000Z',
    },
  ],
};

describe('student import dialog', () => {
  it('cannot be closed while it sends; "Arrêter" stops between two lines and shows the logins issued', async () => {
    let next: () => void = () => {};
    const onImport = vi.fn(async (_rows: unknown, options?: StudentImportRunOptions) => {
      options?.control?.onProgress?.({ sent: 0, total: 2, refused: [] });
      await new Promise<void>((resolve) => (next = resolve));
      options?.control?.onProgress?.({
        sent: 1,
        total: 2,
        refused: [{ row: 3, message: 'Classe complète' }],
      });
      expect(options?.control?.stopRequested?.()).toBe(true);
      return issued;
    });
    render(<Page onImport={onImport} />);
    await userEvent.upload(screen.getByTestId('import-file-input'), csvFile());
    await userEvent.click(await screen.findByRole('button', { name: 'Importer 1 élève(s)' }));
    expect(screen.getByText('0 / 2 envoyés')).toBeInTheDocument();
    await userEvent.keyboard('{Escape}');
    for (const button of screen.queryAllByRole('button', { name: /fermer/i })) expect(button).toBeDisabled();
    expect(screen.getByText('Import en cours...')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Arrêter' }));
    expect(screen.getByRole('button', { name: 'Arrêt après la ligne en cours…' })).toBeDisabled();
    await act(async () => next());
    expect(await screen.findByText('Import arrêté')).toBeInTheDocument();
    expect(screen.getByTestId('import-stopped')).toHaveTextContent('1 / 2 envoyés');
    expect(screen.getByTestId('import-credential-list')).toHaveTextContent(
      'MBUYI Émilie (EL-0042) : 1234567890',
    );
  });

  it('asks before closing a result whose logins were neither printed nor copied', async () => {
    render(<Page onImport={async () => issued} />);
    await userEvent.upload(screen.getByTestId('import-file-input'), csvFile());
    await userEvent.click(await screen.findByRole('button', { name: 'Importer 1 élève(s)' }));
    await screen.findByText('Import arrêté');
    await userEvent.keyboard('{Escape}');
    expect(screen.getByTestId('import-close-check')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Revenir' }));
    expect(screen.getByText('Import arrêté')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Fermer' }));
    await userEvent.click(screen.getByRole('button', { name: 'Fermer sans les conserver' }));
    await userEvent.click(screen.getByRole('button', { name: 'Ouvrir' }));
    expect(screen.getByText('Glissez-déposez votre fichier ici')).toBeInTheDocument();
  });

  it('a file still being read when the dialog closes does not bring its preview into the next opening', async () => {
    let release: () => void = () => {};
    const bytes = new TextEncoder().encode(CSV);
    const slowFile = Object.assign(new File([bytes], 'eleves.csv', { type: 'text/csv' }), {
      arrayBuffer: () => new Promise<ArrayBuffer>((resolve) => (release = () => resolve(bytes.buffer))),
    });
    render(<Page onImport={async () => done} />);
    await userEvent.upload(screen.getByTestId('import-file-input'), slowFile);
    expect(screen.getByText('Analyse du fichier en cours...')).toBeInTheDocument();
    await userEvent.keyboard('{Escape}');
    await userEvent.click(screen.getByRole('button', { name: 'Ouvrir' }));
    await act(async () => release());
    expect(screen.getByText('Glissez-déposez votre fichier ici')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Importer 1 élève(s)' })).not.toBeInTheDocument();
  });

  it('marks as duplicates the pupils an earlier import enrolled, and sends a received payment only when asked', async () => {
    const onImport = vi.fn(async () => done);
    const { rerender } = render(
      <StudentImportModal
        isOpen
        onClose={() => {}}
        onImport={onImport}
        classes={classes}
        existingStudents={[]}
        alreadyImported={
          new Set([importedPupilKey({ lastName: 'Mbuyi', firstName: 'Emilie', birthDate: '2016-03-15' })])
        }
      />,
    );
    await userEvent.upload(screen.getByTestId('import-file-input'), csvFile());
    expect(await screen.findByRole('button', { name: 'Importer 0 élève(s)' })).toBeDisabled();
    expect(screen.getByText('Doublon')).toBeInTheDocument();

    rerender(
      <StudentImportModal
        isOpen
        onClose={() => {}}
        onImport={onImport}
        classes={classes}
        existingStudents={[]}
      />,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Changer de fichier' }));
    await userEvent.upload(screen.getByTestId('import-file-input'), csvFile());
    const send = await screen.findByRole('button', { name: 'Importer 1 élève(s)' });
    await userEvent.click(screen.getByTestId('import-paid'));
    expect(send).toBeDisabled();
    expect(screen.getByRole('spinbutton', { name: 'Montant payé *' })).toHaveAccessibleDescription(
      'Indiquez le montant payé',
    );
    await userEvent.type(screen.getByRole('spinbutton', { name: 'Montant payé *' }), '25000');
    await userEvent.click(send);
    expect(onImport).toHaveBeenCalledWith(
      [expect.objectContaining({ lastName: 'MBUYI' })],
      expect.objectContaining({
        payment: { enrollmentFee: 25000, paymentMode: 'CASH', paymentReference: undefined },
      }),
    );
  });

  it.each([
    [
      'a file over 5 MB',
      Object.defineProperty(csvFile(), 'size', { value: 6 * 1024 * 1024 }),
      'Fichier trop volumineux : 5 Mo au plus',
    ],
    [
      'a file over 3,000 lines',
      (() => {
        const bytes = new TextEncoder().encode(
          CSV + '\nX,Y,M,01/01/2015,Goma,5ème Primaire A,NOUVEAU'.repeat(3000),
        );
        return Object.assign(new File([bytes], 'long.csv', { type: 'text/csv' }), {
          arrayBuffer: async () => bytes.buffer,
        });
      })(),
      'Fichier trop long : 3 000 lignes au plus',
    ],
  ])('refuses %s with the limit in the message', async (_case, file, message) => {
    render(<Page onImport={async () => done} />);
    await userEvent.upload(screen.getByTestId('import-file-input'), file);
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
    expect(screen.getByText('Glissez-déposez votre fichier ici')).toBeInTheDocument();
  });
});
