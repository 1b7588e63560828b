import { Camera, Crop, Trash2, Upload, User, X } from 'lucide-react';
import { memo, useCallback, useEffect, useRef, useState, type ChangeEvent } from 'react';
import { Modal } from '../../../app/components/Modal';
import { ImageCropperModal } from '../../../app/components/ImageCropperModal';
import { nameInitials } from '../../../app/lib/text';
import { imageFileProblem } from '../../../app/files/imageFile';
import { blobToDataUrl } from '../../../app/files/fileTransfer';

export type PhotoUploadSize = 'sm' | 'md' | 'lg';

export interface PhotoUploadProps {
  value?: string | null;
  onChange: (value: string | null) => void;
  firstName?: string;
  lastName?: string;
  size?: PhotoUploadSize;
}

const SIZES: Record<PhotoUploadSize, { frame: string; icon: number; initials: string }> = {
  sm: { frame: 'h-16 w-16', icon: 24, initials: 'text-lg' },
  md: { frame: 'h-24 w-24', icon: 32, initials: 'text-2xl' },
  lg: { frame: 'h-32 w-32', icon: 40, initials: 'text-4xl' },
};

/** Why a chosen file is refused, or null when it may be read. */
function stopStream(stream: MediaStream | null) {
  stream?.getTracks().forEach((track) => track.stop());
}

export const PhotoUpload = memo(function PhotoUpload({
  value,
  onChange,
  firstName = '',
  lastName = '',
  size = 'lg',
}: PhotoUploadProps) {
  const fileInputRef = useRef<HTMLInputElement>(null);
  const videoRef = useRef<HTMLVideoElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [cameraOpen, setCameraOpen] = useState(false);
  // The camera has drawn a frame: before that a capture would be an empty picture.
  const [frameReady, setFrameReady] = useState(false);
  const [stream, setStream] = useState<MediaStream | null>(null);
  const [cropperOpen, setCropperOpen] = useState(false);
  const [pendingImage, setPendingImage] = useState<string | null>(null);
  const streamRef = useRef<MediaStream | null>(null);
  const dims = SIZES[size];
  const initials = nameInitials(firstName, lastName);

  const openCropper = useCallback((image: string) => {
    setPendingImage(image);
    setCropperOpen(true);
  }, []);

  const onFileChosen = (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.target;
    const file = input.files?.[0];
    if (!file) return;
    const problem = imageFileProblem(file);
    if (problem) {
      window.alert(problem);
    } else {
      blobToDataUrl(file).then(openCropper, () => window.alert("Erreur lors de la lecture de l'image"));
    }
    // Emptied so that choosing the same file again fires a change.
    input.value = '';
  };

  const closeCamera = useCallback(() => {
    stopStream(streamRef.current);
    streamRef.current = null;
    setStream(null);
    setCameraOpen(false);
    setFrameReady(false);
  }, []);

  const openCamera = async () => {
    try {
      const media = await navigator.mediaDevices.getUserMedia({
        video: { facingMode: 'user', width: { ideal: 400 }, height: { ideal: 400 } },
      });
      streamRef.current = media;
      setStream(media);
      setCameraOpen(true);
    } catch (error) {
      console.error('Erreur accès caméra:', error);
      window.alert("Impossible d'accéder à la caméra. Vérifiez les permissions.");
    }
  };

  // The video element exists only once the view is drawn.
  useEffect(() => {
    if (!cameraOpen || !stream) return;
    const timer = window.setTimeout(() => {
      if (videoRef.current) videoRef.current.srcObject = stream;
    }, 100);
    return () => window.clearTimeout(timer);
  }, [cameraOpen, stream]);

  // Engines differ in which media event tells of the first frame (the real window's
  // may send none for a live stream), so the size of the picture is also watched.
  const noteFrame = useCallback(() => {
    const video = videoRef.current;
    if (video && video.videoWidth > 0 && video.videoHeight > 0) setFrameReady(true);
  }, []);
  useEffect(() => {
    if (!cameraOpen || !stream || frameReady) return;
    const timer = window.setInterval(noteFrame, 150);
    return () => window.clearInterval(timer);
  }, [cameraOpen, stream, frameReady, noteFrame]);

  // Leaving the form with the camera on must still release it.
  useEffect(() => () => stopStream(streamRef.current), []);

  const capture = () => {
    const video = videoRef.current;
    const canvas = canvasRef.current;
    if (!video || video.videoWidth === 0 || video.videoHeight === 0) return;
    if (canvas) {
      canvas.width = video.videoWidth;
      canvas.height = video.videoHeight;
      const context = canvas.getContext('2d');
      if (context) {
        context.drawImage(video, 0, 0, canvas.width, canvas.height);
        openCropper(canvas.toDataURL('image/jpeg', 0.9));
      }
    }
    closeCamera();
  };

  const closeCropper = useCallback(() => {
    setCropperOpen(false);
    setPendingImage(null);
  }, []);

  const onCropped = useCallback(
    (dataUrl: string) => {
      onChange(dataUrl);
      setPendingImage(null);
    },
    [onChange],
  );

  return (
    <div className="flex flex-col items-center gap-2">
      <div className="relative">
        {value ? (
          <>
            <img src={value} alt="Photo élève" className={`${dims.frame} rounded-full object-cover shadow`} />
            <button
              type="button"
              title="Supprimer"
              aria-label="Supprimer"
              onClick={() => onChange(null)}
              className="absolute -right-1 -top-1 rounded-full bg-red-500 p-1 text-white shadow hover:bg-red-600"
            >
              <X size={12} />
            </button>
          </>
        ) : (
          <div
            data-testid="photo-placeholder"
            className={`${dims.frame} flex items-center justify-center rounded-full bg-gradient-to-br from-blue-400 to-blue-600 text-white shadow`}
          >
            {initials ? (
              <span className={`${dims.initials} font-bold`}>{initials}</span>
            ) : (
              <User size={dims.icon} aria-hidden="true" />
            )}
          </div>
        )}
      </div>
      <div className="flex flex-wrap items-center justify-center gap-1">
        <button
          type="button"
          onClick={() => fileInputRef.current?.click()}
          className="inline-flex items-center gap-1 rounded-md border border-slate-300 px-2 py-1 text-xs text-slate-700 hover:bg-slate-50 dark:text-slate-200 dark:border-slate-600 dark:hover:bg-slate-700"
        >
          <Upload size={12} /> Importer
        </button>
        <button
          type="button"
          onClick={() => void openCamera()}
          className="inline-flex items-center gap-1 rounded-md border border-slate-300 px-2 py-1 text-xs text-slate-700 hover:bg-slate-50 dark:text-slate-200 dark:border-slate-600 dark:hover:bg-slate-700"
        >
          <Camera size={12} /> Caméra
        </button>
        {value && (
          <>
            <button
              type="button"
              title="Recadrer"
              aria-label="Recadrer"
              onClick={() => openCropper(value)}
              className="rounded-md border border-slate-300 p-1 hover:bg-slate-50 dark:border-slate-600"
            >
              <Crop size={12} />
            </button>
            <button
              type="button"
              title="Supprimer"
              aria-label="Supprimer la photo"
              onClick={() => onChange(null)}
              className="rounded-md border border-red-200 p-1 text-red-600 hover:bg-red-50"
            >
              <Trash2 size={12} />
            </button>
          </>
        )}
      </div>
      <p className="text-[10px] text-slate-400">Format: JPG, PNG (max 5MB)</p>
      <input
        ref={fileInputRef}
        type="file"
        accept="image/*"
        className="hidden"
        data-testid="photo-file-input"
        onChange={onFileChosen}
      />
      <canvas ref={canvasRef} className="hidden" />

      <Modal
        isOpen={cameraOpen}
        onClose={closeCamera}
        labelledBy="photo-camera-title"
        showCloseButton={false}
        noPadding
        panelClassName="w-[calc(100%-2rem)] max-w-sm rounded-xl bg-white p-4 shadow-xl dark:bg-slate-800"
      >
        <div className="mb-3 flex items-center justify-between">
          <h3 id="photo-camera-title" className="font-semibold text-slate-800 dark:text-slate-100">
            Prendre une photo
          </h3>
          <button type="button" aria-label="Fermer la caméra" onClick={closeCamera}>
            <X size={18} />
          </button>
        </div>
        <div className="relative aspect-square overflow-hidden rounded-lg bg-black">
          <video
            ref={videoRef}
            autoPlay
            muted
            playsInline
            onLoadedData={noteFrame}
            onPlaying={noteFrame}
            onResize={noteFrame}
            className="h-full w-full object-cover"
          />
          <div className="pointer-events-none absolute inset-0 flex items-center justify-center">
            <div className="h-3/4 w-3/4 rounded-full border-2 border-white/80" />
          </div>
        </div>
        <div className="mt-3 flex justify-end gap-2">
          <button
            type="button"
            onClick={closeCamera}
            className="rounded-md border border-slate-300 px-3 py-1.5 text-sm text-slate-700 dark:text-slate-200"
          >
            Annuler
          </button>
          <button
            type="button"
            onClick={capture}
            disabled={!frameReady}
            className="rounded-md bg-blue-600 px-3 py-1.5 text-sm text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50"
          >
            Capturer
          </button>
        </div>
      </Modal>

      {pendingImage && (
        <ImageCropperModal
          isOpen={cropperOpen}
          onClose={closeCropper}
          imageSrc={pendingImage}
          onCropComplete={onCropped}
          aspect={1}
          cropShape="round"
          title="Recadrer la photo"
          maxOutputSize={400}
          quality={0.8}
        />
      )}
    </div>
  );
});
