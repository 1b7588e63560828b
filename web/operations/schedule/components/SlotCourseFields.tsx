import { useMemo } from 'react';
import { formatClassDisplay } from '../../../app/domain/formatClassDisplay';
import { teachersForSubject, type SlotFormErrors, type SlotFormValues } from '../slotEditorModel';
import type {
  ScheduleClassOption,
  ScheduleRoomOption,
  ScheduleSubjectOption,
  ScheduleTeacherOption,
} from '../types/schedule';
import { Field, selectClass } from './SlotField';

/** A lesson's class, subject, teacher (among those who teach the subject) and room. */
export function SlotCourseFields({
  form,
  errors,
  change,
  classes,
  subjects,
  teachers,
  rooms,
}: {
  form: SlotFormValues;
  errors: SlotFormErrors;
  change: <K extends keyof SlotFormValues>(field: K, value: SlotFormValues[K]) => void;
  classes: readonly ScheduleClassOption[];
  subjects: readonly ScheduleSubjectOption[];
  teachers: readonly ScheduleTeacherOption[];
  rooms: readonly ScheduleRoomOption[];
}) {
  const offeredTeachers = useMemo(
    () => teachersForSubject(teachers, form.subjectId),
    [teachers, form.subjectId],
  );
  return (
    <>
      <Field label="Classe *" htmlFor="slot-class" error={errors.classId}>
        <select
          id="slot-class"
          className={selectClass(errors.classId)}
          value={form.classId}
          onChange={(e) => change('classId', e.target.value)}
        >
          <option value="">-- Sélectionner une classe --</option>
          {classes.map((c) => (
            <option key={c.id} value={c.id}>
              {formatClassDisplay({ ...c, niveau: c.niveau ?? '' })}
            </option>
          ))}
        </select>
      </Field>
      <Field label="Matière *" htmlFor="slot-subject" error={errors.subjectId}>
        <select
          id="slot-subject"
          className={selectClass(errors.subjectId)}
          value={form.subjectId}
          disabled={!form.classId}
          onChange={(e) => change('subjectId', e.target.value)}
        >
          <option value="">-- Sélectionner une matière --</option>
          {subjects.map((s) => (
            <option key={s.id} value={s.id}>
              {s.name}
              {s.code ? ` (${s.code})` : ''}
            </option>
          ))}
        </select>
      </Field>
      <Field label="Enseignant *" htmlFor="slot-teacher" error={errors.teacherId}>
        <select
          id="slot-teacher"
          className={selectClass(errors.teacherId)}
          value={form.teacherId}
          disabled={!form.subjectId}
          onChange={(e) => change('teacherId', e.target.value)}
        >
          <option value="">-- Sélectionner un enseignant --</option>
          {offeredTeachers.map((t) => (
            <option key={t.id} value={t.id}>
              {t.name}
            </option>
          ))}
        </select>
      </Field>
      <Field label="Salle" htmlFor="slot-room">
        <select
          id="slot-room"
          className={selectClass()}
          value={form.roomId}
          onChange={(e) => change('roomId', e.target.value)}
        >
          <option value="">-- Sélectionner une salle --</option>
          {rooms.map((r) => (
            <option key={r.id} value={r.id}>
              {r.name} ({r.type} - {r.capacity} places)
            </option>
          ))}
        </select>
      </Field>
    </>
  );
}
