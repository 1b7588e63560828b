import { Info } from 'lucide-react';
import { DateInput } from '../../../app/components/DateInput';
import { PROVINCES } from '../../../app/domain/student.types';
import { MIN_TEACHER_AGE, toWordCapitals } from '../../model/teacherForm';
import { PhotoField, Section, SelectField, TextField } from './teacherFormParts';
import type { TeacherFormState } from './useTeacherForm';

const GENDERS = [
  ['M', 'Masculin'],
  ['F', 'Féminin'],
] as const;
const PROVINCE_CHOICES = PROVINCES.map((p) => [p, p] as const);

/** Step 1: photo, identity, contact and address. */
export function PersonalStep({ form }: { form: TeacherFormState }) {
  const { values, set, errors, photo } = form;
  const currentYear = new Date().getFullYear();
  return (
    <>
      <PhotoField
        shownPhoto={photo.shown}
        uploading={photo.uploading}
        error={errors.photo}
        onFileChosen={(f) => void photo.choose(f)}
        onRecrop={() => void photo.recrop()}
      />
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        <TextField
          id="tf-lastName"
          label="Nom"
          required
          placeholder="Nom de famille"
          value={values.lastName}
          onChange={(v) => set('lastName', v)}
          error={errors.lastName}
        />
        <TextField
          id="tf-postName"
          label="Post-nom"
          placeholder="Post-nom"
          value={values.postName}
          onChange={(v) => set('postName', v)}
        />
        <TextField
          id="tf-firstName"
          label="Prénom"
          required
          placeholder="Prénom"
          value={values.firstName}
          onChange={(v) => set('firstName', v)}
          error={errors.firstName}
        />
      </div>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        <fieldset>
          <legend className="mb-1 block text-sm font-medium text-gray-700 dark:text-gray-300">
            Sexe<span className="text-red-500"> *</span>
          </legend>
          <div className="flex gap-4 py-2">
            {GENDERS.map(([value, label]) => (
              <label key={value} className="flex items-center gap-1 text-sm">
                <input
                  type="radio"
                  name="gender"
                  value={value}
                  checked={values.gender === value}
                  onChange={() => set('gender', value)}
                />
                {label}
              </label>
            ))}
          </div>
        </fieldset>
        <div>
          <DateInput
            label="Date de naissance"
            placeholder="jj/mm/aaaa"
            value={values.birthDate}
            onChange={(v) => set('birthDate', v)}
            error={errors.birthDate}
            fromYear={1940}
            toYear={currentYear - MIN_TEACHER_AGE}
          />
        </div>
        <TextField
          id="tf-birthPlace"
          label="Lieu de naissance"
          placeholder="Ville/Village"
          value={values.birthPlace}
          onChange={(v) => set('birthPlace', v)}
        />
      </div>
      <SelectField
        id="tf-province"
        label="Province d'origine"
        value={values.provinceOrigine}
        onChange={(v) => set('provinceOrigine', v)}
        options={PROVINCE_CHOICES}
        emptyChoice="Sélectionner une province"
      />
      <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
        <TextField
          id="tf-phone"
          type="tel"
          label="Téléphone"
          required
          placeholder="+243 XXX XXX XXX"
          value={values.phone}
          onChange={(v) => set('phone', v)}
          error={errors.phone}
        />
        <TextField
          id="tf-email"
          type="email"
          label="Email"
          placeholder="enseignant@exemple.cd"
          value={values.email}
          onChange={(v) => set('email', v)}
          error={errors.email}
        />
      </div>
      <Section title="Adresse">
        <div className="grid grid-cols-4 gap-3">
          <TextField
            id="tf-streetNumber"
            className="col-span-1"
            label="N° de la voie"
            required
            placeholder="Ex: 12"
            value={values.streetNumber}
            onChange={(v) => set('streetNumber', v)}
            error={errors.streetNumber}
          />
          <TextField
            id="tf-streetName"
            className="col-span-3"
            label="Nom de la voie"
            required
            placeholder="Ex: Avenue de la Libération"
            value={values.streetName}
            onChange={(v) => set('streetName', v)}
            error={errors.streetName}
          />
        </div>
        <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
          <TextField
            id="tf-neighborhood"
            label="Quartier"
            placeholder="Ex: Lingwala (facultatif)"
            value={values.neighborhood}
            onChange={(v) => set('neighborhood', v)}
          />
          <TextField
            id="tf-commune"
            label="Commune"
            required
            placeholder="Ex: Kinshasa"
            value={values.commune}
            onChange={(v) => set('commune', toWordCapitals(v))}
            error={errors.commune}
          />
        </div>
        <p className="flex items-center gap-1 text-xs text-gray-500">
          <Info className="h-3.5 w-3.5" aria-hidden="true" />
          Les noms seront automatiquement formatés (première lettre en majuscule)
        </p>
      </Section>
    </>
  );
}
