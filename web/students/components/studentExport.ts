import { formatClassDisplay } from '../../app/domain/formatClassDisplay';
import { csvCell } from '../../app/files/csvCells';
import type { StudentListRecord } from '../types/students';
import { statusLabel } from './studentDisplay';

const EXPORT_HEADER = [
  'Matricule',
  'Nom',
  'Post-nom',
  'Prénom',
  'Sexe',
  'Date naissance',
  'Classe',
  'Statut',
];

export function buildStudentsCsv(students: readonly StudentListRecord[]): string {
  const lines = [
    EXPORT_HEADER,
    ...students.map((s) => [
      s.studentCode,
      s.lastName,
      s.postName ?? '',
      s.firstName,
      s.gender,
      s.birthDate ? s.birthDate.split('T')[0] : '',
      s.class ? formatClassDisplay(s.class) : '',
      statusLabel(s.status),
    ]),
  ];
  return lines.map((cells) => cells.map(csvCell).join(',')).join('\n');
}

export function exportStudentsCsv(students: readonly StudentListRecord[]): void {
  const blob = new Blob(['\uFEFF' + buildStudentsCsv(students)], { type: 'text/csv;charset=utf-8;' });
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = 'liste_eleves.csv';
  document.body.appendChild(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(url);
}
