import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { ParcoursSelector, type SectionUsageAnswer } from './ParcoursSelector';
import type { ParcoursLists } from './types/academicSettings';

const free = (sectionId: string): SectionUsageAnswer => ({
  sectionId,
  canDisable: true,
  classesCount: 0,
  subjectsCount: 0,
  classNames: [],
  errorMessage: null,
});

const START: ParcoursLists = {
  secondaryTracks: ['GENERAL'],
  enabledSections: ['SCIENTIFIQUE', 'LITTERAIRE'],
  customFilieres: [],
  enabledTechnicalSections: [],
  customTechnicalFilieres: [],
};

function renderSelector(answers: Record<string, Partial<SectionUsageAnswer> | Error> = {}, start = START) {
  const check = vi.fn(async (id: string) => {
    const answer = answers[id];
    if (answer instanceof Error) throw answer;
    return { ...free(id), ...answer };
  });
  const state = { lists: start };
  function Host() {
    const [lists, setLists] = useState(start);
    return (
      <ParcoursSelector
        {...lists}
        onChange={(next) => {
          state.lists = next;
          setLists(next);
        }}
        onCheckSectionUsage={check}
      />
    );
  }
  render(<Host />);
  return { check, state };
}

const trackSwitch = (name: RegExp) => screen.getByRole('switch', { name });

describe('ParcoursSelector tracks', () => {
  it('refuses to switch Général off while sections are used by classes, naming them', async () => {
    const { check, state } = renderSelector({
      SCIENTIFIQUE: {
        canDisable: false,
        classesCount: 3,
        classNames: ['1ère SC A', '1ère SC B', '2ème SC A'],
      },
      LITTERAIRE: { canDisable: false, classesCount: 1, classNames: ['1ère LT A'] },
    });
    fireEvent.click(trackSwitch(/Enseignement Général/));
    const alert = await screen.findByRole('alert');
    expect(alert).toHaveTextContent(
      "Impossible de désactiver le parcours Général: 4 classe(s) utilisent SCIENTIFIQUE (1ère SC A, 1ère SC B...), LITTÉRAIRE (1ère LT A). Veuillez d'abord modifier ces classes.",
    );
    expect(check.mock.calls.map(([id]) => id)).toEqual(['SCIENTIFIQUE', 'LITTERAIRE']);
    expect(state.lists.secondaryTracks).toEqual(['GENERAL']);
  });

  it('a section used only by subjects cannot go alone, yet its whole track can', async () => {
    const { state } = renderSelector({
      SCIENTIFIQUE: { canDisable: false, classesCount: 0, subjectsCount: 4 },
    });
    fireEvent.click(screen.getByRole('button', { name: 'SCIENTIFIQUE (SC)' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Section utilisée par 0 classe(s)');
    expect(state.lists.enabledSections).toContain('SCIENTIFIQUE');
    fireEvent.click(trackSwitch(/Enseignement Général/));
    await waitFor(() => expect(state.lists.secondaryTracks).toEqual([]));
    expect(state.lists).toMatchObject({ enabledSections: [], customFilieres: [] });
    expect(screen.queryByText('Résumé:')).toBeNull();
  });

  it('a failed check keeps the track and asks to retry', async () => {
    const { state } = renderSelector({ LITTERAIRE: new Error('offline') });
    fireEvent.click(trackSwitch(/Enseignement Général/));
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Erreur lors de la vérification. Veuillez réessayer.',
    );
    expect(state.lists.secondaryTracks).toEqual(['GENERAL']);
  });

  it('switching Général off and on gives its four sections and no custom track; Technique starts with two', async () => {
    const { state } = renderSelector({}, { ...START, customFilieres: ['BIOLOGIE'] });
    fireEvent.click(trackSwitch(/Enseignement Général/));
    await waitFor(() => expect(state.lists.secondaryTracks).toEqual([]));
    fireEvent.click(trackSwitch(/Enseignement Général/));
    expect(state.lists).toMatchObject({
      secondaryTracks: ['GENERAL'],
      enabledSections: ['SCIENTIFIQUE', 'LITTERAIRE', 'COMMERCIAL', 'PEDAGOGIQUE'],
      customFilieres: [],
    });
    fireEvent.click(trackSwitch(/Enseignement Technique/));
    expect(state.lists).toMatchObject({
      secondaryTracks: ['GENERAL', 'TECHNIQUE'],
      enabledTechnicalSections: ['ELECTRICITE', 'MECANIQUE'],
    });
    // Its details open in place of Général's.
    expect(screen.getByText('Sections professionnelles')).toBeInTheDocument();
    expect(screen.queryByText('Sections académiques')).toBeNull();
    expect(screen.getByText(/Résumé:/).parentElement).toHaveTextContent(
      '4 section(s) Général • 2 section(s) Technique',
    );
  });
});

describe('ParcoursSelector custom tracks and sections', () => {
  it('adds a custom track trimmed and in upper case, once per list', () => {
    const { state } = renderSelector();
    const field = screen.getByPlaceholderText('Ex: BIOLOGIE MÉDICALE...');
    const add = screen.getByRole('button', { name: 'Ajouter' });
    expect(add).toBeDisabled();
    fireEvent.change(field, { target: { value: 'biologie médicale ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(state.lists.customFilieres).toEqual(['BIOLOGIE MÉDICALE']);
    expect(field).toHaveValue('');
    fireEvent.change(field, { target: { value: 'Biologie Médicale' } });
    fireEvent.click(add);
    expect(state.lists.customFilieres).toEqual(['BIOLOGIE MÉDICALE']);
    expect(field).toHaveValue('Biologie Médicale');
    fireEvent.click(screen.getByRole('button', { name: 'Retirer BIOLOGIE MÉDICALE' }));
    expect(state.lists.customFilieres).toEqual([]);
    expect(screen.getByText('Aucune filière personnalisée')).toBeInTheDocument();
  });

  it('switches a free section off after its check and a new one on at the end', async () => {
    const { check, state } = renderSelector();
    fireEvent.click(screen.getByRole('button', { name: 'LITTÉRAIRE (LT)' }));
    expect(screen.getByRole('button', { name: 'COMMERCIAL (CM)' })).toBeDisabled();
    await waitFor(() => expect(state.lists.enabledSections).toEqual(['SCIENTIFIQUE']));
    fireEvent.click(screen.getByRole('button', { name: 'PÉDAGOGIQUE (PD)' }));
    expect(state.lists.enabledSections).toEqual(['SCIENTIFIQUE', 'PEDAGOGIQUE']);
    expect(check).toHaveBeenCalledTimes(1);
  });

  it('warns when the service answers for another section than the one asked', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    renderSelector({ LITTERAIRE: { sectionId: 'SCIENTIFIQUE' } });
    fireEvent.click(screen.getByRole('button', { name: 'LITTÉRAIRE (LT)' }));
    await waitFor(() =>
      expect(warn).toHaveBeenCalledWith(
        '[ParcoursSelector] ⚠️ INCOHÉRENCE CACHE: demandé "LITTERAIRE" mais reçu "SCIENTIFIQUE"',
      ),
    );
  });
});
