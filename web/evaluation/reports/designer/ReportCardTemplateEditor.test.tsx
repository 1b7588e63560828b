import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MotionGlobalConfig } from 'framer-motion';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ReportCardTemplateEditor } from './ReportCardTemplateEditor';
import { newTemplateDefaults, type FormErrors, type TemplateEditorForm } from './templateForm';
import { usePreviewPageState } from './usePreviewFrames';

interface Call {
  templateName: string;
  data: Record<string, unknown>;
  resolve: (pdf: string) => void;
  reject: (failure: unknown) => void;
}

function installBridge() {
  const calls: Call[] = [];
  window.__BELVAREN__ = {
    invoke: vi.fn(
      (_cmd: string, args: { templateName: string; jsonData: string }) =>
        new Promise((resolve, reject) =>
          calls.push({ templateName: args.templateName, data: JSON.parse(args.jsonData), resolve, reject }),
        ),
    ),
    listen: vi.fn(),
  } as never;
  return calls;
}

function Harness({ initial, errors = {} }: { initial: Partial<TemplateEditorForm>; errors?: FormErrors }) {
  const [form, setForm] = useState<TemplateEditorForm>({ ...newTemplateDefaults(null), ...initial });
  const page = usePreviewPageState();
  return (
    <ReportCardTemplateEditor
      form={form}
      onChange={(patch) => setForm((f) => ({ ...f, ...patch }))}
      errors={errors}
      isEditing={false}
      school={null}
      schoolRecord={{ loading: false, loaded: true, onRetry: () => {} }}
      educationSystem={null}
      classes={[]}
      saving={false}
      onSave={() => {}}
      onClose={() => {}}
      previewPage={page}
    />
  );
}

const open = (initial: Partial<TemplateEditorForm> = {}) => render(<Harness initial={initial} />);
const colourField = (label: string) => screen.getByRole('textbox', { name: label });
const wait = (ms: number) => act(async () => void vi.advanceTimersByTime(ms));

afterEach(() => {
  delete window.__BELVAREN__;
  vi.useRealTimers();
});

describe('what the editor asks the native side to compile', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });

  it('compiles the design at once on opening and warms the other official template', () => {
    const calls = installBridge();
    open({ primaryColor: '#007a33', accentColor: '#ce1126', secondaryColor: '#fcd116' });
    expect(calls.map((c) => c.templateName)).toEqual(['bulletin-secondaire', 'bulletin-primaire']);
    for (const c of calls) {
      expect(c.data).toMatchObject({ primaryColor: '#007a33', accentColor: '#ce1126' });
      expect(c.data).not.toHaveProperty('secondaryColor');
    }
    expect(screen.getByText('Compilation du bulletin...')).toBeInTheDocument();
  });

  it('sends one request for a burst of colour changes, only once the whole form has rested 500 ms', async () => {
    const calls = installBridge();
    open();
    calls.length = 0;
    for (const c of ['#111111', '#222222', '#333333']) {
      fireEvent.change(colourField('Principale'), { target: { value: c } });
      await wait(150);
    }
    expect(calls).toHaveLength(0);
    await wait(350);
    expect(calls.map((c) => c.data.primaryColor)).toEqual(['#333333']);

    // A colour change followed by a second of typing waits for the last keystroke.
    fireEvent.change(colourField('Accent'), { target: { value: '#444444' } });
    for (let i = 1; i <= 5; ++i) {
      await wait(200);
      fireEvent.change(screen.getByLabelText('Nom du modèle *'), { target: { value: 'N'.repeat(i) } });
    }
    expect(calls).toHaveLength(1);
    await wait(499);
    expect(calls).toHaveLength(1);
    await wait(1);
    expect(calls).toHaveLength(2);
    expect(calls[1].data).toMatchObject({ primaryColor: '#333333', accentColor: '#444444' });
  });

  it('ties each form error to its field and announces it', () => {
    installBridge();
    render(
      <Harness
        initial={{ appliedToAll: false }}
        errors={{
          name: 'Le nom du modèle est requis',
          classIds: 'Veuillez sélectionner au moins une classe',
        }}
      />,
    );
    const name = screen.getByLabelText('Nom du modèle *');
    expect(name).toHaveAttribute('aria-invalid', 'true');
    expect(name).toHaveAccessibleDescription('Le nom du modèle est requis');
    expect(screen.getAllByRole('alert').map((a) => a.textContent)).toEqual([
      'Le nom du modèle est requis',
      'Veuillez sélectionner au moins une classe',
    ]);
  });

  it('never compiles again for the name, description, secondary colour or a display switch', async () => {
    const calls = installBridge();
    open({ design: 'OFFICIAL_RDC_PRIMAIRE' });
    expect(calls.map((c) => c.templateName)).toEqual(['bulletin-primaire', 'bulletin-secondaire']);
    fireEvent.change(screen.getByLabelText('Nom du modèle *'), { target: { value: 'Bulletin' } });
    fireEvent.change(screen.getByLabelText('Description'), { target: { value: 'd' } });
    fireEvent.change(colourField('Secondaire'), { target: { value: '#abcdef' } });
    fireEvent.click(screen.getByRole('button', { name: /Absences/ }));
    await wait(2000);
    expect(calls).toHaveLength(2);
  });

  it('a design without preview shows the hint and compiles only the warming request', async () => {
    const calls = installBridge();
    open({ design: 'MODERNE' });
    expect(calls.map((c) => c.templateName)).toEqual(['bulletin-secondaire']);
    expect(
      screen.getByText("Sélectionnez un design officiel RDC pour voir l'aperçu PDF"),
    ).toBeInTheDocument();
    expect(screen.getByLabelText('Format')).toBeInTheDocument();
    await act(async () => calls[0].resolve('UEhG'));
    expect(screen.getByRole('button', { name: 'Plein écran' })).toBeDisabled();
  });

  it('shows a failure only while no page is on show', async () => {
    const calls = installBridge();
    open();
    await act(async () => calls[0].reject('Failed to compile bulletin: unknown variable'));
    expect(screen.getByRole('alert')).toHaveTextContent('Failed to compile bulletin: unknown variable');

    fireEvent.change(colourField('Principale'), { target: { value: '#101010' } });
    await wait(500);
    await act(async () => calls[2].resolve('UEhG'));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByTitle('Aperçu bulletin PDF').getAttribute('src')).toMatch(
      /^blob:.+#toolbar=0&navpanes=0&scrollbar=0$/,
    );

    fireEvent.change(colourField('Principale'), { target: { value: '#202020' } });
    await wait(500);
    await act(async () => calls[3].reject('Failed to compile bulletin: again'));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByTitle('Aperçu bulletin PDF')).toBeInTheDocument();
  });

  it('suppresses printing and the context menu while open', () => {
    open();
    const print = new KeyboardEvent('keydown', { key: 'p', ctrlKey: true, cancelable: true });
    const other = new KeyboardEvent('keydown', { key: 'c', ctrlKey: true, cancelable: true });
    const menu = new MouseEvent('contextmenu', { cancelable: true, bubbles: true });
    window.dispatchEvent(print);
    window.dispatchEvent(other);
    document.body.dispatchEvent(menu);
    expect([print.defaultPrevented, other.defaultPrevented, menu.defaultPrevented]).toEqual([
      true,
      false,
      true,
    ]);
  });
});

describe('full-screen view', () => {
  // Closing layers wait for no exit animation (an earlier test's fake clock can stall it).
  beforeEach(() => {
    MotionGlobalConfig.skipAnimations = true;
  });
  afterEach(() => {
    MotionGlobalConfig.skipAnimations = false;
  });

  async function openWithPdf(initial: Partial<TemplateEditorForm> = {}) {
    const calls = installBridge();
    open(initial);
    await act(async () => calls[0].resolve(btoa('%PDF-1.7')));
    fireEvent.click(screen.getByRole('button', { name: 'Plein écran' }));
    return screen.getByRole('dialog', { name: 'Aperçu plein écran' });
  }

  it('zooms by steps of ten between 50 and 200 %, by buttons and by Ctrl + wheel', async () => {
    const view = await openWithPdf({ name: '' });
    expect(view).toHaveTextContent('Aperçu du bulletin - Nouveau modèle');
    const zoom = within(view).getByTestId('zoom-value');
    const out = within(view).getByTitle('Dézoomer');
    const into = within(view).getByTitle('Zoomer');
    for (let i = 0; i < 5; ++i) fireEvent.click(out);
    expect(zoom).toHaveTextContent('50%');
    expect(out).toBeDisabled();
    expect(within(view).getByTestId('fullscreen-page').style.transform).toBe('scale(0.5)');
    fireEvent.click(within(view).getByTitle('Réinitialiser le zoom'));
    expect(zoom).toHaveTextContent('100%');
    expect(within(view).getByTestId('fullscreen-page').style.transform).toBe('');
    for (let i = 0; i < 10; ++i) fireEvent.click(into);
    expect(zoom).toHaveTextContent('200%');
    expect(into).toBeDisabled();

    const wheel = (deltaY: number, ctrlKey: boolean) => {
      const e = new WheelEvent('wheel', { deltaY, ctrlKey, cancelable: true });
      act(() => void window.dispatchEvent(e));
      return e.defaultPrevented;
    };
    expect(wheel(100, true)).toBe(true);
    expect(zoom).toHaveTextContent('190%');
    expect(wheel(-100, true)).toBe(true);
    expect(zoom).toHaveTextContent('200%');
    expect(wheel(100, false)).toBe(false);
    expect(zoom).toHaveTextContent('200%');

    // Escape closes the top layer only: the editor stays.
    fireEvent.keyDown(document, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog', { name: 'Aperçu plein écran' })).toBeNull());
    expect(screen.getByRole('dialog', { name: 'Nouveau modèle de bulletin' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Plein écran' }));
    expect(
      within(screen.getByRole('dialog', { name: 'Aperçu plein écran' })).getByTestId('zoom-value'),
    ).toHaveTextContent('100%');
  });

  it.each([
    ['Bulletin Excellence', 'Bulletin Excellence-SPECIMEN.pdf'],
    ['', 'bulletin-SPECIMEN.pdf'],
  ])('downloads the PDF of form %j as %s and releases the link', async (name, file) => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const created: Blob[] = [];
    URL.createObjectURL = vi.fn((b: Blob) => `blob:pdf-${created.push(b)}`);
    URL.revokeObjectURL = vi.fn();
    const clicked: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this.download);
    });
    const view = await openWithPdf({ name });
    fireEvent.click(within(view).getByRole('button', { name: 'Télécharger PDF' }));
    expect(clicked).toEqual([file]);
    const downloaded = created.at(-1)!;
    expect(downloaded.type).toBe('application/pdf');
    const text = await new Promise<string>((resolve) => {
      const reader = new FileReader();
      reader.onload = () => resolve(reader.result as string);
      reader.readAsText(downloaded);
    });
    expect(text).toBe('%PDF-1.7');
    // Released only once the engine has had time to read it.
    const link = `blob:pdf-${created.length}`;
    expect(URL.revokeObjectURL).not.toHaveBeenCalledWith(link);
    await act(async () => void vi.advanceTimersByTime(60_000));
    expect(URL.revokeObjectURL).toHaveBeenCalledWith(link);
  });
});
