import { screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { runSessionEndCleanups } from '../../../app/session/sessionEnd';
import { useUIStore } from '../../../app/stores/useUIStore';
import { fakeService, GraphErrors, type Handler } from '../../../test/fakeService';
import { pageOf, renderSignedIn, type PagingQuirks } from '../../test/pagedService';
import type { Subject } from '../../types/classes';
import { TeacherAssignmentPanel } from './TeacherAssignmentPanel';

const SUBJECT: Subject = {
  id: 'sub-hist',
  name: 'Histoire',
  code: 'HIST',
  cycles: ['PRIMAIRE'],
  niveaux: ['6EME_PRIMAIRE'],
  isActive: true,
};

// More teachers than the service answers in one page; sorted by name as the service sorts them.
const TEACHERS = Array.from({ length: 150 }, (_, i) => {
  const n = String(i + 1).padStart(3, '0');
  return {
    __typename: 'Teacher',
    id: `t${n}`,
    firstName: 'Awa',
    lastName: `Kabila-${n}`,
    teacherSubjects: [],
    currentHoursPerWeek: 0,
    maxHoursPerWeek: 24,
  };
});

const CLASS_6A = {
  __typename: 'Class',
  id: 'cls-6a',
  name: '6ème Primaire A',
  code: '6PA',
  cycle: 'PRIMAIRE',
  niveau: '6EME_PRIMAIRE',
  division: 'A',
  section: null,
  isActive: true,
  classSubjects: [
    { __typename: 'ClassSubject', id: 'cs-1', subjectId: 'sub-hist', teacherId: null, hoursPerWeek: 3 },
  ],
};

/** Taught in 6ème Primaire A by the first teacher. */
const TAUGHT = {
  __typename: 'ClassSubject',
  id: 'cs-1',
  subjectId: 'sub-hist',
  teacherId: 't001',
  hoursPerWeek: 3,
};

function teacherPages(quirks: PagingQuirks = {}): Handler {
  return ({ filter }) => {
    const page = pageOf(TEACHERS, filter as Record<string, unknown>, quirks);
    if (page instanceof GraphErrors) return page;
    const { rows, ...rest } = page;
    return { teachers: { __typename: 'TeacherPage', teachers: rows, ...rest } };
  };
}

function renderPanel(handlers: Record<string, Handler>) {
  const service = fakeService(
    {
      GetClassAssignments: () => ({
        classesPaginated: { __typename: 'ClassPage', classes: [CLASS_6A], hasMore: false },
      }),
      ...handlers,
    },
    { appDefaults: true },
  );
  renderSignedIn(service.client, <TeacherAssignmentPanel subject={SUBJECT} onClose={vi.fn()} />);
  return service;
}

const notes = () => useUIStore.getState().notifications.map((n) => [n.type, n.message]);

async function openNewAssignment() {
  await userEvent.click(await screen.findByRole('button', { name: 'Ajouter une assignation' }));
}

/** The teachers the picker offers for a search. */
async function offered(search: string) {
  const field = screen.getByLabelText('Enseignant', { selector: 'input' });
  await userEvent.clear(field);
  await userEvent.type(field, search);
  const list = field.parentElement!.querySelector('ul')!;
  return within(list)
    .queryAllByRole('button')
    .map((b) => b.textContent?.replace(/\s*\(.*$/, ''));
}

describe('the assignment panel with more teachers than one page', () => {
  beforeEach(() => useUIStore.setState({ notifications: [] }));

  it('offers a teacher of the second page and saves the assignment with it', async () => {
    const updates: unknown[] = [];
    const service = renderPanel({
      GetTeachers: teacherPages(),
      UpdateClassSubject: (variables) => {
        updates.push(variables);
        return { updateClassSubject: { __typename: 'ClassSubject', id: 'cs-1' } };
      },
    });
    await openNewAssignment();
    await waitFor(() => expect(service.sent('GetTeachers')).toHaveLength(2));
    await waitFor(async () => expect(await offered('Kabila-142')).toEqual(['Awa Kabila-142']));
    // Each page asked once, the second starting after the first one's rows.
    expect(service.sent('GetTeachers').map((v) => (v.filter as { skip: number }).skip)).toEqual([0, 100]);

    const field = screen.getByLabelText('Classe', { selector: 'input' });
    await userEvent.type(field, '6');
    await userEvent.click(within(field.parentElement!).getByRole('button', { name: /6ème Primaire A/ }));
    await userEvent.click(screen.getByRole('button', { name: /Awa Kabila-142/ }));
    await userEvent.click(screen.getByRole('button', { name: 'Ajouter' }));
    await userEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));

    await waitFor(() => expect(updates).toHaveLength(1));
    expect(updates[0]).toEqual({ id: 'cs-1', input: { teacherId: 't142' } });
    await waitFor(() => expect(notes()).toContainEqual(['success', '1 assignation(s) enregistrée(s)']));
  });

  it('a refused later page keeps the first page offered and says why', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    renderPanel({ GetTeachers: teacherPages({ refuse: 100 }) });
    await openNewAssignment();
    await waitFor(() =>
      expect(notes()).toContainEqual([
        'error',
        'Erreur lors du chargement des enseignants : Erreur: Service surchargé',
      ]),
    );
    expect(await offered('Kabila-099')).toEqual(['Awa Kabila-099']);
    expect(await offered('Kabila-142')).toEqual([]);
  });
});

describe('the assignment panel before what it edits has come', () => {
  beforeEach(() => useUIStore.setState({ notifications: [] }));

  it.each([
    ['the classes', 'GetClassAssignments'],
    ['the teachers', 'GetTeachers'],
  ])(
    '%s refused: the reason with Réessayer, no empty list to save, then the rows',
    async (_what, refused) => {
      vi.spyOn(console, 'error').mockImplementation(() => {});
      let refusing = true;
      const classes = () => ({
        classesPaginated: {
          __typename: 'ClassPage',
          classes: [{ ...CLASS_6A, classSubjects: [TAUGHT] }],
          hasMore: false,
        },
      });
      const handlers: Record<string, Handler> = { GetClassAssignments: classes, GetTeachers: teacherPages() };
      const answer = handlers[refused];
      handlers[refused] = (variables) =>
        refusing ? new GraphErrors(['Lecture momentanément refusée']) : answer(variables);
      const service = renderPanel(handlers);

      expect(await screen.findByRole('alert')).toHaveTextContent('Erreur: Lecture momentanément refusée');
      expect(screen.queryByText('Aucune assignation pour cette matière')).toBeNull();
      expect(screen.queryByRole('button', { name: 'Enregistrer' })).toBeNull();

      refusing = false;
      await userEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
      expect(await screen.findByTestId('assignment-row')).toHaveTextContent('Existant');
      expect(screen.getByRole('button', { name: 'Enregistrer' })).toBeEnabled();
      expect(service.sent(refused).length).toBeGreaterThan(1);
    },
  );

  it('a refused save is named in the dialog, which keeps its rows and stays open', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const onClose = vi.fn();
    const service = fakeService(
      {
        GetClassAssignments: () => ({
          classesPaginated: {
            __typename: 'ClassPage',
            classes: [{ ...CLASS_6A, classSubjects: [TAUGHT] }],
            hasMore: false,
          },
        }),
        GetTeachers: teacherPages(),
        UpdateClassSubject: () => new GraphErrors(['Horaire verrouillé']),
      },
      { appDefaults: true },
    );
    renderSignedIn(service.client, <TeacherAssignmentPanel subject={SUBJECT} onClose={onClose} />);
    const row = await screen.findByTestId('assignment-row');
    await userEvent.click(within(row).getByTitle('Supprimer'));
    await userEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));

    expect(await screen.findByRole('alert')).toHaveTextContent('Erreur: Horaire verrouillé');
    expect(onClose).not.toHaveBeenCalled();
    expect(notes()).not.toContainEqual(['success', expect.stringContaining('enregistrée')]);
  });
});

describe('the assignment panel when the session ends during a save', () => {
  beforeEach(() => useUIStore.setState({ notifications: [] }));

  it('sends nothing after the request under way, reads nothing again and says nothing', async () => {
    const taughtIn = (id: string, linkId: string) => ({
      ...CLASS_6A,
      id,
      name: `6ème Primaire ${id}`,
      classSubjects: [{ ...TAUGHT, id: linkId }],
    });
    const service = fakeService(
      {
        GetClassAssignments: () => ({
          classesPaginated: {
            __typename: 'ClassPage',
            classes: [taughtIn('A', 'cs-a'), taughtIn('B', 'cs-b')],
            hasMore: false,
          },
        }),
        GetTeachers: teacherPages(),
        UpdateClassSubject: () => {
          // Sign-out, then the next account's sign-in, while the first request is on its way.
          runSessionEndCleanups();
          runSessionEndCleanups();
          return { updateClassSubject: { __typename: 'ClassSubject', id: 'cs-a' } };
        },
      },
      { appDefaults: true },
    );
    renderSignedIn(service.client, <TeacherAssignmentPanel subject={SUBJECT} onClose={vi.fn()} />);
    const rows = await screen.findAllByTestId('assignment-row');
    expect(rows).toHaveLength(2);
    for (const row of rows) await userEvent.click(within(row).getByTitle('Supprimer'));
    const reads = service.sent('GetClassAssignments').length;
    await userEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));

    await waitFor(() => expect(service.sent('UpdateClassSubject')).toHaveLength(1));
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(service.sent('UpdateClassSubject')).toHaveLength(1);
    expect(service.sent('GetClassAssignments')).toHaveLength(reads);
    expect(notes()).toEqual([]);
  });
});
