import { useEffect, useState } from 'react';
import { useDebounce } from '../../../app/hooks/useDebounce';
import { isNativeBridgePresent } from '../../../app/native/invoke';
import { buildBulletinData, previewBulletinPdf, templateNameForDesign } from './previewData';
import type { TemplateEditorForm } from './templateForm';
import { useBulletinPdfPreview } from './useBulletinPdfPreview';
import { useFollowPreviewFrames, type PreviewPageState } from './usePreviewFrames';

export const PREVIEW_DEBOUNCE_MS = 500;

/**
 * The editor's live preview for one opening: the form as it was opened, the PDF of the
 * debounced form and the frame that shows it. While the editor is open the window prints
 * nothing (report cards are printed from their PDF) and offers no context menu.
 */
export function useTemplateEditorPreview(form: TemplateEditorForm, previewPage: PreviewPageState) {
  // Only the design and two colours feed the preview; the whole form is
  // debounced so that any edit postpones a compilation.
  const debounced = useDebounce(form, PREVIEW_DEBOUNCE_MS);
  const templateName = templateNameForDesign(debounced.design);
  const jsonData = templateName
    ? buildBulletinData(templateName, {
        primaryColor: debounced.primaryColor,
        accentColor: debounced.accentColor,
      })
    : null;
  const preview = useBulletinPdfPreview(templateName, jsonData);
  const { frameSrc, onFrameLoad } = useFollowPreviewFrames(previewPage, templateName, preview.iframeSrc);

  // Opening the editor also fills the native PDF cache for the other official template.
  const [openedWith] = useState(form);
  useEffect(() => {
    if (!isNativeBridgePresent()) return;
    const other =
      templateNameForDesign(openedWith.design) === 'bulletin-secondaire'
        ? 'bulletin-primaire'
        : 'bulletin-secondaire';
    const data = buildBulletinData(other, {
      primaryColor: openedWith.primaryColor,
      accentColor: openedWith.accentColor,
    });
    previewBulletinPdf(other, data).catch(() => undefined);
  }, [openedWith]);

  // The full-screen view belongs to this opening of the editor.
  const { setFullscreen } = previewPage;
  useEffect(() => () => setFullscreen(false), [setFullscreen]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && event.key.toLowerCase() === 'p') event.preventDefault();
    };
    const onContextMenu = (event: MouseEvent) => event.preventDefault();
    window.addEventListener('keydown', onKey, true);
    window.addEventListener('contextmenu', onContextMenu, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      window.removeEventListener('contextmenu', onContextMenu, true);
    };
  }, []);

  const dirty = JSON.stringify(form) !== JSON.stringify(openedWith);
  return { templateName, preview, frameSrc, onFrameLoad, dirty };
}
