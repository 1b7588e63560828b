import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import {
  formatFooterTime,
  formatTileTime,
  orderedMessages,
  qualityBand,
  selectedClassesText,
} from '../generationModel';
import type { GenerationResultData } from '../types/schedule';
import {
  partialBanner,
  ScheduleGenerationModal,
  type ScheduleGenerationModalProps,
} from './ScheduleGenerationModal';

const CLASSES = [
  { id: 'c1', name: '7EB A', niveau: '7EB', division: 'A', section: null },
  { id: 'c2', name: '8EB A', niveau: '8EB', division: 'A', section: null },
];

const result = (fields: Partial<GenerationResultData> = {}): GenerationResultData => ({
  success: true,
  scheduleId: 'sched-1',
  slotsGenerated: 40,
  slotsSkipped: 0,
  qualityScore: 92,
  conflicts: [],
  generationTime: 850,
  iterations: 120,
  messages: [],
  improvements: [],
  ...fields,
});

function setup(props: Partial<ScheduleGenerationModalProps> = {}) {
  const all: ScheduleGenerationModalProps = {
    isOpen: true,
    onClose: vi.fn(),
    classes: CLASSES,
    lockedSlotIds: ['l1', 'l2'],
    lockedCount: 2,
    onGenerate: vi.fn(async () => result()),
    onDone: vi.fn(),
    ...props,
  };
  const view = render(<ScheduleGenerationModal {...all} />);
  return { ...view, props: all, user: userEvent.setup() };
}

describe('generation texts', () => {
  it.each([
    [850, '850 ms', '0.9s'],
    [2500, '2.5 s', '2.5s'],
    [0, '0 ms', ''],
  ])('%i ms reads %s in the tile and "%s" in the footer', (ms, tile, footer) => {
    expect(formatTileTime(ms)).toBe(tile);
    expect(formatFooterTime(ms)).toBe(footer);
  });

  it('bands the unrounded score and words the selection', () => {
    expect(qualityBand(79.6)).toBe('amber');
    expect(qualityBand(80)).toBe('emerald');
    expect(qualityBand(49.9)).toBe('red');
    expect(selectedClassesText(0, 5)).toBe('0/5 classes sélectionnées');
    expect(selectedClassesText(1, 5)).toBe('1/5 classe sélectionnée');
  });

  it('orders messages errors first and drops unknown types', () => {
    const messages = orderedMessages([
      { type: 'info', message: 'i' },
      { type: 'debug', message: 'd' },
      { type: 'warning', message: 'w' },
      { type: 'error', message: 'e' },
      { type: 'constructor', message: 'c' },
    ]);
    expect(messages.map((m) => m.message)).toEqual(['e', 'w', 'i']);
  });
});

describe('ScheduleGenerationModal', () => {
  it('sends the options, the locked ids only while preserved', async () => {
    const onGenerate = vi.fn(async () => result());
    const { user } = setup({ onGenerate });
    expect(screen.getByTestId('locked-count')).toHaveTextContent('2');
    await user.click(screen.getByRole('button', { name: 'Options avancées' }));
    expect(screen.getByText(/^Itérations maximum : 1\s000$/)).toBeInTheDocument();
    await user.click(screen.getByRole('switch', { name: /Conserver les créneaux verrouillés/ }));
    await user.click(screen.getByRole('switch', { name: /Optimiser l'équilibre/ }));
    await user.click(screen.getByRole('button', { name: 'Lancer la génération' }));
    expect(onGenerate).toHaveBeenCalledWith({
      classIds: ['c1', 'c2'],
      mode: 'AUTO',
      optimizeBalance: false,
      lockedSlotIds: [],
      maxIterations: 1000,
    });
  });

  it('disables the run without classes and toggles the select-all link', async () => {
    const { user } = setup();
    await user.click(screen.getByRole('button', { name: 'Tout désélectionner' }));
    expect(screen.getByTestId('selected-classes')).toHaveTextContent('0/2 classes sélectionnées');
    expect(screen.getByRole('button', { name: 'Lancer la génération' })).toBeDisabled();
    await user.click(screen.getByRole('checkbox', { name: '8EB A' }));
    expect(screen.getByTestId('selected-classes')).toHaveTextContent('1/2 classe sélectionnée');
    await user.click(screen.getByRole('button', { name: 'Tout sélectionner' }));
    expect(screen.getByRole('button', { name: 'Tout désélectionner' })).toBeInTheDocument();
  });

  it('shows a partial result with its figures and messages, and refreshes on leaving', async () => {
    const onGenerate = vi.fn(async () =>
      result({
        success: false,
        slotsSkipped: 3,
        qualityScore: 79.6,
        generationTime: 2500,
        conflicts: [{ id: 'k' } as GenerationResultData['conflicts'][number]],
        messages: [
          { type: 'info', message: 'Terminé' },
          { type: 'error', message: 'Pas de salle' },
        ],
        improvements: ['Ajouter une salle'],
      }),
    );
    const { user, props } = setup({ onGenerate });
    await user.click(screen.getByRole('button', { name: 'Lancer la génération' }));
    expect(await screen.findByText('Génération partielle — des conflits subsistent')).toBeInTheDocument();
    expect(screen.getByText('Génération partielle')).toBeInTheDocument();
    const tiles = screen.getAllByTestId('result-tile');
    expect(within(tiles[0]).getByText('3 non placés')).toBeInTheDocument();
    expect(tiles[1]).toHaveTextContent('80%');
    expect(tiles[1].className).toContain('amber');
    expect(tiles[2]).toHaveTextContent('2.5 s');
    expect(tiles[3]).toHaveTextContent('1');
    expect(screen.getAllByTestId('generation-message').map((m) => m.textContent)).toEqual([
      'Pas de salle',
      'Terminé',
    ]);
    expect(screen.getByText('Ajouter une salle')).toBeInTheDocument();
    expect(screen.getByTestId('generation-footer-time')).toHaveTextContent('2.5s');
    await user.click(screen.getByRole('button', { name: "Voir l'emploi du temps" }));
    expect(props.onDone).toHaveBeenCalledTimes(1);
    expect(props.onClose).toHaveBeenCalledTimes(1);
  });

  it.each([
    [
      'the service refused the run',
      'Erreur: Aucune matière avec un volume horaire pour les classes choisies',
      'Erreur: Aucune matière avec un volume horaire pour les classes choisies',
    ],
    [
      'there is neither result nor reason',
      null,
      'La génération a échoué. Vérifiez que les matières sont bien assignées aux classes et que des enseignants sont disponibles.',
    ],
  ])(
    'shows the error panel when %s, reads the grid on ×, and starts afresh',
    async (_case, answer, shown) => {
      const { user, props, rerender } = setup({ onGenerate: vi.fn(async () => answer) });
      await user.click(screen.getByRole('button', { name: 'Tout désélectionner' }));
      await user.click(screen.getByRole('checkbox', { name: '7EB A' }));
      await user.click(screen.getByRole('button', { name: 'Lancer la génération' }));
      expect(await screen.findByText('Erreur de génération')).toBeInTheDocument();
      expect(screen.getByRole('alert')).toHaveTextContent(shown);
      expect(screen.getByTestId('generation-footer-time')).toHaveTextContent('');
      // Whatever a run came to, closing it reads the grid again.
      await user.click(screen.getByRole('button', { name: 'Fermer' }));
      expect(props.onDone).toHaveBeenCalledTimes(1);
      rerender(<ScheduleGenerationModal {...props} isOpen={false} />);
      rerender(<ScheduleGenerationModal {...props} isOpen />);
      expect(screen.getByText('Configurez les options puis lancez')).toBeInTheDocument();
      expect(screen.getByTestId('selected-classes')).toHaveTextContent('2/2 classes sélectionnées');
    },
  );

  it.each([
    [1, 0, 'Génération partielle — des conflits subsistent'],
    [0, 264, 'Génération partielle — 264 non placés'],
    [0, 1, 'Génération partielle — 1 non placé'],
    [0, 0, 'Génération partielle'],
  ])('a partial result with %i conflict(s) and %i left out says so', (conflicts, skipped, banner) => {
    expect(partialBanner(conflicts, skipped)).toBe(banner);
  });

  it('cannot be closed while running', async () => {
    let finish: (r: GenerationResultData) => void = () => {};
    const { user } = setup({ onGenerate: () => new Promise((resolve) => (finish = resolve)) });
    await user.click(screen.getByRole('button', { name: 'Lancer la génération' }));
    expect(screen.getByText('Veuillez patienter…')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Fermer' })).toBeNull();
    finish(result());
    expect(await screen.findByText('Génération réussie')).toBeInTheDocument();
    expect(screen.getByText('Génération terminée')).toBeInTheDocument();
  });
});
