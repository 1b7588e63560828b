import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { specializationsFromSpeciality } from '../model/teacher';
import { teacherRecord } from '../model/testTeachers';
import { TeacherFormModal, uploadPendingDocuments } from './TeacherFormModal';

const uploads = vi.hoisted(() => ({ uploadFile: vi.fn() }));
vi.mock('../../app/files/fileTransfer', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../app/files/fileTransfer')>()),
  uploadFile: uploads.uploadFile,
}));

// The cropper draws on a canvas jsdom lacks: it hands back a fixed picture.
vi.mock('../../app/components/ImageCropperModal', () => ({
  ImageCropperModal: ({ onCropComplete }: { onCropComplete: (url: string) => void }) => (
    <button type="button" onClick={() => onCropComplete('data:image/jpeg;base64,AAAA')}>
      Rogner
    </button>
  ),
}));

const subjects = [
  { id: 's-math', name: 'Mathématiques', code: 'MATH' },
  { id: 's-phys', name: 'Physique', code: 'PHYS' },
];

const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status });

beforeEach(() => {
  uploads.uploadFile.mockReset();
});

async function fillStepOne(user: ReturnType<typeof userEvent.setup>) {
  await user.type(screen.getByLabelText('Nom *', { exact: true }), 'KABILA');
  await user.type(screen.getByLabelText('Prénom *'), 'Jean');
  await user.type(screen.getByLabelText('Téléphone *'), '+243 810 000 111');
  await user.type(screen.getByLabelText('N° de la voie *'), '12');
  await user.type(screen.getByLabelText('Nom de la voie *'), 'Avenue de la Paix');
  await user.type(screen.getByLabelText('Commune *'), 'MONT  NGAFULA');
}

describe('TeacherFormModal', () => {
  it('shows the step-1 messages only where they belong', async () => {
    const user = userEvent.setup();
    render(
      <TeacherFormModal isOpen onClose={vi.fn()} onSubmit={vi.fn()} subjects={subjects} schoolId="sch" />,
    );
    await user.click(screen.getByRole('button', { name: 'Suivant' }));
    expect(screen.getByText('Le prénom est requis')).toBeInTheDocument();
    // Each message is what a screen reader says with its field.
    expect(screen.getByLabelText('Prénom *')).toHaveAccessibleDescription('Le prénom est requis');
    expect(screen.getByText(/Étape 1 sur 2/)).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Contrat & Spécialité' }));
    await user.clear(screen.getByLabelText('Heures max/semaine *'));
    await user.type(screen.getByLabelText('Heures max/semaine *'), '41');
    await user.click(screen.getByRole('button', { name: "Créer l'enseignant" }));
    expect(screen.getByLabelText('Heures max/semaine *')).toHaveAccessibleDescription(
      'La charge horaire maximale est de 40h',
    );
    expect(screen.queryByText('Le prénom est requis')).not.toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Retour' }));
    expect(screen.getByText('Le prénom est requis')).toBeInTheDocument();
  });

  it('goes on to the second step on Enter in a field of the first once it is valid, and saves on Enter there', async () => {
    const user = userEvent.setup();
    const onSubmit = vi.fn(async () => null);
    const onClose = vi.fn();
    render(
      <TeacherFormModal isOpen onClose={onClose} onSubmit={onSubmit} subjects={subjects} schoolId="sch" />,
    );
    await user.type(screen.getByLabelText('Prénom *'), '{Enter}');
    expect(screen.getByText('Le nom est requis')).toBeInTheDocument();
    expect(screen.getByText(/Étape 1 sur 2/)).toBeInTheDocument();
    await fillStepOne(user);
    await user.type(screen.getByLabelText('Commune *'), '{Enter}');
    expect(screen.getByText(/Étape 2 sur 2/)).toBeInTheDocument();
    expect(onSubmit).not.toHaveBeenCalled();
    await user.type(screen.getByLabelText('Heures max/semaine *'), '{Enter}');
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(onSubmit).toHaveBeenCalledTimes(1);
  });

  it('uploads the documents, builds the record, names the refused upload and closes after saving', async () => {
    const user = userEvent.setup();
    const onSubmit = vi.fn(async () => null);
    const onClose = vi.fn();
    uploads.uploadFile
      .mockResolvedValueOnce(json(200, { url: 'http://files/cv.pdf' }))
      .mockResolvedValueOnce(json(500, { message: 'Disque plein' }));
    render(
      <TeacherFormModal isOpen onClose={onClose} onSubmit={onSubmit} subjects={subjects} schoolId="sch-1" />,
    );
    await fillStepOne(user);
    expect(screen.getByLabelText('Commune *')).toHaveValue('Mont  Ngafula');
    await user.click(screen.getByRole('button', { name: 'Suivant' }));
    await user.click(screen.getByLabelText(/Physique/));
    await user.click(screen.getByLabelText(/Mathématiques/));
    expect(screen.getByText('2 matière(s) sélectionnée(s)')).toBeInTheDocument();
    await user.selectOptions(screen.getByLabelText('Type de document'), 'CV');
    await user.upload(screen.getByTestId('documents-input'), [
      new File(['%PDF'], 'cv.pdf', { type: 'application/pdf' }),
      new File(['x'], 'lettre.docx', { type: 'application/msword' }),
    ]);
    expect(screen.getByText('2 document(s) prêt(s) à être uploadé(s)')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: "Créer l'enseignant" }));

    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(uploads.uploadFile).toHaveBeenCalledTimes(2);
    expect(uploads.uploadFile.mock.calls[0][0]).toMatchObject({
      fileName: 'cv.pdf',
      folder: 'teachers',
      documentType: 'CV',
    });
    expect(onSubmit).toHaveBeenCalledWith(
      expect.objectContaining({
        lastName: 'KABILA',
        commune: 'Mont  Ngafula',
        speciality: 'Physique, Mathématiques',
        subjectIds: ['s-phys', 's-math'],
        schoolId: 'sch-1',
        uploadedDocuments: [
          {
            url: 'http://files/cv.pdf',
            type: 'CV',
            name: 'cv.pdf',
            fileSize: 4,
            mimeType: 'application/pdf',
          },
        ],
      }),
      [{ name: 'lettre.docx', reason: 'Disque plein' }],
    );
  });

  it('refuses a document over 10 MB before sending anything, naming it, and keeps the others', async () => {
    const user = userEvent.setup();
    const onSubmit = vi.fn(async () => null);
    render(
      <TeacherFormModal isOpen onClose={vi.fn()} onSubmit={onSubmit} subjects={subjects} schoolId="sch-1" />,
    );
    await fillStepOne(user);
    await user.click(screen.getByRole('button', { name: 'Suivant' }));
    const big = new File(['x'], 'scan.pdf', { type: 'application/pdf' });
    Object.defineProperty(big, 'size', { value: 10 * 1024 * 1024 + 1 });
    const limit = new File(['x'], 'juste.pdf', { type: 'application/pdf' });
    Object.defineProperty(limit, 'size', { value: 10 * 1024 * 1024 });
    await user.upload(screen.getByTestId('documents-input'), [big, limit]);
    expect(screen.getByRole('alert')).toHaveTextContent('Fichier trop volumineux (10 Mo au plus) : scan.pdf');
    expect(screen.getByText('1 document(s) prêt(s) à être uploadé(s)')).toBeInTheDocument();
    expect(screen.queryByText('scan.pdf')).not.toBeInTheDocument();
    expect(uploads.uploadFile).not.toHaveBeenCalled();
  });

  it('cannot be closed while its documents are uploading', async () => {
    const user = userEvent.setup();
    const onSubmit = vi.fn(async () => null);
    const onClose = vi.fn();
    let finishUpload: (answer: Response) => void = () => {};
    uploads.uploadFile.mockReturnValueOnce(new Promise<Response>((resolve) => (finishUpload = resolve)));
    render(
      <TeacherFormModal isOpen onClose={onClose} onSubmit={onSubmit} subjects={subjects} schoolId="sch-1" />,
    );
    await fillStepOne(user);
    await user.click(screen.getByRole('button', { name: 'Suivant' }));
    await user.upload(screen.getByTestId('documents-input'), [
      new File(['%PDF'], 'cv.pdf', { type: 'application/pdf' }),
    ]);
    await user.click(screen.getByRole('button', { name: "Créer l'enseignant" }));
    await waitFor(() => expect(uploads.uploadFile).toHaveBeenCalledTimes(1));
    expect(screen.getByRole('button', { name: 'Fermer' })).toBeDisabled();
    fireEvent.keyDown(document, { key: 'Escape' });
    fireEvent.click(screen.getByTestId('modal-backdrop'));
    expect(onClose).not.toHaveBeenCalled();
    finishUpload(json(200, { url: 'http://files/cv.pdf' }));
    await waitFor(() => expect(onSubmit).toHaveBeenCalledTimes(1));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
  });

  it('stays open with what was typed when saving fails', async () => {
    const user = userEvent.setup();
    const onClose = vi.fn();
    const teacher = teacherRecord({
      id: 't1',
      phone: '+243 810 000 111',
      streetNumber: '1',
      streetName: 'Av',
      commune: 'Gombe',
      contractType: 'CDD',
      contractStartDate: '2024-09-01',
      contractEndDate: '2025-07-31T00:00:00Z',
      specializations: specializationsFromSpeciality('t1', 'Latin'),
    });
    const onSubmit = vi.fn(async () => 'Email déjà utilisé');
    render(
      <TeacherFormModal
        isOpen
        teacher={teacher}
        onClose={onClose}
        onSubmit={onSubmit}
        subjects={subjects}
        schoolId="sch"
      />,
    );
    expect(screen.getByRole('heading', { name: "Modifier l'enseignant" })).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Suivant' }));
    await user.selectOptions(screen.getByLabelText('Type de contrat *'), 'CDI');
    expect(screen.getByText('Non applicable pour un CDI')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Mettre à jour' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Email déjà utilisé');
    expect(onClose).not.toHaveBeenCalled();
    const sent = onSubmit.mock.calls[0] as unknown as [Record<string, unknown>];
    expect(sent[0]).toMatchObject({ speciality: 'Latin', contractType: 'CDI' });
    expect(sent[0]).not.toHaveProperty('contractEndDate');
    expect(sent[0]).not.toHaveProperty('subjectIds');
  });

  it('rejects a photo of the wrong kind without cropping it', async () => {
    const user = userEvent.setup({ applyAccept: false });
    render(<TeacherFormModal isOpen onClose={vi.fn()} onSubmit={vi.fn()} subjects={[]} schoolId="sch" />);
    await user.upload(screen.getByTestId('photo-input'), new File(['x'], 'p.webp', { type: 'image/webp' }));
    expect(screen.getByText('Format accepté : PNG, JPEG ou JPG uniquement')).toBeInTheDocument();
  });
});

describe('uploadPendingDocuments', () => {
  it('stops at an authentication failure and keeps what was uploaded', async () => {
    uploads.uploadFile
      .mockResolvedValueOnce(json(200, { url: 'http://files/a.pdf' }))
      .mockRejectedValueOnce(new Error('Authentication required'));
    const doc = (name: string) => ({ id: name, file: new File(['1'], name), type: 'DIPLOME' as const, name });
    const progress: string[] = [];
    const { uploaded, refused } = await uploadPendingDocuments(
      [doc('a.pdf'), doc('b.pdf'), doc('c.pdf')],
      (t) => progress.push(t),
    );
    expect(uploaded.map((d) => d.url)).toEqual(['http://files/a.pdf']);
    expect(refused.map((d) => d.name)).toEqual(['b.pdf', 'c.pdf']);
    expect(progress).toEqual(['Upload 1/3: a.pdf', 'Upload 2/3: b.pdf']);
  });
});

describe('TeacherFormModal photo', () => {
  it('holds the save while the photo uploads, then sends its stored address', async () => {
    const user = userEvent.setup();
    const onSubmit = vi.fn(async () => null);
    let finishPhoto: (answer: Response) => void = () => {};
    uploads.uploadFile.mockReturnValueOnce(new Promise<Response>((resolve) => (finishPhoto = resolve)));
    render(
      <TeacherFormModal isOpen onClose={vi.fn()} onSubmit={onSubmit} subjects={subjects} schoolId="sch-1" />,
    );
    await fillStepOne(user);
    await user.upload(screen.getByTestId('photo-input'), new File(['x'], 'p.png', { type: 'image/png' }));
    await user.click(await screen.findByRole('button', { name: 'Rogner' }));
    await user.click(screen.getByRole('button', { name: 'Suivant' }));
    const save = screen.getByRole('button', { name: 'Upload de la photo...' });
    expect(save).toBeDisabled();
    finishPhoto(json(200, { url: 'http://files/photo.jpg' }));
    await user.click(await screen.findByRole('button', { name: "Créer l'enseignant" }));
    await waitFor(() => expect(onSubmit).toHaveBeenCalled());
    expect(onSubmit).toHaveBeenCalledWith(
      expect.objectContaining({ photoUrl: 'http://files/photo.jpg' }),
      [],
    );
  });
});
