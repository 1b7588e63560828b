import { CheckCircle2, AlertTriangle, Info } from 'lucide-react';
import { memo, useEffect, useMemo } from 'react';
import { useSchoolAcademicSettings } from '../../../app/hooks/useSchoolAcademicSettings';
import { useSchoolSections } from '../../../app/hooks/useSchoolSections';
import { FastInput } from '../components/FastInput';
import { FastSelect } from '../components/FastSelect';
import { FormGroup } from '../components/FormGroup';
import type { SetEnrollmentField, StepErrors } from '../enrollmentTypes';
import { ENTRY_MOTIVES, type EnrollmentFormData } from '../formModel';
import {
  TERMINAL_CYCLE,
  enrollmentCycleOptions,
  enrollmentDivisionValues,
  enrollmentLevelOptions,
  enrollmentSectionValues,
  findEnrollmentClass,
  isClassChoiceComplete,
  type EnrollmentClass,
} from '../schoolingOptions';

export interface Step2ScolariteProps {
  form: EnrollmentFormData;
  setField: SetEnrollmentField;
  errors: StepErrors;
  classes: readonly EnrollmentClass[];
}

export const Step2Scolarite = memo(function Step2Scolarite({
  form,
  setField,
  errors,
  classes,
}: Step2ScolariteProps) {
  const { settings } = useSchoolAcademicSettings();
  const { getSectionLabel } = useSchoolSections();
  const { cycle, niveau, division, filiere, classId } = form;
  const terminal = cycle === TERMINAL_CYCLE;

  const cycleOptions = useMemo(
    () => enrollmentCycleOptions(settings.enabledCycles),
    [settings.enabledCycles],
  );
  const levelOptions = useMemo(() => enrollmentLevelOptions(cycle), [cycle]);
  const sectionOptions = useMemo(
    () =>
      terminal
        ? enrollmentSectionValues(classes).map((value) => ({ value, label: getSectionLabel(value) || value }))
        : [],
    [terminal, classes, getSectionLabel],
  );
  const divisionOptions = useMemo(
    () => enrollmentDivisionValues(classes, cycle, niveau, filiere).map((value) => ({ value, label: value })),
    [classes, cycle, niveau, filiere],
  );
  const choice = useMemo(() => ({ cycle, niveau, division, filiere }), [cycle, niveau, division, filiere]);
  const choiceComplete = isClassChoiceComplete(choice);
  const foundClass = useMemo(() => findEnrollmentClass(classes, choice), [classes, choice]);

  // Only an existing class may receive the pupil: keep classId in step with the choices.
  useEffect(() => {
    const resolved = foundClass?.id ?? '';
    if (choiceComplete ? resolved !== classId : classId !== '') setField('classId', resolved);
  }, [choiceComplete, foundClass, classId, setField]);

  const on = useMemo(
    () => ({
      cycle: (value: string) => {
        setField('cycle', value);
        setField('niveau', '');
        setField('division', '');
        setField('filiere', '');
        setField('classId', '');
      },
      niveau: (value: string) => {
        setField('niveau', value);
        setField('division', '');
        setField('classId', '');
      },
      filiere: (value: string) => {
        setField('filiere', value);
        setField('division', '');
        setField('classId', '');
      },
      division: (value: string) => setField('division', value.toUpperCase()),
      entryMotif: (value: string) => setField('entryMotif', value),
      previousSchool: (value: string) => setField('previousSchool', value),
      previousClass: (value: string) => setField('previousClass', value),
      previousResult: (value: string) => setField('previousResult', value),
    }),
    [setField],
  );

  return (
    <div className="space-y-4">
      <FormGroup title="Affectation scolaire">
        <div className="grid gap-3 sm:grid-cols-3">
          <FastSelect
            label="Cycle"
            required
            placeholder="Sélectionner le cycle"
            value={cycle}
            options={cycleOptions}
            error={errors.cycle}
            onChange={on.cycle}
          />
          <FastSelect
            label="Niveau"
            required
            placeholder={cycle ? 'Sélectionner le niveau' : "Choisir un cycle d'abord"}
            value={niveau}
            options={levelOptions}
            error={errors.niveau}
            onChange={on.niveau}
          />
          {divisionOptions.length > 0 ? (
            <FastSelect
              label="Classe"
              required
              placeholder="Sélectionner la classe"
              value={division}
              options={divisionOptions}
              error={errors.division}
              onChange={on.division}
            />
          ) : (
            <FastInput
              label="Classe"
              required
              uppercase
              uppercaseWhileTyping
              maxLength={10}
              placeholder="A, B, C..."
              defaultValue={division}
              error={errors.division}
              onBlur={on.division}
            />
          )}
        </div>

        {terminal && (
          <div className="mt-3 rounded-lg border border-purple-200 bg-purple-50 p-3 dark:border-purple-800 dark:bg-purple-950/30">
            <p className="mb-2 text-sm font-semibold text-purple-800 dark:text-purple-200">
              Section (Orientation)
            </p>
            {sectionOptions.length > 0 ? (
              <FastSelect
                label="Section"
                required
                placeholder="Sélectionner une section"
                value={filiere}
                options={sectionOptions}
                error={errors.filiere}
                onChange={on.filiere}
              />
            ) : (
              <p className="text-sm text-purple-700 dark:text-purple-300">
                Aucune section disponible. Créez d&apos;abord des classes pour le cycle terminal dans la page
                &quot;Classes&quot;.
              </p>
            )}
          </div>
        )}

        {choiceComplete &&
          (foundClass ? (
            <p className="mt-3 flex items-center gap-2 rounded-lg bg-green-50 px-3 py-2 text-sm text-green-800 dark:bg-green-950/30 dark:text-green-200">
              <CheckCircle2 size={16} aria-hidden="true" />
              <span>
                Classe trouvée: <strong>{foundClass.name}</strong>
              </span>
            </p>
          ) : (
            <p className="mt-3 flex items-center gap-2 rounded-lg bg-amber-50 px-3 py-2 text-sm text-amber-800 dark:bg-amber-950/30 dark:text-amber-200">
              <AlertTriangle size={16} aria-hidden="true" />
              Aucune classe correspondante. Vérifiez les informations ou créez la classe d&apos;abord.
            </p>
          ))}
      </FormGroup>

      <FastSelect
        label="Motif d'entrée"
        required
        value={form.entryMotif}
        options={ENTRY_MOTIVES}
        onChange={on.entryMotif}
      />

      {form.entryMotif !== 'NOUVEAU' && (
        <FormGroup title="Parcours antérieur">
          <div className="grid gap-3 sm:grid-cols-3">
            <FastInput
              label="École précédente"
              placeholder="Complexe Scolaire Les Flamboyants"
              defaultValue={form.previousSchool}
              onBlur={on.previousSchool}
            />
            <FastInput
              label="Classe précédente"
              placeholder="5ème Primaire"
              defaultValue={form.previousClass}
              onBlur={on.previousClass}
            />
            <FastInput
              label="Résultat obtenu"
              placeholder="75% - Admis"
              defaultValue={form.previousResult}
              onBlur={on.previousResult}
            />
          </div>
        </FormGroup>
      )}

      <p className="flex items-start gap-2 text-xs text-slate-500 dark:text-slate-400">
        <Info size={14} className="mt-0.5 shrink-0" aria-hidden="true" />
        Les informations médicales (groupe sanguin, allergies, etc.) peuvent être ajoutées ultérieurement dans
        la fiche de l&apos;élève.
      </p>
    </div>
  );
});
