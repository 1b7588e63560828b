import type { APIRequestContext } from '@playwright/test';
import { ACCOUNTS, adminToken, expect, openStoredSession, test } from '../support/fixtures';
import { E2E_API_ORIGIN } from '../support/ports';
import { inject, refusal } from './inject';

async function gql<T>(request: APIRequestContext, query: string, variables: Record<string, unknown> = {}) {
  const res = await request.post(`${E2E_API_ORIGIN}/graphql`, {
    headers: { authorization: `Bearer ${await adminToken(request)}` },
    data: { query, variables },
  });
  const answer = await res.json();
  expect(answer.errors).toBeUndefined();
  return answer.data as T;
}

const classSubjectOf = async (request: APIRequestContext, classId: string, subjectId: string) => {
  const { classes } = await gql<{
    classes: { id: string; classSubjects: { id: string; subjectId: string; teacherId: string | null; hoursPerWeek: number; coefficient: number }[] }[];
  }>(
    request,
    `query { classes(schoolId: "sch-lumiere") { id classSubjects { id subjectId teacherId hoursPerWeek coefficient } } }`,
  );
  return classes.find((c) => c.id === classId)?.classSubjects.find((cs) => cs.subjectId === subjectId);
};

test.describe('classes and subjects against a slow service', () => {
  test("a teacher given from Matières keeps the class subject's hours and coefficient", async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    // 6ème Primaire A follows Français 6 h a week; its teacher leaves.
    await gql(request, `mutation { updateClassSubject(id: "cs-4", input: { teacherId: null }) { id } }`);
    const before = await classSubjectOf(request, 'cls-p6a', 'sub-fr');
    expect(before).toMatchObject({ teacherId: null, hoursPerWeek: 6 });

    await inject(request, { operationName: 'UpdateClassSubject', delayMs: 1_500 });
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/matieres');
    const card = page
      .getByTestId('subject-card')
      .filter({ has: page.getByRole('heading', { name: 'Français', exact: true }) });
    await card.getByRole('button', { name: 'Actions' }).click();
    await card.getByRole('button', { name: 'Attribuer enseignants', exact: true }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('button', { name: 'Ajouter une assignation' }).click();
    await dialog.getByLabel('Classe', { exact: true }).fill('6');
    await dialog.getByRole('listitem').getByRole('button', { name: /6ème Primaire A/ }).first().click();
    await expect(dialog.getByLabel('Heures/semaine')).toHaveValue('6');
    await dialog.getByLabel('Enseignant', { exact: true }).fill('');
    await dialog.getByRole('listitem').getByRole('button').last().click();
    await dialog.getByRole('button', { name: 'Ajouter', exact: true }).click();
    await dialog.getByRole('button', { name: 'Enregistrer' }).click();
    await expect(page.getByText('assignation(s) enregistrée(s)')).toBeVisible({ timeout: 15_000 });

    const after = await classSubjectOf(request, 'cls-p6a', 'sub-fr');
    expect(after?.teacherId).not.toBeNull();
    expect(after).toMatchObject({ hoursPerWeek: 6, coefficient: before?.coefficient });
  });

  test('the edit form waits for the stored class; a refused read says why and offers Réessayer', async ({
    page,
    request,
    devService,
  }) => {
    void devService;
    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/classes');
    await page.getByLabel('Rechercher une classe').fill('7EB');
    const card = page.getByTestId('class-card').filter({ hasText: '7ème année (ex 1ère sec.) B' });
    await expect(card).toHaveCount(1, { timeout: 20_000 });

    await inject(request, { operationName: 'GetClass', delayMs: 800, errors: refusal('Classe verrouillée') });
    await card.getByRole('button', { name: 'Modifier' }).click();
    const dialog = page.getByRole('dialog', { name: 'Modifier la classe' });
    await expect(dialog.getByText('Chargement de la classe...')).toBeVisible();
    await expect(dialog.getByRole('alert')).toContainText('Erreur: Classe verrouillée');
    await expect(dialog.getByRole('button', { name: 'Enregistrer' })).toHaveCount(0);

    await dialog.getByRole('button', { name: 'Réessayer' }).click();
    await expect(dialog.getByLabel('Enseignant de Mathématiques')).toHaveValue('tch-1');
    await expect(dialog.getByRole('button', { name: 'Enregistrer' })).toBeVisible();
  });
});
