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
import { getTeacherFullName, toTeacherRecord, type TeacherRecord } from '../../model/teacher';
import { todayUtc, type TeacherFormData, type UploadedTeacherDocument } from '../../model/teacherForm';
import type { ImportControl } from '../../../app/files/spreadsheetImport';
import { runRequest } from '../../../app/requests/outcome';
import {
  splitImportAddress,
  type TeacherImportData,
  type TeacherImportResult,
} from '../../model/teacherImport';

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
  alert: (message: string) => void;
  closeForm: () => void;
  refresh: () => Promise<void>;
  showCredentials: (credentials: IssuedCredentials) => void;
}

/** Never throws; false when the teacher was not saved (the failure has been alerted). */
export async function submitTeacherForm(data: TeacherFormData, ctx: SubmitContext): Promise<boolean> {
  const documents = data.uploadedDocuments ?? [];
  try {
    if (ctx.editing) {
      const id = ctx.editing.id;
      const answer = await ctx.mutations.update({ id, ...teacherFields(data) });
      if (!answer.data) {
        ctx.alert(errorMessages(answer, SAVE_ERROR));
        return false;
      }
      if (documents.length > 0) {
        try {
          const attached = await ctx.mutations.addDocuments(id, documentInputs(documents));
          if (hasErrors(attached)) console.error("Erreur lors de l'ajout des documents:", attached.errors);
        } catch (error) {
          console.error("Erreur lors de l'ajout des documents:", error);
        }
      }
      ctx.closeForm();
      await ctx.refresh();
      return true;
    }
    const answer = await ctx.mutations.create({ ...teacherFields(data), schoolId: ctx.schoolId });
    const created = answer.data;
    if (!created) {
      ctx.alert(errorMessages(answer, SAVE_ERROR));
      return false;
    }
    if (documents.length > 0) {
      try {
        const attached = await ctx.mutations.addDocuments(created.teacher.id, documentInputs(documents));
        if (hasErrors(attached))
          console.error('Erreur lors de la sauvegarde des documents:', attached.errors);
      } catch (error) {
        console.error('Erreur lors de la sauvegarde des documents:', error);
      }
    }
    ctx.closeForm();
    ctx.showCredentials({
      teacher: toTeacherRecord(created.teacher),
      loginId: created.loginId,
      provisionalPassword: created.provisionalPassword,
      passwordExpiresAt: created.passwordExpiresAt,
    });
    await ctx.refresh();
    return true;
  } catch (error) {
    const message = error instanceof Error ? error.message : '';
    ctx.alert(message || SAVE_ERROR);
    return false;
  }
}

export interface DeleteContext {
  mutations: TeacherMutations;
  alert: (message: string) => void;
  refresh: () => Promise<void>;
}

/** Archives the teacher, else deletes it; true when one of the two was accepted. */
export async function deleteTeacherWithArchive(id: string, ctx: DeleteContext): Promise<boolean> {
  try {
    const archived = await ctx.mutations.archive(id, true);
    if (!hasErrors(archived)) {
      await ctx.refresh();
      return true;
    }
    const deleted = await ctx.mutations.remove(id, true);
    if (!hasErrors(deleted)) {
      await ctx.refresh();
      return true;
    }
    ctx.alert(errorMessages(deleted, DELETE_ERROR));
    return false;
  } catch (error) {
    const message = error instanceof Error ? error.message : '';
    ctx.alert(message || DELETE_ERROR);
    return false;
  }
}

/** One request at a time, in selection order; the run goes on after a failure. */
export async function bulkDeleteTeachers(ids: readonly string[], mutations: TeacherMutations) {
  let successes = 0;
  let failures = 0;
  for (const id of ids) {
    try {
      if (!hasErrors(await mutations.archive(id, false))) successes += 1;
      else if (!hasErrors(await mutations.remove(id, false))) successes += 1;
      else failures += 1;
    } catch {
      failures += 1;
    }
  }
  return { successes, failures };
}

export function bulkDeleteMessage(successes: number, failures: number): string {
  return `${successes} enseignant(s) supprimé(s), ${failures} échec(s).`;
}

/** The creation input of one imported line; subjects are matched by name. */
export function importLineInput(
  row: TeacherImportData,
  schoolId: string,
  subjects: ReadonlyArray<{ id: string; name: string }>,
  now: number = Date.now(),
): CreateTeacherInput {
  const names = [row.specialization1, row.specialization2].filter((n): n is string => !!n);
  const fold = (t: string) =>
    t
      .normalize('NFD')
      .replace(/[\u0300-\u036f]/g, '')
      .trim()
      .toLowerCase();
  const subjectIds = names
    .map((n) => subjects.find((s) => fold(s.name) === fold(n))?.id)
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
  tell(0);
  for (const [index, row] of rows.entries()) {
    if (control?.stopRequested?.()) {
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
