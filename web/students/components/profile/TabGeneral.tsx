import { GraduationCap, HeartPulse, Mail, MapPin, Phone, StickyNote, User, Users } from 'lucide-react';
import { memo } from 'react';
import {
  computeAge,
  ENTRY_MOTIF_LABELS,
  formatStudentFullName,
  type EntryMotif,
} from '../../../app/domain/student.types';
import type { DetailedParentLink, DetailedStudent, ProfileStudent } from '../../types/students';
import { formatFrenchDate } from '../studentDisplay';
import { InfoRow, SectionCard } from './ProfileSection';
import { classLabel, own } from './profileVocabulary';

/** What the general tab reads: the detailed record, or the given one turned into its shape. */
export type GeneralInfo = Omit<DetailedStudent, 'studentCode'> & { studentCode?: string };

export function generalInfoFromGiven(student: ProfileStudent): GeneralInfo {
  return { ...student, parentLinks: student.parentLinks ?? [], enrollmentHistory: [] };
}

function motifText(motif: string | undefined): string | undefined {
  if (!motif) return undefined;
  return own(ENTRY_MOTIF_LABELS, motif) ? ENTRY_MOTIF_LABELS[motif as EntryMotif] : motif;
}

function ParentBlock({ link, studentAddress }: { link: DetailedParentLink; studentAddress?: string }) {
  const parent = link.parent;
  if (!parent) return null;
  const name = [parent.lastName, parent.postName, parent.firstName].filter(Boolean).join(' ');
  const sameAddress = Boolean(parent.address) && parent.address === studentAddress;
  return (
    <div data-testid="parent-block" className="rounded-lg bg-gray-50 p-3 text-sm dark:bg-gray-900/40">
      <div className="flex items-start justify-between gap-2">
        <div>
          <p className="font-medium text-gray-900 dark:text-white">{name}</p>
          {link.relationship && (
            <p className="text-xs text-gray-500 dark:text-gray-400">{link.relationship}</p>
          )}
        </div>
        <div className="flex gap-1">
          {parent.phone && (
            <a
              href={`tel:${parent.phone}`}
              title={parent.phone}
              aria-label={`Appeler ${parent.phone}`}
              className="rounded-lg p-1.5 text-green-600 hover:bg-green-50 dark:hover:bg-green-900/20"
            >
              <Phone className="h-4 w-4" aria-hidden="true" />
            </a>
          )}
          {parent.email && (
            <a
              href={`mailto:${parent.email}`}
              title={parent.email}
              aria-label={`Écrire à ${parent.email}`}
              className="rounded-lg p-1.5 text-blue-600 hover:bg-blue-50 dark:hover:bg-blue-900/20"
            >
              <Mail className="h-4 w-4" aria-hidden="true" />
            </a>
          )}
        </div>
      </div>
      <div className="mt-2 space-y-1 text-xs text-gray-600 dark:text-gray-300">
        {parent.phone && <p>{parent.phone}</p>}
        {parent.profession && <p>{parent.profession}</p>}
        {parent.address && <p>{sameAddress ? "Même adresse que l'élève" : parent.address}</p>}
      </div>
    </div>
  );
}

export const TabGeneral = memo(function TabGeneral({ student }: { student: GeneralInfo }) {
  const genderText = student.gender === 'M' ? 'Masculin' : student.gender === 'F' ? 'Féminin' : undefined;
  const birth = student.birthDate
    ? `${formatFrenchDate(student.birthDate)} (${student.age ?? computeAge(student.birthDate)} ans)`
    : '';
  const hasMedical = Boolean(student.bloodGroup || student.allergies || student.medicalConditions);
  return (
    <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
      <SectionCard title="Identité" icon={User} iconClass="bg-blue-100 text-blue-600 dark:bg-blue-900/30">
        <InfoRow label="Nom complet" value={formatStudentFullName(student)} dashWhenEmpty={false} />
        <InfoRow label="Genre" value={genderText} />
        <InfoRow label="Date de naissance" value={birth} dashWhenEmpty={false} />
        <InfoRow label="Lieu de naissance" value={student.birthPlace} />
        <InfoRow label="Province d'origine" value={student.birthProvince} />
        <InfoRow label="Nationalité" value={student.nationality} />
        <InfoRow label="N° Acte de naissance" value={student.birthCertificateNumber} />
      </SectionCard>
      <SectionCard
        title="Scolarité"
        icon={GraduationCap}
        iconClass="bg-green-100 text-green-600 dark:bg-green-900/30"
      >
        <InfoRow label="Code élève" value={student.studentCode} dashWhenEmpty={false} />
        <InfoRow label="Classe" value={classLabel(student.class) ?? 'Non assigné'} dashWhenEmpty={false} />
        <InfoRow label="Année d'entrée" value={student.academicYear} />
        <InfoRow label="Date d'entrée" value={formatFrenchDate(student.entryDate)} />
        <InfoRow label="Motif d'entrée" value={motifText(student.entryMotif)} />
        <InfoRow label="École précédente" value={student.previousSchool} />
        <InfoRow label="Classe précédente" value={student.previousClass} />
        <InfoRow label="Résultat précédent" value={student.previousResult} />
      </SectionCard>
      <SectionCard
        title="Contact"
        icon={MapPin}
        iconClass="bg-purple-100 text-purple-600 dark:bg-purple-900/30"
      >
        <InfoRow label="Adresse" value={student.address} />
        <InfoRow label="Commune" value={student.commune} />
        <InfoRow label="Ville" value={student.city} />
        <InfoRow label="Province" value={student.province} />
        <InfoRow label="Contact d'urgence" value={student.emergencyContact} />
      </SectionCard>
      <SectionCard
        title="Parents / Tuteurs"
        icon={Users}
        iconClass="bg-orange-100 text-orange-600 dark:bg-orange-900/30"
      >
        {student.parentLinks.length === 0 ? (
          <p className="text-sm text-gray-500 italic dark:text-gray-400">Aucun parent lié</p>
        ) : (
          student.parentLinks.map((link) => (
            <ParentBlock key={link.id} link={link} studentAddress={student.address} />
          ))
        )}
      </SectionCard>
      {hasMedical && (
        <SectionCard
          title="Informations médicales"
          icon={HeartPulse}
          iconClass="bg-red-100 text-red-600 dark:bg-red-900/30"
          wide
        >
          <InfoRow label="Groupe sanguin" value={student.bloodGroup} />
          <InfoRow label="Allergies" value={student.allergies} />
          <InfoRow label="Conditions médicales" value={student.medicalConditions} />
        </SectionCard>
      )}
      {student.notes && (
        <SectionCard
          title="Notes"
          icon={StickyNote}
          iconClass="bg-gray-100 text-gray-600 dark:bg-gray-700"
          wide
        >
          <p className="text-sm whitespace-pre-line text-gray-700 dark:text-gray-200">{student.notes}</p>
        </SectionCard>
      )}
    </div>
  );
});
