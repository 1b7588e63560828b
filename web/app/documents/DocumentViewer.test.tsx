import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DocumentViewer, type ViewedDocument } from './DocumentViewer';
import { DOCUMENT_CACHE_LIFETIME_MS } from './documentBlobCache';

vi.mock('pdfjs-dist/build/pdf.worker.min.mjs?url', () => ({ default: '/assets/pdf.worker.mjs' }));

const pdfState = vi.hoisted(() => ({ numPages: 3, fail: false }));
vi.mock('react-pdf', () => ({
  pdfjs: { GlobalWorkerOptions: {} },
  Document: (props: {
    children: React.ReactNode;
    file: Blob;
    onLoadSuccess: (pdf: { numPages: number }) => void;
    onLoadError: () => void;
  }) => {
    const { onLoadSuccess, onLoadError, file } = props;
    useEffect(() => {
      if (pdfState.fail) onLoadError();
      else onLoadSuccess({ numPages: pdfState.numPages });
      // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [file]);
    return <div data-testid="pdf-document">{props.children}</div>;
  },
  Page: (props: {
    pageNumber: number;
    scale?: number;
    rotate?: number;
    width?: number;
    onRenderSuccess?: (page: { width: number; height: number }) => void;
  }) => {
    const { onRenderSuccess, pageNumber } = props;
    useEffect(() => {
      onRenderSuccess?.({ width: 600, height: 800 });
      // eslint-disable-next-line react-hooks/exhaustive-deps
    }, [pageNumber]);
    return (
      <div data-testid={props.width ? 'pdf-thumbnail' : 'pdf-page'}>
        {`page ${pageNumber} scale ${props.scale ?? '-'} rotate ${props.rotate ?? '-'}`}
      </div>
    );
  },
}));

interface Served {
  status: number;
  statusText?: string;
  contentType?: string;
  body?: string;
}

/** A stand-in for the native bridge's HTTP and opener plug-ins. */
function installBridge(files: Record<string, Served>, { openerFails = false } = {}) {
  const calls: { cmd: string; args: Record<string, unknown> }[] = [];
  const pending = new Map<number, Served>();
  let next = 1;
  const invoke = vi.fn(async (cmd: string, args: Record<string, unknown> = {}) => {
    calls.push({ cmd, args });
    if (cmd === 'plugin:http|fetch') {
      const config = args.clientConfig as { url: string };
      const served = files[config.url];
      if (!served) throw 'url not allowed on the configured scope: ' + config.url;
      const rid = next++;
      pending.set(rid, served);
      return rid;
    }
    if (cmd === 'plugin:http|fetch_send') {
      const served = pending.get(args.rid as number)!;
      const bodyRid = next++;
      pending.set(bodyRid, served);
      const headers = served.contentType ? [['Content-Type', served.contentType]] : [];
      return { status: served.status, statusText: served.statusText ?? '', url: '', headers, rid: bodyRid };
    }
    if (cmd === 'plugin:http|fetch_read_body') {
      const served = pending.get(args.rid as number)!;
      pending.delete(args.rid as number);
      return { data: btoa(served.body ?? 'PDFDATA'), done: true };
    }
    if (cmd === 'plugin:opener|open_url') {
      if (openerFails) throw 'not allowed';
      return null;
    }
    throw new Error(`unexpected ${cmd}`);
  });
  window.__BELVAREN__ = { invoke, listen: vi.fn() };
  return { calls, fetches: () => calls.filter((c) => c.cmd === 'plugin:http|fetch') };
}

let docCounter = 0;
/** Each test gets addresses of its own, as the cache is shared by the whole interface. */
const freshUrl = (ext: string) => `https://files.example/teachers/doc-${Date.now()}-${++docCounter}${ext}`;

function renderViewer(document: ViewedDocument, onClose = vi.fn()) {
  const view = render(<DocumentViewer isOpen onClose={onClose} document={document} />);
  return { ...view, onClose };
}

beforeEach(() => {
  pdfState.numPages = 3;
  pdfState.fail = false;
  URL.createObjectURL = vi.fn(() => `blob:mock-${++docCounter}`);
  URL.revokeObjectURL = vi.fn();
  vi.spyOn(console, 'log').mockImplementation(() => {});
});

afterEach(() => {
  delete window.__BELVAREN__;
});

describe('DocumentViewer loading', () => {
  it('renders nothing while closed or without a document', () => {
    const { container, rerender } = render(
      <DocumentViewer isOpen={false} onClose={vi.fn()} document={{ url: 'x', name: 'x' }} />,
    );
    rerender(<DocumentViewer isOpen onClose={vi.fn()} document={null} />);
    expect(container).toBeEmptyDOMElement();
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('GETs the address through the HTTP plug-in without headers and shows the PDF from the cache on reopening', async () => {
    const url = freshUrl('.PDF');
    const bridge = installBridge({ [url]: { status: 200, contentType: 'application/octet-stream' } });
    const first = renderViewer({ url, name: 'Contrat' });
    expect(screen.getByText('Chargement du document...')).toBeInTheDocument();
    expect(await screen.findByText('page 1 scale 1 rotate 0')).toBeInTheDocument();
    expect(bridge.fetches()).toEqual([
      { cmd: 'plugin:http|fetch', args: { clientConfig: { method: 'GET', url, headers: [], data: null } } },
    ]);
    expect(screen.getByText('En cache')).toBeInTheDocument();
    expect(screen.getByText('sur 3')).toBeInTheDocument();
    first.unmount();

    renderViewer({ url, name: 'Contrat' });
    expect(await screen.findByText('page 1 scale 1 rotate 0')).toBeInTheDocument();
    expect(bridge.fetches()).toHaveLength(1);
  });

  it('reads through the fetcher it is given instead of the plug-in, a refusal showing as a fetch error', async () => {
    const bridge = installBridge({});
    const url = freshUrl('.pdf');
    const fetchFile = vi.fn(async (address: string) => ({
      ok: address === url,
      status: address === url ? 200 : 403,
      statusText: address === url ? 'OK' : 'Forbidden',
      contentType: 'application/pdf',
      body: new Uint8Array([37, 80, 68, 70]),
    }));
    const first = render(
      <DocumentViewer
        isOpen
        onClose={vi.fn()}
        document={{ url, name: 'Certificat' }}
        fetchFile={fetchFile}
      />,
    );
    expect(await screen.findByText('page 1 scale 1 rotate 0')).toBeInTheDocument();
    expect(fetchFile).toHaveBeenCalledWith(url);
    first.unmount();
    const other = freshUrl('.pdf');
    render(
      <DocumentViewer
        isOpen
        onClose={vi.fn()}
        document={{ url: other, name: 'Autre' }}
        fetchFile={fetchFile}
      />,
    );
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Erreur de téléchargement: HTTP 403: Forbidden',
    );
    expect(bridge.fetches()).toEqual([]);
  });

  it('fetches again once the 30 minutes have passed', async () => {
    const url = freshUrl('.png');
    const bridge = installBridge({ [url]: { status: 200, contentType: 'image/png' } });
    const start = Date.now();
    const first = renderViewer({ url, name: 'Photo' });
    expect(await screen.findByRole('img', { name: 'Photo' })).toBeInTheDocument();
    first.unmount();
    vi.spyOn(Date, 'now').mockReturnValue(start + DOCUMENT_CACHE_LIFETIME_MS + 1000);
    renderViewer({ url, name: 'Photo' });
    await screen.findByRole('img', { name: 'Photo' });
    expect(bridge.fetches()).toHaveLength(2);
  });

  it.each([
    [
      'a 404 answer',
      { status: 404, statusText: 'Not Found' },
      'Erreur de téléchargement: HTTP 404: Not Found',
    ],
    [
      'an address the plug-in refuses',
      null,
      'Erreur de téléchargement: url not allowed on the configured scope: ',
    ],
  ])('shows %s as a download error with the browser button', async (_name, served, text) => {
    const url = freshUrl('.pdf');
    const bridge = installBridge(served ? { [url]: served } : {}, { openerFails: true });
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    renderViewer({ url, name: 'Diplôme' });
    const alert = await screen.findByRole('alert');
    expect(alert.textContent).toBe(served ? text : text + url);
    const body = alert.parentElement!;
    await userEvent.click(within(body).getByRole('button', { name: 'Ouvrir dans le navigateur' }));
    expect(bridge.calls.at(-1)).toEqual({ cmd: 'plugin:opener|open_url', args: { url } });
    await waitFor(() => expect(open).toHaveBeenCalledWith(url, '_blank'));
  });

  it('reports a missing native bridge as a download error', async () => {
    renderViewer({ url: freshUrl('.pdf'), name: 'Diplôme' });
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Erreur de téléchargement: Native bridge unavailable',
    );
  });

  it('shows an unreadable PDF and an unreadable image with their own texts', async () => {
    const pdfUrl = freshUrl('.pdf');
    const imageUrl = freshUrl('.jpg');
    installBridge({ [pdfUrl]: { status: 200 }, [imageUrl]: { status: 200 } });
    pdfState.fail = true;
    const pdfView = renderViewer({ url: pdfUrl, name: 'Cassé' });
    expect(await screen.findByRole('alert')).toHaveTextContent('Impossible de charger le document PDF');
    pdfView.unmount();
    renderViewer({ url: imageUrl, name: 'Scan' });
    fireEvent.error(await screen.findByRole('img', { name: 'Scan' }));
    expect(await screen.findByRole('alert')).toHaveTextContent("Impossible de charger l'image");
  });

  it('offers download and external opening for another kind of file', async () => {
    const url = freshUrl('.docx');
    installBridge({ [url]: { status: 200 } });
    renderViewer({ url, name: 'CV' });
    expect(await screen.findByText('Aperçu non disponible pour ce type de fichier')).toBeInTheDocument();
    expect(screen.getByText('Type inconnu')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Ouvrir externalement' })).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Zoom avant (+)' })).not.toBeInTheDocument();
  });
});

async function openPdf(numPages = 3) {
  pdfState.numPages = numPages;
  const url = freshUrl('.pdf');
  const bridge = installBridge({ [url]: { status: 200 } });
  const view = renderViewer({ url, name: 'Contrat.pdf' });
  await screen.findByText('page 1 scale 1 rotate 0');
  return { ...view, url, bridge, ui: userEvent.setup() };
}

const pageField = () => screen.getByLabelText('Page') as HTMLInputElement;

describe('DocumentViewer PDF pages', () => {
  it('moves with the footer buttons and arrow keys, never past the ends', async () => {
    const { ui } = await openPdf(2);
    expect(screen.getByRole('button', { name: 'Page précédente (←)' })).toBeDisabled();
    await ui.click(screen.getByRole('button', { name: 'Page suivante (→)' }));
    expect(await screen.findByText('page 2 scale 1 rotate 0')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Page suivante (→)' })).toBeDisabled();
    fireEvent.keyDown(window, { key: 'ArrowRight' });
    fireEvent.keyDown(window, { key: 'ArrowLeft' });
    expect(await screen.findByText('page 1 scale 1 rotate 0')).toBeInTheDocument();
  });

  it('jumps with Home and End', async () => {
    await openPdf(5);
    // Pressed until it lands: the keys are bound once the page count is known, which a busy
    // machine may commit a moment after the first page shows. Both keys land anywhere once.
    await waitFor(() => {
      fireEvent.keyDown(window, { key: 'End' });
      expect(screen.getByText('page 5 scale 1 rotate 0')).toBeInTheDocument();
    });
    await waitFor(() => {
      fireEvent.keyDown(window, { key: 'Home' });
      expect(screen.getByText('page 1 scale 1 rotate 0')).toBeInTheDocument();
    });
  });

  it.each(['0', '9', 'abc'])('ignores the typed page %j and empties the form', async (typed) => {
    const { ui } = await openPdf(3);
    await ui.click(pageField());
    await ui.keyboard('{Control>}a{/Control}');
    await ui.keyboard(`${typed}{Enter}`);
    expect(pageField().value).toBe('1');
    expect(screen.getByText('page 1 scale 1 rotate 0')).toBeInTheDocument();
  });

  it('goes to a typed page, and keys typed in the field are no shortcuts', async () => {
    const { ui } = await openPdf(3);
    await ui.click(pageField());
    expect(pageField().value).toBe('1');
    await ui.keyboard('{Control>}a{/Control}-');
    expect(screen.getByTestId('zoom-level')).toHaveTextContent('100%');
    await ui.keyboard('{Control>}a{/Control}3{Enter}');
    expect(await screen.findByText('page 3 scale 1 rotate 0')).toBeInTheDocument();
    expect(pageField().value).toBe('3');
  });

  it('switches to thumbnails and back only when a thumbnail changes the page', async () => {
    const { ui } = await openPdf(3);
    await ui.click(screen.getByRole('button', { name: 'Vue miniatures' }));
    expect(screen.getAllByTestId('pdf-thumbnail')).toHaveLength(3);
    expect(screen.queryByLabelText('Page')).not.toBeInTheDocument();
    await ui.click(screen.getByText('Page 1').closest('button')!);
    expect(screen.getAllByTestId('pdf-thumbnail')).toHaveLength(3);
    await ui.click(screen.getByText('Page 2').closest('button')!);
    expect(await screen.findByText('page 2 scale 1 rotate 0')).toBeInTheDocument();
    expect(screen.queryByTestId('pdf-thumbnail')).not.toBeInTheDocument();
  });

  it('offers no thumbnails for a one-page PDF', async () => {
    await openPdf(1);
    expect(screen.queryByRole('button', { name: 'Vue miniatures' })).not.toBeInTheDocument();
  });
});

describe('DocumentViewer controls', () => {
  it('bounds the zoom to 50-300 % and rotates by quarter turns back to 0', async () => {
    const { ui } = await openPdf(1);
    for (let i = 0; i < 10; i += 1) fireEvent.keyDown(window, { key: '+' });
    expect(screen.getByTestId('zoom-level')).toHaveTextContent('300%');
    for (let i = 0; i < 12; i += 1) await ui.click(screen.getByRole('button', { name: 'Zoom arrière (-)' }));
    expect(screen.getByTestId('zoom-level')).toHaveTextContent('50%');
    fireEvent.keyDown(window, { key: '=' });
    expect(screen.getByTestId('zoom-level')).toHaveTextContent('75%');
    for (let i = 0; i < 3; i += 1) fireEvent.keyDown(window, { key: 'r', ctrlKey: true });
    expect(await screen.findByText('page 1 scale 0.75 rotate 270')).toBeInTheDocument();
    fireEvent.keyDown(window, { key: 'R', metaKey: true });
    expect(await screen.findByText('page 1 scale 0.75 rotate 0')).toBeInTheDocument();
    fireEvent.keyDown(window, { key: '0', ctrlKey: true });
    expect(screen.getByTestId('zoom-level')).toHaveTextContent('100%');
  });

  it('suppresses the browser handling of Ctrl+F and toggles full screen', async () => {
    await openPdf(1);
    const event = new KeyboardEvent('keydown', { key: 'f', ctrlKey: true, bubbles: true, cancelable: true });
    act(() => void window.dispatchEvent(event));
    expect(event.defaultPrevented).toBe(true);
    expect(screen.getByRole('button', { name: 'Réduire' })).toBeInTheDocument();
  });

  it('resets the image zoom with Réinitialiser and keeps the rotation', async () => {
    const url = freshUrl('.webp');
    installBridge({ [url]: { status: 200 } });
    const ui = userEvent.setup();
    renderViewer({ url, name: 'Carte' });
    const image = await screen.findByRole('img', { name: 'Carte' });
    fireEvent.keyDown(window, { key: '+' });
    fireEvent.keyDown(window, { key: 'r', ctrlKey: true });
    expect(image.style.transform).toBe('scale(1.25) rotate(90deg)');
    await ui.click(screen.getByRole('button', { name: 'Réinitialiser' }));
    expect(image.style.transform).toBe('scale(1) rotate(90deg)');
  });

  it.each([
    ['Escape', () => fireEvent.keyDown(document.body, { key: 'Escape' })],
    ['the close button', () => fireEvent.click(screen.getByRole('button', { name: 'Fermer (Échap)' }))],
    ['the backdrop', () => fireEvent.click(screen.getByTestId('modal-backdrop'))],
  ])('closes with %s', async (_name, close) => {
    const { onClose } = await openPdf(1);
    close();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it('leaves Escape pressed in the page field to the field', async () => {
    const { onClose } = await openPdf(2);
    const field = screen.getByLabelText('Page');
    field.focus();
    fireEvent.keyDown(field, { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog')).toBeInTheDocument();
  });
});

describe('DocumentViewer download', () => {
  it('saves the cached bytes under the document name and marks it for 2 s', async () => {
    const click = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
      this: HTMLAnchorElement,
    ) {
      expect(this.download).toBe('Contrat.pdf');
    });
    const { bridge } = await openPdf(1);
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    try {
      await act(async () => {
        fireEvent.click(screen.getByRole('button', { name: 'Télécharger' }));
      });
      expect(click).toHaveBeenCalledTimes(1);
      expect(screen.getByTestId('downloaded-mark')).toBeInTheDocument();
      await act(async () => void vi.advanceTimersByTime(2000));
      expect(screen.queryByTestId('downloaded-mark')).not.toBeInTheDocument();
    } finally {
      vi.useRealTimers();
    }
    expect(bridge.fetches()).toHaveLength(1);
  });

  it('falls back to the opener when a fresh download fails', async () => {
    const url = freshUrl('.docx');
    const bridge = installBridge({ [url]: { status: 200 } });
    const ui = userEvent.setup();
    renderViewer({ url, name: 'CV' });
    await screen.findByText('Aperçu non disponible pour ce type de fichier');
    // The cached copy goes away; the fresh GET then answers 500.
    vi.spyOn(Date, 'now').mockReturnValue(Date.now() + DOCUMENT_CACHE_LIFETIME_MS + 1000);
    window.__BELVAREN__!.invoke = vi.fn(async (cmd: string, args?: object) => {
      bridge.calls.push({ cmd, args: (args ?? {}) as Record<string, unknown> });
      if (cmd === 'plugin:http|fetch') return 1;
      if (cmd === 'plugin:http|fetch_send') return { status: 500, statusText: 'Boom', headers: [], rid: 2 };
      if (cmd === 'plugin:http|fetch_read_body') return { data: '', done: true };
      return null;
    });
    await ui.click(screen.getAllByRole('button', { name: 'Télécharger' })[0]);
    await waitFor(() =>
      expect(bridge.calls.at(-1)).toEqual({ cmd: 'plugin:opener|open_url', args: { url } }),
    );
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });
});
