import type { APIRequestContext, Page } from '@playwright/test';
import { E2E_API_ORIGIN } from './support/ports';
import { ACCOUNTS, expect, openStoredSession, test } from './support/fixtures';

/** Talks to the service as the school's administrator, as another user would. */
async function asAdmin(request: APIRequestContext) {
  const login = await request.post(`${E2E_API_ORIGIN}/graphql`, {
    data: {
      query: `mutation LoginSchool($adminId: String!, $password: String!) {
        loginSchool(input: { adminId: $adminId, password: $password }) { accessToken }
      }`,
      variables: ACCOUNTS.admin,
    },
  });
  const token = (await login.json()).data.loginSchool.accessToken as string;
  return async <T = Record<string, unknown>>(query: string, variables: Record<string, unknown> = {}) => {
    const res = await request.post(`${E2E_API_ORIGIN}/graphql`, {
      headers: { authorization: `Bearer ${token}` },
      data: { query, variables },
    });
    const answer = await res.json();
    expect(answer.errors).toBeUndefined();
    return answer.data as T;
  };
}

async function createSubjects(request: APIRequestContext, count: number): Promise<void> {
  const gql = await asAdmin(request);
  for (let i = 0; i < count; i++)
    await gql(`mutation CreateSubject($input: CreateSubjectInput!) { createSubject(input: $input) { id } }`, {
      input: { name: `Option ${i + 1}`, code: `OPT${i + 1}`, schoolId: 'sch-lumiere', cycles: ['PRIMAIRE'] },
    });
}

/** Adds teachers named after "Zz" so that they sort past the service's first page of 100. */
async function fillSchoolPastOnePage(request: APIRequestContext): Promise<string> {
  const gql = await asAdmin(request);
  const count = async () =>
    (
      await gql<{ teachers: { total: number } }>(
        `query { teachers(filter: { schoolId: "sch-lumiere", take: 1 }) { total } }`,
      )
    ).teachers.total;
  const missing = 105 - (await count());
  let last = '';
  for (let i = 1; i <= missing; i++) {
    const n = String(i).padStart(3, '0');
    last = `Zzinga-${n}`;
    await gql(
      `mutation CreateTeacher($input: CreateTeacherInput!) { createTeacherWithCredentials(input: $input) { loginId } }`,
      { input: { schoolId: 'sch-lumiere', firstName: 'Awa', lastName: last, phone: `+243 810 000 ${n}` } },
    );
  }
  expect(await count()).toBeGreaterThan(100);
  return last;
}

async function openSubjectsPage(page: Page, request: APIRequestContext): Promise<void> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/matieres');
}

/** The card actions of the subject shown under that name. */
async function cardAction(page: Page, name: string, action: string): Promise<void> {
  const card = page
    .getByTestId('subject-card')
    .filter({ has: page.getByRole('heading', { name, exact: true }) });
  await card.getByRole('button', { name: 'Actions' }).click();
  await card.getByRole('menuitem', { name: action, exact: true }).click();
}

test.describe('subjects page', () => {
  test('a new subject is created and listed; a refused one keeps the form open with the error', async ({
    page,
    request,
    devService: _fresh,
  }) => {
    await openSubjectsPage(page, request);
    await expect(page.getByRole('heading', { name: 'Matières', exact: true })).toBeVisible();

    await page.getByRole('button', { name: 'Nouvelle matière' }).first().click();
    await page.getByPlaceholder('Ex: Mathématiques', { exact: true }).fill('Géographie physique');
    await page.getByPlaceholder('Ex: MATH', { exact: true }).fill('GEOP');
    await page.getByRole('dialog').getByRole('button', { name: 'Primaire', exact: true }).click();
    await page.getByRole('button', { name: 'Créer la matière' }).click();
    await expect(page.getByPlaceholder('Ex: Mathématiques', { exact: true })).toHaveCount(0);
    await expect(page.getByText('Géographie physique').first()).toBeVisible();

    // The same code again: the service refuses it and nothing typed is lost.
    await page.getByRole('button', { name: 'Nouvelle matière' }).first().click();
    await page.getByPlaceholder('Ex: Mathématiques', { exact: true }).fill('Géographie humaine');
    await page.getByPlaceholder('Ex: MATH', { exact: true }).fill('GEOP');
    await page.getByRole('dialog').getByRole('button', { name: 'Primaire', exact: true }).click();
    await page.getByRole('button', { name: 'Créer la matière' }).click();
    await expect(
      page.getByText('Le code GEOP est déjà utilisé par Géographie physique').first(),
    ).toBeVisible();
    await expect(page.getByPlaceholder('Ex: Mathématiques', { exact: true })).toHaveValue(
      'Géographie humaine',
    );
  });

  test('the list pages by 20 and loads the next page at the sentinel', async ({
    page,
    request,
    devService: _fresh,
  }) => {
    await createSubjects(request, 21);
    await openSubjectsPage(page, request);
    await expect(page.getByTestId('subject-card')).toHaveCount(20);
    await page.getByTestId('subjects-sentinel').scrollIntoViewIfNeeded();
    await expect.poll(() => page.getByTestId('subject-card').count()).toBeGreaterThan(20);
    await expect(page.getByTestId('subjects-sentinel')).toHaveText(/^\d+ matières affichées$/);
    const shown = Number((await page.getByTestId('subjects-sentinel').textContent())?.split(' ')[0]);
    await expect(page.getByTestId('subject-card')).toHaveCount(shown);
  });

  test('a pasted list becomes a batch; a repeated code is flagged and the mended batch is created', async ({
    page,
    context,
    request,
    devService,
  }) => {
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await openSubjectsPage(page, request);
    await page.getByRole('button', { name: 'Nouvelle matière' }).first().click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('button', { name: 'Batch' }).click();
    await dialog.getByRole('button', { name: 'Primaire', exact: true }).click();

    await page.evaluate(() => navigator.clipboard.writeText('Chimie\n\n  Biologie  \nChimique\n'));
    await dialog.getByRole('button', { name: 'Coller une liste' }).click();
    const rows = dialog.getByTestId('batch-row');
    await expect(rows).toHaveCount(3);
    for (const [i, code] of ['CHIM', 'BIOL', 'CHIM'].entries())
      await expect(rows.nth(i).getByPlaceholder('CODE')).toHaveValue(code);

    await dialog.getByRole('button', { name: 'Créer 3 matières' }).click();
    await expect(rows.nth(2)).toContainText('Code en doublon');
    await expect(rows.nth(0)).not.toContainText('Code en doublon');
    expect((await devService.requests()).some((r) => r.operationName === 'CreateMultipleSubjects')).toBe(
      false,
    );

    await rows.nth(2).getByPlaceholder('CODE').fill('chiq');
    await expect(rows.nth(2).getByPlaceholder('CODE')).toHaveValue('CHIQ');
    await dialog.getByRole('button', { name: 'Créer 3 matières' }).click();
    await expect(page.getByRole('dialog')).toHaveCount(0);
    for (const name of ['Chimie', 'Biologie', 'Chimique'])
      await expect(page.getByRole('heading', { name, exact: true })).toBeVisible();
    const gql = await asAdmin(request);
    const { subjectsPaginated } = await gql<{ subjectsPaginated: { subjects: { code: string }[] } }>(
      `query { subjectsPaginated(skip: 0, take: 50) { subjects { code } } }`,
    );
    expect(subjectsPaginated.subjects.map((s) => s.code)).toEqual(
      expect.arrayContaining(['CHIM', 'BIOL', 'CHIQ']),
    );
  });

  test('an edit and a delete reach the service and hold after a reload', async ({
    page,
    request,
    devService,
  }) => {
    await openSubjectsPage(page, request);

    await cardAction(page, 'Histoire', 'Modifier');
    const dialog = page.getByRole('dialog');
    await expect(dialog.getByPlaceholder('Ex: MATH', { exact: true })).toHaveValue('HIST');
    await dialog.getByPlaceholder('Ex: Mathématiques', { exact: true }).fill('Histoire générale');
    // Editing a name keeps the code the school chose.
    await expect(dialog.getByPlaceholder('Ex: MATH', { exact: true })).toHaveValue('HIST');
    await dialog.getByRole('button', { name: 'Enregistrer' }).click();
    await expect(page.getByRole('dialog')).toHaveCount(0);
    await expect(page.getByRole('heading', { name: 'Histoire générale', exact: true })).toBeVisible();

    await cardAction(page, 'Physique', 'Supprimer');
    await expect(page.getByText('Supprimer la matière ?')).toBeVisible();
    await devService.inject({ operationName: 'DeleteSubject', delayMs: 1500 });
    await page.getByRole('dialog').getByRole('button', { name: 'Supprimer', exact: true }).click();
    await expect(page.getByRole('dialog').getByRole('button', { name: 'Suppression...' })).toBeDisabled();
    await expect(page.getByRole('heading', { name: 'Physique', exact: true })).toHaveCount(0);

    await page.reload();
    await expect(page.getByRole('heading', { name: 'Histoire générale', exact: true })).toBeVisible();
    await expect(page.getByRole('heading', { name: 'Histoire', exact: true })).toHaveCount(0);
    await expect(page.getByRole('heading', { name: 'Mathématiques', exact: true })).toBeVisible();
    await expect(page.getByRole('heading', { name: 'Physique', exact: true })).toHaveCount(0);
  });

  test("a teacher assignment is saved to the class's programme and shown again after a reload", async ({
    page,
    request,
    devService: _fresh,
  }) => {
    await openSubjectsPage(page, request);

    await cardAction(page, 'Histoire', 'Attribuer enseignants');
    const dialog = page.getByRole('dialog');
    await expect(dialog.getByText('Aucune assignation pour cette matière')).toBeVisible();
    await dialog.getByRole('button', { name: 'Ajouter une assignation' }).click();
    await dialog.getByLabel('Classe', { exact: true }).fill('7');
    const choice = dialog.getByRole('listitem').getByRole('button', { name: /7/ }).first();
    await choice.click();
    // The chosen class's name fills the search field.
    const classLabel = await dialog.getByLabel('Classe', { exact: true }).inputValue();
    expect(classLabel).toMatch(/7/);
    // Only a teacher free of other subjects may take this one; the school's own list is offered.
    await dialog.getByLabel('Enseignant', { exact: true }).fill('Béa');
    // With the hours the school's list says she already teaches.
    await dialog.getByRole('button', { name: 'Béatrice Kalala (10/24h)' }).click();
    // Typed key by key, as a user would: 0.5 passes through "0", which alone reads as 1.
    await dialog.getByLabel('Heures/semaine').selectText();
    await dialog.getByLabel('Heures/semaine').pressSequentially('0.5');
    await expect(dialog.getByLabel('Heures/semaine')).toHaveValue('0.5');
    await dialog.getByLabel('Heures/semaine').fill('3');
    await dialog.getByRole('button', { name: 'Ajouter', exact: true }).click();
    await expect(dialog.getByTestId('assignment-row')).toHaveCount(1);
    await expect(dialog.getByTestId('assignment-row')).toContainText('Nouveau');
    await dialog.getByRole('button', { name: 'Enregistrer' }).click();
    await expect(page.getByText('1 assignation(s) enregistrée(s)')).toBeVisible();
    await expect(page.getByRole('dialog')).toHaveCount(0);

    const gql = await asAdmin(request);
    const { classes } = await gql<{
      classes: {
        id: string;
        classSubjects: { subjectId: string; teacherId: string | null; hoursPerWeek: number }[];
      }[];
    }>(
      `query { classes(schoolId: "sch-lumiere") { id classSubjects { subjectId teacherId hoursPerWeek } } }`,
    );
    const holding = classes.filter((c) => c.classSubjects.some((cs) => cs.subjectId === 'sub-hist'));
    expect(holding).toHaveLength(1);
    expect(holding[0].classSubjects).toContainEqual({
      subjectId: 'sub-hist',
      teacherId: 'tch-4',
      hoursPerWeek: 3,
    });

    await page.reload();
    await cardAction(page, 'Histoire', 'Attribuer enseignants');
    const row = page.getByRole('dialog').getByTestId('assignment-row');
    await expect(row).toHaveCount(1);
    await expect(row).toContainText('Béatrice Kalala');
    await expect(row.locator('td').first()).toHaveText(classLabel);
    await expect(row).toContainText('Existant');
    await expect(row.getByLabel('Heures/sem')).toHaveValue('3');

    // Removing the only row leaves the subject without assignments: none is counted.
    await row.getByTitle('Supprimer').click();
    await page.getByRole('dialog').getByRole('button', { name: 'Enregistrer' }).click();
    await expect(page.getByText('0 assignation(s) enregistrée(s)')).toBeVisible();
    const after = await gql<{
      classes: { classSubjects: { subjectId: string; teacherId: string | null }[] }[];
    }>(`query { classes(schoolId: "sch-lumiere") { classSubjects { subjectId teacherId } } }`);
    expect(
      after.classes
        .flatMap((c) => c.classSubjects)
        .filter((cs) => cs.subjectId === 'sub-hist' && cs.teacherId),
    ).toEqual([]);
  });

  test('the assignment dialog offers a teacher beyond the first hundred of the school', async ({
    page,
    request,
    devService: _fresh,
  }) => {
    const last = await fillSchoolPastOnePage(request);
    await openSubjectsPage(page, request);
    await cardAction(page, 'Histoire', 'Attribuer enseignants');
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('button', { name: 'Ajouter une assignation' }).click();
    await dialog.getByLabel('Classe', { exact: true }).fill('7');
    await dialog.getByRole('listitem').getByRole('button', { name: /7/ }).first().click();
    await dialog.getByLabel('Enseignant', { exact: true }).fill(last);
    await dialog.getByRole('button', { name: `Awa ${last} (0/24h)` }).click();
    await dialog.getByRole('button', { name: 'Ajouter', exact: true }).click();
    await dialog.getByRole('button', { name: 'Enregistrer' }).click();
    await expect(page.getByText('1 assignation(s) enregistrée(s)')).toBeVisible();

    const gql = await asAdmin(request);
    const { classes } = await gql<{
      classes: {
        classSubjects: { subjectId: string; teacherFirstName: string; teacherLastName: string }[];
      }[];
    }>(
      `query { classes(schoolId: "sch-lumiere") { classSubjects { subjectId teacherFirstName teacherLastName } } }`,
    );
    expect(
      classes.flatMap((c) => c.classSubjects).filter((cs) => cs.subjectId === 'sub-hist'),
    ).toContainEqual({ subjectId: 'sub-hist', teacherFirstName: 'Awa', teacherLastName: last });
  });

  test("the readiness dashboard shows the service's figures and every alert, grouped", async ({
    page,
    request,
    devService: _fresh,
  }) => {
    const gql = await asAdmin(request);
    // A class without a programme and one whose new subject has no teacher.
    await gql(`mutation CreateClass($input: CreateClassInput!) { createClass(input: $input) { id } }`, {
      input: { schoolId: 'sch-lumiere', name: '8ème EB B', cycle: 'CTEB', niveau: 'cteb-8', division: 'B' },
    });
    await gql(
      `mutation Assign($input: AssignSubjectToClassInput!) { assignSubjectToClass(input: $input) { id } }`,
      { input: { classId: 'cls-7a', subjectId: 'sub-hist' } },
    );
    const { getSystemReadiness: r } = await gql<{
      getSystemReadiness: {
        overallProgress: number;
        subjectsCount: number;
        classesCount: number;
        alerts: { severity: string; title: string; message: string | null }[];
      };
    }>(
      `query { getSystemReadiness(schoolId: "sch-lumiere") { overallProgress subjectsCount classesCount
        alerts { severity title message } } }`,
    );
    expect(r.alerts.map((a) => a.title)).toEqual(
      expect.arrayContaining(["8ème EB B n'a aucune matière", '7ème EB A : matières sans enseignant']),
    );

    await openStoredSession(page, request, ACCOUNTS.admin);
    await page.goto('/coherence');
    await expect(page.getByRole('heading', { name: 'Cohérence du système' })).toBeVisible();
    await expect(page.getByRole('heading', { name: `Alertes (${r.alerts.length})` })).toBeVisible();
    const shown = page.getByTestId('readiness-alert');
    await expect(shown).toHaveCount(r.alerts.length);
    // Most serious first, whatever order the service sent them in.
    const order = { CRITICAL: 0, WARNING: 1, INFO: 2 } as Record<string, number>;
    const expected = [...r.alerts].sort((a, b) => order[a.severity] - order[b.severity]);
    for (const [i, alert] of expected.entries()) {
      await expect(shown.nth(i)).toContainText(alert.title);
      if (alert.message) await expect(shown.nth(i)).toContainText(alert.message);
    }
    await expect(page.getByTestId('readiness-percent')).toHaveText(`${r.overallProgress}%`);

    await shown
      .filter({ hasText: "8ème EB B n'a aucune matière" })
      .getByRole('button', { name: /Configurer/ })
      .click();
    await expect(page).toHaveURL(/\/classes$/);
  });
});
