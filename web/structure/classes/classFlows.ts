import { runRequest, SERVICE_UNREACHABLE } from '../../app/requests/outcome';
import { sessionScope } from '../../app/session/sessionEnd';
import type { NotificationType } from '../../app/stores/useUIStore';
import type {
  BatchCreationRequest,
  ClassFormData,
  ClassSubjectEntry,
  ClassSubjectLink,
  ExistingClass,
  MultiDivisionRequest,
} from '../types/classes';
import {
  ASSIGNMENT_CHUNK_SIZE,
  buildAssignInput,
  buildCreateClassInput,
  buildCreateMultipleInput,
  buildUpdateClassInput,
  buildUpdateClassSubjectInput,
  existingClassKey,
  isEmptyInput,
  keysOf,
  type AssignSubjectToClassInput,
  type CreateClassInput,
  type CreateMultipleClassesInput,
  type EditedClassValues,
  type UpdateClassInput,
  type UpdateClassSubjectInput,
} from './classInputs';
import {
  batchFailureText,
  batchSummaryText,
  duplicateClassName,
  editSuccessText,
  multiDivisionText,
  type FailedAssignment,
} from './classTexts';

/** A request's outcome: the answer's data, or the message of its failure. */
export type OpResult<T> =
  | { ok: true; data: T | null | undefined }
  /** `message`: the service's own words (or the reason); `reason`: ready to show ("Erreur: …" or unreachable). */
  | { ok: false; message: string; reason: string };

interface AnswerLike<T> {
  data?: T | null;
  errors?: ReadonlyArray<{ message: string }> | null;
}

/**
 * Runs one request through the shared runner: errors in the answer, a refusal
 * inside its data, or no answer at all are failures.
 */
export async function settle<T>(request: () => Promise<AnswerLike<T>>): Promise<OpResult<T>> {
  const outcome = await runRequest(async () => {
    const answer = await request();
    return { data: answer.data ?? undefined, errors: answer.errors ?? undefined };
  });
  if (outcome.ok) return { ok: true, data: outcome.data };
  const reason = outcome.reason ?? SERVICE_UNREACHABLE;
  return { ok: false, message: outcome.message ?? reason, reason };
}

export interface CreatedMany {
  created?: number | null;
  classIds?: string[] | null;
  classNames?: string[] | null;
}

export interface ClassOps {
  createClass: (input: CreateClassInput) => Promise<OpResult<{ id: string } | null>>;
  createMultipleClasses: (input: CreateMultipleClassesInput) => Promise<OpResult<CreatedMany | null>>;
  updateClass: (id: string, input: UpdateClassInput) => Promise<OpResult<unknown>>;
  deleteClass: (id: string) => Promise<OpResult<unknown>>;
  assignSubject: (input: AssignSubjectToClassInput) => Promise<OpResult<unknown>>;
  updateClassSubject: (id: string, input: UpdateClassSubjectInput) => Promise<OpResult<unknown>>;
  removeSubject: (id: string) => Promise<OpResult<unknown>>;
}

export interface ClassFlowDeps {
  schoolId: string;
  ops: ClassOps;
  /** The active classes of the school, read once when a flow starts. */
  activeClasses: () => Promise<ExistingClass[]>;
  notify: (type: NotificationType, message: string) => void;
  /** Drops the local cache entries of the school's classes tag. */
  invalidateClasses: () => Promise<unknown>;
  /** Display name of a level id. */
  levelLabel: (niveau: string) => string;
  /** Writes to the console. */
  log?: (text: string, error: unknown) => void;
}

/**
 * Whether the dialog that started the flow should close. A flow whose session ended on the way
 * sends nothing more and says nothing (the next request would go as the next account): 'stay'.
 */
export type FlowEnd = 'close' | 'stay';

const defaultLog = (text: string, error: unknown) => console.error(text, error);

function existingName(c: ExistingClass, levelLabel: (niveau: string) => string): string {
  return [levelLabel(c.niveau), c.section, c.division].filter(Boolean).join(' ');
}

/** A flow stored in part: what failed, by name when known, and the service's first reason. */
function halfDone(text: string, failed: OpResult<unknown>[], names: string[] = []): string {
  const first = failed.find((r) => !r.ok);
  const reason = first && !first.ok ? first.reason : SERVICE_UNREACHABLE;
  return `${text}${names.length > 0 ? ` (${names.join(', ')})` : ''}. ${reason}`;
}

export async function createOneClass(deps: ClassFlowDeps, d: ClassFormData): Promise<FlowEnd> {
  const inSession = sessionScope();
  const keys = keysOf(await deps.activeClasses());
  if (!inSession()) return 'stay';
  if (keys.has(existingClassKey(d.niveau, d.section, d.division))) {
    deps.notify('warning', `La classe ${duplicateClassName(d.name, d.niveau, d.division)} existe déjà`);
    return 'stay';
  }
  const created = await deps.ops.createClass(buildCreateClassInput(deps.schoolId, d));
  if (!inSession()) return 'stay';
  if (!created.ok) {
    deps.notify('error', created.reason);
    return 'stay';
  }
  const classId = created.data?.id;
  if (classId && d.subjects.length > 0) {
    const results = await Promise.all(
      d.subjects.map((entry) => deps.ops.assignSubject(buildAssignInput(classId, entry, false))),
    );
    if (!inSession()) return 'stay';
    const failed = results.filter((r) => !r.ok);
    if (failed.length === 0) {
      deps.notify('success', `Classe créée avec ${d.subjects.length} matière(s) assignée(s)`);
    } else {
      const names = d.subjects.filter((_, i) => !results[i].ok).map((entry) => entry.subjectName);
      deps.notify(
        'warning',
        halfDone("Classe créée, mais erreur lors de l'assignation des matières", failed, names),
      );
      (deps.log ?? defaultLog)(
        'Subject assignment error:',
        failed.map((r) => (r.ok ? '' : r.message)),
      );
    }
  } else {
    deps.notify('success', 'Classe créée avec succès');
  }
  await deps.invalidateClasses();
  return 'close';
}

export async function createSeveralDivisions(deps: ClassFlowDeps, m: MultiDivisionRequest): Promise<FlowEnd> {
  const inSession = sessionScope();
  const keys = keysOf(await deps.activeClasses());
  if (!inSession()) return 'stay';
  const fresh = m.divisions.filter((letter) => !keys.has(existingClassKey(m.niveau, m.section, letter)));
  const skipped = m.divisions.length - fresh.length;
  if (fresh.length === 0) {
    deps.notify('warning', 'Toutes les divisions sélectionnées existent déjà');
    return 'close';
  }
  const answer = await deps.ops.createMultipleClasses(
    buildCreateMultipleInput(deps.schoolId, m, fresh, m.divisionTitulaires),
  );
  if (!inSession()) return 'stay';
  if (!answer.ok) {
    deps.notify('error', answer.reason);
    return 'stay';
  }
  const created = answer.data?.created ?? 0;
  const classNames = answer.data?.classNames ?? [];
  const classIds = answer.data?.classIds ?? [];
  const subjects = m.subjects ?? [];

  const failures: FailedAssignment[] = [];
  const failedSubjects = new Set<string>();
  if (classIds.length > 0 && subjects.length > 0) {
    for (const [index, classId] of classIds.entries()) {
      for (const entry of subjects) {
        if (!inSession()) return 'stay';
        const result = await deps.ops.assignSubject(buildAssignInput(classId, entry, true));
        if (!result.ok) {
          failures.push({ subjectName: entry.subjectName, className: classNames[index] ?? classId });
          failedSubjects.add(entry.subjectId);
          (deps.log ?? defaultLog)('Subject assignment error:', result.message);
        }
      }
    }
  }
  if (!inSession()) return 'stay';
  if (created > 0) {
    const fullyAssigned =
      classIds.length > 0 ? subjects.filter((s) => !failedSubjects.has(s.subjectId)).length : 0;
    const text = multiDivisionText({
      created,
      classNames,
      fullyAssignedSubjects: fullyAssigned,
      failures,
      skipped,
    });
    deps.notify(failures.length > 0 ? 'warning' : 'success', text);
    await deps.invalidateClasses();
  }
  return 'close';
}

interface Pair {
  classId: string;
  className: string;
  entry: ClassSubjectEntry;
}

function isDuplicateMessage(message: string): boolean {
  return message.includes('already assigned') || message.includes('Subject already');
}

export async function createBatch(deps: ClassFlowDeps, b: BatchCreationRequest): Promise<FlowEnd> {
  const inSession = sessionScope();
  const active = await deps.activeClasses();
  const keys = keysOf(active);
  const byId = new Map(active.map((c) => [c.id, c]));
  const createdIds: string[] = [];
  const createdNames: string[] = [];
  const existingIds: string[] = [];
  const names = new Map<string, string>();

  const rows = b.rows.filter((row) => row.niveau && row.divisions.length > 0);
  for (const [rowIndex, row] of rows.entries()) {
    const fresh: string[] = [];
    for (const letter of row.divisions) {
      const id = keys.get(existingClassKey(row.niveau, row.section, letter));
      if (id !== undefined) {
        existingIds.push(id);
        const known = byId.get(id);
        names.set(id, known ? existingName(known, deps.levelLabel) : id);
      } else {
        fresh.push(letter);
      }
    }
    if (fresh.length === 0) continue;
    if (!inSession()) return 'stay';
    const answer = await deps.ops.createMultipleClasses(
      buildCreateMultipleInput(deps.schoolId, { ...row, effectifMax: b.effectifMax }, fresh),
    );
    if (!inSession()) return 'stay';
    if (!answer.ok) {
      const notDone = rows.slice(rowIndex).map((r) => deps.levelLabel(r.niveau));
      deps.notify('error', batchFailureText(answer.message, createdNames, notDone));
      if (createdIds.length > 0) await deps.invalidateClasses();
      return 'stay';
    }
    const ids = answer.data?.classIds ?? [];
    const rowNames = answer.data?.classNames ?? [];
    ids.forEach((id, i) => {
      createdIds.push(id);
      const name = rowNames[i] ?? `${deps.levelLabel(row.niveau)} ${fresh[i] ?? ''}`.trim();
      createdNames.push(name);
      names.set(id, name);
    });
  }

  const targets = [...createdIds, ...existingIds];
  let assigned = 0;
  let duplicates = 0;
  const failures: FailedAssignment[] = [];
  if (targets.length > 0 && b.subjects.length > 0) {
    const pairs: Pair[] = targets.flatMap((classId) =>
      b.subjects.map((entry) => ({ classId, className: names.get(classId) ?? classId, entry })),
    );
    for (let start = 0; start < pairs.length; start += ASSIGNMENT_CHUNK_SIZE) {
      if (!inSession()) return 'stay';
      const chunk = pairs.slice(start, start + ASSIGNMENT_CHUNK_SIZE);
      const results = await Promise.all(
        chunk.map((pair) => deps.ops.assignSubject(buildAssignInput(pair.classId, pair.entry, true))),
      );
      results.forEach((result, i) => {
        if (result.ok) assigned += 1;
        else if (isDuplicateMessage(result.message)) duplicates += 1;
        else failures.push({ subjectName: chunk[i].entry.subjectName, className: chunk[i].className });
      });
    }
  }

  if (!inSession()) return 'stay';
  if (createdIds.length > 0 || existingIds.length > 0) {
    const text = batchSummaryText({
      created: createdIds.length,
      existing: existingIds.length,
      hasSubjects: b.subjects.length > 0,
      assigned,
      duplicates,
      failures,
    });
    deps.notify(failures.length > 0 ? 'warning' : 'success', text);
  }
  if (createdIds.length > 0) await deps.invalidateClasses();
  return 'close';
}

/** `c`: the class the form opened with, its `subjects` the links loaded with it. */
export async function saveEditedClass(
  deps: ClassFlowDeps,
  c: EditedClassValues & { id: string; subjects?: ClassSubjectLink[] },
  d: ClassFormData,
): Promise<FlowEnd> {
  const inSession = sessionScope();
  const updated = await deps.ops.updateClass(c.id, buildUpdateClassInput(d, c));
  if (!inSession()) return 'stay';
  if (!updated.ok) {
    deps.notify('error', updated.reason);
    return 'stay';
  }
  const links = c.subjects ?? [];
  const kept = d.subjects.filter((entry) => !!entry.id);
  const added = d.subjects.filter((entry) => !entry.id);
  const keptIds = new Set(kept.map((entry) => entry.id));
  const removed = links.filter((link) => !keptIds.has(link.id)).map((link) => link.id);

  if (kept.length === 0 && added.length === 0 && removed.length === 0) {
    deps.notify('success', 'Classe modifiée avec succès');
    return 'close';
  }
  const requests: Promise<OpResult<unknown>>[] = [
    ...removed.map((id) => deps.ops.removeSubject(id)),
    ...kept.flatMap((entry) => {
      const input = buildUpdateClassSubjectInput(
        entry,
        links.find((link) => link.id === entry.id),
      );
      return isEmptyInput(input) ? [] : [deps.ops.updateClassSubject(entry.id as string, input)];
    }),
    ...added.map((entry) => deps.ops.assignSubject(buildAssignInput(c.id, entry, false))),
  ];
  const results = await Promise.all(requests);
  if (!inSession()) return 'stay';
  const failed = results.filter((r) => !r.ok);
  if (failed.length === 0) {
    deps.notify('success', editSuccessText(removed.length, kept.length, added.length));
  } else {
    deps.notify('warning', halfDone('Classe modifiée, mais erreur lors de la gestion des matières', failed));
    (deps.log ?? defaultLog)(
      'Subject update/assignment error:',
      failed.map((r) => (r.ok ? '' : r.message)),
    );
  }
  return 'close';
}

export async function deleteOneClass(
  deps: Pick<ClassFlowDeps, 'ops' | 'notify'>,
  id: string,
): Promise<FlowEnd> {
  const result = await deps.ops.deleteClass(id);
  if (!result.ok) {
    deps.notify('error', result.reason);
    return 'stay';
  }
  deps.notify('success', 'Classe supprimée avec succès');
  return 'close';
}
