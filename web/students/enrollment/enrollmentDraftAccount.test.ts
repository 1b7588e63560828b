import { beforeEach, describe, expect, it } from 'vitest';
import {
  readEnrollmentDraft,
  serializeEnrollmentDraft,
  writeEnrollmentDraft,
  type EnrollmentFormData,
} from './formModel';
import { dropOtherAccountsDrafts, draftOwnerOf } from '../../app/session/accountDrafts';
import { runSessionEndCleanups } from '../../app/session/sessionEnd';

const SECRETARY = { id: 'usr-secretariat', schoolId: 'sch-lumiere' };
const signedIn = (user: { id: string; schoolId: string } | null) => {
  if (user) localStorage.setItem('user', JSON.stringify({ ...user, email: 'x@y.cd', role: 'SCHOOL_STAFF' }));
  else localStorage.removeItem('user');
};
const form = { lastName: 'LUKUSA', firstName: 'Paul' } as unknown as EnrollmentFormData;

describe('the enrolment draft and the accounts', () => {
  beforeEach(() => localStorage.clear());

  it('outlives the end of the session and comes back to the same account', () => {
    signedIn(SECRETARY);
    writeEnrollmentDraft(form, 2);
    runSessionEndCleanups();
    signedIn(null);
    expect(localStorage.getItem('enrollment_draft')).not.toBeNull();

    dropOtherAccountsDrafts(draftOwnerOf(SECRETARY));
    signedIn(SECRETARY);
    expect(JSON.parse(readEnrollmentDraft()!)).toMatchObject({ lastName: 'LUKUSA', _step: 2 });
  });

  it.each([
    ['another account of the school', { id: 'usr-admin', schoolId: 'sch-lumiere' }],
    ['the same account id in another school', { id: 'usr-secretariat', schoolId: 'sch-horizon' }],
  ])('is never shown to %s, and goes when it signs in', (_name, other) => {
    signedIn(SECRETARY);
    writeEnrollmentDraft(form, 2);
    signedIn(other);
    expect(readEnrollmentDraft()).toBeNull();
    dropOtherAccountsDrafts(draftOwnerOf(other));
    expect(localStorage.getItem('enrollment_draft')).toBeNull();
  });

  it('a save that lands once the session has closed keeps the account draft', () => {
    signedIn(SECRETARY);
    writeEnrollmentDraft(form, 3);
    signedIn(null);
    writeEnrollmentDraft({ ...form, lastName: 'AUTRE' }, 1);
    signedIn(SECRETARY);
    expect(JSON.parse(readEnrollmentDraft()!)).toMatchObject({ lastName: 'LUKUSA', _step: 3 });
  });

  it('hides a draft that names no account from a signed-in account', () => {
    signedIn(null);
    localStorage.setItem('enrollment_draft', JSON.stringify({ lastName: 'ANCIEN', _step: 1 }));
    signedIn(SECRETARY);
    expect(readEnrollmentDraft()).toBeNull();
    expect(serializeEnrollmentDraft(form, 1)).toContain('"_owner":"usr-secretariat@sch-lumiere"');
  });
});
