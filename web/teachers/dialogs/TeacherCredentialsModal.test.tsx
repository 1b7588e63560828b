import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { TeacherCredentialsModal } from './TeacherCredentialsModal';
import { teacherRecord } from './testTeacher';

const writeText = vi.fn<(text: string) => Promise<void>>();

beforeEach(() => {
  writeText.mockReset().mockResolvedValue(undefined);
  Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
});

afterEach(() => vi.useRealTimers());

function renderModal(fields: Parameters<typeof teacherRecord>[0] = {}, onClose = vi.fn()) {
  render(
    <TeacherCredentialsModal
      isOpen
      onClose={onClose}
      teacher={teacherRecord(fields)}
      loginId="4821093756"
      provisionalPassword="739104"
      passwordExpiresAt={new Date(2026, 0, 5, 9, 30).toISOString()}
    />,
  );
  return onClose;
}

const copyButton = (what: string) =>
  screen.getByRole('button', { name: new RegExp(`^(Copier|Copié!) ${what}$`) });

describe('TeacherCredentialsModal', () => {
  it('renders nothing while closed or without a teacher', () => {
    const { container, rerender } = render(
      <TeacherCredentialsModal
        isOpen={false}
        onClose={vi.fn()}
        teacher={teacherRecord()}
        loginId="1"
        provisionalPassword="2"
        passwordExpiresAt=""
      />,
    );
    rerender(
      <TeacherCredentialsModal
        isOpen
        onClose={vi.fn()}
        teacher={null}
        loginId="1"
        provisionalPassword="2"
        passwordExpiresAt=""
      />,
    );
    expect(container).toBeEmptyDOMElement();
    expect(screen.queryByRole('dialog')).not.toBeInTheDocument();
  });

  it('shows the teacher, both values and the expiry', () => {
    renderModal({ teacherCode: null });
    expect(screen.getByText('Enseignant créé avec succès!')).toBeInTheDocument();
    expect(screen.getByText('Kabila Mutombo Jean')).toBeInTheDocument();
    expect(screen.getByText('Code: N/A')).toBeInTheDocument();
    expect(screen.getByTestId('credentials-login-id')).toHaveTextContent('4821093756');
    expect(screen.getByTestId('credentials-password')).toHaveTextContent('739104');
    expect(screen.getByText('lundi 5 janvier 2026 à 09:30')).toBeInTheDocument();
    expect(
      screen.getByText('Ces informations ne seront plus accessibles après fermeture'),
    ).toBeInTheDocument();
  });

  it('keeps one mark per copied value, each for its own 2 s', async () => {
    vi.useFakeTimers();
    renderModal();
    await act(async () => void fireEvent.click(copyButton("l'ID de connexion")));
    expect(writeText).toHaveBeenLastCalledWith('4821093756');
    expect(copyButton("l'ID de connexion")).toHaveAttribute('title', 'Copié!');
    expect(copyButton('le mot de passe')).toHaveAttribute('title', 'Copier');

    await act(async () => void vi.advanceTimersByTime(1000));
    await act(async () => void fireEvent.click(copyButton('le mot de passe')));
    expect(writeText).toHaveBeenLastCalledWith('739104');
    expect(copyButton("l'ID de connexion")).toHaveAttribute('title', 'Copié!');
    expect(copyButton('le mot de passe')).toHaveAttribute('title', 'Copié!');

    await act(async () => void vi.advanceTimersByTime(1000));
    expect(copyButton("l'ID de connexion")).toHaveAttribute('title', 'Copier');
    expect(copyButton('le mot de passe')).toHaveAttribute('title', 'Copié!');
    await act(async () => void vi.advanceTimersByTime(1000));
    expect(copyButton('le mot de passe')).toHaveAttribute('title', 'Copier');
  });

  it('logs a refused copy and marks nothing', async () => {
    writeText.mockRejectedValue(new Error('denied'));
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    renderModal();
    await act(async () => void fireEvent.click(copyButton('le mot de passe')));
    expect(log).toHaveBeenCalledWith('Failed to copy:', expect.any(Error));
    expect(copyButton('le mot de passe')).toHaveAttribute('title', 'Copier');
  });

  it('prints the escaped sheet into a new window', () => {
    const sheet = { document: { write: vi.fn(), close: vi.fn() }, print: vi.fn() };
    vi.spyOn(window, 'open').mockReturnValue(sheet as unknown as Window);
    renderModal({ lastName: 'Kabila <i>&</i>', teacherCode: null });
    fireEvent.click(screen.getByRole('button', { name: 'Imprimer' }));
    const html = sheet.document.write.mock.calls[0][0] as string;
    expect(html).toContain('Kabila &lt;i&gt;&amp;&lt;/i&gt; Mutombo Jean');
    expect(html).toContain('<strong>Code:</strong> N/A');
    expect(sheet.print).toHaveBeenCalled();
  });

  it('stays open and unchanged when new windows are blocked', () => {
    vi.spyOn(window, 'open').mockReturnValue(null);
    const onClose = renderModal();
    fireEvent.click(screen.getByRole('button', { name: 'Imprimer' }));
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByTestId('credentials-password')).toHaveTextContent('739104');
  });

  it('closes from the header and the footer', () => {
    const onClose = renderModal();
    for (const button of screen.getAllByRole('button', { name: 'Fermer' })) fireEvent.click(button);
    expect(onClose).toHaveBeenCalledTimes(2);
  });
});
