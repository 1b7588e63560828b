import { fireEvent, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { deferred } from '../../../test/fakeService';
import { cards, handlers, renderPage, withReportsPageService } from '../../pages/reportsPageTestKit';

vi.mock('../designer/ReportCardTemplatesTab', () => ({
  ReportCardTemplatesTab: () => <p>designer-tab</p>,
}));

withReportsPageService();

describe('sending a document of the library', () => {
  it('sends it once while the first sending runs, and holds back no other document', async () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    const held = deferred<unknown>();
    handlers.MarkDocumentAsSent = () => held.promise;
    const { sent } = renderPage();
    await waitFor(() => expect(cards()).toHaveLength(3));
    const send = within(cards()[0]).getByRole('button', { name: 'Envoyer via Nolka' });
    fireEvent.click(send);
    fireEvent.click(send);
    await waitFor(() => expect(send).toBeDisabled());
    // Another document is not held back by this one.
    expect(within(cards()[1]).getByRole('button', { name: 'Envoyer via Nolka' })).toBeEnabled();
    held.resolve({
      markDocumentAsSent: {
        __typename: 'GeneratedDocumentType',
        id: 'd1',
        status: 'SENT',
        sentViaNolka: true,
      },
    });
    await waitFor(() => expect(sent('GetGeneratedDocuments')).toHaveLength(2));
    expect(sent('MarkDocumentAsSent')).toEqual([{ id: 'd1' }]);
    expect(alert).not.toHaveBeenCalled();
  });
});
