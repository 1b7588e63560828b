import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { FastInput } from './FastInput';
import { PhotoUpload } from './PhotoUpload';

const chooseFile = (file: File) =>
  fireEvent.change(screen.getByTestId('photo-file-input'), { target: { files: [file] } });

const fileOf = (bytes: number, type: string, name = 'photo') =>
  new File([new Uint8Array(bytes)], name, { type });

beforeEach(() => {
  vi.spyOn(window, 'alert').mockImplementation(() => {});
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

describe('PhotoUpload', () => {
  it.each([
    ['a 6 MB JPEG', fileOf(6 * 1024 * 1024, 'image/jpeg'), "L'image ne doit pas dépasser 5MB"],
    ['a PDF', fileOf(10, 'application/pdf'), 'Veuillez sélectionner une image'],
  ])('refuses %s before reading it', (_name, file, message) => {
    const read = vi.spyOn(FileReader.prototype, 'readAsDataURL');
    render(<PhotoUpload onChange={() => {}} />);
    chooseFile(file);
    expect(window.alert).toHaveBeenCalledWith(message);
    expect(read).not.toHaveBeenCalled();
  });

  it('opens the cropping dialog on a 4 MB PNG and keeps the photo when the crop is cancelled', async () => {
    const onChange = vi.fn();
    render(<PhotoUpload value="data:image/jpeg;base64,OLD" onChange={onChange} />);
    chooseFile(fileOf(4 * 1024 * 1024, 'image/png'));
    expect(await screen.findByText('Recadrer la photo')).toBeInTheDocument();
    expect(screen.getByTestId('photo-file-input')).toHaveValue('');
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    await waitFor(() => expect(screen.queryByText('Recadrer la photo')).not.toBeInTheDocument());
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByAltText('Photo élève')).toHaveAttribute('src', 'data:image/jpeg;base64,OLD');
  });

  it.each([
    [{ firstName: 'Grâce' }, 'G'],
    [{ firstName: 'grâce', lastName: 'kabila' }, 'GK'],
  ])('shows the initials of %j', (names, initials) => {
    render(<PhotoUpload onChange={() => {}} {...names} />);
    expect(screen.getByTestId('photo-placeholder')).toHaveTextContent(initials);
  });

  it('removes the photo from either remove button', () => {
    const onChange = vi.fn();
    render(<PhotoUpload value="data:image/jpeg;base64,AAA" onChange={onChange} />);
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer' }));
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer la photo' }));
    expect(onChange.mock.calls).toEqual([[null], [null]]);
  });

  describe('camera', () => {
    const stop = vi.fn();
    const getUserMedia = vi.fn();
    beforeEach(() => {
      stop.mockReset();
      getUserMedia.mockReset().mockResolvedValue({ getTracks: () => [{ stop }] });
      Object.defineProperty(navigator, 'mediaDevices', { value: { getUserMedia }, configurable: true });
      // jsdom draws nothing; the capture then only has to release the camera.
      vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    });

    it.each([
      ['Annuler', 'Annuler'],
      ['the close button', 'Fermer la caméra'],
      ['a capture', 'Capturer'],
    ])('releases the camera after %s', async (_name, button) => {
      render(<PhotoUpload onChange={() => {}} />);
      await act(async () => fireEvent.click(screen.getByRole('button', { name: /Caméra/ })));
      expect(getUserMedia).toHaveBeenCalledWith({
        video: { facingMode: 'user', width: { ideal: 400 }, height: { ideal: 400 } },
      });
      expect(screen.getByText('Prendre une photo')).toBeInTheDocument();
      if (button === 'Capturer') showFrame(400);
      fireEvent.click(screen.getByRole('button', { name: button }));
      expect(stop).toHaveBeenCalled();
      await waitFor(() => expect(screen.queryByText('Prendre une photo')).not.toBeInTheDocument());
    });

    /** The video element says it has drawn a frame of the given width. */
    function showFrame(width: number) {
      const video = document.querySelector('video') as HTMLVideoElement;
      Object.defineProperty(video, 'videoWidth', { value: width, configurable: true });
      Object.defineProperty(video, 'videoHeight', { value: width, configurable: true });
      fireEvent.loadedData(video);
    }

    it('keeps Capturer disabled until the camera has drawn a frame', async () => {
      render(<PhotoUpload onChange={() => {}} />);
      await act(async () => fireEvent.click(screen.getByRole('button', { name: /Caméra/ })));
      const captureButton = screen.getByRole('button', { name: 'Capturer' });
      expect(captureButton).toBeDisabled();
      showFrame(0);
      expect(captureButton).toBeDisabled();
      fireEvent.click(captureButton);
      expect(stop).not.toHaveBeenCalled();
      showFrame(400);
      expect(captureButton).toBeEnabled();
    });

    it('enables Capturer once the picture has a size, even when no media event tells of it', async () => {
      render(<PhotoUpload onChange={() => {}} />);
      await act(async () => fireEvent.click(screen.getByRole('button', { name: /Caméra/ })));
      const captureButton = screen.getByRole('button', { name: 'Capturer' });
      expect(captureButton).toBeDisabled();
      const video = document.querySelector('video') as HTMLVideoElement;
      Object.defineProperty(video, 'videoWidth', { value: 320, configurable: true });
      Object.defineProperty(video, 'videoHeight', { value: 240, configurable: true });
      await waitFor(() => expect(captureButton).toBeEnabled());
    });

    it('alerts when the camera is refused', async () => {
      getUserMedia.mockRejectedValue(new Error('denied'));
      render(<PhotoUpload onChange={() => {}} />);
      await act(async () => fireEvent.click(screen.getByRole('button', { name: /Caméra/ })));
      expect(window.alert).toHaveBeenCalledWith(
        "Impossible d'accéder à la caméra. Vérifiez les permissions.",
      );
    });
  });
});

describe('FastInput', () => {
  it('hands over the finished value only when left, and shows a value changed from outside', () => {
    const onBlur = vi.fn();
    const { rerender } = render(<FastInput label="Nom" defaultValue="" uppercase onBlur={onBlur} />);
    const input = screen.getByLabelText('Nom');
    fireEvent.change(input, { target: { value: 'kab' } });
    expect(onBlur).not.toHaveBeenCalled();
    fireEvent.blur(input);
    expect(onBlur).toHaveBeenCalledWith('KAB');
    rerender(<FastInput label="Nom" defaultValue="MBALA" uppercase onBlur={onBlur} />);
    expect(input).toHaveValue('MBALA');
  });

  it.each([
    [{ capitalize: true }, 'jean-pierre', 'Jean-pierre'],
    [{ capitalize: true }, '', ''],
    [{}, ' kin ', ' kin '],
  ])('with %j turns %j into %j', (options, typed, expected) => {
    const onBlur = vi.fn();
    render(<FastInput label="Champ" defaultValue="x" {...options} onBlur={onBlur} />);
    const input = screen.getByLabelText('Champ');
    fireEvent.change(input, { target: { value: typed } });
    fireEvent.blur(input);
    expect(onBlur).toHaveBeenCalledWith(expected);
  });
});
