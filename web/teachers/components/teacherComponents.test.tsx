import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Suspense, useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import {
  DEFAULT_TEACHER_FILTERS,
  specializationsFromSpeciality,
  type TeacherFilters,
} from '../model/teacher';
import { teacherRecord } from '../model/testTeachers';
import type { TeacherImportRow } from '../model/teacherImport';
import { TeacherAvatar } from './TeacherAvatar';
import { sameTeacherCard, TeacherCard } from './TeacherCard';
import {
  countActiveTeacherFilters,
  TeacherFiltersPanel,
  UNAVAILABLE_FILTER_REASON,
} from './TeacherFiltersPanel';
import { TeacherImportModal } from './TeacherImportModal';
import { shortCategory, subjectsSummary, TeacherTableView } from './TeacherListViews';
import { virtualGridLayout } from './virtualGridLayout';

describe('TeacherAvatar', () => {
  it('falls back to the initials when the photo fails and tries a new address again', () => {
    const { rerender } = render(
      <TeacherAvatar firstName="Jean" lastName="Kabila" photoUrl="http://x/a.jpg" />,
    );
    const img = screen.getByRole('img', { name: 'Jean Kabila' });
    expect(screen.getByTestId('avatar-placeholder')).toBeInTheDocument();
    fireEvent.error(img);
    expect(screen.getByText('JK')).toBeInTheDocument();
    rerender(<TeacherAvatar firstName="Jean" lastName="Kabila" photoUrl="http://x/b.jpg" />);
    fireEvent.load(screen.getByRole('img'));
    expect(screen.queryByTestId('avatar-placeholder')).not.toBeInTheDocument();
  });

  it.each([
    [true, true, true],
    [true, false, false],
    [false, true, false],
  ])('online dot with indicator %s and active %s: %s', (indicator, active, shown) => {
    render(<TeacherAvatar firstName="A" lastName="B" showOnlineIndicator={indicator} isActive={active} />);
    expect(!!screen.queryByTestId('online-indicator')).toBe(shown);
  });
});

describe('TeacherCard', () => {
  const five = teacherRecord({
    id: 't1',
    specializations: specializationsFromSpeciality('t1', 'Math, Physique, Chimie, Biologie, Géographie'),
    currentHoursPerWeek: 24,
    maxHoursPerWeek: 24,
  });

  it('shows three subject chips and the others behind +n, and marks a full load orange', () => {
    render(<TeacherCard teacher={five} />);
    const more = screen.getByText('+2');
    expect(more).toHaveAttribute('title', 'Biologie, Géographie');
    expect(screen.getByTestId('current-hours')).toHaveClass('text-orange-600');
    expect(screen.queryByTestId('load-alert')).not.toBeInTheDocument();
    expect(screen.queryByTestId('load-ok')).not.toBeInTheDocument();
    expect(screen.queryByRole('checkbox')).not.toBeInTheDocument();
  });

  it('warns about overload and documents, and hides the online dot when not active', () => {
    const now = Date.now();
    const t = teacherRecord({
      id: 't2',
      status: 'EN_CONGE',
      currentHoursPerWeek: 26,
      maxHoursPerWeek: 24,
      documents: [
        { expiresAt: new Date(now - 3 * 86_400_000).toISOString() },
        { expiresAt: new Date(now + 5 * 86_400_000).toISOString() },
      ],
      titularClasses: [
        { id: 'c1', name: '6A' },
        { id: 'c2', name: '6B' },
      ],
    });
    render(<TeacherCard teacher={t} />);
    expect(screen.getByTestId('documents-warning')).toHaveAttribute(
      'title',
      '1 document(s) expiré(s), 1 bientôt',
    );
    expect(screen.getByTestId('overload-warning')).toHaveAttribute('title', 'Charge horaire dépassée');
    expect(screen.getByTestId('current-hours')).toHaveClass('text-red-600');
    expect(screen.getByTestId('load-alert')).toBeInTheDocument();
    expect(screen.queryByTestId('online-indicator')).not.toBeInTheDocument();
    expect(screen.getByText('Titulaire de 2 classes')).toBeInTheDocument();
    expect(screen.getByText('Aucune matière')).toBeInTheDocument();
  });

  it('selects, opens its menu and closes it on an outside press', async () => {
    const user = userEvent.setup();
    const onSelect = vi.fn();
    const onDelete = vi.fn();
    render(<TeacherCard teacher={five} onSelect={onSelect} onEdit={vi.fn()} onDelete={onDelete} />);
    await user.click(screen.getByRole('checkbox', { name: 'Sélectionner KABILA Jean' }));
    expect(onSelect).toHaveBeenCalledWith('t1');
    const menuButton = screen.getByRole('button', { name: "Plus d'actions" });
    await user.click(menuButton);
    expect(menuButton).toHaveAttribute('aria-expanded', 'true');
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole('menu')).not.toBeInTheDocument();
    await user.click(menuButton);
    await user.click(screen.getByRole('menuitem', { name: 'Supprimer' }));
    expect(onDelete).toHaveBeenCalledWith(five);
    expect(screen.queryByRole('menu')).not.toBeInTheDocument();
  });

  it('is redrawn only for id, update time, status, hours or selection', () => {
    const props = { teacher: five, isSelected: false };
    expect(sameTeacherCard(props, { ...props, teacher: { ...five, firstName: 'Autre' } })).toBe(true);
    expect(sameTeacherCard(props, { ...props, onView: vi.fn() })).toBe(true);
    for (const change of [
      { updatedAt: 'later' },
      { status: 'ARCHIVE' as const },
      { currentHoursPerWeek: 3 },
      { id: 'x' },
    ])
      expect(sameTeacherCard(props, { ...props, teacher: { ...five, ...change } })).toBe(false);
    expect(sameTeacherCard(props, { ...props, isSelected: true })).toBe(false);
    const { rerender } = render(<TeacherCard {...props} />);
    rerender(<TeacherCard {...props} teacher={{ ...five, lastName: 'RENOMMÉ' }} />);
    expect(screen.queryByText(/RENOMMÉ/)).not.toBeInTheDocument();
  });
});

function PanelHarness({ initial = {} as Partial<TeacherFilters>, resultCount = 2 }) {
  const [filters, setFilters] = useState<TeacherFilters>({ ...DEFAULT_TEACHER_FILTERS, ...initial });
  return (
    <TeacherFiltersPanel
      filters={filters}
      onFiltersChange={(changes) =>
        setFilters((f) => {
          const next: Record<string, unknown> = { ...f };
          for (const [k, v] of Object.entries(changes)) {
            if (v === undefined) delete next[k];
            else next[k] = v;
          }
          return next as unknown as TeacherFilters;
        })
      }
      onReset={() => setFilters({ ...DEFAULT_TEACHER_FILTERS })}
      subjects={[{ id: 's1', name: 'Mathématiques' }]}
      isOpen
      onToggle={vi.fn()}
      resultCount={resultCount}
    />
  );
}

describe('TeacherFiltersPanel', () => {
  it.each([
    [0, '0 enseignant trouvé'],
    [1, '1 enseignant trouvé'],
    [2, '2 enseignants trouvés'],
  ])('writes a count of %i as %s', (count, text) => {
    render(<PanelHarness resultCount={count} />);
    expect(screen.getByTestId('result-count')).toHaveTextContent(text);
  });

  it('counts false values as active filters, not the search nor filters without data', () => {
    expect(
      countActiveTeacherFilters({
        ...DEFAULT_TEACHER_FILTERS,
        search: 'x',
        hasAvailability: false,
        isTitulaire: false,
        cycle: 'PRIMAIRE',
        hasExpiredDocuments: true,
      }),
    ).toBe(1);
  });

  it('offers the filters without data disabled with the reason, drops a 0 minimum and shows the badge', async () => {
    const user = userEvent.setup();
    render(<PanelHarness />);
    for (const label of ['Cycle enseigné', 'Niveau enseigné', 'État des documents', 'Titularité']) {
      const control = screen.getByLabelText(label);
      expect(control).toBeDisabled();
      expect(control).toHaveAccessibleDescription(UNAVAILABLE_FILTER_REASON);
    }
    expect(screen.getByLabelText('Matière enseignée')).toBeEnabled();

    await user.type(screen.getByLabelText('Heures min/semaine'), '0');
    expect(screen.getByLabelText('Heures min/semaine')).toHaveValue(null);
    expect(screen.queryByTestId('active-filter-count')).not.toBeInTheDocument();
    await user.selectOptions(screen.getByLabelText('Disponibilité'), 'Surchargés');
    await user.selectOptions(screen.getByLabelText('Matière enseignée'), 'Mathématiques');
    expect(screen.getByTestId('active-filter-count')).toHaveTextContent('2');
    await user.selectOptions(screen.getByLabelText('Disponibilité'), 'Avec heures disponibles');
    expect(screen.getByTestId('active-filter-count')).toHaveTextContent('2');
    await user.click(screen.getByRole('button', { name: 'Réinitialiser les filtres' }));
    expect(screen.queryByTestId('active-filter-count')).not.toBeInTheDocument();
  });
});

describe('list views', () => {
  it.each([
    ['ENSEIGNANT_TITULAIRE', 'TITULAIRE'],
    ['PERSONNEL_ADMINISTRATIF', 'PERSONNEL ADMINISTRATIF'],
  ])('short category of %s', (category, text) => {
    expect(shortCategory(category)).toBe(text);
  });

  it('summarises subjects as two names and a count', () => {
    expect(
      subjectsSummary(
        teacherRecord({ id: 'a', specializations: specializationsFromSpeciality('a', 'A, B, C, D') }),
      ),
    ).toBe('A, B +2');
  });

  it('ticks the header box when as many ids are selected as teachers are shown', () => {
    const shown = [teacherRecord({ id: 'a' }), teacherRecord({ id: 'b' })];
    const noop = vi.fn();
    render(
      <TeacherTableView
        teachers={shown}
        selectedIds={['a', 'hidden']}
        onToggle={noop}
        onView={noop}
        onEdit={noop}
        onDelete={noop}
        onSchedule={noop}
        onSelectAll={noop}
        onDeselectAll={noop}
      />,
    );
    expect(screen.getByLabelText('Tout sélectionner')).toBeChecked();
  });
});

describe('virtualGridLayout', () => {
  it.each([
    [1200, 600, 51, true, { columns: 3, columnWidth: 389, rows: 18, height: 600 }],
    [1200, 600, 51, false, { columns: 3, rows: 17 }],
    [300, 0, 51, false, { columns: 1, columnWidth: 300, height: 600 }],
    [undefined, undefined, 60, false, { width: 1200, height: 600, columns: 3 }],
    [1000, 200, 60, false, { height: 400 }],
  ])('width %s height %s, %i teachers, more %s', (w, h, count, more, expected) => {
    expect(virtualGridLayout(w, h, count, more)).toMatchObject({ ...expected, rowHeight: 396 });
  });
});

describe('virtualised grid code', () => {
  const teachers = Array.from({ length: 60 }, (_, i) => teacherRecord({ id: `t${i}`, lastName: `Nom${i}` }));
  const grid = (Grid: typeof import('./lazyVirtualGrid').TeacherVirtualGrid) => (
    <Suspense fallback={<p>chargement du code</p>}>
      <Grid
        teachers={teachers}
        selectedIds={[]}
        hasMore={false}
        isLoadingMore={false}
        onLoadMore={() => {}}
        cardProps={{}}
      />
    </Suspense>
  );

  it('is loaded on first use: a spinner stands in until it comes', async () => {
    vi.resetModules();
    const { TeacherVirtualGrid } = await import('./lazyVirtualGrid');
    render(grid(TeacherVirtualGrid));
    expect(screen.getByText('chargement du code')).toBeInTheDocument();
    expect(await screen.findByTestId('teacher-virtual-grid')).toBeInTheDocument();
  });

  it('loaded ahead, draws the grid at once, without the spinner', async () => {
    vi.resetModules();
    const { preloadVirtualGrid, TeacherVirtualGrid } = await import('./lazyVirtualGrid');
    await preloadVirtualGrid();
    render(grid(TeacherVirtualGrid));
    expect(screen.getByTestId('teacher-virtual-grid')).toBeInTheDocument();
    expect(screen.queryByText('chargement du code')).not.toBeInTheDocument();
  });
});

describe('TeacherImportModal', () => {
  const rows: TeacherImportRow[] = [
    {
      rowNumber: 2,
      data: { rowNumber: 2, lastName: 'A', firstName: 'a', category: 'ENSEIGNANT_TITULAIRE' },
      errors: [],
      warnings: [],
      status: 'valid',
    },
    {
      rowNumber: 3,
      data: { rowNumber: 3, lastName: 'B', firstName: 'b' },
      errors: [],
      warnings: [{ field: 'postName', message: 'Post-nom non renseigné' }],
      status: 'warning',
    },
    {
      rowNumber: 4,
      data: { rowNumber: 4, firstName: 'c' },
      errors: [{ field: 'lastName', message: 'Nom obligatoire' }],
      warnings: [],
      status: 'error',
    },
  ];

  it('previews the lines, imports the acceptable ones and reports the outcome', async () => {
    const user = userEvent.setup();
    const onImport = vi.fn(async () => ({
      success: 1,
      failed: 1,
      errors: [{ row: 3, message: 'Email déjà utilisé' }],
    }));
    const onClose = vi.fn();
    render(
      <TeacherImportModal
        isOpen
        onClose={onClose}
        onImport={onImport}
        existingTeachers={[]}
        analyse={async () => rows}
      />,
    );
    await user.upload(screen.getByTestId('import-file-input'), new File(['x'], 'profs.CSV', { type: '' }));
    expect(await screen.findByText('3 lignes trouvées')).toBeInTheDocument();
    expect(screen.getByText('Enseignant titulaire')).toBeInTheDocument();
    expect(screen.getByTestId('import-summary')).toHaveTextContent(
      '2 enseignant(s) seront importés. 1 ligne(s) avec erreurs seront ignorées.',
    );
    await user.click(screen.getAllByTestId('import-row')[2]);
    expect(screen.getByTestId('import-row-details')).toHaveTextContent('lastName: Nom obligatoire');
    await user.click(screen.getAllByTestId('import-row')[0]);
    expect(screen.getByTestId('import-row-details')).toBeInTheDocument();

    await user.click(screen.getByRole('button', { name: 'Importer 2 enseignant(s)' }));
    expect(onImport).toHaveBeenCalledWith([rows[0].data, rows[1].data], expect.anything());
    expect(await screen.findByText('Import terminé', { selector: 'h3' })).toBeInTheDocument();
    expect(screen.getByText('Ligne 3: Email déjà utilisé')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Terminer' }));
    expect(onClose).toHaveBeenCalled();
  });

  it('reports a failing import for every line and disables an empty import', async () => {
    const user = userEvent.setup();
    const onImport = vi.fn(async () => Promise.reject(new Error('down')));
    const { unmount } = render(
      <TeacherImportModal
        isOpen
        onClose={vi.fn()}
        onImport={onImport}
        existingTeachers={[]}
        analyse={async () => rows}
      />,
    );
    await user.upload(screen.getByTestId('import-file-input'), new File(['x'], 'a.csv'));
    await user.click(await screen.findByRole('button', { name: 'Importer 2 enseignant(s)' }));
    expect(await screen.findByText("Ligne 0: Erreur lors de l'import")).toBeInTheDocument();
    expect(screen.getByTestId('import-failure-mark')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Terminer' })).not.toBeInTheDocument();
    unmount();

    render(
      <TeacherImportModal
        isOpen
        onClose={vi.fn()}
        onImport={onImport}
        existingTeachers={[]}
        analyse={async () => [rows[2]]}
      />,
    );
    await user.upload(screen.getByTestId('import-file-input'), new File(['x'], 'a.csv'));
    expect(await screen.findByRole('button', { name: 'Importer 0 enseignant(s)' })).toBeDisabled();
  });

  it('ignores a dropped file that is not a spreadsheet', () => {
    const analyse = vi.fn(async () => rows);
    render(
      <TeacherImportModal
        isOpen
        onClose={vi.fn()}
        onImport={vi.fn()}
        existingTeachers={[]}
        analyse={analyse}
      />,
    );
    const zone = screen.getByTestId('import-drop-zone');
    fireEvent.drop(zone, {
      dataTransfer: { files: [new File(['x'], 'liste.CSV', { type: 'application/pdf' })] },
    });
    expect(analyse).not.toHaveBeenCalled();
    fireEvent.drop(zone, { dataTransfer: { files: [new File(['x'], 'liste.csv')] } });
    expect(analyse).toHaveBeenCalledTimes(1);
  });
});
