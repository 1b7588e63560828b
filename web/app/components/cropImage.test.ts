import { describe, expect, it, vi } from 'vitest';
import {
  CANVAS_CONTEXT_ERROR,
  chooseOutputType,
  computeOutputSize,
  cropImage,
  removeWhitePixels,
  type CropOptions,
} from './cropImage';

const DEFAULTS: CropOptions = {
  cropShape: 'round',
  maxOutputSize: 400,
  quality: 0.8,
  preserveTransparency: false,
  removeWhiteBackground: false,
  whiteBackgroundTolerance: 20,
};

describe('cropper output', () => {
  it.each([
    [1200, 1200, 400, 400, 400],
    [300, 300, 400, 300, 300],
    [3000, 2000, 400, 400, 267],
    [2000, 3000, 400, 267, 400],
    [401, 100, 400, 400, 100],
  ])('scales a %d × %d crop with a maximum of %d to %d × %d', (width, height, max, outW, outH) => {
    expect(computeOutputSize({ x: 0, y: 0, width, height }, max)).toEqual({ width: outW, height: outH });
  });

  it.each([
    [false, false, 'image/jpeg'],
    [true, false, 'image/png'],
    [false, true, 'image/png'],
    [true, true, 'image/png'],
  ])('with transparency %s and white removal %s writes %s', (keep, remove, type) => {
    expect(chooseOutputType(keep, remove)).toBe(type);
  });

  it.each([
    [25, [231, 240, 250], 0],
    [25, [230, 255, 255], 255],
    [20, [236, 236, 236], 0],
    [20, [235, 255, 255], 255],
    [0, [255, 255, 255], 255],
  ])('with tolerance %d makes %o of opacity %d, colour untouched', (tolerance, rgb, alpha) => {
    const pixels = new Uint8ClampedArray([...rgb, 255, 10, 10, 10, 255]);
    removeWhitePixels(pixels, tolerance);
    expect(Array.from(pixels)).toEqual([...rgb, alpha, 10, 10, 10, 255]);
  });
});

function fakeCanvas(withContext = true) {
  const pixels = { data: new Uint8ClampedArray([250, 250, 250, 255, 0, 0, 0, 255]) };
  const context = {
    beginPath: vi.fn(),
    arc: vi.fn(),
    closePath: vi.fn(),
    clip: vi.fn(),
    drawImage: vi.fn(),
    getImageData: vi.fn(() => pixels),
    putImageData: vi.fn(),
  };
  const canvas = {
    width: 0,
    height: 0,
    getContext: vi.fn(() => (withContext ? context : null)),
    toDataURL: vi.fn((type: string) => `data:${type};base64,AAAA`),
  };
  return {
    canvas,
    context,
    pixels,
    deps: {
      loadImage: vi.fn(async () => ({}) as CanvasImageSource),
      createCanvas: () => canvas as unknown as HTMLCanvasElement,
    },
  };
}

describe('cropImage', () => {
  it('draws a round JPEG of the scaled crop with the quality', async () => {
    const { canvas, context, deps } = fakeCanvas();
    const url = await cropImage('blob:photo', { x: 10, y: 20, width: 1200, height: 1200 }, DEFAULTS, deps);
    expect(url).toBe('data:image/jpeg;base64,AAAA');
    expect(deps.loadImage).toHaveBeenCalledWith('blob:photo');
    expect([canvas.width, canvas.height]).toEqual([400, 400]);
    expect(context.arc).toHaveBeenCalledWith(200, 200, 200, 0, Math.PI * 2);
    expect(context.clip).toHaveBeenCalled();
    expect(context.drawImage).toHaveBeenCalledWith(expect.anything(), 10, 20, 1200, 1200, 0, 0, 400, 400);
    expect(canvas.toDataURL).toHaveBeenCalledWith('image/jpeg', 0.8);
    expect(context.getImageData).not.toHaveBeenCalled();
  });

  it('clears near-white pixels after drawing and writes a PNG without quality', async () => {
    const { canvas, context, pixels, deps } = fakeCanvas();
    await cropImage(
      'x',
      { x: 0, y: 0, width: 3000, height: 2000 },
      {
        ...DEFAULTS,
        cropShape: 'rect',
        removeWhiteBackground: true,
        whiteBackgroundTolerance: 25,
        quality: 0.9,
      },
      deps,
    );
    expect(context.clip).not.toHaveBeenCalled();
    expect([canvas.width, canvas.height]).toEqual([400, 267]);
    expect(Array.from(pixels.data)).toEqual([250, 250, 250, 0, 0, 0, 0, 255]);
    expect(context.putImageData).toHaveBeenCalledWith(pixels, 0, 0);
    expect(canvas.toDataURL).toHaveBeenCalledWith('image/png');
  });

  it('fails with the French message when the canvas has no 2D context', async () => {
    const { deps } = fakeCanvas(false);
    await expect(cropImage('x', { x: 0, y: 0, width: 10, height: 10 }, DEFAULTS, deps)).rejects.toThrow(
      CANVAS_CONTEXT_ERROR,
    );
  });
});
