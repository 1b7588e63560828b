import { BookOpen, FileText, TreePalm } from 'lucide-react';
import type { CalendarActions } from '../hooks/useCalendarActions';
import type { AcademicYear } from '../types/calendar';
import { periodButtons, type sortYear } from '../utils/calendarSelection';
import { AddButton, CalendarEmptyState, CalendarSection } from './CalendarSection';
import { ExamPeriodCard } from './ExamPeriodCard';
import { HolidayRow } from './HolidayRow';
import { PeriodCard } from './PeriodCard';

export type YearSection = 'periods' | 'holidays' | 'exams';

/** The shown year's periods, holidays and exam periods, each in a section that folds. */
export function YearColumn({
  year,
  sorted,
  open,
  onToggle,
  actions,
}: {
  year: AcademicYear;
  sorted: ReturnType<typeof sortYear>;
  open: Record<YearSection, boolean>;
  onToggle: (section: YearSection) => void;
  actions: CalendarActions;
}) {
  const buttons = periodButtons(year);
  const periods = [
    ...sorted.terms.map((p) => ['term', p] as const),
    ...sorted.semesters.map((p) => ['semester', p] as const),
  ];
  const { period, holiday, exam, subPeriod, itemDeletion } = actions;

  return (
    <>
      <CalendarSection
        title="Périodes"
        count={periods.length}
        open={open.periods}
        onToggle={() => onToggle('periods')}
        toggleLabel="Afficher ou masquer les périodes"
        actions={
          <>
            {buttons.term && (
              <AddButton label="Ajouter un trimestre" onClick={() => period.open('term', null)}>
                + Trimestre
              </AddButton>
            )}
            {buttons.semester && (
              <AddButton label="Ajouter un semestre" onClick={() => period.open('semester', null)}>
                + Semestre
              </AddButton>
            )}
          </>
        }
        empty={
          <CalendarEmptyState
            icon={<BookOpen className="h-10 w-10" />}
            title="Aucune période définie"
            text="Ajoutez des trimestres ou semestres pour structurer l'année"
            action="Ajouter une période"
            onAction={() => period.open('term', null)}
          />
        }
      >
        <div className="grid grid-cols-1 gap-4 xl:grid-cols-2">
          {periods.map(([kind, p]) => (
            <PeriodCard
              key={p.id}
              period={p}
              type={kind}
              onEdit={() => period.open(kind, p)}
              onDelete={() => itemDeletion.ask({ type: kind, id: p.id, name: p.name })}
              onEditSubPeriod={(sub) =>
                subPeriod.open({
                  subPeriod: sub,
                  parent: {
                    name: p.name,
                    startDate: p.startDate,
                    endDate: p.endDate,
                    subPeriods: p.subPeriods,
                  },
                })
              }
            />
          ))}
        </div>
      </CalendarSection>

      <CalendarSection
        title="Congés & Jours fériés"
        count={sorted.holidays.length}
        open={open.holidays}
        onToggle={() => onToggle('holidays')}
        toggleLabel="Afficher ou masquer les congés"
        actions={
          <AddButton label="Ajouter un congé" onClick={() => holiday.open(null)}>
            + Congé
          </AddButton>
        }
        empty={
          <CalendarEmptyState
            icon={<TreePalm className="h-10 w-10" />}
            title="Aucun congé défini"
            text="Ajoutez les vacances et jours fériés de l'année"
            action="Ajouter un congé"
            onAction={() => holiday.open(null)}
          />
        }
      >
        <div className="space-y-2">
          {sorted.holidays.map((h) => (
            <HolidayRow
              key={h.id}
              holiday={h}
              onEdit={() => holiday.open(h)}
              onDelete={() => itemDeletion.ask({ type: 'holiday', id: h.id, name: h.name })}
            />
          ))}
        </div>
      </CalendarSection>

      <CalendarSection
        title="Périodes d'examens"
        count={sorted.examPeriods.length}
        open={open.exams}
        onToggle={() => onToggle('exams')}
        toggleLabel="Afficher ou masquer les périodes d'examens"
        actions={
          <AddButton label="Ajouter une période d'examen" onClick={() => exam.open(null)}>
            + Examen
          </AddButton>
        }
        empty={
          <CalendarEmptyState
            icon={<FileText className="h-10 w-10" />}
            title="Aucune période d'examen"
            text="Ajoutez les périodes d'examens pour l'année scolaire"
            action="Ajouter une période d'examen"
            onAction={() => exam.open(null)}
          />
        }
      >
        <div className="grid grid-cols-1 gap-4 xl:grid-cols-2">
          {sorted.examPeriods.map((e) => (
            <ExamPeriodCard
              key={e.id}
              examPeriod={e}
              onEdit={() => exam.open(e)}
              onDelete={() => itemDeletion.ask({ type: 'examPeriod', id: e.id, name: e.name })}
            />
          ))}
        </div>
      </CalendarSection>
    </>
  );
}
