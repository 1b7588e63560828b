import { CheckCircle2, Clock } from 'lucide-react';
import { memo, type ReactNode } from 'react';
import { CYCLE_LABELS, LEVEL_LABELS } from '../../../app/domain/formatClassDisplay';
import { useSchoolSections } from '../../../app/hooks/useSchoolSections';
import { fullAddressText } from '../enrollmentSubmission';
import { formatShortFrenchDate } from '../enrollmentTypes';
import {
  ENROLLMENT_GENDER_LABELS,
  ENROLLMENT_PAYMENT_MODE_LABELS,
  ENROLLMENT_RELATIONSHIP_OPTIONS,
  ENTRY_MOTIVE_RECAP_LABELS,
  NATIONAL_ID_TYPES,
  type EnrollmentFormData,
} from '../formModel';
import type { EnrollmentParentRow } from '../parentSearch';
import type { EnrollmentClass } from '../schoolingOptions';
import { nameInitials } from '../../../app/lib/text';

export interface Step5RecapProps {
  form: EnrollmentFormData;
  selectedParent: EnrollmentParentRow | undefined;
  selectedClass: EnrollmentClass | undefined;
}

const labelOf = (table: Record<string, string>, value: string): string =>
  Object.prototype.hasOwnProperty.call(table, value) ? table[value] : value;

const optionLabel = (options: readonly { value: string; label: string }[], value: string): string =>
  options.find((option) => option.value === value)?.label ?? value;

/** The class the pupil joins as the banner and the schooling card write it. */
export function recapClassText(
  form: Pick<EnrollmentFormData, 'niveau' | 'division'>,
  selectedClass?: EnrollmentClass,
): string {
  if (form.niveau) {
    const level = labelOf(LEVEL_LABELS, form.niveau);
    return form.division ? `${level} ${form.division}` : level;
  }
  return selectedClass?.name ?? 'classe sélectionnée';
}

function Card({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="rounded-xl border border-slate-200 p-4 dark:border-slate-700">
      <h4 className="mb-2 text-[11px] font-semibold uppercase tracking-wider text-slate-500">{title}</h4>
      <div className="space-y-1 text-sm text-slate-700 dark:text-slate-200">{children}</div>
    </section>
  );
}

function Line({
  label,
  children,
  className = '',
}: {
  label: string;
  children: ReactNode;
  className?: string;
}) {
  return (
    <p className={className}>
      <span className="text-slate-500 dark:text-slate-400">{label}</span> {children}
    </p>
  );
}

export const Step5Recap = memo(function Step5Recap({ form, selectedParent, selectedClass }: Step5RecapProps) {
  const { getSectionLabel } = useSchoolSections();
  const classText = recapClassText(form, selectedClass);
  const initials = nameInitials(form.firstName, form.lastName);
  const fullName = [form.lastName, form.postName, form.firstName].filter(Boolean).join(' ');
  const pupilAddress = fullAddressText(form);
  const relationship = optionLabel(ENROLLMENT_RELATIONSHIP_OPTIONS, form.parentRelationship);
  const parent = form.newParent;
  const parentAddress = form.parentSameAddress ? null : fullAddressText(parent);
  const existingHasAddress =
    selectedParent &&
    Boolean(
      selectedParent.address || selectedParent.streetName || selectedParent.commune || selectedParent.city,
    );

  return (
    <div className="space-y-4">
      <div
        className={`rounded-xl border p-4 ${
          form.paymentReceived
            ? 'border-green-200 bg-green-50 text-green-800 dark:border-green-800 dark:bg-green-950/30 dark:text-green-200'
            : 'border-amber-200 bg-amber-50 text-amber-800 dark:border-amber-800 dark:bg-amber-950/30 dark:text-amber-200'
        }`}
      >
        <p className="font-semibold">Vérifiez les informations avant validation</p>
        <p className="text-sm">
          {form.paymentReceived
            ? `L'élève sera inscrit en ${classText}`
            : "L'inscription sera en attente de paiement"}
        </p>
      </div>

      <div className="grid gap-4 sm:grid-cols-2">
        <Card title="Identité">
          <div className="mb-2 flex items-center gap-3">
            {form.photoUrl ? (
              <img src={form.photoUrl} alt="Photo élève" className="h-16 w-16 rounded-full object-cover" />
            ) : (
              <span className="flex h-16 w-16 items-center justify-center rounded-full bg-green-600 text-lg font-bold text-white">
                {initials}
              </span>
            )}
            <p className="font-semibold">{fullName}</p>
          </div>
          <Line label="Sexe:">{ENROLLMENT_GENDER_LABELS[form.gender] ?? form.gender}</Line>
          <Line label="Né(e) le:">{formatShortFrenchDate(form.birthDate) || '-'}</Line>
          <Line label="Lieu:">
            {form.birthPlace}
            {form.birthProvince ? `, ${form.birthProvince}` : ''}
          </Line>
          <Line label="Nationalité:">{form.nationality}</Line>
          {pupilAddress && <Line label="Adresse:">{pupilAddress}</Line>}
        </Card>

        <Card title="Scolarité">
          <Line label="Cycle:">{form.cycle ? labelOf(CYCLE_LABELS, form.cycle) : '-'}</Line>
          <Line label="Niveau:">{form.niveau ? labelOf(LEVEL_LABELS, form.niveau) : '-'}</Line>
          <Line label="Classe:">{form.division || '-'}</Line>
          {form.filiere && (
            <Line label="Section:" className="text-purple-700 dark:text-purple-300">
              {getSectionLabel(form.filiere)}
            </Line>
          )}
          <Line label="Classe assignée:">
            <strong className="text-green-700 dark:text-green-300">{classText || '-'}</strong>
          </Line>
          <Line label="Motif:">{labelOf(ENTRY_MOTIVE_RECAP_LABELS, form.entryMotif)}</Line>
          <Line label="Année:">{form.academicYear || '-'}</Line>
          {form.previousSchool && <Line label="École préc.:">{form.previousSchool}</Line>}
        </Card>

        <Card title="Parent/Tuteur">
          {form.createNewParent ? (
            <>
              <p className="flex items-center gap-2 font-semibold">
                {parent.firstName} {parent.lastName}
                <span className="rounded bg-blue-100 px-1.5 py-0.5 text-[10px] font-semibold text-blue-700">
                  Nouveau
                </span>
              </p>
              <p>{relationship}</p>
              <p>{parent.phone}</p>
              {parent.profession && <Line label="Profession:">{parent.profession}</Line>}
              {parent.nationalIdType && (
                <Line label="Pièce:">
                  {optionLabel(NATIONAL_ID_TYPES, parent.nationalIdType)}
                  {parent.nationalId ? ` — ${parent.nationalId}` : ''}
                </Line>
              )}
              <p>{form.parentSameAddress ? "📍 Même adresse que l'élève" : `📍 ${parentAddress ?? '-'}`}</p>
            </>
          ) : selectedParent ? (
            <>
              <p className="font-semibold">
                {[selectedParent.firstName, selectedParent.lastName, selectedParent.postName]
                  .filter(Boolean)
                  .join(' ')}
              </p>
              <p>{relationship}</p>
              <p>{selectedParent.phone || '-'}</p>
              {selectedParent.email && <Line label="Email:">{selectedParent.email}</Line>}
              {selectedParent.profession && <Line label="Profession:">{selectedParent.profession}</Line>}
              {selectedParent.nationalIdType && (
                <Line label="Pièce:">
                  {optionLabel(NATIONAL_ID_TYPES, selectedParent.nationalIdType)}
                  {selectedParent.nationalId ? ` — ${selectedParent.nationalId}` : ''}
                </Line>
              )}
              {existingHasAddress && <p>📍 {selectedParent.address || fullAddressText(selectedParent)}</p>}
            </>
          ) : (
            <p className="text-slate-500">Aucun parent sélectionné</p>
          )}
        </Card>

        <Card title="Paiement">
          {form.paymentReceived ? (
            <>
              <Line label="Statut:">
                <span className="inline-flex items-center gap-1 text-green-700 dark:text-green-300">
                  <CheckCircle2 size={14} aria-hidden="true" /> Paiement reçu
                </span>
              </Line>
              <Line label="Mode:">{labelOf(ENROLLMENT_PAYMENT_MODE_LABELS, form.paymentMode)}</Line>
              {form.paymentAmount > 0 && (
                <Line label="Montant:">{`${form.paymentAmount.toLocaleString('fr-FR')} USD`}</Line>
              )}
              {form.paymentReference && <Line label="Référence:">{form.paymentReference}</Line>}
            </>
          ) : (
            <>
              <Line label="Statut:">
                <span className="inline-flex items-center gap-1 text-amber-700 dark:text-amber-300">
                  <Clock size={14} aria-hidden="true" /> Paiement différé
                </span>
              </Line>
              <p className="text-xs text-slate-500">
                L&apos;inscription sera en attente jusqu&apos;à réception du paiement
              </p>
            </>
          )}
        </Card>
      </div>
    </div>
  );
});
