import type { APIRequestContext } from '@playwright/test';
import type { Page } from '@playwright/test';
import { adminToken, expect, test, type DevService, type OpenSignedIn } from '../support/fixtures';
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
    classes: {
      id: string;
      classSubjects: {
        id: string;
        subjectId: string;
        teacherId: string | null;
        hoursPerWeek: number;
        coefficient: number;
      }[];
    }[];
  }>(
    request,
    `query { classes(schoolId: "sch-lumiere") { id classSubjects { id subjectId teacherId hoursPerWeek coefficient } } }`,
  );
  return classes.find((c) => c.id === classId)?.classSubjects.find((cs) => cs.subjectId === subjectId);
};

/** The requests of one operation received so far; the duplicate scan counted by its first page. */
async function sent(devService: DevService, operationName: string, skip?: number) {
  return (await devService.requests()).filter(
    (r) => r.operationName === operationName && (skip === undefined || r.variables?.skip === skip),
  );
}

async function openClasses(page: Page, openSignedIn: OpenSignedIn) {
  await openSignedIn('/classes');
  await expect(page.getByTestId('class-card')).toHaveCount(20, { timeout: 20_000 });
}

/** Picks one subject in the dialog's picker and gives it its teacher. */
async function addSubject(page: Page, subject: string, teacher: string) {
  await page.getByRole('button', { name: 'Ajouter des matières' }).click();
  const picker = page.getByTestId('subject-picker');
  await picker.getByRole('button', { name: new RegExp(`^${subject}`) }).click();
  await picker.getByRole('button', { name: 'Ajouter (1)' }).click();
  await page.getByLabel(`Enseignant de ${subject}`).selectOption({ label: teacher });
}

/** Waits for the scan the dialog starts on opening, so that only the creation's own is counted after. */
async function scansSoFar(devService: DevService): Promise<number> {
  await expect.poll(async () => (await sent(devService, 'GetClassKeys', 0)).length).toBeGreaterThan(0);
  return (await sent(devService, 'GetClassKeys', 0)).length;
}

const note = (page: Page, text: string) => page.getByRole('status').filter({ hasText: text });

test.describe('classes and subjects against a slow service', () => {
  test("a teacher given from Matières keeps the class subject's hours and coefficient", async ({
    page,
    request,
    openSignedIn,
  }) => {
    // 6ème Primaire A follows Français 6 h a week; its teacher leaves.
    await gql(request, `mutation { updateClassSubject(id: "cs-4", input: { teacherId: null }) { id } }`);
    const before = await classSubjectOf(request, 'cls-p6a', 'sub-fr');
    expect(before).toMatchObject({ teacherId: null, hoursPerWeek: 6 });

    await inject(request, { operationName: 'UpdateClassSubject', delayMs: 1_500 });
    await openSignedIn('/matieres');
    const card = page
      .getByTestId('subject-card')
      .filter({ has: page.getByRole('heading', { name: 'Français', exact: true }) });
    await card.getByRole('button', { name: 'Actions' }).click();
    await card.getByRole('menuitem', { name: 'Attribuer enseignants', exact: true }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('button', { name: 'Ajouter une assignation' }).click();
    await dialog.getByLabel('Classe', { exact: true }).fill('6');
    await dialog
      .getByRole('listitem')
      .getByRole('button', { name: /6ème Primaire A/ })
      .first()
      .click();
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
    openSignedIn,
  }) => {
    await openSignedIn('/classes');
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
  // A slow scan and a slow creation: a second press during either must not start a second flow.
  for (const press of ['a double click', 'Enter pressed twice'] as const) {
    test(`one class is created from ${press} on Créer while the service is slow`, async ({
      page,
      request,
      devService,
      openSignedIn,
    }) => {
      await openClasses(page, openSignedIn);
      await page.getByRole('button', { name: 'Nouvelle classe' }).click();
      const form = page.getByRole('dialog', { name: 'Nouvelle classe' });
      await form.getByLabel('Niveau *').selectOption('6EME_PRIMAIRE');
      await form.getByLabel('Division *').fill('K');
      await addSubject(page, 'Histoire', 'Béatrice Kalala');
      const before = await scansSoFar(devService);

      await inject(request, { operationName: 'GetClassKeys', delayMs: 800 });
      await inject(request, { operationName: 'CreateClass', delayMs: 800 });
      if (press === 'a double click') await form.getByRole('button', { name: 'Créer la classe' }).dblclick();
      else {
        await form.getByLabel('Division *').press('Enter');
        await form.getByLabel('Division *').press('Enter');
      }

      await expect(note(page, 'Classe créée avec 1 matière(s) assignée(s)')).toBeVisible({ timeout: 15_000 });
      await expect(form).toBeHidden();
      expect(await sent(devService, 'CreateClass')).toHaveLength(1);
      expect(await sent(devService, 'GetClassKeys', 0)).toHaveLength(before + 1);
      expect(await sent(devService, 'AssignSubjectToClass')).toHaveLength(1);
    });
  }

  test('a batch is created once from a double click on its button while the service is slow', async ({
    page,
    request,
    devService,
    openSignedIn,
  }) => {
    await openClasses(page, openSignedIn);
    await page.getByRole('button', { name: 'Création par lot' }).click();
    const dialog = page.getByRole('dialog', { name: 'Création par lot' });
    await dialog.getByLabel('Niveau 1', { exact: true }).selectOption('6EME_PRIMAIRE');
    for (const letter of ['G', 'H']) await dialog.getByLabel(`Division ${letter} du niveau 1`).click();
    await addSubject(page, 'Histoire', 'Béatrice Kalala');
    const before = await scansSoFar(devService);

    await inject(request, { operationName: 'GetClassKeys', delayMs: 800 });
    await inject(request, { operationName: 'CreateMultipleClasses', delayMs: 800 });
    await dialog.getByRole('button', { name: 'Créer 2 classes' }).dblclick();

    await expect(dialog).toBeHidden({ timeout: 15_000 });
    expect(await sent(devService, 'CreateMultipleClasses')).toHaveLength(1);
    expect(await sent(devService, 'GetClassKeys', 0)).toHaveLength(before + 1);
    expect(await sent(devService, 'AssignSubjectToClass')).toHaveLength(2);
  });
});
