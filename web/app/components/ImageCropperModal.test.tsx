import { act, fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';

// The framing view needs a real layout; a stand-in reports a crop area at once.
vi.mock('react-easy-crop', () => ({
  default: ({ onCropComplete }: { onCropComplete: (a: unknown, p: unknown) => void }) => (
    <button type="button" onClick={() => onCropComplete({}, { x: 0, y: 0, width: 800, height: 800 })}>
      cadrer
    </button>
  ),
}));

const cropImage = vi.fn();
vi.mock('./cropImage', () => ({ cropImage: (...args: unknown[]) => cropImage(...args) }));

const { ImageCropperModal } = await import('./ImageCropperModal');

function renderCropper(props: Partial<Parameters<typeof ImageCropperModal>[0]> = {}) {
  const onClose = vi.fn();
  const onCropComplete = vi.fn();
  render(
    <ImageCropperModal
      isOpen
      imageSrc="blob:photo"
      onClose={onClose}
      onCropComplete={onCropComplete}
      {...props}
    />,
  );
  return { onClose, onCropComplete };
}

describe('ImageCropperModal', () => {
  it('zooms by 0.2 within 1 and 3, the slider directly, and shows the zoom in percent', () => {
    renderCropper();
    expect(screen.getByRole('dialog', { name: 'Recadrer la photo' })).toBeInTheDocument();
    expect(screen.getByText(/La photo sera recadrée en cercle\./)).toBeInTheDocument();
    const zoomOut = screen.getByLabelText('Réduire le zoom');
    const zoomIn = screen.getByLabelText('Augmenter le zoom');
    expect(zoomOut).toBeDisabled();
    fireEvent.change(screen.getByLabelText('Niveau de zoom'), { target: { value: '1.5' } });
    expect(screen.getByText('Zoom: 150%')).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText('Niveau de zoom'), { target: { value: '2.9' } });
    fireEvent.click(zoomIn);
    expect(screen.getByText('Zoom: 300%')).toBeInTheDocument();
    expect(zoomIn).toBeDisabled();
    for (let i = 0; i < 10; i++) fireEvent.click(zoomOut);
    expect(screen.getByText('Zoom: 100%')).toBeInTheDocument();
    // Ten steps up from 1 land exactly on 3.
    for (let i = 0; i < 10; i++) fireEvent.click(zoomIn);
    expect(zoomIn).toBeDisabled();
  });

  it('applies once a crop area is known, hands the data address back and closes', async () => {
    cropImage.mockResolvedValueOnce('data:image/png;base64,QQ');
    const { onClose, onCropComplete } = renderCropper({
      cropShape: 'rect',
      title: 'Recadrer le sceau',
      quality: 0.9,
      preserveTransparency: true,
      removeWhiteBackground: true,
      whiteBackgroundTolerance: 25,
    });
    expect(screen.queryByText(/recadrée en cercle/)).toBeNull();
    const apply = screen.getByRole('button', { name: 'Appliquer' });
    expect(apply).toBeDisabled();
    fireEvent.click(screen.getByText('cadrer'));
    expect(apply).toBeEnabled();
    await act(async () => fireEvent.click(apply));
    expect(cropImage).toHaveBeenCalledWith(
      'blob:photo',
      { x: 0, y: 0, width: 800, height: 800 },
      {
        cropShape: 'rect',
        maxOutputSize: 400,
        quality: 0.9,
        preserveTransparency: true,
        removeWhiteBackground: true,
        whiteBackgroundTolerance: 25,
      },
    );
    expect(onCropComplete).toHaveBeenCalledWith('data:image/png;base64,QQ');
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('stays open with the error after a failed cut, refuses to close while processing, and closes on Annuler', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    let fail!: (reason: Error) => void;
    cropImage.mockReturnValueOnce(new Promise((_resolve, reject) => (fail = reject)));
    const { onClose, onCropComplete } = renderCropper();
    fireEvent.click(screen.getByText('cadrer'));
    fireEvent.click(screen.getByRole('button', { name: 'Appliquer' }));
    expect(screen.getByText('Traitement...')).toBeInTheDocument();
    fireEvent.click(screen.getByText('Annuler'));
    fireEvent.keyDown(document.body, { key: 'Escape' });
    fireEvent.click(screen.getByLabelText('Fermer la boîte de dialogue'));
    expect(onClose).not.toHaveBeenCalled();

    await act(async () => fail(new Error('load failed')));
    expect(screen.getByRole('alert')).toHaveTextContent(
      "Erreur lors du traitement de l'image. Veuillez réessayer.",
    );
    expect(error).toHaveBeenCalledWith('Erreur lors du recadrage:', expect.any(Error));
    expect(onCropComplete).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Appliquer' })).toBeEnabled();

    fireEvent.click(screen.getByText('Annuler'));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
