import type { APIRequestContext, Locator, Page } from '@playwright/test';
import { E2E_API_ORIGIN } from './support/ports';
import { ACCOUNTS, adminToken, expect, openStoredSession, test } from './support/fixtures';

/**
 * A class of its own for the pupils of these tests: 6ème Primaire G exists in
 * no year of the demo school, so the wizard finds exactly this one.
 */
async function createClass(request: APIRequestContext): Promise<void> {
  const res = await request.post(`${E2E_API_ORIGIN}/graphql`, {
    headers: { authorization: `Bearer ${await adminToken(request)}` },
    data: {
      query: `mutation CreateClass($input: CreateClassInput!) { createClass(input: $input) { id } }`,
      variables: {
        input: {
          schoolId: 'sch-lumiere',
          name: '6ème Primaire G',
          cycle: 'PRIMAIRE',
          niveau: '6EME_PRIMAIRE',
          division: 'G',
        },
      },
    },
  });
  expect((await res.json()).errors).toBeUndefined();
}

async function openWizard(page: Page, request: APIRequestContext): Promise<Locator> {
  await openStoredSession(page, request, ACCOUNTS.admin);
  await page.goto('/students');
  await page.getByRole('button', { name: 'Inscrire un élève' }).click();
  const wizard = page.getByRole('dialog', { name: 'Inscription élève' });
  await expect(wizard).toBeVisible();
  return wizard;
}

async function fillIdentity(wizard: Locator, lastName: string, firstName: string, birthDate: string) {
  await wizard.getByPlaceholder('KABONGO').fill(lastName);
  await wizard.getByPlaceholder('Jean-Pierre').fill(firstName);
  await wizard.getByLabel('Date naissance').fill(birthDate);
  await wizard.getByLabel('Date naissance').blur();
}

async function chooseClass(wizard: Locator) {
  await wizard.getByLabel('Cycle').selectOption('PRIMAIRE');
  await wizard.getByLabel('Niveau').selectOption('6EME_PRIMAIRE');
  await wizard.getByRole('combobox', { name: /^Classe/ }).selectOption('G');
  await expect(wizard.getByText('Classe trouvée:')).toBeVisible();
}

const next = (wizard: Locator) => wizard.getByRole('button', { name: 'Suivant' }).click();

/** Noé MWAMBA with a new parent, his mother, paying later; `checked`: the step messages are read too. */
async function enrolNoeWithNewParent(wizard: Locator, checked: boolean) {
  await fillIdentity(wizard, 'MWAMBA', 'Noé', '2016-02-01');
  await next(wizard);
  await chooseClass(wizard);
  await next(wizard);
  await wizard.getByRole('button', { name: /Nouveau parent/ }).click();
  if (checked) {
    await next(wizard);
    await expect(wizard.getByText('Nom du parent requis')).toBeVisible();
  }
  await wizard.getByPlaceholder('KABONGO').fill('mwamba');
  await wizard.getByLabel('Téléphone').fill('+243 811 222 333');
  await wizard.getByLabel('Téléphone').blur();
  await wizard.getByRole('button', { name: 'Mère' }).click();
  await next(wizard);
  await wizard.getByRole('button', { name: /Paiement différé/ }).click();
  await next(wizard);
  if (checked) await expect(wizard.getByText("L'inscription sera en attente de paiement")).toBeVisible();
  await wizard.getByRole('button', { name: 'Inscrire' }).click();
}

test.describe('enrolment wizard', () => {
  test.beforeEach(async ({ devService, request }) => {
    void devService;
    await createClass(request);
  });

  test('enrols a pupil with an existing parent and shows the pupil login once', async ({
    page,
    request,
    pageErrors,
  }) => {
    const wizard = await openWizard(page, request);
    await fillIdentity(wizard, 'tshibanda', 'éloïse', '2016-05-10');
    await next(wizard);
    await expect(wizard.getByTestId('enrollment-step-counter')).toHaveText('2/5');
    await expect(wizard.getByPlaceholder('KABONGO')).toHaveCount(0);

    await chooseClass(wizard);
    await page.screenshot({ path: 'test-results-enrollment/enrollment-schooling.png' });
    await next(wizard);

    await wizard.getByRole('searchbox', { name: 'Rechercher par nom ou téléphone' }).fill('albert');
    await wizard.getByRole('button', { name: /Albert Kabongo/ }).click();
    await expect(wizard.getByTestId('selected-parent')).toContainText('Albert Kabongo');
    await next(wizard);

    await wizard.getByPlaceholder('0', { exact: true }).fill('25');
    await wizard.getByPlaceholder('N° du reçu').fill('REC-0042');
    await next(wizard);

    await expect(wizard.getByText('Vérifiez les informations avant validation')).toBeVisible();
    await expect(wizard.getByText('TSHIBANDA Éloïse')).toBeVisible();
    await page.screenshot({ path: 'test-results-enrollment/enrollment-recap.png' });
    await wizard.getByRole('button', { name: 'Inscrire' }).click();

    const result = page.getByRole('dialog', { name: "Résultat de l'inscription" });
    await expect(result.getByText('Inscription validée !')).toBeVisible();
    await expect(result.getByText('Code élève')).toBeVisible();
    await expect(result.getByText(/^\d{10}$/).first()).toBeVisible();
    await page.screenshot({ path: 'test-results-enrollment/enrollment-result.png' });
    await result.getByRole('button', { name: 'Fermer' }).click();
    await expect(result).toHaveCount(0);
    expect(await page.evaluate(() => localStorage.getItem('enrollment_draft'))).toBeNull();
    expect(pageErrors).toEqual([]);
  });

  test('enrols with a new parent and a deferred payment as pending, with both logins', async ({
    page,
    request,
  }) => {
    const wizard = await openWizard(page, request);
    await enrolNoeWithNewParent(wizard, true);

    const result = page.getByRole('dialog', { name: "Résultat de l'inscription" });
    await expect(result.getByText('Inscription en attente')).toBeVisible();
    await expect(result.getByText('Identifiants — Élève')).toBeVisible();
    await expect(result.getByText('Identifiants — Parent')).toBeVisible();
  });

  test("finds the parent created a moment before for the sibling's enrolment", async ({ page, request }) => {
    const wizard = await openWizard(page, request);
    await enrolNoeWithNewParent(wizard, false);
    const result = page.getByRole('dialog', { name: "Résultat de l'inscription" });
    await expect(result.getByText('Identifiants — Parent')).toBeVisible();
    await result.getByRole('button', { name: 'Fermer' }).click();

    // The sister, without leaving the page.
    await page.getByRole('button', { name: 'Inscrire un élève' }).click();
    await fillIdentity(wizard, 'MWAMBA', 'Léa', '2014-06-12');
    await next(wizard);
    await chooseClass(wizard);
    await next(wizard);
    await wizard.getByPlaceholder('Rechercher par nom ou téléphone...').fill('mwamba');
    await wizard.getByRole('button', { name: /MWAMBA/i }).click();
    await expect(wizard.getByTestId('selected-parent')).toContainText(/MWAMBA/i);
    await next(wizard);
    await wizard.getByRole('button', { name: /Paiement différé/ }).click();
    await next(wizard);
    await wizard.getByRole('button', { name: 'Inscrire' }).click();
    await expect(result.getByText('Identifiants — Élève')).toBeVisible();
    await expect(result.getByText('Identifiants — Parent')).toHaveCount(0);

    // One parent, with both children.
    const res = await request.post(`${E2E_API_ORIGIN}/graphql`, {
      headers: { authorization: `Bearer ${await adminToken(request)}` },
      data: {
        query: `query Parents($schoolId: String) { parents(schoolId: $schoolId) { lastName studentLinks { id } } }`,
        variables: { schoolId: 'sch-lumiere' },
      },
    });
    const parents = (await res.json()).data.parents as { lastName: string; studentLinks: unknown[] }[];
    const mwamba = parents.filter((p) => p.lastName.toUpperCase() === 'MWAMBA');
    expect(mwamba).toHaveLength(1);
    expect(mwamba[0].studentLinks).toHaveLength(2);
  });

  test('warns about an identical pupil once, then lets the user go on', async ({ page, request }) => {
    const wizard = await openWizard(page, request);
    await fillIdentity(wizard, 'Kabongo', 'Grâce', '2012-03-14');
    await next(wizard);
    await expect(wizard.getByText(/Un élève identique existe déjà/)).toBeVisible();
    await expect(wizard.getByTestId('enrollment-step-counter')).toHaveText('1/5');
    await next(wizard);
    await expect(wizard.getByTestId('enrollment-step-counter')).toHaveText('2/5');
  });

  test('keeps a draft across closing and reloading', async ({ page, request }) => {
    const wizard = await openWizard(page, request);
    await fillIdentity(wizard, 'LUKUSA', 'Paul', '2015-01-01');
    await expect
      .poll(() => page.evaluate(() => JSON.parse(localStorage.getItem('enrollment_draft') ?? '{}').lastName))
      .toBe('LUKUSA');
    await wizard.getByRole('button', { name: 'Annuler' }).click();
    await page.reload();
    await page.getByRole('button', { name: 'Inscrire un élève' }).click();
    await expect(page.getByText('Brouillon précédent restauré')).toBeVisible();
    await expect(page.getByPlaceholder('KABONGO')).toHaveValue('LUKUSA');
  });
});
