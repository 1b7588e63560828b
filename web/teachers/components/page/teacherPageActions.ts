import type { ApolloCache } from '@apollo/client';
// What the teachers page does with the service: saving the form, deleting
// one teacher or the selection, importing lines. Written against a small
// set of mutation calls so that the rules can be checked without a client.
import type {
  CreateTeacherInput,
  TeacherDocumentInput,
  UpdateTeacherInput,
} from '../../api/teacherOperations';
import type { Teacher } from '../../../app/graphql/operations/sharedTypes';
import { foldName, getTeacherFullName, toTeacherRecord, type TeacherRecord } from '../../model/teacher';
import { todayUtc, type TeacherFormData, type UploadedTeacherDocument } from '../../model/teacherForm';
import type { ImportControl } from '../../../app/files/spreadsheetImport';
import { runRequest } from '../../../app/requests/outcome';
import { sessionScope } from '../../../app/session/sessionEnd';
import {
  splitImportAddress,
  type TeacherImportData,
  type TeacherImportResult,
} from '../../model/teacherImport';
import { plural } from '../../../app/lib/text';

export interface MutationAnswer<T> {
  data?: T | null;
  errors?: ReadonlyArray<{ message: string }>;
}

export interface CreatedTeacher {
  teacher: Teacher;
  loginId: string;
  provisionalPassword: string;
  passwordExpiresAt: string;
}

export interface TeacherMutations {
  create: (input: CreateTeacherInput) => Promise<MutationAnswer<CreatedTeacher>>;
  update: (input: UpdateTeacherInput) => Promise<MutationAnswer<Teacher>>;
  /** `refetch`: whether the page data and the school statistics are read again afterwards. */
  archive: (id: string, refetch: boolean) => Promise<MutationAnswer<Teacher>>;
  remove: (id: string, refetch: boolean) => Promise<MutationAnswer<{ id: string }>>;
  addDocuments: (teacherId: string, documents: TeacherDocumentInput[]) => Promise<MutationAnswer<unknown>>;
}

export interface IssuedCredentials {
  teacher: TeacherRecord;
  loginId: string;
  provisionalPassword: string;
  passwordExpiresAt: string;
}

export const SAVE_ERROR = "Erreur lors de la sauvegarde de l'enseignant";
export const DELETE_ERROR = "Erreur lors de la suppression de l'enseignant";

const hasErrors = (answer: MutationAnswer<unknown>) => (answer.errors?.length ?? 0) > 0;

export function errorMessages(answer: MutationAnswer<unknown>, fallback: string): string {
  const text = (answer.errors ?? [])
    .map((e) => e.message)
    .filter(Boolean)
    .join(', ');
  return text || fallback;
}

function documentInputs(documents: readonly UploadedTeacherDocument[]): TeacherDocumentInput[] {
  return documents.map((d) => ({
    type: d.type || 'AUTRE',
    name: d.name,
    url: d.url,
    fileSize: d.fileSize,
    mimeType: d.mimeType,
  }));
}

/** The teacher fields of the form data, in the input's order; absent ones stay out. */
function teacherFields(data: TeacherFormData) {
  const { schoolId: _schoolId, uploadedDocuments: _documents, ...fields } = data;
  void _schoolId;
  void _documents;
  return fields;
}

export interface SubmitContext {
  editing: TeacherRecord | null;
  schoolId: string;
  mutations: TeacherMutations;
  closeForm: () => void;
  refresh: () => Promise<void>;
  /** `documentsNotSaved`: the refused documents named, or null when every one was kept. */
  showCredentials: (credentials: IssuedCredentials, documentsNotSaved: string | null) => void;
  /** After an update whose documents were refused in part: the refusal, named. */
  warn: (message: string) => void;
}

/** What came of a save: `reason` is null once the teacher is saved. */
export interface SubmitOutcome {
  reason: string | null;
}

/** "Documents non enregistrés : cv.pdf (Type refusé), diplome.pdf": null when none. */
export function documentsNotSavedText(refused: ReadonlyArray<{ name: string; reason?: string | null }>) {
  if (refused.length === 0) return null;
  const names = refused.map((d) => (d.reason ? `${d.name} (${d.reason})` : d.name)).join(', ');
  return `${plural(refused.length, 'Document non enregistré', 'Documents non enregistrés')} : ${names}`;
}

/** Through the runner; a refusal's reason joins every message the service gave. */
async function answerRequest<T>(send: () => Promise<MutationAnswer<T>>, fallback = SAVE_ERROR) {
  let given: MutationAnswer<T> | null = null;
  const outcome = await runRequest(async () => {
    const answer = await send();
    given = answer;
    return { data: answer.data ?? undefined, errors: answer.errors?.map((e) => ({ message: e.message })) };
  });
  const answered = given as MutationAnswer<T> | null;
  const reason = outcome.ok
    ? null
    : answered && hasErrors(answered)
      ? errorMessages(answered, fallback)
      : (outcome.message ?? outcome.reason);
  return { ...outcome, reason };
}

/** Attaches the uploaded documents; every one is named when the service refuses them. */
async function attachDocuments(
  teacherId: string,
  documents: readonly UploadedTeacherDocument[],
  ctx: SubmitContext,
): Promise<Array<{ name: string; reason?: string | null }>> {
  if (documents.length === 0) return [];
  const attached = await answerRequest(() =>
    ctx.mutations.addDocuments(teacherId, documentInputs(documents)),
  );
  if (attached.ok) return [];
  console.error("Erreur lors de l'ajout des documents:", attached.reason);
  return documents.map((d) => ({ name: d.name, reason: attached.reason }));
}

/**
 * Never throws. A refusal keeps the form open with its reason (no teacher saved); documents
 * refused by the upload (`notUploaded`) or by the service are named next to the saved teacher.
 */
export async function submitTeacherForm(
  data: TeacherFormData,
  ctx: SubmitContext,
  notUploaded: ReadonlyArray<{ name: string; reason?: string | null }> = [],
): Promise<SubmitOutcome> {
  const documents = data.uploadedDocuments ?? [];
  if (ctx.editing) {
    const id = ctx.editing.id;
    const answer = await answerRequest(() => ctx.mutations.update({ id, ...teacherFields(data) }));
    if (!answer.ok || !answer.data) return { reason: answer.reason ?? SAVE_ERROR };
    const refused = [...notUploaded, ...(await attachDocuments(id, documents, ctx))];
    ctx.closeForm();
    const text = documentsNotSavedText(refused);
    if (text) ctx.warn(`Enseignant enregistré. ${text}`);
    await ctx.refresh();
    return { reason: null };
  }
  const answer = await answerRequest(() =>
    ctx.mutations.create({ ...teacherFields(data), schoolId: ctx.schoolId }),
  );
  const created = answer.data;
  if (!answer.ok || !created) return { reason: answer.reason ?? SAVE_ERROR };
  const refused = [...notUploaded, ...(await attachDocuments(created.teacher.id, documents, ctx))];
  ctx.closeForm();
  ctx.showCredentials(
    {
      teacher: toTeacherRecord(created.teacher),
      loginId: created.loginId,
      provisionalPassword: created.provisionalPassword,
      passwordExpiresAt: created.passwordExpiresAt,
    },
    documentsNotSavedText(refused),
  );
  await ctx.refresh();
  return { reason: null };
}

export interface DeleteContext {
  mutations: TeacherMutations;
  alert: (message: string) => void;
  refresh: () => Promise<void>;
}

/** Archives the teacher, else deletes it; true when one of the two was accepted. */
export async function deleteTeacherWithArchive(id: string, ctx: DeleteContext): Promise<boolean> {
  const archived = await answerRequest(() => ctx.mutations.archive(id, true), DELETE_ERROR);
  if (archived.ok) {
    await ctx.refresh();
    return true;
  }
  const deleted = await answerRequest(() => ctx.mutations.remove(id, true), DELETE_ERROR);
  if (deleted.ok) {
    await ctx.refresh();
    return true;
  }
  ctx.alert(deleted.reason ?? DELETE_ERROR);
  return false;
}

/**
 * One request at a time, in selection order; the run goes on after a failure, and stops when
 * the session ends (the next request would go as the next account). `reason`: the first
 * refused deletion's, ready to show (null without failure); `refused`: the teachers kept.
 */
export async function bulkDeleteTeachers(ids: readonly string[], mutations: TeacherMutations) {
  const inSession = sessionScope();
  let successes = 0;
  let reason: string | null = null;
  const refused: string[] = [];
  for (const id of ids) {
    if (!inSession()) break;
    if ((await answerRequest(() => mutations.archive(id, false))).ok) successes += 1;
    else {
      const deleted = await answerRequest(() => mutations.remove(id, false), DELETE_ERROR);
      if (deleted.ok) successes += 1;
      else {
        refused.push(id);
        reason ??= deleted.reason ?? DELETE_ERROR;
      }
    }
  }
  return { successes, failures: refused.length, reason, refused };
}

/** The count, then why the first failure failed. */
export function bulkDeleteMessage(successes: number, failures: number, reason?: string | null): string {
  const count = `${successes} enseignant(s) supprimé(s), ${failures} échec(s).`;
  return reason ? `${count} ${reason}` : count;
}

/** The creation input of one imported line; subjects are matched by name. */
export function importLineInput(
  row: TeacherImportData,
  schoolId: string,
  subjects: ReadonlyArray<{ id: string; name: string }>,
  now: number = Date.now(),
): CreateTeacherInput {
  const names = [row.specialization1, row.specialization2].filter((n): n is string => !!n);
  const subjectIds = names
    .map((n) => subjects.find((s) => foldName(s.name) === foldName(n))?.id)
    .filter((id): id is string => !!id);
  const input: CreateTeacherInput = {
    firstName: row.firstName ?? '',
    lastName: row.lastName ?? '',
    gender: row.gender === 'F' ? 'F' : 'M',
    phone: row.phone ?? '',
    category: row.category ?? 'ENSEIGNANT_TITULAIRE',
    contractType: row.contractType ?? 'CDI',
    contractStartDate: todayUtc(now),
    maxHoursPerWeek: row.maxHoursPerWeek ?? 24,
    schoolId,
  };
  if (row.postName) input.postName = row.postName;
  if (row.birthDate) input.birthDate = row.birthDate;
  if (row.birthPlace) input.birthPlace = row.birthPlace;
  if (row.email) input.email = row.email;
  Object.assign(input, splitImportAddress(row.address));
  if (names.length > 0) input.speciality = names.join(', ');
  if (subjectIds.length > 0) input.subjectIds = subjectIds;
  return input;
}

/**
 * Creates each line through the service, one after another, keeping the portal account issued
 * for each created teacher: the service answers it only once. Between two lines the dialog is
 * told where the import stands, and a stop it asked for is honoured; what was sent stays.
 */
export async function importTeacherLines(
  rows: readonly TeacherImportData[],
  ctx: {
    schoolId: string;
    subjects: ReadonlyArray<{ id: string; name: string }>;
    mutations: TeacherMutations;
  },
  control?: ImportControl,
): Promise<TeacherImportResult> {
  const credentials: NonNullable<TeacherImportResult['credentials']> = [];
  const result: TeacherImportResult = { success: 0, failed: 0, errors: [], credentials, stopped: false };
  const tell = (sent: number) =>
    control?.onProgress?.({ sent, total: rows.length, refused: [...result.errors] });
  // A session that ended meanwhile sends nothing more: the next line would go as the next account.
  const inSession = sessionScope();
  tell(0);
  for (const [index, row] of rows.entries()) {
    if (control?.stopRequested?.() || !inSession()) {
      result.stopped = true;
      break;
    }
    const outcome = await runRequest(async () => {
      const answer = await ctx.mutations.create(importLineInput(row, ctx.schoolId, ctx.subjects));
      return { data: answer.data ?? undefined, errors: answer.errors?.map((e) => ({ message: e.message })) };
    });
    const created = outcome.data;
    if (outcome.ok && created) {
      result.success += 1;
      if (created.loginId && created.provisionalPassword)
        credentials.push({
          row: row.rowNumber,
          fullName: getTeacherFullName(created.teacher ?? row),
          teacherCode: created.teacher?.teacherCode,
          loginId: created.loginId,
          provisionalPassword: created.provisionalPassword,
          passwordExpiresAt: created.passwordExpiresAt,
        });
    } else {
      result.failed += 1;
      result.errors.push({ row: row.rowNumber, message: outcome.message ?? outcome.reason ?? SAVE_ERROR });
    }
    tell(index + 1);
  }
  return result;
}

/** The profile reads a teacher's documents cache-first: once new ones are attached, its list is forgotten. */
export function forgetTeacherDocuments(cache: ApolloCache<unknown>, teacherId: string): void {
  cache.evict({ id: 'ROOT_QUERY', fieldName: 'teacherDocuments', args: { teacherId } });
  cache.gc();
}
