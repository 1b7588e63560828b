import { invoke } from '../../../app/native/invoke';
import { PRIMARY_SAMPLE_BULLETIN, SECONDARY_SAMPLE_BULLETIN, SIGNATURE_DATE } from './sampleBulletins';
import { OFFICIAL_MINISTRY } from './templateForm';

export type BulletinTemplateName = 'bulletin-secondaire' | 'bulletin-primaire';

export interface PreviewColours {
  primaryColor?: string | null;
  accentColor?: string | null;
}

/** The native template that renders a design, or null for a design without preview. */
export function templateNameForDesign(design: string | null | undefined): BulletinTemplateName | null {
  if (design === 'OFFICIAL_RDC') return 'bulletin-secondaire';
  if (design === 'OFFICIAL_RDC_PRIMAIRE') return 'bulletin-primaire';
  return null;
}

// Same sample, date and colours give the same text byte for byte, so the
// native PDF cache answers repeated previews without compiling again.
function buildData(sample: object, { primaryColor, accentColor }: PreviewColours): string {
  // Sample pupils: the page carries a "SPÉCIMEN" mark so it is never taken for a school's own.
  const data: Record<string, unknown> = {
    ...sample,
    dateSignature: SIGNATURE_DATE,
    ministry: OFFICIAL_MINISTRY,
    specimen: true,
  };
  if (typeof primaryColor === 'string' && primaryColor !== '') data.primaryColor = primaryColor;
  if (typeof accentColor === 'string' && accentColor !== '') data.accentColor = accentColor;
  return JSON.stringify(data);
}

export function buildSecondaryBulletinData(colours: PreviewColours): string {
  return buildData(SECONDARY_SAMPLE_BULLETIN, colours);
}

export function buildPrimaryBulletinData(colours: PreviewColours): string {
  return buildData(PRIMARY_SAMPLE_BULLETIN, colours);
}

export function buildBulletinData(templateName: BulletinTemplateName, colours: PreviewColours): string {
  return templateName === 'bulletin-primaire'
    ? buildPrimaryBulletinData(colours)
    : buildSecondaryBulletinData(colours);
}

/** The PDF of a template compiled with the data, as base64 text; rejects with the command's error text. */
export function previewBulletinPdf(templateName: string, jsonData: string): Promise<string> {
  return invoke<string>('preview_bulletin_pdf', { templateName, jsonData });
}
