import { LoadFailure } from '../../app/requests/LoadFailure';
import { AlertTriangle, LoaderCircle } from 'lucide-react';
import { useMemo, useRef, useState, type FormEvent } from 'react';
import { Modal } from '../../app/components/Modal';
import { educationSystemRegistry } from '../../app/domain/education-system.registry';
import { isTerminalLevel } from '../../app/domain/formatClassDisplay';
import { useSchoolAcademicSettings } from '../../app/hooks/useSchoolAcademicSettings';
import { useSchoolSections } from '../../app/hooks/useSchoolSections';
import { existingClassKey, keysOf } from '../classes/classInputs';
import {
  checkClassForm,
  fitLevel,
  initialData,
  type ClassFormErrors,
  type ClassFormField,
} from '../classes/classFormData';
import { autoClassCode, autoClassName } from '../classes/classNaming';
import type {
  ClassFormData,
  ExistingClass,
  MultiDivisionRequest,
  SchoolClass,
  SubjectOption,
  TeacherChoice,
} from '../types/classes';
import { ClassSubjectsEditor } from './ClassSubjectsEditor';
import { Block, control, Field, TeacherOptions } from './classFormParts';
import { DivisionPicker, DivisionPreview } from './DivisionParts';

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
  /** Why the subjects or teachers to choose from could not be read, ready to show. */
  choicesFailure?: string | null;
  onRetryChoices?: () => void;
}

type FieldKey = ClassFormField;
type Errors = ClassFormErrors;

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
  choicesFailure = null,
  onRetryChoices,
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

  const validate = (): boolean => {
    const { errors: next, noTeacher } = checkClassForm(data, {
      editing,
      letters: inMulti ? letters : null,
      name,
      storedDivision: classData?.division,
      sectionRequired,
      sectionKnown,
    });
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

  const showSubjects = availableSubjects.length > 0 || !!choicesFailure || (!editing && !!errors.subjects);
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
            <DivisionPicker
              multi={multi}
              onToggleMulti={() => setMulti((on) => !on)}
              letters={letters}
              exists={exists}
              toggleLetter={toggleLetter}
              error={errors.division}
            />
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
          <DivisionPreview
            niveau={data.niveau}
            section={sectionRequired ? data.section : undefined}
            letters={letters}
            teachers={teachers}
            letterTitulaires={letterTitulaires}
            setLetterTitulaires={setLetterTitulaires}
          />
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
            {choicesFailure ? (
              <LoadFailure
                title="Matières et enseignants non chargés"
                reason={choicesFailure}
                onRetry={() => onRetryChoices?.()}
              />
            ) : availableSubjects.length > 0 ? (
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
