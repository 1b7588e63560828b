import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { act, useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import type { ImportResult, StudentClassRecord } from '../../types/students';
import { StudentImportModal } from './StudentImportModal';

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

function Page({ onImport }: { onImport: () => Promise<ImportResult> }) {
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

describe('student import dialog', () => {
  it('opens at the upload step again when it was closed while the rows were being sent', async () => {
    let finish: (result: ImportResult) => void = () => {};
    const onImport = vi.fn(() => new Promise<ImportResult>((resolve) => (finish = resolve)));
    render(<Page onImport={onImport} />);
    await userEvent.upload(screen.getByTestId('import-file-input'), csvFile());
    await userEvent.click(await screen.findByRole('button', { name: 'Importer 1 élève(s)' }));
    expect(screen.getByText('Import en cours...')).toBeInTheDocument();
    await userEvent.keyboard('{Escape}');
    await act(async () => finish(done));
    await userEvent.click(screen.getByRole('button', { name: 'Ouvrir' }));
    expect(screen.getByText('Glissez-déposez votre fichier ici')).toBeInTheDocument();
    expect(screen.queryByText('Import terminé')).not.toBeInTheDocument();
  });
});
