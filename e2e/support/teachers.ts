import type { APIRequestContext } from '@playwright/test';
import { adminToken, expect } from './fixtures';
import { E2E_API_ORIGIN } from './ports';

/** Men whose names sort before every teacher of the demo school: a whole first page of them. */
export async function createMenFirst(request: APIRequestContext, count: number): Promise<void> {
  const token = await adminToken(request);
  for (let i = 0; i < count; i += 1) {
    const res = await request.post(`${E2E_API_ORIGIN}/graphql`, {
      headers: { authorization: `Bearer ${token}` },
      data: {
        query: `mutation Create($input: CreateTeacherInput!) { createTeacherWithCredentials(input: $input) { loginId } }`,
        variables: {
          input: {
            schoolId: 'sch-lumiere',
            firstName: `Homme${String.fromCharCode(65 + i)}`,
            lastName: 'AABA',
            gender: 'M',
            phone: `+243 81${String(100000 + i)}`,
            category: 'ENSEIGNANT_TITULAIRE',
            contractType: 'CDI',
            contractStartDate: '2024-09-01',
            maxHoursPerWeek: 24,
          },
        },
      },
    });
    expect((await res.json()).errors).toBeUndefined();
  }
}
