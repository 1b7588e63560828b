import { AlertTriangle, Layers, LoaderCircle } from 'lucide-react';
import { useMemo, useRef, useState, type FormEvent, type ReactNode } from 'react';
import { Modal } from '../../app/components/Modal';
import { educationSystemRegistry } from '../../app/domain/education-system.registry';
import { isTerminalLevel } from '../../app/domain/formatClassDisplay';
import { useSchoolAcademicSettings } from '../../app/hooks/useSchoolAcademicSettings';
import { useSchoolSections } from '../../app/hooks/useSchoolSections';
import { existingClassKey, keysOf } from '../classes/classInputs';
import { autoClassCode, autoClassName, previewClassCode, previewClassName } from '../classes/classNaming';
import type {
  ClassFormData,
  ClassSubjectEntry,
  ExistingClass,
  MultiDivisionRequest,
  SchoolClass,
  SubjectOption,
  TeacherChoice,
} from '../types/classes';
import { ClassSubjectsEditor } from './ClassSubjectsEditor';
import { countOf, DivisionLetter, divisionCounts, TeacherOptions } from './classFormParts';
import { DIVISION_LETTERS } from './classVisuals';

export interface ClassFormModalProps {
  isOpen: boolean;
  onClose: () => void;
  onSubmit: (data: ClassFormData) => Promise<void> | void;
  onSubmitMultiple?: (request: MultiDivisionRequest) => Promise<void> | void;
  classData?: SchoolClass | null;
  teachers?: TeacherChoice[];
  availableSubjects?: SubjectOption[];
  availableSections?: { value: string; label: string }[];
  loading?: boolean;
  existingClasses?: ExistingClass[];
}

type FieldKey = 'name' | 'code' | 'cycle' | 'niveau' | 'division' | 'section' | 'effectifMax' | 'titulaireId';
type Errors = Partial<Record<FieldKey | 'subjects', string>>;

const FIRST_LEVEL_FALLBACK = '1ERE_PRIMAIRE';
const DEFAULT_CYCLE = 'PRIMAIRE';

function levelsOf(cycle: string): string[] {
  return educationSystemRegistry.getLevelOptions(cycle).map((o) => o.value);
}

/** The level stays when the cycle has it; otherwise the cycle's first level, and no section. */
function fitLevel(cycle: string, niveau: string, section?: string): { niveau: string; section?: string } {
  const levels = levelsOf(cycle);
  if (levels.includes(niveau)) return { niveau, section };
  return { niveau: levels[0] ?? FIRST_LEVEL_FALLBACK, section: undefined };
}

function entriesOf(c: SchoolClass): ClassSubjectEntry[] {
  return (c.subjects ?? []).map((link) => {
    const entry: ClassSubjectEntry = {
      id: link.id,
      subjectId: link.subjectId ?? '',
      subjectName:
        link.subjectName ?? (link.subject && 'name' in link.subject ? (link.subject.name ?? '') : ''),
      maxima: link.maxima ?? link.coefficient ?? 20,
    };
    if (link.teacherId) entry.teacherId = link.teacherId;
    if (link.teacherFirstName && link.teacherLastName)
      entry.teacherName = `${link.teacherFirstName} ${link.teacherLastName}`;
    else if (link.teacher?.firstName && link.teacher?.lastName)
      entry.teacherName = `${link.teacher.firstName} ${link.teacher.lastName}`;
    return entry;
  });
}

function initialData(c?: SchoolClass | null): ClassFormData {
  if (!c) {
    return {
      name: '',
      code: '',
      cycle: DEFAULT_CYCLE,
      niveau: FIRST_LEVEL_FALLBACK,
      division: 'A',
      effectifMax: 40,
      subjects: [],
    };
  }
  // A cycle the registry no longer has (the older SECONDAIRE) opens as the cycle that holds the
  // level now; fitting against its empty level list would turn the class into 1ère Primaire on save.
  const cycle =
    levelsOf(c.cycle).length === 0
      ? (educationSystemRegistry.getCycleByLevel(c.niveau)?.id ?? c.cycle)
      : c.cycle;
  // The level is fitted only when the cycle differs from the form's default one, as a cycle change
  // would: an unknown level of a primary class is kept rather than silently replaced on save.
  const fitted =
    cycle === DEFAULT_CYCLE || levelsOf(cycle).length === 0
      ? { niveau: c.niveau, section: c.section ?? undefined }
      : fitLevel(cycle, c.niveau, c.section ?? undefined);
  const data: ClassFormData = {
    name: c.name,
    code: c.code,
    cycle,
    niveau: fitted.niveau,
    // A class stored without a division opens without one, and is saved without one.
    division: c.division ?? '',
    effectifMax: c.effectifMax || 40,
    subjects: entriesOf(c),
  };
  if (fitted.section) data.section = fitted.section;
  if (c.titulaireId) data.titulaireId = c.titulaireId;
  return data;
}

const control =
  'w-full rounded-lg border border-gray-300 bg-white px-3 py-2 text-sm text-gray-900 focus:ring-2 focus:ring-blue-500 focus:outline-none dark:border-gray-600 dark:bg-gray-800 dark:text-white';

function Field({
  label,
  error,
  hint,
  children,
}: {
  label: ReactNode;
  error?: string;
  hint?: ReactNode;
  children: ReactNode;
}) {
  return (
    <label className="flex flex-col gap-1 text-sm font-medium text-gray-700 dark:text-gray-300">
      {label}
      {children}
      {error && (
        <span role="alert" className="text-xs font-normal text-red-600">
          {error}
        </span>
      )}
      {!error && hint}
    </label>
  );
}

function Block({ title, children }: { title: ReactNode; children: ReactNode }) {
  return (
    <section className="space-y-3">
      <h3 className="text-sm font-semibold tracking-wide text-gray-500 uppercase dark:text-gray-400">
        {title}
      </h3>
      {children}
    </section>
  );
}

export function ClassFormModal({
  isOpen,
  onClose,
  onSubmit,
  onSubmitMultiple,
  classData,
  teachers = [],
  availableSubjects = [],
  availableSections = [],
  loading = false,
  existingClasses,
}: ClassFormModalProps) {
  const editing = !!classData;
  const { settings, defaultMaxima, minMaxima, maxMaxima } = useSchoolAcademicSettings();
  const { sectionOptions } = useSchoolSections();

  const [data, setData] = useState<ClassFormData>(() => initialData(classData));
  const [errors, setErrors] = useState<Errors>({});
  const [flagged, setFlagged] = useState<ReadonlySet<string>>(new Set());
  const [autoNaming, setAutoNaming] = useState(!editing);
  const [multi, setMulti] = useState(false);
  const [letters, setLetters] = useState<string[]>(['A']);
  const [letterTitulaires, setLetterTitulaires] = useState<Record<string, string | null>>({});
  const [sending, setSending] = useState(false);
  const submitting = useRef(false);

  const canMulti = !editing && !!onSubmitMultiple;
  const inMulti = canMulti && multi;
  const range = { defaultMaxima, minMaxima, maxMaxima };

  const generated = useMemo(
    () =>
      data.niveau && data.division
        ? {
            code: autoClassCode(data.niveau, data.division, data.section),
            name: autoClassName(data.niveau, data.division, data.section),
          }
        : null,
    [data.niveau, data.division, data.section],
  );
  const name = autoNaming && generated ? generated.name : data.name;
  const code = autoNaming && generated ? generated.code : data.code;

  const cycleOptions = educationSystemRegistry
    .getCycleOptions()
    .filter((o) => o.value !== 'SECONDAIRE' && (settings.enabledCycles ?? []).includes(o.value));
  const levelOptions = educationSystemRegistry.getLevelOptions(data.cycle);
  // A new class starts on the first cycle the school has, once its settings are known.
  const firstCycle = cycleOptions[0]?.value;
  if (!editing && firstCycle && !cycleOptions.some((o) => o.value === data.cycle)) {
    const fitted = fitLevel(firstCycle, data.niveau, data.section);
    setData((current) => ({ ...current, cycle: firstCycle, niveau: fitted.niveau, section: fitted.section }));
  }

  const sectionChoices = useMemo(() => {
    if (sectionOptions.length > 0) return sectionOptions.map((o) => ({ value: o.value, label: o.label }));
    if (availableSections.length > 0) return availableSections;
    if (isTerminalLevel(data.niveau)) return educationSystemRegistry.getSectionOptions(data.niveau);
    return [];
  }, [sectionOptions, availableSections, data.niveau]);
  const sectionRequired =
    educationSystemRegistry.levelRequiresSection(data.niveau) || isTerminalLevel(data.niveau);
  const sectionKnown = !!data.section && sectionChoices.some((o) => o.value === data.section);

  const keys = useMemo(() => keysOf(existingClasses ?? []), [existingClasses]);
  const exists = (letter: string) =>
    !editing && keys.has(existingClassKey(data.niveau, sectionRequired ? data.section : undefined, letter));

  const clearError = (key: FieldKey) =>
    setErrors((current) => {
      if (!current[key]) return current;
      const next = { ...current };
      delete next[key];
      return next;
    });
  const change = (key: FieldKey, patch: Partial<ClassFormData>) => {
    setData((current) => ({ ...current, ...patch }));
    clearError(key);
  };
  const freezeNaming = (patch: Partial<ClassFormData>) => {
    setData((current) => ({ ...current, name, code, ...patch }));
    setAutoNaming(false);
  };

  const changeCycle = (cycle: string) => {
    const fitted = fitLevel(cycle, data.niveau, data.section);
    setData((current) => ({ ...current, cycle, niveau: fitted.niveau, section: fitted.section }));
    clearError('cycle');
  };
  // While the division is empty nothing is generated: the last generated name and code stay.
  const changeDivision = (division: string) =>
    change('division', autoNaming && division === '' ? { division, name, code } : { division });
  const changeLevel = (niveau: string) => {
    setData((current) => ({ ...current, niveau, section: undefined }));
    clearError('niveau');
  };

  const toggleLetter = (letter: string) => {
    if (letters.includes(letter)) {
      if (letters.length === 1) return;
      setLetters(letters.filter((l) => l !== letter));
      setLetterTitulaires(({ [letter]: _dropped, ...rest }) => rest);
    } else {
      setLetters([...letters, letter]);
    }
  };
  const sortedLetters = [...letters].sort();
  const freshCount = sortedLetters.filter((l) => !exists(l)).length;
  const existingCount = sortedLetters.length - freshCount;

  const validate = (): boolean => {
    const next: Errors = {};
    const noTeacher = new Set<string>();
    if (!inMulti && name.trim() === '') next.name = 'Le nom de la classe est requis';
    const divisionOptional = editing && !classData?.division;
    if (inMulti ? letters.length === 0 : data.division.trim() === '' && !divisionOptional)
      next.division = inMulti ? 'Sélectionnez au moins une division' : 'La division (A, B, C...) est requise';
    if (!Number.isInteger(data.effectifMax) || data.effectifMax < 1 || data.effectifMax > 100)
      next.effectifMax = "L'effectif maximum doit être compris entre 1 et 100";
    if (sectionRequired) {
      if (!data.section) next.section = 'La section est requise pour ce niveau';
      else if (!sectionKnown)
        next.section = "La section sélectionnée n'est plus disponible. Veuillez en choisir une autre.";
    }
    if (!editing) {
      if (data.subjects.length === 0) next.subjects = 'Ajoutez au moins une matière';
      else {
        for (const s of data.subjects)
          if (!s.teacherId || s.teacherId.trim() === '') noTeacher.add(s.subjectId);
        if (noTeacher.size > 0)
          next.subjects = countOf(noTeacher.size, 'matière sans enseignant', 'matières sans enseignant');
      }
    }
    setErrors(next);
    setFlagged(noTeacher);
    return Object.keys(next).length === 0;
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (loading || submitting.current || !validate()) return;
    // Sent once: the whole flow (the school's duplicate scan included) holds the button.
    submitting.current = true;
    setSending(true);
    try {
      await send();
    } finally {
      submitting.current = false;
      setSending(false);
    }
  };

  const send = async () => {
    const section = sectionRequired ? data.section : undefined;
    if (inMulti && onSubmitMultiple) {
      const request: MultiDivisionRequest = {
        cycle: data.cycle,
        niveau: data.niveau,
        divisions: sortedLetters,
        effectifMax: data.effectifMax,
        divisionTitulaires: Object.fromEntries(sortedLetters.map((l) => [l, letterTitulaires[l] ?? null])),
      };
      if (section) request.section = section;
      if (data.subjects.length > 0) request.subjects = data.subjects;
      await onSubmitMultiple(request);
      return;
    }
    const payload: ClassFormData = { ...data, name, code };
    if (!section) delete payload.section;
    await onSubmit(payload);
  };

  const showSubjects = availableSubjects.length > 0 || (!editing && !!errors.subjects);
  const chosenIds = new Set(data.subjects.map((s) => s.subjectId));
  const remaining = availableSubjects.filter((o) => !chosenIds.has(o.id));
  const busy = loading || sending;
  const submitLabel = busy
    ? inMulti && letters.length > 1
      ? `Création de ${letters.length} classes...`
      : 'Enregistrement...'
    : editing
      ? 'Enregistrer'
      : inMulti && letters.length > 1
        ? `Créer ${letters.length} classes`
        : 'Créer la classe';

  const footer = (
    <>
      <button
        type="button"
        onClick={onClose}
        disabled={busy}
        className="rounded-lg border border-gray-300 px-4 py-2 text-sm text-gray-700 hover:bg-gray-50 dark:border-gray-600 dark:text-gray-200 dark:hover:bg-gray-800"
      >
        Annuler
      </button>
      <button
        type="submit"
        form="class-form"
        disabled={busy}
        className="inline-flex items-center gap-2 rounded-lg bg-blue-600 px-4 py-2 text-sm font-medium text-white hover:bg-blue-700 disabled:opacity-60"
      >
        {busy && <LoaderCircle className="h-4 w-4 animate-spin" aria-hidden="true" />}
        {submitLabel}
      </button>
    </>
  );

  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      title={editing ? 'Modifier la classe' : 'Nouvelle classe'}
      size="xl"
      busy={busy}
      footer={footer}
    >
      <form id="class-form" onSubmit={submit} noValidate className="space-y-6">
        <Block title="Structure Académique">
          <div className="grid gap-4 sm:grid-cols-3">
            <Field label="Cycle *" error={errors.cycle}>
              <select value={data.cycle} onChange={(e) => changeCycle(e.target.value)} className={control}>
                {cycleOptions.map((o) => (
                  <option key={o.value} value={o.value}>
                    {o.label}
                  </option>
                ))}
              </select>
            </Field>
            <Field label="Niveau *" error={errors.niveau}>
              <select value={data.niveau} onChange={(e) => changeLevel(e.target.value)} className={control}>
                {levelOptions.map((o) => (
                  <option key={o.value} value={o.value}>
                    {o.label}
                  </option>
                ))}
              </select>
            </Field>
            {!inMulti && (
              <Field
                label="Division *"
                error={errors.division}
                hint={
                  exists(data.division) && (
                    <span className="text-xs font-normal text-amber-600">Cette classe existe déjà</span>
                  )
                }
              >
                <input
                  value={data.division}
                  maxLength={2}
                  placeholder="A, B, C..."
                  onChange={(e) => changeDivision(e.target.value.toUpperCase().slice(0, 2))}
                  className={control}
                />
              </Field>
            )}
          </div>

          {canMulti && (
            <div className="space-y-3">
              <button
                type="button"
                aria-pressed={multi}
                onClick={() => setMulti((on) => !on)}
                className={`inline-flex items-center gap-2 rounded-lg border px-3 py-2 text-sm font-medium ${
                  multi
                    ? 'border-blue-500 bg-blue-50 text-blue-700 dark:bg-blue-900/30 dark:text-blue-300'
                    : 'border-gray-300 text-gray-700 dark:border-gray-600 dark:text-gray-200'
                }`}
              >
                <Layers className="h-4 w-4" aria-hidden="true" />
                {multi ? 'Mode multi-divisions activé' : 'Créer plusieurs divisions à la fois'}
              </button>
              {multi && (
                <>
                  <p className="text-sm text-gray-600 dark:text-gray-400">
                    Sélectionnez les divisions à créer. Toutes les classes auront les mêmes paramètres.
                  </p>
                  <div className="flex flex-wrap gap-2" role="group" aria-label="Divisions">
                    {DIVISION_LETTERS.map((letter) => {
                      const chosen = letters.includes(letter);
                      const known = exists(letter);
                      return (
                        <DivisionLetter
                          key={letter}
                          letter={letter}
                          chosen={chosen}
                          known={known}
                          knownHint="Classe existante"
                          onToggle={() => toggleLetter(letter)}
                        />
                      );
                    })}
                  </div>
                  <p
                    data-testid="division-summary"
                    className={`text-sm ${existingCount === letters.length ? 'text-amber-600' : 'text-gray-600 dark:text-gray-300'}`}
                  >
                    {divisionCounts(freshCount, existingCount)}: {sortedLetters.join(', ')}
                  </p>
                  {errors.division && (
                    <p role="alert" className="text-xs text-red-600">
                      {errors.division}
                    </p>
                  )}
                </>
              )}
            </div>
          )}

          {sectionRequired && sectionChoices.length > 0 && (
            <div className="space-y-2 rounded-lg border border-purple-200 bg-purple-50/50 p-3 dark:border-purple-800 dark:bg-purple-900/10">
              <h4 className="text-sm font-semibold text-purple-800 dark:text-purple-300">
                Section (Orientation)
              </h4>
              {editing && data.section && !sectionKnown && (
                <p className="flex items-center gap-2 text-sm text-amber-700">
                  <AlertTriangle className="h-4 w-4" aria-hidden="true" />
                  La section "{data.section}" a été désactivée. Veuillez en sélectionner une autre.
                </p>
              )}
              <Field label="Section *" error={errors.section}>
                <select
                  value={sectionKnown ? data.section : ''}
                  onChange={(e) => change('section', { section: e.target.value || undefined })}
                  className={control}
                >
                  <option value="">Sélectionner une section</option>
                  {sectionChoices.map((o) => (
                    <option key={o.value} value={o.value}>
                      {o.label}
                    </option>
                  ))}
                </select>
              </Field>
            </div>
          )}
          {sectionRequired && sectionChoices.length === 0 && errors.section && (
            <p role="alert" className="text-xs text-red-600">
              {errors.section}
            </p>
          )}
        </Block>

        {!inMulti && (
          <Block title="Identification">
            <div className="grid gap-4 sm:grid-cols-2">
              <Field label="Nom de la classe *" error={errors.name}>
                <input
                  value={name}
                  placeholder="Ex: 6ème Primaire A"
                  onChange={(e) => {
                    freezeNaming({ name: e.target.value });
                    clearError('name');
                  }}
                  className={control}
                />
              </Field>
              <Field label="Code *" error={errors.code}>
                <input
                  value={code}
                  placeholder="Ex: 6PA"
                  onChange={(e) => {
                    freezeNaming({ code: e.target.value.toUpperCase() });
                    clearError('code');
                  }}
                  className={control}
                />
              </Field>
            </div>
          </Block>
        )}

        {inMulti && (
          <Block title={`Aperçu des classes à créer (${letters.length})`}>
            <div className="overflow-hidden rounded-lg border border-gray-200 dark:border-gray-700">
              <table className="w-full text-sm">
                <thead className="bg-gray-50 text-left text-gray-600 dark:bg-gray-800 dark:text-gray-300">
                  <tr>
                    <th className="px-3 py-2">Nom de la classe</th>
                    <th className="px-3 py-2">Code</th>
                    <th className="px-3 py-2">Titulaire</th>
                  </tr>
                </thead>
                <tbody>
                  {sortedLetters.map((letter) => (
                    <tr key={letter} className="border-t border-gray-100 dark:border-gray-700">
                      <td className="px-3 py-2 text-gray-900 dark:text-white">
                        {previewClassName(data.niveau, letter, sectionRequired ? data.section : undefined)}
                      </td>
                      <td className="px-3 py-2 font-mono text-gray-700 dark:text-gray-300">
                        {previewClassCode(data.niveau, letter, sectionRequired ? data.section : undefined)}
                      </td>
                      <td className="px-3 py-2">
                        <select
                          aria-label={`Titulaire de la division ${letter}`}
                          value={letterTitulaires[letter] ?? ''}
                          onChange={(e) =>
                            setLetterTitulaires((current) => ({
                              ...current,
                              [letter]: e.target.value || null,
                            }))
                          }
                          className={control}
                        >
                          <option value="">Aucun titulaire</option>
                          <TeacherOptions teachers={teachers} />
                        </select>
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
            {teachers.length > 0 && letters.length > 1 && (
              <label className="flex items-center gap-2 text-sm text-gray-700 dark:text-gray-300">
                Appliquer à tous...
                <select
                  value=""
                  onChange={(e) => {
                    const id = e.target.value === '__none__' ? null : e.target.value;
                    setLetterTitulaires(Object.fromEntries(letters.map((l) => [l, id])));
                  }}
                  className={`${control} max-w-xs`}
                >
                  <option value="" disabled>
                    Appliquer à tous...
                  </option>
                  <option value="__none__">Aucun titulaire</option>
                  <TeacherOptions teachers={teachers} />
                </select>
              </label>
            )}
            <p className="text-xs text-gray-500">
              💡 Vous pouvez assigner un titulaire différent à chaque division, ou utiliser "Appliquer à tous"
              pour le même titulaire.
            </p>
          </Block>
        )}

        <Block title="Gestion">
          <div className="grid gap-4 sm:grid-cols-2">
            <Field label={`Effectif maximum${inMulti ? ' (par classe)' : ''} *`} error={errors.effectifMax}>
              <input
                type="number"
                min={1}
                max={100}
                value={data.effectifMax || ''}
                onChange={(e) =>
                  change('effectifMax', { effectifMax: Number.parseInt(e.target.value, 10) || 0 })
                }
                className={control}
              />
            </Field>
            {!inMulti && (
              <Field label="Titulaire de classe" error={errors.titulaireId}>
                <select
                  value={data.titulaireId ?? ''}
                  onChange={(e) => change('titulaireId', { titulaireId: e.target.value || undefined })}
                  className={control}
                >
                  <option value="">Aucun titulaire</option>
                  <TeacherOptions teachers={teachers} />
                </select>
              </Field>
            )}
          </div>
        </Block>

        {showSubjects && (
          <Block
            title={
              <span>
                Matières enseignées <span className="text-blue-600">({data.subjects.length})</span>
              </span>
            }
          >
            {errors.subjects && (
              <p role="alert" className="flex items-center gap-2 text-sm text-red-600">
                <AlertTriangle className="h-4 w-4" aria-hidden="true" />
                {errors.subjects}
              </p>
            )}
            {availableSubjects.length > 0 ? (
              <ClassSubjectsEditor
                entries={data.subjects}
                onChange={(subjects) => setData((current) => ({ ...current, subjects }))}
                options={availableSubjects}
                remaining={remaining}
                teachers={teachers}
                range={range}
                flagged={flagged}
                allPickedText="Toutes les matières disponibles ont été assignées"
              />
            ) : (
              <p className="text-sm text-gray-500">
                Aucune matière disponible. Créez des matières dans la page Matières.
              </p>
            )}
          </Block>
        )}
      </form>
    </Modal>
  );
}
