import { MockedProvider, type MockedResponse } from '@apollo/client/testing';
import { fireEvent, render, screen } from '@testing-library/react';
import { GraphQLError } from 'graphql';
import { describe, expect, it, vi } from 'vitest';
import { UPDATE_CYCLE_PROMOTION_THRESHOLDS } from './api/academicOperations';
import { PromotionThresholdsEditor, type PromotionThresholdsEditorProps } from './PromotionThresholdsEditor';

function renderEditor(props: Partial<PromotionThresholdsEditorProps>, mocks: MockedResponse[] = []) {
  const onSave = vi.fn();
  const all: PromotionThresholdsEditorProps = { schoolId: 'sch-1', globalThreshold: 60, onSave, ...props };
  const view = render(
    <MockedProvider mocks={mocks} addTypename={false}>
      <PromotionThresholdsEditor {...all} />
    </MockedProvider>,
  );
  return {
    ...view,
    onSave,
    rerenderWith: (more: Partial<PromotionThresholdsEditorProps>) =>
      view.rerender(
        <MockedProvider mocks={mocks} addTypename={false}>
          <PromotionThresholdsEditor {...all} {...more} />
        </MockedProvider>,
      ),
  };
}

const saving = (seen: unknown[], result: MockedResponse['result']): MockedResponse => ({
  request: { query: UPDATE_CYCLE_PROMOTION_THRESHOLDS },
  variableMatcher: (variables) => {
    seen.push(variables);
    return true;
  },
  result,
});

const field = (label: string) => screen.getByRole('spinbutton', { name: `Seuil ${label}` });

describe('PromotionThresholdsEditor', () => {
  it('only Primaire with the global threshold 60: one row, saved with every value already held', async () => {
    const seen: unknown[] = [];
    const { onSave } = renderEditor({ enabledCycles: ['PRIMAIRE'], initialThresholds: { CTEB: 45 } }, [
      saving(seen, { data: { updateCyclePromotionThresholds: {} } }),
    ]);
    expect(screen.getAllByRole('spinbutton')).toHaveLength(1);
    expect(field('Primaire')).toHaveValue(60);
    expect(screen.queryByRole('button', { name: 'Enregistrer les seuils' })).toBeNull();
    fireEvent.change(field('Primaire'), { target: { value: '65' } });
    fireEvent.click(screen.getByRole('button', { name: 'Enregistrer les seuils' }));
    expect(await screen.findByText('Seuils enregistrés avec succès')).toBeInTheDocument();
    expect(seen).toEqual([{ schoolId: 'sch-1', thresholds: { CTEB: 45, PRIMAIRE: 65 } }]);
    expect(onSave).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('button', { name: 'Enregistrer les seuils' })).toBeNull();
  });

  it('shows the service error and keeps the edits unsaved', async () => {
    const { onSave } = renderEditor({ enabledCycles: ['CTEB'] }, [
      saving([], { errors: [new GraphQLError('Seuil de CTEB : entre 0 et 100')] }),
    ]);
    fireEvent.change(field('Tronc Commun (7ème-8ème)'), { target: { value: '70' } });
    fireEvent.click(screen.getByRole('button', { name: 'Enregistrer les seuils' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Seuil de CTEB : entre 0 et 100');
    expect(screen.getByRole('button', { name: 'Enregistrer les seuils' })).toBeEnabled();
    expect(onSave).not.toHaveBeenCalled();
  });

  it.each([
    ['120', 100],
    ['-5', 0],
    ['', 0],
  ])('typing %j stores %d', (typed, stored) => {
    renderEditor({ enabledCycles: ['MATERNELLE'] });
    fireEvent.change(field('Maternelle'), { target: { value: typed } });
    expect(field('Maternelle')).toHaveValue(stored);
  });

  it('new rows get 50 when the global threshold is 0', () => {
    renderEditor({ enabledCycles: ['PRIMAIRE'], globalThreshold: 0 });
    expect(field('Primaire')).toHaveValue(50);
  });

  it('lists a custom track in title case, even while Humanités is off, keeping its value under HUMANITES', () => {
    renderEditor({
      enabledCycles: ['PRIMAIRE'],
      customFilieres: ['BIOLOGIE MÉDICALE'],
      initialThresholds: { HUMANITES: { 'BIOLOGIE MÉDICALE': 58 } },
    });
    expect(screen.getByText('Biologie Médicale')).toBeInTheDocument();
    expect(screen.getByText('(personnalisée)')).toBeInTheDocument();
    expect(field('Biologie Médicale')).toHaveValue(58);
  });

  it('adds rows for Technique with their stored value or the fallback and keeps typed values', () => {
    const view = renderEditor({
      enabledCycles: ['HUMANITES'],
      enabledSections: ['SCIENTIFIQUE'],
      initialThresholds: { HUMANITES: { MECANIQUE: 48 } },
    });
    fireEvent.change(field('Scientifique'), { target: { value: '66' } });
    view.rerenderWith({
      secondaryTracks: ['GENERAL', 'TECHNIQUE'],
      enabledTechnicalSections: ['ELECTRICITE', 'MECANIQUE'],
    });
    expect(screen.getByText('🔧 Parcours Technique')).toBeInTheDocument();
    expect(field('Électricité')).toHaveValue(60);
    expect(field('Mécanique')).toHaveValue(48);
    expect(field('Scientifique')).toHaveValue(66);
  });

  it('shows only the notice when no row is left', () => {
    renderEditor({ enabledCycles: [] });
    expect(screen.getByText(/Aucun cycle activé/)).toBeInTheDocument();
    expect(screen.queryByRole('spinbutton')).toBeNull();
  });

  it('on "scale20" shows and takes values out of 20 while holding percent', () => {
    renderEditor({
      enabledCycles: ['PRIMAIRE'],
      gradingSystem: 'scale20',
      globalThreshold: 50,
      initialThresholds: { PRIMAIRE: 60 },
    });
    expect(screen.getByText('10/20 (50%)')).toBeInTheDocument();
    expect(field('Primaire')).toHaveValue(12);
    fireEvent.change(field('Primaire'), { target: { value: '12.5' } });
    expect(field('Primaire')).toHaveValue(12.5);
  });
});
