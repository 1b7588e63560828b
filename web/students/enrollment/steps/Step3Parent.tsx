import { Loader2, Search, UserCheck, UserPlus, X } from 'lucide-react';
import { memo, useMemo, type ReactNode } from 'react';
import { FastInput } from '../components/FastInput';
import { FastSelect } from '../components/FastSelect';
import { GenderButtons } from '../components/GenderButtons';
import {
  todayUtc,
  type SetEnrollmentField,
  type SetNewParentField,
  type StepErrors,
} from '../enrollmentTypes';
import { NATIONAL_ID_TYPES, type EnrollmentFormData, type EnrollmentOption } from '../formModel';
import { parentInitials, parentWithPhone, type EnrollmentParentRow } from '../parentSearch';

export interface Step3ParentProps {
  form: EnrollmentFormData;
  setField: SetEnrollmentField;
  setNewParentField: SetNewParentField;
  errors: StepErrors;
  parents: readonly EnrollmentParentRow[];
  selectedParent: EnrollmentParentRow | undefined;
  loading: boolean;
  /** Why the school's parents could not be read; the list is then unknown, not empty. */
  loadError?: string | null;
  onRetry?: () => void;
  /** Every parent of the school, for the phone check of a new parent. */
  allParents?: readonly EnrollmentParentRow[];
  search: string;
  onSearchChange: (value: string) => void;
  relationshipOptions: readonly EnrollmentOption[];
}

function nationalIdPlaceholder(type: string): string {
  if (type === 'PASSEPORT') return 'OP1234567';
  if (type === 'CARTE_ELECTEUR') return 'CE-123456789';
  return 'N° de pièce';
}

interface ChoiceCardProps {
  title: string;
  subtitle: string;
  chosen: boolean;
  chosenClass: string;
  icon: ReactNode;
  onClick: () => void;
}

export function ChoiceCard({ title, subtitle, chosen, chosenClass, icon, onClick }: ChoiceCardProps) {
  return (
    <button
      type="button"
      aria-pressed={chosen}
      onClick={onClick}
      className={`flex flex-1 items-center gap-3 rounded-xl border-2 p-3 text-left transition ${
        chosen ? chosenClass : 'border-slate-200 hover:border-slate-300 dark:border-slate-600'
      }`}
    >
      {icon}
      <span>
        <span className="block text-sm font-semibold text-slate-800 dark:text-slate-100">{title}</span>
        <span className="block text-xs text-slate-500 dark:text-slate-400">{subtitle}</span>
      </span>
    </button>
  );
}

function ParentLine({ parent }: { parent: EnrollmentParentRow }) {
  return (
    <>
      <span className="flex h-9 w-9 shrink-0 items-center justify-center rounded-full bg-slate-200 text-xs font-bold text-slate-700 dark:bg-slate-600 dark:text-slate-100">
        {parentInitials(parent)}
      </span>
      <span className="min-w-0">
        <span className="block truncate text-sm font-medium text-slate-800 dark:text-slate-100">
          {parent.firstName} {parent.lastName}
        </span>
        <span className="block text-xs text-slate-500 dark:text-slate-400">
          {parent.phone || 'Pas de téléphone'}
        </span>
      </span>
    </>
  );
}

export const Step3Parent = memo(function Step3Parent({
  form,
  setField,
  setNewParentField,
  errors,
  parents,
  selectedParent,
  loading,
  loadError,
  onRetry,
  allParents = [],
  search,
  onSearchChange,
  relationshipOptions,
}: Step3ParentProps) {
  const parent = form.newParent;
  const samePhone = parentWithPhone(allParents, parent.phone);
  const on = useMemo(
    () => ({
      existing: () => {
        setField('createNewParent', false);
        setField('parentId', '');
      },
      fresh: () => {
        setField('createNewParent', true);
        setField('parentId', '');
      },
      clearParent: () => setField('parentId', ''),
      lastName: (v: string) => setNewParentField('lastName', v),
      postName: (v: string) => setNewParentField('postName', v),
      firstName: (v: string) => setNewParentField('firstName', v),
      gender: (v: string) => setNewParentField('gender', v),
      birthDate: (v: string) => setNewParentField('birthDate', v),
      phone: (v: string) => setNewParentField('phone', v),
      email: (v: string) => setNewParentField('email', v),
      profession: (v: string) => setNewParentField('profession', v),
      nationalIdType: (v: string) => {
        setNewParentField('nationalIdType', v);
        if (v === '') setNewParentField('nationalId', '');
      },
      nationalId: (v: string) => setNewParentField('nationalId', v),
      streetNumber: (v: string) => setNewParentField('streetNumber', v),
      streetName: (v: string) => setNewParentField('streetName', v),
      neighborhood: (v: string) => setNewParentField('neighborhood', v),
      commune: (v: string) => setNewParentField('commune', v),
      city: (v: string) => setNewParentField('city', v),
    }),
    [setField, setNewParentField],
  );

  return (
    <div className="space-y-4">
      <h3 className="text-base font-semibold text-slate-800 dark:text-slate-100">Parent / Tuteur</h3>
      <div className="flex flex-col gap-3 sm:flex-row">
        <ChoiceCard
          title="Parent existant"
          subtitle="Déjà enregistré"
          chosen={!form.createNewParent}
          chosenClass="border-green-500 bg-green-50 dark:bg-green-950/30"
          icon={<UserCheck size={20} className="text-green-600" aria-hidden="true" />}
          onClick={on.existing}
        />
        <ChoiceCard
          title="Nouveau parent"
          subtitle="Première inscription"
          chosen={form.createNewParent}
          chosenClass="border-blue-500 bg-blue-50 dark:bg-blue-950/30"
          icon={<UserPlus size={20} className="text-blue-600" aria-hidden="true" />}
          onClick={on.fresh}
        />
      </div>
      {errors.parentId && (
        <p role="alert" className="text-sm text-red-600">
          {errors.parentId}
        </p>
      )}

      {!form.createNewParent &&
        (selectedParent ? (
          <div
            data-testid="selected-parent"
            className="flex items-center gap-3 rounded-xl border border-green-300 bg-green-50 p-3 dark:border-green-800 dark:bg-green-950/30"
          >
            <ParentLine parent={selectedParent} />
            <button
              type="button"
              aria-label="Retirer le parent"
              onClick={on.clearParent}
              className="ml-auto rounded-full p-1 text-slate-500 hover:bg-green-100"
            >
              <X size={16} />
            </button>
          </div>
        ) : (
          <div className="space-y-2">
            <div className="relative">
              <Search size={16} className="absolute left-3 top-2.5 text-slate-400" aria-hidden="true" />
              <input
                type="search"
                value={search}
                onChange={(event) => onSearchChange(event.target.value)}
                aria-label="Rechercher par nom ou téléphone"
                placeholder="Rechercher par nom ou téléphone..."
                className="w-full rounded-lg border border-slate-300 py-2 pl-9 pr-3 text-sm outline-none focus:border-blue-500 dark:border-slate-600 dark:bg-slate-800"
              />
            </div>
            <div className="max-h-60 overflow-y-auto rounded-lg border border-slate-200 dark:border-slate-700">
              {loadError && !loading ? (
                <div
                  role="alert"
                  className="space-y-2 p-4 text-center text-sm text-red-700 dark:text-red-300"
                >
                  <p>{loadError}</p>
                  <button
                    type="button"
                    onClick={onRetry}
                    className="rounded-lg border border-red-300 px-3 py-1 font-medium hover:bg-red-50"
                  >
                    Réessayer
                  </button>
                </div>
              ) : loading ? (
                <div className="flex justify-center p-4" role="status" aria-label="Chargement des parents">
                  <Loader2 size={20} className="animate-spin text-slate-400" />
                </div>
              ) : parents.length === 0 ? (
                <p className="p-4 text-center text-sm text-slate-500">
                  {search ? 'Aucun parent trouvé' : 'Tapez pour rechercher'}
                </p>
              ) : (
                <ul>
                  {parents.map((row) => (
                    <li key={row.id}>
                      <button
                        type="button"
                        onClick={() => setField('parentId', row.id)}
                        className="flex w-full items-center gap-3 border-b border-slate-100 px-3 py-2 text-left last:border-0 hover:bg-slate-50 dark:border-slate-700 dark:hover:bg-slate-700"
                      >
                        <ParentLine parent={row} />
                      </button>
                    </li>
                  ))}
                </ul>
              )}
            </div>
          </div>
        ))}

      {form.createNewParent && samePhone && (
        <div
          role="alert"
          data-testid="same-phone-parent"
          className="flex flex-wrap items-center justify-between gap-2 rounded-xl border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900"
        >
          <span>
            Un parent de l'école a déjà ce numéro :{' '}
            <strong>
              {[samePhone.lastName, samePhone.postName, samePhone.firstName].filter(Boolean).join(' ')}
            </strong>{' '}
            ({samePhone.phone})
          </span>
          <button
            type="button"
            onClick={() => {
              setField('createNewParent', false);
              setField('parentId', samePhone.id);
            }}
            className="rounded-lg bg-amber-600 px-3 py-1 font-medium text-white hover:bg-amber-700"
          >
            Choisir ce parent
          </button>
        </div>
      )}
      {form.createNewParent && (
        <div className="space-y-3 rounded-xl border border-blue-200 bg-blue-50/60 p-4 dark:border-blue-800 dark:bg-blue-950/20">
          <div className="grid gap-3 sm:grid-cols-3">
            <FastInput
              label="Nom"
              required
              uppercase
              placeholder="KABONGO"
              defaultValue={parent.lastName}
              error={errors['newParent.lastName']}
              onBlur={on.lastName}
            />
            <FastInput
              label="Post-nom"
              uppercase
              placeholder="ILUNGA"
              defaultValue={parent.postName}
              onBlur={on.postName}
            />
            <FastInput
              label="Prénom"
              capitalize
              placeholder="Marie"
              defaultValue={parent.firstName}
              onBlur={on.firstName}
            />
          </div>
          <div className="grid gap-3 sm:grid-cols-2">
            <GenderButtons label="Sexe" value={parent.gender} onChange={on.gender} />
            <FastInput
              label="Date de naissance"
              type="date"
              max={todayUtc()}
              defaultValue={parent.birthDate}
              onBlur={on.birthDate}
            />
          </div>
          <div className="grid gap-3 sm:grid-cols-2">
            <FastInput
              label="Téléphone"
              type="tel"
              required
              placeholder="+243 812 345 678"
              defaultValue={parent.phone}
              error={errors['newParent.phone']}
              onBlur={on.phone}
            />
            <FastInput
              label="Email"
              type="email"
              placeholder="parent@exemple.cd"
              defaultValue={parent.email}
              onBlur={on.email}
            />
          </div>
          <div className="grid gap-3 sm:grid-cols-3">
            <FastInput
              label="Profession"
              capitalize
              placeholder="Enseignant"
              defaultValue={parent.profession}
              onBlur={on.profession}
            />
            <FastSelect
              label="Type de pièce"
              placeholder="Sélectionner"
              value={parent.nationalIdType}
              options={NATIONAL_ID_TYPES}
              onChange={on.nationalIdType}
            />
            <FastInput
              label="N° de pièce"
              uppercase
              disabled={!parent.nationalIdType}
              placeholder={nationalIdPlaceholder(parent.nationalIdType)}
              defaultValue={parent.nationalId}
              onBlur={on.nationalId}
            />
          </div>

          <div className="space-y-2">
            <p className="text-sm font-semibold text-slate-700 dark:text-slate-200">Adresse du parent</p>
            <div className="flex flex-col gap-3 sm:flex-row">
              <ChoiceCard
                title="Même adresse"
                subtitle="Que l'élève"
                chosen={form.parentSameAddress}
                chosenClass="border-blue-500 bg-white dark:bg-slate-800"
                icon={null}
                onClick={() => setField('parentSameAddress', true)}
              />
              <ChoiceCard
                title="Adresse différente"
                subtitle="Autre domicile"
                chosen={!form.parentSameAddress}
                chosenClass="border-blue-500 bg-white dark:bg-slate-800"
                icon={null}
                onClick={() => setField('parentSameAddress', false)}
              />
            </div>
            {!form.parentSameAddress && (
              <div className="grid gap-3 sm:grid-cols-5">
                <FastInput
                  label="N°"
                  placeholder="12"
                  defaultValue={parent.streetNumber}
                  onBlur={on.streetNumber}
                />
                <FastInput
                  label="Avenue / Rue"
                  capitalize
                  placeholder="Avenue Kasa-Vubu"
                  defaultValue={parent.streetName}
                  onBlur={on.streetName}
                />
                <FastInput
                  label="Quartier"
                  capitalize
                  placeholder="Yolo"
                  defaultValue={parent.neighborhood}
                  onBlur={on.neighborhood}
                />
                <FastInput
                  label="Commune"
                  capitalize
                  placeholder="Lingwala"
                  defaultValue={parent.commune}
                  onBlur={on.commune}
                />
                <FastInput
                  label="Ville"
                  capitalize
                  placeholder="Kinshasa"
                  defaultValue={parent.city}
                  onBlur={on.city}
                />
              </div>
            )}
          </div>
        </div>
      )}

      <div className="space-y-2">
        <p className="text-sm font-semibold text-slate-700 dark:text-slate-200">Relation avec l&apos;élève</p>
        <div className="flex flex-wrap gap-2" role="group" aria-label="Relation avec l'élève">
          {relationshipOptions.map((option) => {
            const chosen = form.parentRelationship === option.value;
            return (
              <button
                key={option.value}
                type="button"
                aria-pressed={chosen}
                onClick={() => setField('parentRelationship', option.value)}
                className={`rounded-lg border-2 px-3 py-1.5 text-sm transition ${
                  chosen
                    ? 'border-green-500 bg-green-50 font-semibold text-green-800'
                    : 'border-slate-200 text-slate-600 hover:border-slate-300 dark:border-slate-600 dark:text-slate-300'
                }`}
              >
                {option.label}
              </button>
            );
          })}
        </div>
      </div>
    </div>
  );
});
