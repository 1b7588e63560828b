import { MockedProvider } from '@apollo/client/testing';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import type { SchoolClass, SubjectOption } from '../types/classes';
import { BatchClassCreator, commonSubjects } from './BatchClassCreator';
import { ClassDetailsModal, entryDateText } from './ClassDetailsModal';
import { ClassFormModal } from './ClassFormModal';
import { DeleteClassDialog } from './DeleteClassDialog';
import { clampMaxima, ClassSubjectsEditor } from './ClassSubjectsEditor';

// No answers: the settings and sections hooks give their defaults.
const wrap = (ui: ReactNode) => render(<MockedProvider mocks={[]}>{ui}</MockedProvider>);

const teachers = [
  { id: 't1', firstName: 'Jean', lastName: 'Mukendi' },
  { id: 't2', firstName: 'Marie', lastName: 'Kalala' },
];
const subjects: SubjectOption[] = [
  { id: 'math', name: 'Mathématiques', code: 'MATH', assignedTeachers: [teachers[0]], niveaux: [] },
  { id: 'fr', name: 'Français', code: 'FR', assignedTeachers: [], niveaux: ['1ERE_PRIMAIRE'] },
];

function klass(fields: Partial<SchoolClass>): SchoolClass {
  return {
    id: 'c1',
    schoolId: 's',
    name: 'Classe',
    code: 'C1',
    cycle: 'PRIMAIRE',
    niveau: '1ERE_PRIMAIRE',
    division: 'A',
    effectifMax: 40,
    effectifActuel: 0,
    isActive: true,
    academicYearId: '',
    createdAt: '',
    updatedAt: '',
    ...fields,
  };
}

describe('class form', () => {
  it('opens on 1ère Primaire A with its generated name and code, and keeps a typed name', async () => {
    wrap(<ClassFormModal isOpen onClose={() => {}} onSubmit={() => {}} />);
    const name = screen.getByLabelText('Nom de la classe *');
    expect(name).toHaveValue('1ère Primaire A');
    expect(screen.getByLabelText('Code *')).toHaveValue('1PA');
    await userEvent.clear(name);
    await userEvent.type(name, 'Les Lions');
    await userEvent.clear(screen.getByLabelText('Division *'));
    await userEvent.type(screen.getByLabelText('Division *'), 'bcd');
    expect(screen.getByLabelText('Division *')).toHaveValue('BC');
    expect(name).toHaveValue('Les Lions');
    expect(screen.getByLabelText('Code *')).toHaveValue('1PA');
  });

  it('keeps the last generated name and code while the division is emptied', async () => {
    const onSubmit = vi.fn();
    wrap(<ClassFormModal isOpen onClose={() => {}} onSubmit={onSubmit} />);
    const division = screen.getByLabelText('Division *');
    await userEvent.clear(division);
    expect(screen.getByLabelText('Nom de la classe *')).toHaveValue('1ère Primaire A');
    expect(screen.getByLabelText('Code *')).toHaveValue('1PA');
    await userEvent.click(screen.getByRole('button', { name: 'Créer la classe' }));
    expect(screen.getByText('La division (A, B, C...) est requise')).toBeInTheDocument();
    expect(screen.queryByText('Le nom de la classe est requis')).toBeNull();
    // Auto-naming goes on once the division is back.
    await userEvent.type(division, 'b');
    expect(screen.getByLabelText('Nom de la classe *')).toHaveValue('1ère Primaire B');
  });

  it('sends a class once however often the button is pressed while the flow runs', async () => {
    let finish: () => void = () => {};
    const onSubmit = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    wrap(
      <ClassFormModal isOpen onClose={() => {}} onSubmit={onSubmit} classData={klass({ division: 'A' })} />,
    );
    const save = screen.getByRole('button', { name: 'Enregistrer' });
    await userEvent.dblClick(save);
    await userEvent.click(screen.getByRole('button', { name: 'Enregistrement...' }));
    expect(onSubmit).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('button', { name: 'Enregistrement...' })).toBeDisabled();
    await act(async () => finish());
    expect(screen.getByRole('button', { name: 'Enregistrer' })).toBeEnabled();
  });

  it('edits a class stored without a division without giving it one', async () => {
    const onSubmit = vi.fn();
    wrap(
      <ClassFormModal isOpen onClose={() => {}} onSubmit={onSubmit} classData={klass({ division: null })} />,
    );
    expect(screen.getByLabelText('Division *')).toHaveValue('');
    await userEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    expect(onSubmit).toHaveBeenCalledWith(expect.objectContaining({ division: '' }));
  });

  it.each([
    ['0', true],
    ['101', true],
    ['100', false],
  ])('checks a capacity of %s against 1–100', async (typed, refused) => {
    const onSubmit = vi.fn();
    wrap(
      <ClassFormModal isOpen onClose={() => {}} onSubmit={onSubmit} classData={klass({ division: 'A' })} />,
    );
    const capacity = screen.getByLabelText('Effectif maximum *');
    await userEvent.clear(capacity);
    await userEvent.type(capacity, typed);
    await userEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    expect(screen.queryByText("L'effectif maximum doit être compris entre 1 et 100") !== null).toBe(refused);
    expect(onSubmit).toHaveBeenCalledTimes(refused ? 0 : 1);
  });

  it('refuses subjects without teacher and flags their choice', async () => {
    const onSubmit = vi.fn();
    wrap(
      <ClassFormModal
        isOpen
        onClose={() => {}}
        onSubmit={onSubmit}
        availableSubjects={subjects}
        teachers={teachers}
      />,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Créer la classe' }));
    expect(screen.getByText('Ajoutez au moins une matière')).toBeInTheDocument();

    await userEvent.click(screen.getByRole('button', { name: 'Ajouter des matières' }));
    await userEvent.click(screen.getByRole('button', { name: 'Tout sélectionner' }));
    await userEvent.click(screen.getByRole('button', { name: 'Ajouter (2)' }));
    await userEvent.selectOptions(screen.getByLabelText('Enseignant de Mathématiques'), 't1');
    await userEvent.click(screen.getByRole('button', { name: 'Créer la classe' }));
    expect(screen.getByText('1 matière sans enseignant')).toBeInTheDocument();
    expect(screen.getByLabelText('Enseignant de Français').className).toContain('border-red-500');
    expect(onSubmit).not.toHaveBeenCalled();

    const own = within(screen.getByLabelText('Enseignant de Mathématiques'));
    expect(own.getByRole('group', { name: '✓ Enseignants de cette matière' })).toBeInTheDocument();
  });

  it('Humanités moves to its first level and asks for a section', async () => {
    wrap(<ClassFormModal isOpen onClose={() => {}} onSubmit={() => {}} />);
    await userEvent.selectOptions(screen.getByLabelText('Cycle *'), 'HUMANITES');
    expect(screen.getByLabelText('Niveau *')).toHaveValue('4EME_TERMINAL');
    expect(screen.getByText('Section (Orientation)')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Créer la classe' }));
    expect(screen.getByText('La section est requise pour ce niveau')).toBeInTheDocument();
  });

  it('hands over the chosen divisions sorted, with a titulaire entry for each', async () => {
    const onSubmitMultiple = vi.fn();
    wrap(
      <ClassFormModal
        isOpen
        onClose={() => {}}
        onSubmit={() => {}}
        onSubmitMultiple={onSubmitMultiple}
        availableSubjects={subjects}
        teachers={teachers}
        existingClasses={[{ id: 'x', niveau: '1ERE_PRIMAIRE', division: 'B' }]}
      />,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Créer plusieurs divisions à la fois' }));
    await userEvent.click(screen.getByRole('button', { name: 'A' }));
    expect(screen.getByRole('button', { name: 'A' })).toHaveAttribute('aria-pressed', 'true');
    for (const letter of ['C', 'B']) await userEvent.click(screen.getByRole('button', { name: letter }));
    expect(screen.getByTestId('division-summary')).toHaveTextContent('2 nouvelles, 1 existante: A, B, C');
    await userEvent.selectOptions(screen.getByLabelText('Titulaire de la division C'), 't2');
    await userEvent.click(screen.getByRole('button', { name: 'Ajouter des matières' }));
    await userEvent.click(screen.getByRole('button', { name: /^Mathématiques/ }));
    await userEvent.click(screen.getByRole('button', { name: 'Ajouter (1)' }));
    await userEvent.selectOptions(screen.getByLabelText('Enseignant de Mathématiques'), 't1');
    await userEvent.click(screen.getByRole('button', { name: 'Créer 3 classes' }));
    expect(onSubmitMultiple).toHaveBeenCalledWith(
      expect.objectContaining({
        divisions: ['A', 'B', 'C'],
        divisionTitulaires: { A: null, B: null, C: 't2' },
        effectifMax: 40,
      }),
    );
  });

  it('an edit of an older maternelle level opens on Petite Section and keeps the class name', () => {
    wrap(
      <ClassFormModal
        isOpen
        onClose={() => {}}
        onSubmit={() => {}}
        classData={klass({
          name: '6ème Primaire B',
          code: '6PB',
          cycle: 'MATERNELLE',
          niveau: '1ERE_MATERNELLE',
        })}
      />,
    );
    expect(screen.getByLabelText('Niveau *')).toHaveValue('PETITE_SECTION');
    expect(screen.getByLabelText('Nom de la classe *')).toHaveValue('6ème Primaire B');
    expect(screen.getByLabelText('Code *')).toHaveValue('6PB');
  });
});

describe('class form edit of an older class', () => {
  it.each([
    // The cycle did not change from the default: a level the registry does not know stays.
    ['PRIMAIRE', 'CP_ANCIEN', 'PRIMAIRE', 'CP_ANCIEN'],
    // An older secondary class opens in the cycle that now holds its level.
    ['SECONDAIRE', '7EME', 'CTEB', '7EME'],
    // Nothing to fit against: the class keeps its own level.
    ['SECONDAIRE', '6EME_SECONDAIRE', 'SECONDAIRE', '6EME_SECONDAIRE'],
  ])('%s / %s is saved as %s / %s', async (cycle, niveau, savedCycle, savedLevel) => {
    const onSubmit = vi.fn();
    wrap(
      <ClassFormModal
        isOpen
        onClose={() => {}}
        onSubmit={onSubmit}
        classData={klass({ name: 'Ancienne', code: 'ANC', cycle, niveau, division: 'A' })}
      />,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Enregistrer' }));
    expect(onSubmit).toHaveBeenCalledWith(
      expect.objectContaining({ cycle: savedCycle, niveau: savedLevel, name: 'Ancienne' }),
    );
  });
});

describe('class dialogs whose choices were refused', () => {
  const reason = 'Erreur: Matières indisponibles';
  const dialog = (retry: () => void) => ({
    isOpen: true,
    onClose: () => {},
    onSubmit: () => {},
    choicesFailure: reason,
    onRetryChoices: retry,
  });
  it.each([
    ['the class form', (retry: () => void) => <ClassFormModal {...dialog(retry)} />],
    [
      'the batch creator',
      (retry: () => void) => <BatchClassCreator {...dialog(retry)} availableSubjects={[]} teachers={[]} />,
    ],
  ])(
    '%s names the refusal instead of a school without subjects, and Réessayer asks again',
    async (_name, make) => {
      const retry = vi.fn();
      wrap(make(retry));
      const failed = screen.getByRole('alert');
      expect(failed).toHaveTextContent('Matières et enseignants non chargés');
      expect(failed).toHaveTextContent(reason);
      expect(screen.queryByText(/Aucune matière/)).toBeNull();
      await userEvent.click(within(failed).getByRole('button', { name: 'Réessayer' }));
      expect(retry).toHaveBeenCalledTimes(1);
    },
  );
});

describe('subject picker', () => {
  it("takes the school's default mark even when the settings arrive after opening", async () => {
    const props = {
      entries: [],
      onChange: () => {},
      options: subjects,
      remaining: subjects,
      teachers,
      flagged: new Set<string>(),
    };
    const view = render(
      <ClassSubjectsEditor {...props} range={{ defaultMaxima: 20, minMaxima: 10, maxMaxima: 100 }} />,
    );
    view.rerender(
      <ClassSubjectsEditor {...props} range={{ defaultMaxima: 50, minMaxima: 10, maxMaxima: 100 }} />,
    );
    await userEvent.click(screen.getByRole('button', { name: 'Ajouter des matières' }));
    expect(screen.getByTitle('Maxima: 10 - 100')).toHaveValue(50);
  });
});

describe('batch creator', () => {
  it('lets an emptied capacity be typed again: 30 stays 30', async () => {
    const onSubmit = vi.fn();
    wrap(
      <BatchClassCreator
        isOpen
        onClose={() => {}}
        onSubmit={onSubmit}
        availableSubjects={subjects}
        teachers={teachers}
      />,
    );
    await userEvent.selectOptions(screen.getByLabelText('Niveau 1'), '2EME_PRIMAIRE');
    await userEvent.click(screen.getByLabelText('Division A du niveau 1'));
    await userEvent.click(screen.getByRole('button', { name: 'Ajouter des matières' }));
    await userEvent.click(screen.getByRole('button', { name: 'Tout sélectionner' }));
    await userEvent.click(screen.getByRole('button', { name: 'Ajouter (1)' }));
    await userEvent.selectOptions(screen.getByLabelText('Enseignant de Mathématiques'), 't1');
    const capacity = screen.getByLabelText('Effectif maximum par classe');
    await userEvent.clear(capacity);
    await userEvent.type(capacity, '30');
    expect(capacity).toHaveValue(30);
    await userEvent.click(screen.getByRole('button', { name: 'Créer 1 classe' }));
    expect(onSubmit).toHaveBeenCalledWith(expect.objectContaining({ effectifMax: 30 }));
  });

  it('starts with one empty row and allows twelve at most', async () => {
    wrap(
      <BatchClassCreator
        isOpen
        onClose={() => {}}
        onSubmit={() => {}}
        availableSubjects={[]}
        teachers={[]}
      />,
    );
    expect(screen.getByText('Configurez les niveaux et divisions')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Créer 0 classe' })).toBeDisabled();
    expect(screen.queryByRole('button', { name: 'Supprimer ce niveau' })).not.toBeInTheDocument();
    for (let i = 0; i < 11; i += 1)
      fireEvent.click(screen.getByRole('button', { name: 'Ajouter un niveau' }));
    expect(screen.getAllByTestId('batch-row')).toHaveLength(12);
    expect(screen.queryByRole('button', { name: 'Ajouter un niveau' })).not.toBeInTheDocument();
  });

  it('counts new and existing divisions and flags a duplicate level', async () => {
    const onSubmit = vi.fn();
    wrap(
      <BatchClassCreator
        isOpen
        onClose={() => {}}
        onSubmit={onSubmit}
        availableSubjects={subjects}
        teachers={teachers}
        existingClasses={[{ id: 'x', niveau: '2EME_PRIMAIRE', division: 'B' }]}
      />,
    );
    await userEvent.selectOptions(screen.getByLabelText('Niveau 1'), '2EME_PRIMAIRE');
    for (const l of ['C', 'B', 'A'])
      await userEvent.click(screen.getByLabelText(`Division ${l} du niveau 1`));
    expect(screen.getByTestId('batch-summary')).toHaveTextContent(
      '2 classes seront créées, 1 existante sera mise à jour',
    );
    expect(screen.getByRole('button', { name: 'Créer 2 + maj 1' })).toBeEnabled();

    await userEvent.click(screen.getByRole('button', { name: 'Ajouter un niveau' }));
    await userEvent.selectOptions(screen.getByLabelText('Niveau 2'), '2EME_PRIMAIRE');
    await userEvent.click(screen.getByLabelText('Division D du niveau 2'));
    await userEvent.click(screen.getByRole('button', { name: 'Créer 3 + maj 1' }));
    expect(screen.getByText('Combinaison niveau + section en double')).toBeInTheDocument();
    expect(screen.getByText('Ajoutez au moins une matière')).toBeInTheDocument();
    expect(onSubmit).not.toHaveBeenCalled();
  });

  it('offers only the subjects common to every chosen level', () => {
    expect(commonSubjects(subjects, []).map((s) => s.id)).toEqual([]);
    expect(commonSubjects(subjects, ['1ERE_PRIMAIRE']).map((s) => s.id)).toEqual(['math', 'fr']);
    expect(commonSubjects(subjects, ['1ERE_PRIMAIRE', '2EME_PRIMAIRE']).map((s) => s.id)).toEqual(['math']);
  });
});

describe('maximum marks', () => {
  it.each([
    ['75', 50],
    ['', 10],
    ['abc', 10],
    ['5', 10],
    ['30', 30],
  ])('%j is stored as %i', (text, stored) => {
    expect(clampMaxima(text, { defaultMaxima: 20, minMaxima: 10, maxMaxima: 50 })).toBe(stored);
  });
});

describe('class details', () => {
  it('shows a date-only entry date as that local day, also west of Greenwich', () => {
    vi.stubEnv('TZ', 'America/New_York');
    try {
      expect(entryDateText('2024-09-02')).toBe('02/09/2024');
    } finally {
      vi.unstubAllEnvs();
    }
  });

  it.each([
    [36, 40, '90%', 'bg-red-500', true],
    [28, 40, '70%', 'bg-amber-500', false],
    [44, 40, '110%', 'bg-red-500', true],
    [10, 0, '0%', 'bg-green-500', false],
  ])('%i of %i pupils show %s', (pupils, capacity, rate, bar, warns) => {
    wrap(
      <ClassDetailsModal
        isOpen
        onClose={() => {}}
        classData={klass({ effectifActuel: pupils, effectifMax: capacity })}
      />,
    );
    expect(screen.getAllByText(rate).length).toBeGreaterThan(0);
    const fill = screen.getByTestId('details-capacity-bar');
    expect(fill.className).toContain(bar);
    expect(fill.style.width).toBe(`${Math.min(100, capacity ? (pupils / capacity) * 100 : 0)}%`);
    expect(screen.queryByText('Attention: La classe est presque pleine') !== null).toBe(warns);
  });

  it('shows the coefficient when a subject has no maximum, and one teacher row per taught subject', async () => {
    wrap(
      <ClassDetailsModal
        isOpen
        onClose={() => {}}
        classData={klass({
          _count: { students: 0, classSubjects: 2 },
          subjects: [
            { id: 'l1', subjectName: 'Chimie', coefficient: 3, hoursPerWeek: 2 },
            {
              id: 'l2',
              subjectName: 'Physique',
              maxima: 40,
              hoursPerWeek: 4,
              teacherId: 't1',
              teacherFirstName: 'Jean',
              teacherLastName: 'Mukendi',
              teacher: { id: 't1' },
            },
          ],
        })}
      />,
    );
    await userEvent.click(screen.getByRole('tab', { name: 'Matières (2)' }));
    expect(screen.getByText(/Max\. 3 • 2h\/semaine/)).toBeInTheDocument();
    await userEvent.click(screen.getByRole('tab', { name: 'Enseignants' }));
    expect(screen.getByText('Jean Mukendi')).toBeInTheDocument();
    expect(screen.getByText(/Physique • 4h\/semaine/)).toBeInTheDocument();
    expect(screen.getByText('JM')).toBeInTheDocument();
  });
});

describe('class dialogs on the shared dialog', () => {
  const escape = () => fireEvent.keyDown(document.body, { key: 'Escape' });
  const backdrop = () => fireEvent.click(screen.getByTestId('modal-backdrop'));

  const dialogs: [string, (onClose: () => void, busy: boolean) => ReactNode, string][] = [
    [
      'batch creator',
      (onClose, busy) => (
        <BatchClassCreator
          isOpen
          onClose={onClose}
          onSubmit={() => {}}
          availableSubjects={[]}
          teachers={[]}
          loading={busy}
        />
      ),
      'Création par lot',
    ],
    [
      'delete confirmation',
      (onClose, busy) => (
        <DeleteClassDialog
          classData={klass({ name: '6e A' })}
          deleting={busy}
          onCancel={onClose}
          onConfirm={() => {}}
        />
      ),
      'Supprimer la classe ?',
    ],
    [
      'class details',
      (onClose) => <ClassDetailsModal isOpen onClose={onClose} classData={klass({ name: '6e A' })} />,
      '',
    ],
  ];

  it.each(dialogs)('%s: Escape and a click outside close it', (_name, make) => {
    const onClose = vi.fn();
    wrap(make(onClose, false));
    expect(screen.getByRole(_name === 'delete confirmation' ? 'alertdialog' : 'dialog')).toHaveAttribute(
      'aria-modal',
      'true',
    );
    escape();
    backdrop();
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it.each(dialogs.filter(([name]) => name !== 'class details'))(
    '%s: nothing closes it while its request runs',
    (_name, make, title) => {
      const onClose = vi.fn();
      wrap(make(onClose, true));
      escape();
      backdrop();
      for (const button of screen.getAllByRole('button', { name: /Annuler|Fermer/ })) {
        expect(button).toBeDisabled();
        fireEvent.click(button);
      }
      expect(onClose).not.toHaveBeenCalled();
      expect(
        screen.getByRole(/Supprimer/.test(title) ? 'alertdialog' : 'dialog', { name: title }),
      ).toBeInTheDocument();
    },
  );

  it('batch creator asks before dropping chosen levels', async () => {
    const onClose = vi.fn();
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    wrap(
      <BatchClassCreator isOpen onClose={onClose} onSubmit={() => {}} availableSubjects={[]} teachers={[]} />,
    );
    // Untouched, it closes without asking.
    escape();
    expect(confirm).not.toHaveBeenCalled();
    expect(onClose).toHaveBeenCalledTimes(1);
    await userEvent.selectOptions(screen.getByLabelText('Niveau 1'), '2EME_PRIMAIRE');
    escape();
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    expect(confirm).toHaveBeenCalledTimes(2);
    expect(onClose).toHaveBeenCalledTimes(1);
    confirm.mockReturnValue(true);
    fireEvent.click(screen.getByRole('button', { name: 'Fermer' }));
    expect(onClose).toHaveBeenCalledTimes(2);
    confirm.mockRestore();
  });
});
