import { memo, useMemo } from 'react';
import { PROVINCES } from '../../../app/domain/student.types';
import { FastInput } from '../components/FastInput';
import { FastSelect } from '../components/FastSelect';
import { FormGroup } from '../components/FormGroup';
import { GenderButtons } from '../components/GenderButtons';
import { PhotoUpload } from '../components/PhotoUpload';
import { todayUtc, type SetEnrollmentField, type StepErrors } from '../enrollmentTypes';
import { DEFAULT_NATIONALITY, type EnrollmentFormData } from '../formModel';

export interface Step1IdentityProps {
  form: EnrollmentFormData;
  setField: SetEnrollmentField;
  errors: StepErrors;
}

const PROVINCE_OPTIONS = PROVINCES.map((province) => ({ value: province, label: province }));

export const Step1Identity = memo(function Step1Identity({ form, setField, errors }: Step1IdentityProps) {
  const on = useMemo(
    () => ({
      photo: (value: string | null) => setField('photoUrl', value),
      lastName: (value: string) => setField('lastName', value),
      postName: (value: string) => setField('postName', value),
      firstName: (value: string) => setField('firstName', value),
      gender: (value: 'M' | 'F') => setField('gender', value),
      birthDate: (value: string) => setField('birthDate', value),
      birthPlace: (value: string) => setField('birthPlace', value),
      birthProvince: (value: string) => setField('birthProvince', value),
      nationality: (value: string) => setField('nationality', value === '' ? DEFAULT_NATIONALITY : value),
      streetNumber: (value: string) => setField('streetNumber', value),
      streetName: (value: string) => setField('streetName', value),
      neighborhood: (value: string) => setField('neighborhood', value),
      commune: (value: string) => setField('commune', value),
      city: (value: string) => setField('city', value),
    }),
    [setField],
  );
  const today = todayUtc();

  return (
    <div className="space-y-4">
      <div className="flex flex-col gap-4 sm:flex-row">
        <PhotoUpload
          size="md"
          value={form.photoUrl}
          onChange={on.photo}
          firstName={form.firstName}
          lastName={form.lastName}
        />
        <div className="flex-1">
          <FormGroup title="Nom complet">
            <div className="grid gap-3 sm:grid-cols-3">
              <FastInput
                label="Nom"
                required
                uppercase
                placeholder="KABONGO"
                defaultValue={form.lastName}
                error={errors.lastName}
                onBlur={on.lastName}
              />
              <FastInput
                label="Post-nom"
                uppercase
                placeholder="MUTOMBO"
                defaultValue={form.postName}
                onBlur={on.postName}
              />
              <FastInput
                label="Prénom"
                required
                capitalize
                placeholder="Jean-Pierre"
                defaultValue={form.firstName}
                error={errors.firstName}
                onBlur={on.firstName}
              />
            </div>
          </FormGroup>
        </div>
      </div>

      <FormGroup title="Informations personnelles">
        <div className="grid gap-3 sm:grid-cols-3">
          <GenderButtons label="Sexe" required value={form.gender} onChange={on.gender} />
          <FastInput
            label="Date naissance"
            type="date"
            required
            max={today}
            defaultValue={form.birthDate}
            error={errors.birthDate}
            onBlur={on.birthDate}
          />
          <FastInput
            label="Lieu naissance"
            required
            capitalize
            placeholder="Kinshasa"
            defaultValue={form.birthPlace}
            onBlur={on.birthPlace}
          />
          <FastSelect
            label="Province"
            placeholder="Sélectionner"
            value={form.birthProvince}
            options={PROVINCE_OPTIONS}
            onChange={on.birthProvince}
          />
          <FastInput
            label="Nationalité"
            capitalize
            placeholder="Congolaise"
            defaultValue={form.nationality}
            onBlur={on.nationality}
          />
        </div>
      </FormGroup>

      <FormGroup title="Adresse de domicile">
        <div className="grid gap-3 sm:grid-cols-5">
          <FastInput
            label="N° voie"
            placeholder="15"
            defaultValue={form.streetNumber}
            onBlur={on.streetNumber}
          />
          <FastInput
            label="Nom de la voie"
            capitalize
            placeholder="Avenue de la Paix"
            defaultValue={form.streetName}
            onBlur={on.streetName}
          />
          <FastInput
            label="Quartier"
            capitalize
            placeholder="Matonge"
            defaultValue={form.neighborhood}
            onBlur={on.neighborhood}
          />
          <FastInput
            label="Commune"
            capitalize
            placeholder="Kalamu"
            defaultValue={form.commune}
            onBlur={on.commune}
          />
          <FastInput
            label="Ville"
            capitalize
            placeholder="Kinshasa"
            defaultValue={form.city}
            onBlur={on.city}
          />
        </div>
      </FormGroup>
    </div>
  );
});
