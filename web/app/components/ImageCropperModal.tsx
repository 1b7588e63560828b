import { Check, Crop, LoaderCircle, Move, X, ZoomIn, ZoomOut } from 'lucide-react';
import { useCallback, useState } from 'react';
import Cropper, { type Area, type Point } from 'react-easy-crop';
import { Modal } from './Modal';
import { cropImage, type CropArea } from './cropImage';

export interface ImageCropperModalProps {
  isOpen: boolean;
  onClose: () => void;
  imageSrc: string;
  onCropComplete: (dataUrl: string) => void;
  aspect?: number;
  cropShape?: 'round' | 'rect';
  title?: string;
  maxOutputSize?: number;
  quality?: number;
  preserveTransparency?: boolean;
  removeWhiteBackground?: boolean;
  whiteBackgroundTolerance?: number;
}

const MIN_ZOOM = 1;
const MAX_ZOOM = 3;
const ZOOM_STEP = 0.2;
const PROCESSING_ERROR = "Erreur lors du traitement de l'image. Veuillez réessayer.";

const clampZoom = (zoom: number) => Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, Math.round(zoom * 100) / 100));

export function ImageCropperModal({
  isOpen,
  onClose,
  imageSrc,
  onCropComplete,
  aspect = 1,
  cropShape = 'round',
  title = 'Recadrer la photo',
  maxOutputSize = 400,
  quality = 0.8,
  preserveTransparency = false,
  removeWhiteBackground = false,
  whiteBackgroundTolerance = 20,
}: ImageCropperModalProps) {
  const [crop, setCrop] = useState<Point>({ x: 0, y: 0 });
  const [zoom, setZoom] = useState(MIN_ZOOM);
  const [area, setArea] = useState<CropArea | null>(null);
  const [processing, setProcessing] = useState(false);
  const [error, setError] = useState<string | null>(null);

  // Every opening starts centred at zoom 1 on the given picture.
  const [wasOpen, setWasOpen] = useState(isOpen);
  if (wasOpen !== isOpen) {
    setWasOpen(isOpen);
    if (isOpen) {
      setCrop({ x: 0, y: 0 });
      setZoom(MIN_ZOOM);
      setArea(null);
      setError(null);
    }
  }

  const onFramingSettled = useCallback((_area: Area, pixels: Area) => {
    setArea(pixels);
    setError(null);
  }, []);

  const dismiss = () => {
    if (processing) return;
    setArea(null);
    setError(null);
    onClose();
  };

  const apply = async () => {
    if (!area || processing) return;
    setProcessing(true);
    setError(null);
    try {
      const dataUrl = await cropImage(imageSrc, area, {
        cropShape,
        maxOutputSize,
        quality,
        preserveTransparency,
        removeWhiteBackground,
        whiteBackgroundTolerance,
      });
      onCropComplete(dataUrl);
      onClose();
    } catch (failure) {
      console.error('Erreur lors du recadrage:', failure);
      setError(PROCESSING_ERROR);
    } finally {
      setProcessing(false);
    }
  };

  const footer = (
    <div className="flex w-full items-center gap-3">
      <p role={error ? 'alert' : undefined} className="mr-auto text-sm text-red-600 dark:text-red-400">
        {error}
      </p>
      <button
        type="button"
        onClick={dismiss}
        disabled={processing}
        className="inline-flex items-center gap-2 rounded-lg border border-gray-300 px-4 py-2 text-sm font-medium text-gray-700 hover:bg-gray-100 disabled:cursor-not-allowed disabled:opacity-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
      >
        <X className="h-4 w-4" aria-hidden="true" />
        Annuler
      </button>
      <button
        type="button"
        onClick={() => void apply()}
        disabled={!area || processing}
        className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50"
      >
        {processing ? (
          <>
            <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />
            Traitement...
          </>
        ) : (
          <>
            <Check className="h-4 w-4" aria-hidden="true" />
            Appliquer
          </>
        )}
      </button>
    </div>
  );

  return (
    <Modal isOpen={isOpen} onClose={dismiss} title={title} size="lg" footer={footer}>
      <div className="space-y-4">
        <div className="flex items-start gap-2 rounded-lg bg-blue-50 p-3 text-sm text-blue-800 dark:bg-blue-900/30 dark:text-blue-200">
          <Crop className="mt-0.5 h-4 w-4 shrink-0" aria-hidden="true" />
          <p>
            Ajustez le zoom et faites glisser l&apos;image pour cadrer votre photo.
            {cropShape === 'round' && ' La photo sera recadrée en cercle.'}
          </p>
        </div>
        <div className="min-h-[300px] space-y-3">
          <div className="relative h-64 overflow-hidden rounded-lg bg-[#1f2937] sm:h-80">
            <Cropper
              image={imageSrc}
              crop={crop}
              zoom={zoom}
              aspect={aspect}
              cropShape={cropShape}
              minZoom={MIN_ZOOM}
              maxZoom={MAX_ZOOM}
              showGrid
              onCropChange={setCrop}
              onZoomChange={(next) => setZoom(clampZoom(next))}
              onCropComplete={onFramingSettled}
              style={{
                containerStyle: { backgroundColor: '#1f2937' },
                cropAreaStyle: {
                  border: '2px solid #3b82f6',
                  borderRadius: cropShape === 'round' ? '50%' : '0.5rem',
                },
              }}
            />
          </div>
          <p className="flex items-center justify-center gap-1.5 text-xs text-gray-500 dark:text-gray-400">
            <Move className="h-3.5 w-3.5" aria-hidden="true" />
            Faites glisser pour repositionner
          </p>
          <div className="flex items-center gap-3">
            <button
              type="button"
              onClick={() => setZoom((z) => clampZoom(z - ZOOM_STEP))}
              disabled={zoom <= MIN_ZOOM}
              aria-label="Réduire le zoom"
              className="rounded-lg p-2 text-gray-600 hover:bg-gray-100 disabled:cursor-not-allowed disabled:opacity-40 dark:text-gray-300 dark:hover:bg-gray-800"
            >
              <ZoomOut className="h-5 w-5" aria-hidden="true" />
            </button>
            <ZoomOut className="h-3.5 w-3.5 text-gray-400" aria-hidden="true" />
            <input
              type="range"
              min={MIN_ZOOM}
              max={MAX_ZOOM}
              step={0.1}
              value={zoom}
              onChange={(event) => setZoom(clampZoom(Number(event.target.value)))}
              aria-label="Niveau de zoom"
              className="flex-1 accent-blue-600"
            />
            <ZoomIn className="h-3.5 w-3.5 text-gray-400" aria-hidden="true" />
            <button
              type="button"
              onClick={() => setZoom((z) => clampZoom(z + ZOOM_STEP))}
              disabled={zoom >= MAX_ZOOM}
              aria-label="Augmenter le zoom"
              className="rounded-lg p-2 text-gray-600 hover:bg-gray-100 disabled:cursor-not-allowed disabled:opacity-40 dark:text-gray-300 dark:hover:bg-gray-800"
            >
              <ZoomIn className="h-5 w-5" aria-hidden="true" />
            </button>
          </div>
          <p className="text-center text-sm text-gray-600 dark:text-gray-300">
            Zoom: {Math.round(zoom * 100)}%
          </p>
        </div>
      </div>
    </Modal>
  );
}
