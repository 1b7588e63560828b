import type { MockedResponse } from '@apollo/client/testing';
import { act, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { GraphQLError } from 'graphql';
import { describe, expect, it, vi } from 'vitest';
import {
  GET_CURRENT_SCHOOL_GRADING_SETTINGS,
  UPDATE_SCHOOL_GRADING_SETTINGS,
} from './api/academicOperations';
import { GradingSettingsTab } from './GradingSettingsTab';
import { renderTab } from './test/renderTab';
import {
  DEFAULT_EVALUATION_TYPES,
  DEFAULT_GRADING_SETTINGS,
  GRADING_FIELDS,
  type GradingSettings,
} from './types/gradingSettings';

const nullRecord = () => {
  const record: Record<string, unknown> = { id: 'sch-1', createdAt: null, updatedAt: null };
  for (const key of GRADING_FIELDS) record[key] = null;
  return record;
};

const answer = (changes: Record<string, unknown> = {}): MockedResponse => ({
  request: { query: GET_CURRENT_SCHOOL_GRADING_SETTINGS },
  result: { data: { currentSchool: { ...nullRecord(), ...changes } } },
});

function open(changes: Record<string, unknown> = {}, extra: MockedResponse[] = []) {
  return renderTab<GradingSettings>(GradingSettingsTab, DEFAULT_GRADING_SETTINGS, [
    answer(changes),
    ...extra,
  ]);
}

const loaded = async (view: ReturnType<typeof open>) => {
  await waitFor(() => expect(view.onChange).toHaveBeenCalledWith(expect.anything(), 'load'));
  await screen.findByText('Total:', { exact: false });
};
const rows = () => screen.queryAllByTestId('evaluation-type');
const total = () => screen.getByTestId('weights-total');
const dialog = () => screen.getByRole('dialog');

describe('GradingSettingsTab evaluation types', () => {
  it('a school without stored settings gets the five default types, total 100 in green', async () => {
    const view = open();
    expect(screen.getByText('Chargement des paramètres...')).toBeInTheDocument();
    await loaded(view);
    expect(rows()).toHaveLength(5);
    expect(total()).toHaveTextContent('Total: 100%');
    expect(total().className).toContain('green');
    expect(screen.queryByText(/Le total des pondérations/)).toBeNull();
  });

  it('adding a type with the default weight gives 110, in red, saved last with order 6', async () => {
    const view = open();
    await loaded(view);
    fireEvent.click(screen.getByRole('button', { name: 'Ajouter un type' }));
    expect(within(dialog()).getByText("Ajouter un type d'évaluation")).toBeInTheDocument();
    fireEvent.change(within(dialog()).getByLabelText('Nom *'), { target: { value: 'Projet final' } });
    fireEvent.change(within(dialog()).getByLabelText('Abréviation *'), { target: { value: 'projet' } });
    expect(within(dialog()).getByLabelText('Abréviation *')).toHaveValue('PROJ');
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Ajouter' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    const added = view.current.settings.evaluationTypesConfig.at(-1)!;
    expect(added).toMatchObject({
      name: 'Projet final',
      shortName: 'PROJ',
      order: 6,
      defaultWeight: 10,
      category: 'CONTROLE',
    });
    expect(added.id).toMatch(/^eval_\d+$/);
    expect(total()).toHaveTextContent('Total: 110%');
    expect(total().className).toContain('red');
    expect(screen.getByText('Le total des pondérations dépasse 100% (110%)')).toBeInTheDocument();
  });

  it('checks every dialog rule at once and lets nothing through until they pass', async () => {
    const view = open({ evaluationTypesConfig: [{ ...DEFAULT_EVALUATION_TYPES[0], shortName: 'EXAMF' }] });
    await loaded(view);
    fireEvent.click(screen.getByRole('button', { name: 'Modifier' }));
    expect(within(dialog()).getByText("Modifier le type d'évaluation")).toBeInTheDocument();
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Enregistrer' }));
    expect(within(dialog()).getByText('Max 4 caractères')).toBeInTheDocument();
    fireEvent.change(within(dialog()).getByLabelText('Nom *'), { target: { value: ' ' } });
    fireEvent.change(within(dialog()).getByLabelText('Pondération par défaut (%)'), {
      target: { value: '150' },
    });
    fireEvent.change(within(dialog()).getByLabelText('Barème (note max)'), { target: { value: '0' } });
    expect(within(dialog()).getByLabelText('Barème (note max)')).toHaveValue(20);
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Enregistrer' }));
    expect(within(dialog()).getByLabelText('Nom *')).toHaveAccessibleDescription('Le nom est requis');
    expect(within(dialog()).getByLabelText('Pondération par défaut (%)')).toHaveAccessibleDescription(
      'Entre 0 et 100',
    );
    expect(view.current.settings.evaluationTypesConfig[0].defaultWeight).toBe(40);
    // Cancelling asks before dropping the typed changes; opening again starts from the listed type.
    const confirm = vi.spyOn(window, 'confirm').mockReturnValueOnce(false).mockReturnValueOnce(true);
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Annuler' }));
    expect(within(dialog()).getByLabelText('Nom *')).toHaveValue(' ');
    fireEvent.click(within(dialog()).getByRole('button', { name: 'Annuler' }));
    expect(confirm).toHaveBeenCalledTimes(2);
    confirm.mockRestore();
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    fireEvent.click(screen.getByRole('button', { name: 'Modifier' }));
    expect(within(dialog()).getByLabelText('Nom *')).toHaveValue('Examen');
    expect(within(dialog()).queryByText('Le nom est requis')).toBeNull();
  });

  it('moves, ticks and deletes types, renumbering their order', async () => {
    const view = open();
    await loaded(view);
    fireEvent.click(within(rows()[2]).getByRole('button', { name: 'Monter' }));
    expect(view.current.settings.evaluationTypesConfig.map((t) => [t.id, t.order])).toEqual([
      ['exam', 1],
      ['interro', 2],
      ['control', 3],
      ['tp', 4],
      ['devoir', 5],
    ]);
    fireEvent.click(within(rows()[0]).getByRole('checkbox', { name: 'Obligatoire' }));
    expect(view.current.settings.evaluationTypesConfig[0].isRequired).toBe(false);
    for (let left = 5; left > 0; left -= 1) {
      fireEvent.click(within(rows()[0]).getByRole('button', { name: 'Supprimer' }));
      fireEvent.click(within(screen.getByRole('alertdialog')).getByRole('button', { name: 'Supprimer' }));
    }
    expect(view.current.settings.evaluationTypesConfig).toEqual([]);
    expect(screen.getByText("Aucun type d'évaluation configuré")).toBeInTheDocument();
    expect(screen.queryByText(/Le total des pondérations/)).toBeNull();
  });

  it.each([
    ['JSON text of a list', JSON.stringify(DEFAULT_EVALUATION_TYPES.slice(0, 2)), 2],
    ['text that is not JSON', 'pas du json', 5],
    ['an empty list', [], 0],
  ])('evaluation types answered as %s show %d rows', async (_case, value, count) => {
    const view = open({ evaluationTypesConfig: value });
    await loaded(view);
    expect(rows()).toHaveLength(count);
  });
});

describe('GradingSettingsTab sub-tabs', () => {
  const openSubTab = (name: RegExp) => fireEvent.click(screen.getByRole('tab', { name }));

  it('hides the pre-validation deadline while it is off, keeping its value', async () => {
    const view = open({ preValidationDeadlineDays: 5 });
    await loaded(view);
    openSubTab(/Workflow validation/);
    expect(screen.getByRole('spinbutton', { name: 'Délai pré-validation' })).toHaveValue(5);
    fireEvent.click(screen.getByRole('switch', { name: 'Pré-validation (Dir. Études)' }));
    expect(screen.queryByText('Délai pré-validation')).toBeNull();
    expect(view.current.settings).toMatchObject({
      preValidationEnabled: false,
      preValidationDeadlineDays: 5,
    });
  });

  it.each([
    [/Détection anomalies/, 'Note très basse', '0', 'anomalyLowGradeThreshold', 0],
    [/Détection anomalies/, 'Note très basse', '', 'anomalyLowGradeThreshold', 20],
    [/Détection anomalies/, 'Notes manquantes', '', 'anomalyMissingGradesHours', 24],
    [/Gestion absences/, 'Délai max. rattrapage', '9.8', 'retakeMaxDelayDays', 9],
    [/Workflow validation/, 'Délai validation finale', 'x', 'finalValidationDeadlineDays', 2],
    [/Types d'évaluations/, 'Évaluations min. par matière', '', 'minEvaluationsPerSubject', 1],
  ] as const)('%s: in %j typing %j stores %s = %d', async (tab, label, typed, key, stored) => {
    const view = open();
    await loaded(view);
    openSubTab(tab);
    fireEvent.change(screen.getByRole('spinbutton', { name: label }), { target: { value: typed } });
    expect(view.current.settings[key]).toBe(stored);
  });

  it('the templates notice leads to the reports page', async () => {
    const view = open();
    await loaded(view);
    openSubTab(/Contenu bulletins/);
    fireEvent.click(screen.getByRole('switch', { name: 'Évolution' }));
    expect(view.current.settings.bulletinShowEvolution).toBe(true);
    expect(screen.getByRole('button', { name: 'Gérer les Templates' })).toBeInTheDocument();
  });
});

describe('GradingSettingsTab saving', () => {
  const mutation = (seen: Record<string, unknown>[], result: MockedResponse['result']): MockedResponse => ({
    request: { query: UPDATE_SCHOOL_GRADING_SETTINGS },
    variableMatcher: (variables) => {
      seen.push(variables as Record<string, unknown>);
      return true;
    },
    result,
  });

  it('sends the 34 fields in order, an empty type list included, and does not reapply the reload', async () => {
    const seen: Record<string, unknown>[] = [];
    const view = open({ evaluationTypesConfig: [] }, [
      mutation(seen, { data: { updateSchoolGradingSettings: null } }),
      answer({ minEvaluationsPerSubject: 9 }),
    ]);
    await loaded(view);
    await act(async () => view.saveRef.current?.());
    const input = seen[0].input as Record<string, unknown>;
    expect(Object.keys(input)).toEqual(GRADING_FIELDS);
    expect(input).toMatchObject({
      evaluationTypesConfig: [],
      reminderNotificationDays: [3, 1],
      dispenseTreatment: 'exclude',
    });
    expect(view.onSaveComplete).toHaveBeenCalledTimes(1);
    await new Promise((r) => setTimeout(r, 20));
    expect(view.current.settings.minEvaluationsPerSubject).toBe(3);
  });

  it('a refused save shows the service reason, keeps the settings and reports the error', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const view = open({}, [
      mutation([], { errors: [new GraphQLError('Délai pré-validation : entre 0 et 365')] }),
    ]);
    await loaded(view);
    await act(async () => view.saveRef.current?.());
    expect(view.onSaveError).toHaveBeenCalledTimes(1);
    expect(view.onSaveComplete).not.toHaveBeenCalled();
    expect(error).toHaveBeenCalledWith('Erreur sauvegarde paramètres bulletins:', expect.anything());
    expect(screen.getByRole('alert')).toHaveTextContent('Erreur: Délai pré-validation : entre 0 et 365');
  });

  it.each([
    ['minEvaluationsPerSubject', 0, '« Évaluations min. par matière » doit être compris entre 1 et 10'],
    ['gradeEntryDeadlineDays', 31, '« Délai saisie des notes » doit être compris entre 1 et 30'],
    ['anomalyMissingGradesHours', 100, '« Notes manquantes » doit être compris entre 1 et 72'],
  ])('refuses %s = %s in the form with its range and sends nothing', async (key, value, text) => {
    const seen: Record<string, unknown>[] = [];
    const view = open({ [key]: value }, [mutation(seen, { data: { updateSchoolGradingSettings: null } })]);
    await loaded(view);
    await act(async () => view.saveRef.current?.());
    expect(seen).toHaveLength(0);
    expect(view.onSaveStart).not.toHaveBeenCalled();
    expect(screen.getByRole('alert')).toHaveTextContent(text);
  });

  it('shows the reason with "Réessayer", sends nothing, and shows the record once it loads', async () => {
    const seen: Record<string, unknown>[] = [];
    const view = renderTab<GradingSettings>(GradingSettingsTab, DEFAULT_GRADING_SETTINGS, [
      {
        request: { query: GET_CURRENT_SCHOOL_GRADING_SETTINGS },
        result: { errors: [new GraphQLError('Base indisponible')] },
      },
      answer({ minEvaluationsPerSubject: 4 }),
      mutation(seen, { data: { updateSchoolGradingSettings: null } }),
    ]);
    expect(await screen.findByText('Erreur: Base indisponible')).toBeInTheDocument();
    expect(screen.queryByRole('tab')).toBeNull();
    await act(async () => view.saveRef.current?.());
    expect(seen).toHaveLength(0);
    expect(view.onSaveStart).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Réessayer' }));
    await loaded(view);
    expect(view.current.settings.minEvaluationsPerSubject).toBe(4);
  });
});
