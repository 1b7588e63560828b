import type { MockedResponse } from '@apollo/client/testing';
import { MockedProvider } from '@apollo/client/testing';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { GraphQLError } from 'graphql';
import { Shield } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  GET_PARENT_ACCESS_INFO,
  GET_STUDENT_ACCESS_INFO,
  REGENERATE_CREDENTIALS,
} from '../api/credentialOperations';
import { STUDENT_ACCESS_THEME } from '../credentialThemes';
import type { ParentAccessInfo, StudentAccessInfo } from '../types/credentials';
import { CredentialCard, type CredentialCardProps } from './CredentialCard';
import { ParentAccessPanel } from './ParentAccessPanel';
import { ProvisionalCredentialCard } from './ProvisionalCredentialCard';
import { TabAccess } from './TabAccess';

const later = new Date(Date.now() + 30 * 86_400_000).toISOString();

const studentInfo: StudentAccessInfo = {
  loginId: '2600000001',
  hasCredentials: true,
  passwordExpiresAt: later,
  canRegenerate: true,
  nextRegenerationAt: null,
  parents: [
    {
      parentId: 'p1',
      parentId10: '2600000101',
      fullName: 'KABILA Joseph',
      relationship: 'PERE',
      hasCredentials: true,
      passwordExpiresAt: later,
      canRegenerate: true,
      nextRegenerationAt: null,
    },
  ],
};

const parentInfo: ParentAccessInfo = {
  loginId: '2600000101',
  hasCredentials: true,
  passwordExpiresAt: later,
  canRegenerate: true,
  nextRegenerationAt: null,
  children: [
    {
      studentId: 's1',
      studentId10: '2600000001',
      fullName: 'KABILA Marie',
      relationship: 'PERE',
      className: '1ERE_PRIMAIRE A',
      hasCredentials: true,
      passwordExpiresAt: later,
      canRegenerate: true,
      nextRegenerationAt: null,
    },
  ],
};

const studentQuery = (info: StudentAccessInfo | null, studentId = 's1'): MockedResponse => ({
  request: { query: GET_STUDENT_ACCESS_INFO, variables: { studentId } },
  result: { data: { studentAccessInfo: info } },
});
const parentQuery = (info: ParentAccessInfo | null): MockedResponse => ({
  request: { query: GET_PARENT_ACCESS_INFO, variables: { parentId: 'p1' } },
  result: { data: { parentAccessInfo: info } },
});
const issued = (
  entityId: string,
  entityType: string,
  loginId10: string,
  fullName: string,
  password: string,
) => ({
  request: { query: REGENERATE_CREDENTIALS, variables: { input: { entityId, entityType } } },
  result: {
    data: {
      regenerateCredentials: {
        loginId10,
        provisionalPassword: password,
        passwordExpiresAt: '2026-03-05T09:07:00.000Z',
        role: entityType,
        fullName,
      },
    },
  },
});

const wrap = (mocks: MockedResponse[], ui: ReactNode) =>
  render(
    <MockedProvider mocks={mocks} addTypename={false}>
      {ui}
    </MockedProvider>,
  );

const studentTab = (
  <TabAccess studentId="s1" studentName="KABILA Marie" studentCode="EL-001" className="1ère A" />
);
const parentPanel = (
  <ParentAccessPanel
    parent={{
      id: 'p1',
      parentId10: '2600000101',
      firstName: 'Joseph',
      lastName: 'KABILA',
      postName: 'MWANZA',
    }}
  />
);

function stubPrintWindow() {
  const written: string[] = [];
  const doc = { open: vi.fn(), write: vi.fn((html: string) => written.push(html)), close: vi.fn() };
  const print = vi.fn();
  const open = vi
    .spyOn(window, 'open')
    .mockReturnValue({ document: doc, focus: vi.fn(), print } as unknown as Window);
  return { open, doc, written, print };
}

describe('access panel states', () => {
  it('shows a spinner, then the cards of the student and its parents', async () => {
    wrap([studentQuery(studentInfo)], studentTab);
    expect(screen.getByRole('status')).toBeInTheDocument();
    const student = await screen.findByTestId('credential-card-STUDENT-s1');
    expect(within(student).getByText('Accès portail Élève')).toBeInTheDocument();
    expect(within(student).getByText('KABILA Marie')).toBeInTheDocument();
    expect(within(student).getByText('2600000001')).toBeInTheDocument();
    const parent = screen.getByTestId('credential-card-PARENT-p1');
    expect(within(parent).getByText('Parent — PERE')).toBeInTheDocument();
    expect(screen.queryByText('Imprimer les identifiants')).not.toBeInTheDocument();
  });

  it.each([
    ['no access information', null],
    ['an empty login id', { ...studentInfo, loginId: '' }],
  ])('with %s shows the not-generated state', async (_name, info) => {
    wrap([studentQuery(info)], studentTab);
    expect(await screen.findByText('Identifiants non générés')).toBeInTheDocument();
    expect(screen.getByText(/Cet élève n'a pas encore d'identifiants/)).toBeInTheDocument();
  });

  it('shows the load error when nothing was loaded', async () => {
    wrap(
      [
        {
          request: { query: GET_STUDENT_ACCESS_INFO, variables: { studentId: 's1' } },
          error: new Error('down'),
        },
      ],
      studentTab,
    );
    expect(await screen.findByText("Erreur lors du chargement des informations d'accès")).toBeInTheDocument();
  });

  it('says when a student has no parent', async () => {
    wrap([studentQuery({ ...studentInfo, parents: [] })], studentTab);
    expect(await screen.findByText('Aucun parent lié à cet élève')).toBeInTheDocument();
  });

  it('labels a child with its relationship and its class, level ids in words', async () => {
    wrap([parentQuery(parentInfo)], parentPanel);
    const own = await screen.findByTestId('credential-card-PARENT-p1');
    expect(within(own).getByText('Accès portail Parent')).toBeInTheDocument();
    expect(within(own).getByText('KABILA MWANZA Joseph')).toBeInTheDocument();
    const child = screen.getByTestId('credential-card-STUDENT-s1');
    expect(within(child).getByText('Enfant — PERE • 1ère Primaire A')).toBeInTheDocument();
  });

  it('says when a parent has no child, and uses the parent empty-state text', async () => {
    const first = wrap([parentQuery({ ...parentInfo, children: [] })], parentPanel);
    expect(await screen.findByText('Aucun enfant lié à ce parent')).toBeInTheDocument();
    first.unmount();
    wrap([parentQuery(null)], parentPanel);
    expect(await screen.findByText(/Ce parent n'a pas encore d'identifiants/)).toBeInTheDocument();
  });
});

describe('regeneration', () => {
  it('shows the issued password in place of the actions and prints the sheet', async () => {
    const print = stubPrintWindow();
    wrap(
      [
        studentQuery(studentInfo),
        issued('s1', 'STUDENT', '2600000001', 'KABILA Marie', '482913'),
        studentQuery(studentInfo),
      ],
      studentTab,
    );
    const card = await screen.findByTestId('credential-card-STUDENT-s1');
    fireEvent.click(within(card).getByRole('button', { name: /Régénérer le mot de passe/ }));
    expect(within(card).getByText('Régénération...')).toBeInTheDocument();
    expect(await within(card).findByText('482913')).toBeInTheDocument();
    expect(within(card).getByText('Identifiants — Élève')).toBeInTheDocument();
    expect(within(card).queryByRole('button', { name: /Régénérer/ })).not.toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: /Imprimer les identifiants/ }));
    expect(print.open).toHaveBeenCalledWith('', '_blank');
    expect(print.doc.close).toHaveBeenCalled();
    // Printed by the opener once written.
    expect(print.print).toHaveBeenCalledTimes(1);
    const sheet = new DOMParser().parseFromString(print.written[0], 'text/html');
    expect(sheet.title).toBe('Identifiants de connexion');
    expect(sheet.querySelector('.header h1')?.textContent).toBe('Belvaren');
    expect([...sheet.querySelectorAll('.student-info .value')].map((n) => n.textContent)).toEqual([
      'EL-001',
      'KABILA Marie',
      '1ère A',
    ]);
    expect(sheet.querySelector('.password')?.textContent).toBe('482913');
  });

  it('prints a parent then a child in the order regenerated, with the parent as identity', async () => {
    const print = stubPrintWindow();
    wrap(
      [
        parentQuery(parentInfo),
        issued('p1', 'PARENT', '2600000101', 'KABILA Joseph', '111111'),
        parentQuery(parentInfo),
        issued('s1', 'STUDENT', '2600000001', 'KABILA Marie', '222222'),
        parentQuery(parentInfo),
      ],
      parentPanel,
    );
    const own = await screen.findByTestId('credential-card-PARENT-p1');
    fireEvent.click(within(own).getByRole('button', { name: /Régénérer/ }));
    await within(own).findByText('111111');
    const child = screen.getByTestId('credential-card-STUDENT-s1');
    fireEvent.click(within(child).getByRole('button', { name: /Régénérer/ }));
    await within(child).findByText('222222');

    fireEvent.click(screen.getByRole('button', { name: /Imprimer les identifiants/ }));
    const sheet = new DOMParser().parseFromString(print.written[0], 'text/html');
    expect([...sheet.querySelectorAll('.credential-block .name')].map((n) => n.textContent)).toEqual([
      'KABILA Joseph',
      'KABILA Marie',
    ]);
    expect([...sheet.querySelectorAll('.credential-block h3')].map((n) => n.textContent)).toEqual([
      'Identifiants — Identifiants',
      'Identifiants — Identifiants',
    ]);
    expect([...sheet.querySelectorAll('.student-info .value')].map((n) => n.textContent)).toEqual([
      '2600000101',
      'KABILA MWANZA Joseph',
      '',
    ]);
  });

  it.each([
    [
      'a refusal shows its first message',
      { result: { errors: [new GraphQLError('Régénération trop fréquente'), new GraphQLError('autre')] } },
      'Régénération trop fréquente',
    ],
    [
      'a request that got no answer says the service is unreachable',
      { error: new Error('Network down') },
      'Service injoignable — vérifiez la connexion',
    ],
    [
      'an answer without credentials shows the fallback',
      { result: { data: { regenerateCredentials: null } } },
      'Erreur lors de la régénération des identifiants',
    ],
  ])('%s in the banner and keeps the card as it was', async (_name, outcome, message) => {
    wrap(
      [
        studentQuery(studentInfo),
        {
          request: {
            query: REGENERATE_CREDENTIALS,
            variables: { input: { entityId: 'p1', entityType: 'PARENT' } },
          },
          ...outcome,
        },
      ],
      studentTab,
    );
    const card = await screen.findByTestId('credential-card-PARENT-p1');
    fireEvent.click(within(card).getByRole('button', { name: /Régénérer/ }));
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
    expect(within(card).getByRole('button', { name: /Régénérer le mot de passe/ })).toBeEnabled();
    expect(screen.queryByText('Imprimer les identifiants')).not.toBeInTheDocument();
  });

  it('keeps a regeneration under way shown as such when another card is pressed meanwhile, and sends that one not', async () => {
    wrap(
      [
        studentQuery(studentInfo),
        { ...issued('s1', 'STUDENT', '2600000001', 'KABILA Marie', '482913'), delay: 150 },
        studentQuery(studentInfo),
      ],
      studentTab,
    );
    const own = await screen.findByTestId('credential-card-STUDENT-s1');
    const parent = screen.getByTestId('credential-card-PARENT-p1');
    fireEvent.click(within(own).getByRole('button', { name: /Régénérer le mot de passe/ }));
    fireEvent.click(within(parent).getByRole('button', { name: /Régénérer le mot de passe/ }));
    expect(within(own).getByText('Régénération...')).toBeInTheDocument();
    expect(within(parent).queryByText('Régénération...')).not.toBeInTheDocument();
    expect(await within(own).findByText('482913')).toBeInTheDocument();
    expect(within(parent).getByRole('button', { name: /Régénérer le mot de passe/ })).toBeEnabled();
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });

  it('clears the banner when the next regeneration starts', async () => {
    wrap(
      [
        studentQuery(studentInfo),
        {
          request: {
            query: REGENERATE_CREDENTIALS,
            variables: { input: { entityId: 'p1', entityType: 'PARENT' } },
          },
          error: new Error('Refus'),
        },
        issued('s1', 'STUDENT', '2600000001', 'KABILA Marie', '482913'),
        studentQuery(studentInfo),
      ],
      studentTab,
    );
    const parent = await screen.findByTestId('credential-card-PARENT-p1');
    fireEvent.click(within(parent).getByRole('button', { name: /Régénérer/ }));
    await screen.findByRole('alert');
    fireEvent.click(
      within(screen.getByTestId('credential-card-STUDENT-s1')).getByRole('button', { name: /Régénérer/ }),
    );
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
    expect(await screen.findByText('482913')).toBeInTheDocument();
  });

  it('keeps the loaded cards when the refetch after a regeneration fails', async () => {
    wrap(
      [
        studentQuery(studentInfo),
        issued('s1', 'STUDENT', '2600000001', 'KABILA Marie', '482913'),
        {
          request: { query: GET_STUDENT_ACCESS_INFO, variables: { studentId: 's1' } },
          error: new Error('down'),
        },
      ],
      studentTab,
    );
    const card = await screen.findByTestId('credential-card-STUDENT-s1');
    fireEvent.click(within(card).getByRole('button', { name: /Régénérer/ }));
    expect(await screen.findByText('482913')).toBeInTheDocument();
    await act(() => new Promise((resolve) => setTimeout(resolve, 50)));
    expect(screen.getByTestId('credential-card-PARENT-p1')).toBeInTheDocument();
    expect(screen.queryByText("Erreur lors du chargement des informations d'accès")).not.toBeInTheDocument();
  });

  it('does nothing on print when the new window is blocked', async () => {
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    wrap(
      [
        studentQuery(studentInfo),
        issued('s1', 'STUDENT', '2600000001', 'KABILA Marie', '482913'),
        studentQuery(studentInfo),
      ],
      studentTab,
    );
    fireEvent.click(
      within(await screen.findByTestId('credential-card-STUDENT-s1')).getByRole('button', {
        name: /Régénérer/,
      }),
    );
    await screen.findByText('482913');
    expect(() =>
      fireEvent.click(screen.getByRole('button', { name: /Imprimer les identifiants/ })),
    ).not.toThrow();
    expect(open).toHaveBeenCalledTimes(1);
  });
});

describe('access information reads', () => {
  function Toggle({ children }: { children: ReactNode }) {
    const [shown, setShown] = useState(true);
    return (
      <>
        <button type="button" onClick={() => setShown((v) => !v)}>
          basculer
        </button>
        {shown && children}
      </>
    );
  }

  it('asks the service again at each opening instead of showing the cached answer', async () => {
    let asked = 0;
    const counted = (): MockedResponse => ({
      ...studentQuery(studentInfo),
      newData: () => {
        asked += 1;
        return { data: { studentAccessInfo: studentInfo } };
      },
    });
    wrap([counted(), counted()], <Toggle>{studentTab}</Toggle>);
    await screen.findByTestId('credential-card-PARENT-p1');
    fireEvent.click(screen.getByRole('button', { name: 'basculer' }));
    fireEvent.click(screen.getByRole('button', { name: 'basculer' }));
    await waitFor(() => expect(asked).toBe(2));
  });
});

describe('credential card actions', () => {
  const base: CredentialCardProps = {
    entityId: 's1',
    entityType: 'STUDENT',
    loginId10: '2600000001',
    fullName: 'KABILA Marie',
    label: 'Accès portail Élève',
    icon: Shield,
    colorScheme: STUDENT_ACCESS_THEME,
    hasCredentials: true,
    canRegenerate: true,
    nextRegenerationAt: null,
    regenerating: false,
    onRegenerate: () => {},
  };
  const inTwoHours = new Date(Date.now() + 2 * 3_600_000 + 5 * 60_000 + 30_000).toISOString();

  it.each<[string, Partial<CredentialCardProps>, boolean, string | null, boolean]>([
    ['allowed', {}, true, null, false],
    ['without credentials', { hasCredentials: false }, false, null, true],
    ['not allowed, no time given', { canRegenerate: false }, false, null, false],
    [
      'not allowed until later',
      { canRegenerate: false, nextRegenerationAt: inTwoHours },
      false,
      'Disponible dans 2h 5min',
      false,
    ],
    [
      'not allowed by an answer read before a moment now past',
      { canRegenerate: false, nextRegenerationAt: new Date(Date.now() - 60_000).toISOString() },
      true,
      null,
      false,
    ],
    [
      'not allowed, unreadable time',
      { canRegenerate: false, nextRegenerationAt: 'bientôt' },
      false,
      null,
      false,
    ],
    ['while regenerating', { regenerating: true }, false, null, false],
  ])('%s', (_name, props, enabled, countdown, noCredentials) => {
    render(<CredentialCard {...base} {...props} />);
    const button = screen.getByRole('button', { name: /Régénér/ });
    expect(button.hasAttribute('disabled')).toBe(!enabled);
    if (countdown) expect(screen.getByText(countdown)).toBeInTheDocument();
    else expect(screen.queryByText(/Disponible dans/)).not.toBeInTheDocument();
    expect(!!screen.queryByText('Aucun identifiant configuré')).toBe(noCredentials);
  });

  it('hands its entity to the regenerate action', () => {
    const onRegenerate = vi.fn();
    render(<CredentialCard {...base} entityId="p9" entityType="PARENT" onRegenerate={onRegenerate} />);
    fireEvent.click(screen.getByRole('button', { name: /Régénérer/ }));
    expect(onRegenerate).toHaveBeenCalledWith('p9', 'PARENT');
  });

  it('has no login row without a login id but keeps the actions', () => {
    render(<CredentialCard {...base} loginId10="" />);
    expect(screen.queryByText('ID de connexion (permanent)')).not.toBeInTheDocument();
    expect(screen.getByRole('button', { name: /Régénérer/ })).toBeEnabled();
  });
});

describe('copying', () => {
  let writeText: ReturnType<typeof vi.fn>;
  beforeEach(() => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    writeText = vi.fn().mockResolvedValue(undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  const credential = {
    label: 'Élève',
    fullName: 'KABILA Marie',
    loginId10: '2600000001',
    provisionalPassword: '482913',
    passwordExpiresAt: '2026-03-05T09:07:00',
  };

  it('marks only the last copied field, for 2 s from that copy', async () => {
    render(<ProvisionalCredentialCard credential={credential} variant="student" />);
    const [login, password] = screen.getAllByRole('button', { name: 'Copier dans le presse-papier' });
    await act(async () => fireEvent.click(login));
    expect(writeText).toHaveBeenLastCalledWith('2600000001');
    expect(screen.getAllByRole('button', { name: 'Copié' })).toHaveLength(1);
    await act(async () => vi.advanceTimersByTime(1500));
    await act(async () => fireEvent.click(password));
    expect(writeText).toHaveBeenLastCalledWith('482913');
    expect(screen.getByRole('button', { name: 'Copié' })).toBe(password);
    expect(password).toHaveAttribute('title', 'Copié !');
    await act(async () => vi.advanceTimersByTime(1900));
    expect(screen.getByRole('button', { name: 'Copié' })).toBe(password);
    await act(async () => vi.advanceTimersByTime(200));
    expect(screen.queryByRole('button', { name: 'Copié' })).not.toBeInTheDocument();
  });

  it('reports a failed write in the console only', async () => {
    writeText.mockRejectedValue(new Error('denied'));
    const log = vi.spyOn(console, 'error').mockImplementation(() => {});
    render(<ProvisionalCredentialCard credential={credential} variant="parent" />);
    await act(async () =>
      fireEvent.click(screen.getAllByRole('button', { name: 'Copier dans le presse-papier' })[0]),
    );
    expect(log).toHaveBeenCalledWith('Failed to copy to clipboard:', expect.any(Error));
    expect(screen.queryByRole('button', { name: 'Copié' })).not.toBeInTheDocument();
  });

  it('shows the expiry in the French form', () => {
    render(<ProvisionalCredentialCard credential={credential} variant="student" />);
    expect(screen.getByText('Expire le 05/03/2026 09:07')).toBeInTheDocument();
    expect(screen.getByText('Identifiants — Élève')).toBeInTheDocument();
  });
});
