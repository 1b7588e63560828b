// Cutting a framed picture on a canvas: scale down, optional round clip,
// optional removal of a near-white background, then a data address.

export interface CropArea {
  x: number;
  y: number;
  width: number;
  height: number;
}

export type OutputType = 'image/png' | 'image/jpeg';

export interface CropOptions {
  cropShape: 'round' | 'rect';
  maxOutputSize: number;
  quality: number;
  preserveTransparency: boolean;
  removeWhiteBackground: boolean;
  whiteBackgroundTolerance: number;
}

export const CANVAS_CONTEXT_ERROR = 'Impossible de créer le contexte canvas';

export function chooseOutputType(preserveTransparency: boolean, removeWhiteBackground: boolean): OutputType {
  return preserveTransparency || removeWhiteBackground ? 'image/png' : 'image/jpeg';
}

/** The output's size: the crop scaled so its longer side is at most `maxOutputSize`; never enlarged. */
export function computeOutputSize(area: CropArea, maxOutputSize: number): { width: number; height: number } {
  const scale = Math.min(1, maxOutputSize / Math.max(area.width, area.height));
  return { width: Math.round(area.width * scale), height: Math.round(area.height * scale) };
}

/** Clears the opacity of every pixel whose red, green and blue all exceed 255 − tolerance. */
export function removeWhitePixels(pixels: Uint8ClampedArray, tolerance: number): void {
  const threshold = 255 - tolerance;
  for (let i = 0; i < pixels.length; i += 4) {
    if (pixels[i] > threshold && pixels[i + 1] > threshold && pixels[i + 2] > threshold) pixels[i + 3] = 0;
  }
}

export function loadImage(src: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    // Anonymous, so a picture from another origin can be read back when its server allows it.
    image.crossOrigin = 'anonymous';
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("L'image n'a pas pu être chargée"));
    image.src = src;
  });
}

export interface CropDeps {
  loadImage: (src: string) => Promise<CanvasImageSource>;
  createCanvas: () => HTMLCanvasElement;
}

const browserDeps: CropDeps = {
  loadImage,
  createCanvas: () => document.createElement('canvas'),
};

export async function cropImage(
  imageSrc: string,
  area: CropArea,
  options: CropOptions,
  deps: CropDeps = browserDeps,
): Promise<string> {
  const type = chooseOutputType(options.preserveTransparency, options.removeWhiteBackground);
  const image = await deps.loadImage(imageSrc);
  const canvas = deps.createCanvas();
  const context = canvas.getContext('2d');
  if (!context) throw new Error(CANVAS_CONTEXT_ERROR);

  const { width, height } = computeOutputSize(area, options.maxOutputSize);
  canvas.width = width;
  canvas.height = height;

  if (options.cropShape === 'round') {
    context.beginPath();
    context.arc(width / 2, height / 2, Math.min(width, height) / 2, 0, Math.PI * 2);
    context.closePath();
    context.clip();
  }
  context.drawImage(image, area.x, area.y, area.width, area.height, 0, 0, width, height);

  if (options.removeWhiteBackground) {
    const pixels = context.getImageData(0, 0, width, height);
    removeWhitePixels(pixels.data, options.whiteBackgroundTolerance);
    context.putImageData(pixels, 0, 0);
  }

  return type === 'image/jpeg' ? canvas.toDataURL(type, options.quality) : canvas.toDataURL(type);
}
