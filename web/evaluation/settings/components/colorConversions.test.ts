import { describe, expect, it } from 'vitest';
import { hexToRgb, hsvToRgb, rgbToHex, rgbToHsv } from './colorConversions';

describe('colour conversions', () => {
  it.each([
    ['#1e40af', { r: 30, g: 64, b: 175 }],
    ['1E40AF', { r: 30, g: 64, b: 175 }],
    ['#FFFFFF', { r: 255, g: 255, b: 255 }],
    ['#fff', { r: 0, g: 0, b: 0 }],
    ['red', { r: 0, g: 0, b: 0 }],
    ['#1e40af0', { r: 0, g: 0, b: 0 }],
    ['', { r: 0, g: 0, b: 0 }],
  ])('hexToRgb(%j)', (hex, rgb) => {
    expect(hexToRgb(hex)).toEqual(rgb);
  });

  it('writes two lower-case digits per channel', () => {
    expect(rgbToHex(0, 10, 255)).toBe('#000aff');
    expect(rgbToHex(30, 64, 175)).toBe('#1e40af');
  });

  it.each([
    [0, 0, 0, { h: 0, s: 0, v: 0 }],
    [255, 255, 255, { h: 0, s: 0, v: 100 }],
    [128, 128, 128, { h: 0, s: 0, v: (128 / 255) * 100 }],
    [255, 0, 0, { h: 0, s: 100, v: 100 }],
    [0, 255, 0, { h: 120, s: 100, v: 100 }],
    [0, 0, 255, { h: 240, s: 100, v: 100 }],
    // red is the maximum and green < blue: the hue wraps past 300
    [255, 0, 128, { h: ((0 - 128 / 255) / 1 + 6) * 60, s: 100, v: 100 }],
    // red and green share the maximum: red wins, hue 60
    [255, 255, 0, { h: 60, s: 100, v: 100 }],
  ])('rgbToHsv(%i, %i, %i) is unrounded', (r, g, b, hsv) => {
    const got = rgbToHsv(r, g, b);
    expect(got.h).toBeCloseTo(hsv.h, 10);
    expect(got.s).toBeCloseTo(hsv.s, 10);
    expect(got.v).toBeCloseTo(hsv.v, 10);
  });

  it.each([
    [0, 100, 100, { r: 255, g: 0, b: 0 }],
    [360, 100, 100, { r: 255, g: 0, b: 0 }],
    [60, 100, 100, { r: 255, g: 255, b: 0 }],
    [180, 100, 100, { r: 0, g: 255, b: 255 }],
    [300, 100, 100, { r: 255, g: 0, b: 255 }],
    [200, 0, 50, { r: 128, g: 128, b: 128 }],
    [0, 0, 0, { r: 0, g: 0, b: 0 }],
  ])('hsvToRgb(%f, %f, %f)', (h, s, v, rgb) => {
    expect(hsvToRgb(h, s, v)).toEqual(rgb);
  });

  it('h = 360 gives the colour of h = 0 for any saturation and value', () => {
    for (const [s, v] of [
      [100, 100],
      [40, 70],
      [3, 10],
    ]) {
      expect(hsvToRgb(360, s, v)).toEqual(hsvToRgb(0, s, v));
    }
  });

  it('every preset survives the round trip through HSV', () => {
    for (const hex of [
      '#1e40af',
      '#0891b2',
      '#ca8a04',
      '#db2777',
      '#374151',
      '#6b7280',
      '#ffffff',
      '#000000',
    ]) {
      const { r, g, b } = hexToRgb(hex);
      const { h, s, v } = rgbToHsv(r, g, b);
      const back = hsvToRgb(h, s, v);
      expect(rgbToHex(back.r, back.g, back.b)).toBe(hex);
    }
  });
});
