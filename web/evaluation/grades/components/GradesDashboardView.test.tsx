import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { GetGradesDashboardData } from '../api/gradesOperations';
import { GradesDashboardView } from './GradesDashboardView';

const DATA: GetGradesDashboardData = {
  gradeDashboardStats: null,
  gradeSubjectPerformance: [
    { subjectId: 's1', name: 'Physique', passRate: 40, average: 45, classBreakdown: [] },
    {
      subjectId: 's2',
      name: 'Français',
      passRate: 90,
      average: 71.3,
      classBreakdown: [{ classId: 'c1', className: '7EME A', passRate: 90, average: 72 }],
    },
    { subjectId: 's3', name: 'Anglais', passRate: 40, average: 50, classBreakdown: [] },
  ],
  gradeClassPerformance: [
    {
      classId: 'c1',
      name: '7EME A',
      passRate: 55,
      average: 60,
      subjectBreakdown: [{ subjectId: 's2', subjectName: 'Français', passRate: 90, average: 72 }],
    },
    { classId: 'c2', name: '8EME B', passRate: 75, average: 66, subjectBreakdown: [] },
  ],
  gradeTopStudents: [
    {
      studentId: 'a',
      name: 'Esther Mbala',
      className: '7ème A',
      percentage: 72,
      rank: 1,
      mentionCode: null,
      mentionLabel: null,
    },
    {
      studentId: 'b',
      name: 'Paul Ilunga',
      className: '7ème A',
      percentage: 65,
      rank: 2,
      mentionCode: 'PASSABLE',
      mentionLabel: 'Passable',
    },
  ],
  gradeAtRiskStudents: [
    {
      studentId: 'c',
      name: 'Daniel Kabongo',
      className: '7ème A',
      percentage: 44,
      trend: 'DOWN',
      alerts: ['Baisse de 8 points', 'Sous 50 %'],
    },
  ],
  gradeAnomalies: [
    {
      type: 'GRADE_ABOVE_MAXIMA',
      message: 'Note au-dessus du maximum',
      severity: 'ERROR',
      classId: 'c1',
      className: '6ème A',
      subjectName: 'Math',
    },
    {
      type: 'SOMETHING_ELSE',
      message: 'Autre souci',
      severity: 'WARNING',
      classId: null,
      className: null,
      subjectName: null,
    },
  ],
  gradeSchoolValidationSummary: {
    total: 0,
    incomplete: 0,
    pending: 0,
    preValidated: 0,
    validated: 0,
    returned: 0,
  },
  gradeMentionDistribution: [{ label: 'S', code: 'SATISFACTION', count: 1, percentage: 50 }],
};

describe('grades dashboard view', () => {
  it('orders subjects and classes by pass rate and opens one at a time', () => {
    render(<GradesDashboardView data={DATA} />);
    const subjects = screen.getAllByTestId('subject-performance');
    expect(subjects.map((s) => s.querySelector('button')!.textContent)).toEqual([
      'Français90%Moy: 71.3%',
      'Physique40%Moy: 45%',
      'Anglais40%Moy: 50%',
    ]);
    fireEvent.click(within(subjects[0]).getAllByRole('button')[0]);
    expect(within(subjects[0]).getByText('7ème année (ex 1ère sec.) A')).toBeInTheDocument();
    fireEvent.click(within(subjects[1]).getAllByRole('button')[0]);
    expect(within(subjects[0]).queryByText('7ème année (ex 1ère sec.) A')).not.toBeInTheDocument();
    expect(within(subjects[1]).getByRole('button')).toHaveAttribute('aria-expanded', 'true');

    const classes = screen.getAllByTestId('class-performance');
    expect(classes.map((c) => c.querySelector('button')!.textContent)).toEqual([
      '8ème année (ex 2ème sec.) B75%Moy: 66%',
      '7ème année (ex 1ère sec.) A55%Moy: 60%',
    ]);
    fireEvent.click(within(classes[1]).getByRole('button'));
    expect(within(classes[1]).getByText('Français')).toBeInTheDocument();
  });

  it('lists anomalies and opens the known types on their suggested action', () => {
    render(<GradesDashboardView data={DATA} />);
    expect(screen.getByText('2 à traiter')).toBeInTheDocument();
    const [known, other] = screen.getAllByTestId('anomaly');
    expect(known).toHaveTextContent('6ème A — Math');
    expect(within(known).getByLabelText('Erreur')).toBeInTheDocument();
    expect(within(other).getByLabelText('Avertissement')).toBeInTheDocument();
    fireEvent.click(known);
    expect(known).toHaveTextContent('Type : Dépassement maxima');
    expect(known).toHaveTextContent('Action suggérée : Corriger la note qui dépasse le maximum autorisé');
    fireEvent.click(other);
    expect(known).not.toHaveTextContent('Type :');
    expect(other).toHaveAttribute('aria-expanded', 'true');
    expect(other).not.toHaveTextContent('Type :');
  });

  it('draws a long list of anomalies whole once the page is shown, each one reachable', async () => {
    const many = Array.from({ length: 130 }, (_, i) => ({
      ...DATA.gradeAnomalies![0],
      message: `Anomalie ${i + 1}`,
    }));
    render(<GradesDashboardView data={{ ...DATA, gradeAnomalies: many }} />);
    expect(screen.getByText('130 à traiter')).toBeInTheDocument();
    await waitFor(() => expect(screen.getAllByTestId('anomaly')).toHaveLength(130));
    const entries = screen.getAllByTestId('anomaly');
    expect(entries.map((e) => within(e).getByText(/^Anomalie/).textContent)).toEqual(
      many.map((a) => a.message),
    );
    fireEvent.click(entries[129]);
    expect(entries[129]).toHaveTextContent('Type : Dépassement maxima');
  });

  it('shows students, mentions and empty validation bars for a zero total', () => {
    render(<GradesDashboardView data={{ ...DATA, gradeAnomalies: [] }} />);
    expect(screen.queryByText('Anomalies détectées')).not.toBeInTheDocument();
    const [first, second] = screen.getAllByTestId('top-student');
    expect(within(first).getByTestId('mention-badge')).toHaveTextContent('Satisfaction');
    expect(within(second).queryByTestId('mention-badge')).not.toBeInTheDocument();
    const risk = screen.getByTestId('at-risk-student');
    expect(within(risk).getByLabelText('En baisse')).toBeInTheDocument();
    expect(within(risk).getByText('Sous 50 %')).toBeInTheDocument();
    expect(screen.getAllByTestId('validation-progress-bar').map((b) => b.style.width)).toEqual(
      Array(5).fill('0%'),
    );
    expect(screen.getAllByTestId('mention-row').map((r) => r.textContent)).toEqual([
      'Grande Distinction00%',
      'Distinction00%',
      'Satisfaction150%',
      'Réussite00%',
      'Échec00%',
    ]);
  });

  it('shows no mention bands when the service gives no distribution (mentions switched off)', () => {
    render(<GradesDashboardView data={{ ...DATA, gradeMentionDistribution: [] }} />);
    expect(screen.queryAllByTestId('mention-row')).toHaveLength(0);
    expect(screen.getByText('Aucune mention attribuée')).toBeInTheDocument();
  });

  it('draws validation bars as shares of the total', () => {
    render(
      <GradesDashboardView
        data={{
          ...DATA,
          gradeSchoolValidationSummary: {
            total: 8,
            validated: 2,
            preValidated: 4,
            pending: 0,
            returned: 1,
            incomplete: 1,
          },
        }}
      />,
    );
    expect(screen.getAllByTestId('validation-progress-bar').map((b) => b.style.width)).toEqual([
      '25%',
      '50%',
      '0%',
      '12.5%',
      '12.5%',
    ]);
  });
});
