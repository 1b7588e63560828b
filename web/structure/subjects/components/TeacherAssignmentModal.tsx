import { Loader2, Plus, Trash2, User } from 'lucide-react';
import { useRef, useState, type ReactNode } from 'react';
import { Button } from '../../../app/components/Button';
import { Modal } from '../../../app/components/Modal';
import { CYCLE_LABELS, LEVEL_LABELS, formatClassDisplay } from '../../../app/domain/formatClassDisplay';
import type { SchoolClass, Subject, TeachingAssignment } from '../../types/classes';
import {
  assignmentRows,
  classCandidates,
  mergeAssignmentRows,
  readHours,
  teacherCandidates,
  teacherFullName,
  type AssignmentEntry,
  type AssignmentRow,
  type AssignableTeacher,
} from '../utils/assignmentRules';

export interface TeacherAssignmentModalProps {
  isOpen: boolean;
  onClose: () => void;
  subject: Subject | null;
  classes: SchoolClass[];
  teachers: AssignableTeacher[];
  existingAssignments: TeachingAssignment[];
  onSaveAssignments: (entries: AssignmentEntry[]) => Promise<void>;
  /** The weekly hours a class already gives the subject, when it follows it. */
  storedHours?: (classId: string) => number | null | undefined;
}

const defaultHours = (s: Subject | null) => Number(s?.defaultHoursPerWeek) || 2;
const inputClass =
  'w-full rounded-lg border border-gray-300 px-3 py-2 text-sm dark:border-gray-600 dark:bg-gray-800';

export function TeacherAssignmentModal(props: TeacherAssignmentModalProps) {
  // Remounted by key, so a new subject starts from its own rows and pending entry.
  if (!props.isOpen || !props.subject) return null;
  return <AssignmentDialog key={props.subject.id} {...props} subject={props.subject} />;
}

function AssignmentDialog({
  onClose,
  subject,
  classes,
  teachers,
  existingAssignments,
  onSaveAssignments,
  storedHours,
}: TeacherAssignmentModalProps & { subject: Subject }) {
  const [seededFrom, setSeededFrom] = useState(existingAssignments);
  const [rows, setRows] = useState<AssignmentRow[]>(() => assignmentRows(subject.id, existingAssignments));
  if (seededFrom !== existingAssignments) {
    // An answer that arrives while the user edits keeps what the user did.
    setSeededFrom(existingAssignments);
    setRows((current) =>
      mergeAssignmentRows(
        assignmentRows(subject.id, existingAssignments),
        assignmentRows(subject.id, seededFrom),
        current,
      ),
    );
  }
  const [panel, setPanel] = useState(false);
  const [classId, setClassId] = useState('');
  const [teacherId, setTeacherId] = useState('');
  const [hours, setHours] = useState(defaultHours(subject));
  const [classSearch, setClassSearch] = useState('');
  const [teacherSearch, setTeacherSearch] = useState('');
  const [saving, setSaving] = useState(false);
  // The state renders late; the ref closes the window between two clicks.
  const sending = useRef(false);
  // Why the last save was refused, kept beside the rows it left as they were.
  const [refusal, setRefusal] = useState<string | null>(null);

  const classOptions = classCandidates(classes, subject, rows, classSearch);
  const teacherOptions = teacherCandidates(teachers, subject, teacherSearch);

  const add = () => {
    const klass = classes.find((c) => c.id === classId);
    const teacher = teachers.find((t) => t.id === teacherId);
    if (!klass || !teacher) return;
    setRows((r) => [
      ...r,
      {
        classId: klass.id,
        className: formatClassDisplay(klass),
        teacherId: teacher.id,
        teacherName: teacherFullName(teacher),
        hoursPerWeek: hours,
        isNew: true,
      },
    ]);
    setClassId('');
    setTeacherId('');
    setHours(defaultHours(subject));
    setPanel(false);
    setClassSearch('');
    setTeacherSearch('');
  };

  const save = async () => {
    if (sending.current) return;
    sending.current = true;
    setSaving(true);
    setRefusal(null);
    try {
      await onSaveAssignments(
        rows.map((r) => ({
          classId: r.classId,
          teacherId: r.teacherId,
          subjectId: subject.id,
          hoursPerWeek: r.hoursPerWeek,
        })),
      );
      onClose();
    } catch (error) {
      console.error('Failed to save assignments:', error);
      setRefusal(error instanceof Error && error.message ? error.message : "Erreur lors de l'enregistrement");
    } finally {
      sending.current = false;
      setSaving(false);
    }
  };

  const n = rows.length;
  return (
    <Modal
      isOpen
      onClose={onClose}
      busy={saving}
      size="xl"
      title="Attribution des enseignants"
      footer={
        <div className="flex justify-end gap-2">
          <Button type="button" variant="outline" onClick={onClose} disabled={saving}>
            Annuler
          </Button>
          <Button type="button" onClick={() => void save()} disabled={saving} loading={saving}>
            Enregistrer
          </Button>
        </div>
      }
    >
      <div className="space-y-4 text-gray-900 dark:text-gray-100">
        <p className="text-sm text-gray-600">
          {subject.name} ({subject.code})
        </p>
        <div className="flex flex-wrap gap-4 rounded-lg bg-purple-50 p-3 text-sm dark:bg-purple-900/20">
          <span>Cycles: {subject.cycles.map((c) => CYCLE_LABELS[c] ?? c).join(', ')}</span>
          <span>{String(subject.defaultHoursPerWeek ?? '')}h/semaine (par défaut)</span>
          <span>
            {n} classe{n > 1 ? 's' : ''} assignée{n > 1 ? 's' : ''}
          </span>
        </div>
        <h3 className="font-medium">Classes &amp; Enseignants assignés</h3>
        {n === 0 && !panel ? (
          <div className="rounded-lg border border-dashed p-6 text-center text-sm text-gray-500">
            <p>Aucune assignation pour cette matière</p>
            <p>Cliquez sur &quot;Ajouter&quot; pour commencer</p>
          </div>
        ) : (
          <table className="w-full text-sm">
            <thead className="text-left text-xs text-gray-500">
              <tr>
                <th>Classe</th>
                <th>
                  <span className="inline-flex items-center gap-1">
                    <User className="h-3 w-3" /> Enseignant
                  </span>
                </th>
                <th>Heures/sem</th>
                <th>Statut</th>
                <th>Actions</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((r) => (
                <tr key={r.classId} data-testid="assignment-row" className="border-t">
                  <td className="py-2">{r.className}</td>
                  <td>{r.teacherName}</td>
                  <td>
                    <HoursField
                      label="Heures/sem"
                      className="w-20 rounded border px-2 py-1 dark:border-gray-600 dark:bg-gray-800"
                      value={r.hoursPerWeek}
                      onChange={(hoursPerWeek) =>
                        setRows((list) =>
                          list.map((x) => (x.classId === r.classId ? { ...x, hoursPerWeek } : x)),
                        )
                      }
                    />
                  </td>
                  <td>{r.isNew ? 'Nouveau' : 'Existant'}</td>
                  <td>
                    <button
                      type="button"
                      title="Supprimer"
                      className="text-red-600"
                      onClick={() => setRows((list) => list.filter((x) => x.classId !== r.classId))}
                    >
                      <Trash2 className="h-4 w-4" />
                    </button>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
        {panel ? (
          <div className="space-y-3 rounded-lg border p-4">
            <h4 className="font-medium">Nouvelle assignation</h4>
            <div className="grid grid-cols-1 gap-3 sm:grid-cols-3">
              <CandidatePicker
                label="Classe"
                search={classSearch}
                onSearch={setClassSearch}
                candidates={classOptions}
                chosenId={classId}
                emptyText="Aucune classe disponible"
                render={(c) => (
                  <>
                    {formatClassDisplay(c)}{' '}
                    <small className="text-gray-500">{LEVEL_LABELS[c.niveau] ?? c.niveau}</small>
                  </>
                )}
                onPick={(c) => {
                  setClassId(c.id);
                  setClassSearch(formatClassDisplay(c));
                  // A class that already follows the subject keeps its own hours.
                  const stored = storedHours?.(c.id);
                  setHours(stored && stored > 0 ? stored : defaultHours(subject));
                }}
              />
              <CandidatePicker
                label="Enseignant"
                search={teacherSearch}
                onSearch={setTeacherSearch}
                candidates={teacherOptions}
                chosenId={teacherId}
                emptyText="Aucun enseignant disponible"
                render={(t) => (
                  <>
                    {teacherFullName(t)} ({t.currentHours ?? 0}/{t.maxHoursPerWeek ?? 0}h)
                  </>
                )}
                onPick={(t) => {
                  setTeacherId(t.id);
                  setTeacherSearch(teacherFullName(t));
                }}
              />
              <div>
                <p className="text-sm">Heures/semaine</p>
                <HoursField label="Heures/semaine" className={inputClass} value={hours} onChange={setHours} />
                <div className="mt-2 flex gap-2">
                  <Button type="button" size="sm" disabled={!classId || !teacherId} onClick={add}>
                    Ajouter
                  </Button>
                  <Button
                    type="button"
                    size="sm"
                    variant="outline"
                    onClick={() => {
                      setPanel(false);
                      setClassSearch('');
                      setTeacherSearch('');
                    }}
                  >
                    Annuler
                  </Button>
                </div>
              </div>
            </div>
          </div>
        ) : (
          <Button
            type="button"
            variant="outline"
            leftIcon={<Plus className="h-4 w-4" />}
            onClick={() => setPanel(true)}
          >
            Ajouter une assignation
          </Button>
        )}
        {refusal && (
          <p
            role="alert"
            className="rounded-lg bg-red-50 p-3 text-sm text-red-700 dark:bg-red-900/30 dark:text-red-200"
          >
            {refusal}
          </p>
        )}
        {saving && <Loader2 className="h-4 w-4 animate-spin" aria-hidden />}
      </div>
    </Modal>
  );
}

/**
 * An hours field: the held number follows the reading rule at every keystroke,
 * while the field keeps what is typed until it is left, so that 0.5 can be typed
 * through its "0" stage (which alone reads as 1).
 */
function HoursField({
  label,
  className,
  value,
  onChange,
}: {
  label: string;
  className: string;
  value: number;
  onChange: (hours: number) => void;
}) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <input
      type="number"
      min={0.5}
      max={20}
      step={0.5}
      aria-label={label}
      className={className}
      value={draft ?? value}
      onChange={(e) => {
        setDraft(e.target.value);
        onChange(readHours(e.target.value));
      }}
      onBlur={() => setDraft(null)}
    />
  );
}

interface CandidatePickerProps<T extends { id: string }> {
  label: string;
  search: string;
  onSearch: (text: string) => void;
  /** The first candidates that match the search */
  candidates: T[];
  chosenId: string;
  emptyText: string;
  render: (candidate: T) => ReactNode;
  onPick: (candidate: T) => void;
}

/** A search field over its candidate list; a click chooses one. */
function CandidatePicker<T extends { id: string }>({
  label,
  search,
  onSearch,
  candidates,
  chosenId,
  emptyText,
  render,
  onPick,
}: CandidatePickerProps<T>) {
  return (
    <div>
      <p className="text-sm">{label}</p>
      <input
        className={inputClass}
        placeholder="Rechercher..."
        aria-label={label}
        value={search}
        onChange={(e) => onSearch(e.target.value)}
      />
      <ul className="mt-1 text-sm">
        {candidates.length === 0 && <li className="text-gray-500">{emptyText}</li>}
        {candidates.map((c) => (
          <li key={c.id}>
            <button
              type="button"
              className={`w-full rounded px-2 py-1 text-left hover:bg-gray-100 ${chosenId === c.id ? 'bg-purple-100' : ''}`}
              onClick={() => onPick(c)}
            >
              {render(c)}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
