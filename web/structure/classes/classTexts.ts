/** The outcome texts of the class flows. */

const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

/** A failed assignment, named by subject and class for the outcome message. */
export interface FailedAssignment {
  subjectName: string;
  className: string;
}

const LISTED_FAILURES = 5;

function failureList(failures: FailedAssignment[]): string {
  const shown = failures.slice(0, LISTED_FAILURES).map((f) => `${f.subjectName} (${f.className})`);
  if (failures.length > LISTED_FAILURES) shown.push('…');
  return shown.join(', ');
}

export interface MultiDivisionOutcome {
  created: number;
  classNames: string[];
  /** Subjects assigned to every created class. */
  fullyAssignedSubjects: number;
  failures: FailedAssignment[];
  skipped: number;
}

export function multiDivisionText(o: MultiDivisionOutcome): string {
  let text = `${o.created} ${plural(o.created, 'classe créée', 'classes créées')}`;
  if (o.fullyAssignedSubjects > 0) {
    text += ` avec ${o.fullyAssignedSubjects} ${plural(o.fullyAssignedSubjects, 'matière', 'matières')}`;
  }
  text += `: ${o.classNames.join(', ')}`;
  if (o.skipped > 0) {
    text += ` (${o.skipped} ${plural(o.skipped, 'existante ignorée', 'existantes ignorées')})`;
  }
  if (o.failures.length > 0) {
    const n = o.failures.length;
    text += ` — ${n} ${plural(n, 'assignation échouée', 'assignations échouées')} : ${failureList(o.failures)}`;
  }
  return text;
}

export interface BatchOutcome {
  created: number;
  existing: number;
  hasSubjects: boolean;
  assigned: number;
  duplicates: number;
  failures: FailedAssignment[];
}

export function batchSummaryText(o: BatchOutcome): string {
  const parts: string[] = [];
  if (o.created > 0) parts.push(`${o.created} ${plural(o.created, 'classe créée', 'classes créées')}`);
  if (o.existing > 0)
    parts.push(`${o.existing} ${plural(o.existing, 'existante mise à jour', 'existantes mises à jour')}`);
  if (o.hasSubjects && o.assigned > 0)
    parts.push(`${o.assigned} ${plural(o.assigned, 'matière assignée', 'matières assignées')}`);
  if (o.duplicates > 0)
    parts.push(`${o.duplicates} ${plural(o.duplicates, 'déjà présente', 'déjà présentes')}`);
  let text = parts.join(', ');
  const w = o.failures.length;
  if (w > 0) text += ` (${w} ${plural(w, 'erreur', 'erreurs')} : ${failureList(o.failures)})`;
  return text;
}

/**
 * A row's request failed: what the earlier rows created stays, so the
 * message says what exists now and what was not done.
 */
export function batchFailureText(message: string, createdNames: string[], levelsNotDone: string[]): string {
  let text = `Erreur: ${message}`;
  if (createdNames.length === 0) return text;
  const c = createdNames.length;
  text += ` — ${c} ${plural(c, 'classe créée', 'classes créées')} avant l'échec : ${createdNames.join(', ')}`;
  if (levelsNotDone.length > 0) {
    const n = levelsNotDone.length;
    text += ` ; ${plural(n, 'niveau non traité', 'niveaux non traités')} : ${levelsNotDone.join(', ')}`;
  }
  text += ' ; aucune matière assignée';
  return text;
}

export function editSuccessText(removed: number, kept: number, added: number): string {
  const parts: string[] = [];
  if (removed > 0) parts.push(`${removed} matière(s) supprimée(s)`);
  if (kept > 0) parts.push(`${kept} matière(s) mise(s) à jour`);
  if (added > 0) parts.push(`${added} nouvelle(s) matière(s)`);
  return `Classe modifiée : ${parts.join(', ')}`;
}

export function duplicateClassName(name: string, niveau: string, division: string): string {
  return name !== '' ? name : `${niveau} ${division}`;
}
