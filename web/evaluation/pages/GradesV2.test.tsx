import type { Operation } from '@apollo/client';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter, Route, Routes } from 'react-router';
import { describe, expect, it, vi } from 'vitest';
import { AuthContext, type AuthContextValue } from '../../app/session/AuthContext';
import { fakeService, GraphErrors } from '../../test/fakeService';
import { summary } from '../grades/test/gradesFixtures';
import { GradesV2 } from './GradesV2';

vi.mock('../../app/layout/MainLayout', () => ({
  MainLayout: ({ children }: { children: ReactNode }) => <>{children}</>,
}));

const DAY = 24 * 3600 * 1000;
const at = (days: number) => new Date(Date.now() + days * DAY).toISOString();

const subPeriod = (
  id: string,
  order: number,
  from: number,
  to: number,
  parent: { termId?: string; semesterId?: string },
) => ({
  __typename: 'SubPeriod',
  id,
  name: `Période ${id}`,
  order,
  startDate: at(from),
  endDate: at(to),
  termId: parent.termId ?? null,
  semesterId: parent.semesterId ?? null,
});

const division = (typename: string, id: string, subPeriods: unknown[]) => ({
  __typename: typename,
  id,
  name: id,
  startDate: at(-100),
  endDate: at(100),
  createdAt: null,
  subPeriods,
});

const academicYear = (terms: unknown[], semesters: unknown[] = [], isCurrent = true) => ({
  __typename: 'AcademicYear',
  id: 'ay-1',
  name: '2025-2026',
  schoolId: 'sch-lumiere',
  startDate: at(-100),
  endDate: at(100),
  isCurrent,
  createdAt: null,
  updatedAt: null,
  terms,
  semesters,
  holidays: [],
  examPeriods: [],
});

// Two ended periods, one in grade entry, one to come.
const TERMS = [
  division('Term', 'trm-1', [
    subPeriod('p1', 1, -90, -60, { termId: 'trm-1' }),
    subPeriod('p2', 2, -59, -30, { termId: 'trm-1' }),
  ]),
  division('Term', 'trm-2', [
    subPeriod('p3', 3, -29, 10, { termId: 'trm-2' }),
    subPeriod('p4', 4, 11, 40, { termId: 'trm-2' }),
  ]),
];
const SEMESTERS = [division('Semester', 'sem-1', [subPeriod('s1', 5, -80, -20, { semesterId: 'sem-1' })])];

const klass = (id: string, name: string) => ({
  __typename: 'Class',
  id,
  name,
  code: null,
  cycle: null,
  niveau: null,
  division: null,
  section: null,
  effectifMax: null,
  isActive: true,
  titulaireId: null,
  schoolId: 'sch-lumiere',
  createdAt: null,
  updatedAt: null,
  titulaire: null,
  students: [],
  classSubjects: [],
  _count: { __typename: 'ClassCount', students: 12, classSubjects: 0 },
});

const dashboard = (periodId: string, stats: Record<string, number>, pending = 2) => ({
  gradeDashboardStats: {
    __typename: 'GradeDashboardStats',
    completionRate: 85.7,
    totalStudents: 10,
    gradedStudents: 8,
    averageGrade: 58.5,
    passRate: 33.3,
    anomaliesCount: 6,
    daysUntilDeadline: 3,
    ...stats,
  },
  gradeSubjectPerformance: [
    {
      __typename: 'GradeSubjectPerformance',
      subjectId: `sub-${periodId}`,
      name: `Matière ${periodId}`,
      passRate: 50,
      average: 60,
      classBreakdown: [],
    },
  ],
  gradeClassPerformance: [],
  gradeTopStudents: [],
  gradeAtRiskStudents: [],
  gradeAnomalies: [],
  gradeSchoolValidationSummary: summary({ pending }),
  gradeMentionDistribution: [],
});

const auth = (schoolId: string | null): AuthContextValue => ({
  user: null,
  school: schoolId ? { id: schoolId, schoolCode: 'ILK', name: 'Institut Lumière' } : null,
  token: 't',
  loading: false,
  error: null,
  login: async () => {},
  logout: () => {},
  isAuthenticated: true,
  hasPageAccess: () => true,
});

function renderPage({
  years = [academicYear(TERMS)],
  answer,
  schoolId = 'sch-lumiere',
}: {
  years?: unknown[];
  answer?: (op: Operation) => unknown;
  schoolId?: string | null;
} = {}) {
  const stub = fakeService(
    (op) => {
      const own = answer?.(op);
      if (own) return own;
      switch (op.operationName) {
        case 'GetAcademicYears':
          return { academicYears: years };
        case 'GetClasses':
          return { classes: [klass('c1', '7EME A')] };
        case 'GetGradesDashboard': {
          const periodId = (op.variables.input as { periodId: string }).periodId;
          return dashboard(periodId, {});
        }
        case 'GetGradesValidationGrid':
          return { gradeValidationGrid: [] };
        case 'GetGradesClassBulletins':
          return { gradeClassBulletins: [] };
        default:
          return null;
      }
    },
    { appDefaults: true, appCache: true },
  );
  render(
    stub.wrap(
      <AuthContext.Provider value={auth(schoolId)}>
        <MemoryRouter initialEntries={['/grades']}>
          <Routes>
            <Route path="/grades" element={<GradesV2 />} />
            <Route path="/dashboard" element={<h1>Tableau de bord</h1>} />
          </Routes>
        </MemoryRouter>
      </AuthContext.Provider>,
    ),
  );
  return stub;
}

const periodButtons = () =>
  screen
    .queryAllByRole('button', { name: /^Période / })
    .map((b) => [b.textContent, b.getAttribute('aria-pressed')]);
const heroValues = () =>
  screen.getAllByTestId('hero-stat').map((s) => [s.textContent, s.getAttribute('data-tone')]);
const subtitle = () => screen.getByTestId('grades-subtitle').textContent;

describe('grades page', () => {
  it('opens on the period in grade entry with its dashboard and header figures', async () => {
    const stub = renderPage();
    expect(screen.getByTestId('grades-skeleton')).toBeInTheDocument();
    expect(await screen.findByText('Matière p3')).toBeInTheDocument();
    expect(stub.sent('GetGradesDashboard')[0]).toEqual({
      input: { schoolId: 'sch-lumiere', periodId: 'p3' },
      studentsInput: { schoolId: 'sch-lumiere', periodId: 'p3', limit: 5 },
    });
    expect(subtitle()).toBe('Gestion pédagogique • Période p3');
    // The period to come has no button; terms only: no calendar select.
    expect(periodButtons()).toEqual([
      ['Période p1', 'false'],
      ['Période p2', 'false'],
      ['Période p3', 'true'],
    ]);
    expect(screen.queryByLabelText('Calendrier')).not.toBeInTheDocument();
    expect(heroValues()).toEqual([
      ['Progression85.7%', 'green'],
      ['Moyenne58.5%', 'yellow'],
      ['Réussite33.3%', 'red'],
      ['Anomalies6', 'red'],
      ['Délai3j', 'yellow'],
    ]);
    expect(
      within(screen.getByRole('tab', { name: 'Validation' })).getByTestId('tab-badge'),
    ).toHaveTextContent('2');

    fireEvent.click(screen.getByRole('button', { name: 'Période p1' }));
    expect(await screen.findByText('Matière p1')).toBeInTheDocument();
    expect(subtitle()).toBe('Gestion pédagogique • Période p1');
    expect(stub.sent('GetGradesDashboard').at(-1)!.input).toEqual({
      schoolId: 'sch-lumiere',
      periodId: 'p1',
    });

    fireEvent.click(screen.getByRole('button', { name: 'Retour au tableau de bord' }));
    expect(screen.getByRole('heading', { name: 'Tableau de bord' })).toBeInTheDocument();
  });

  it('filters the period buttons by calendar without changing the selected period', async () => {
    const stub = renderPage({ years: [academicYear(TERMS, SEMESTERS)] });
    await screen.findByText('Matière p3');
    const select = screen.getByLabelText('Calendrier');
    expect(
      within(select)
        .getAllByRole('option')
        .map((o) => o.textContent),
    ).toEqual(['Tous', 'Primaire', 'Humanités']);
    const sent = stub.sent('GetGradesDashboard').length;

    fireEvent.change(select, { target: { value: 'SEMESTRE' } });
    expect(periodButtons()).toEqual([['Période s1', 'false']]);
    expect(subtitle()).toBe('Gestion pédagogique • Période s1');
    expect(screen.getByText('Matière p3')).toBeInTheDocument();
    expect(stub.sent('GetGradesDashboard')).toHaveLength(sent);

    // The other tabs follow the displayed period.
    fireEvent.click(screen.getByRole('tab', { name: 'Validation' }));
    expect(await screen.findByText('Validation par classe — Période s1')).toBeInTheDocument();
    await waitFor(() =>
      expect(stub.sent('GetGradesValidationGrid')).toEqual([{ classId: 'c1', periodId: 's1' }]),
    );
  });

  it('loads the report-card tab on first opening', async () => {
    const stub = renderPage();
    await screen.findByText('Matière p3');
    fireEvent.click(screen.getByRole('tab', { name: 'Bulletins' }));
    expect(await screen.findByText('Génération — Période • Période p3')).toBeInTheDocument();
    await waitFor(() => expect(stub.sent('GetGradesClassBulletins')).toHaveLength(1));
  });

  it("leaves last years' archived classes out of the per-class loads", async () => {
    const stub = renderPage({
      answer: (op) =>
        op.operationName === 'GetClasses'
          ? {
              classes: [klass('c1', '7EME A'), { ...klass('old', '7EME A (2023-2024)'), isActive: false }],
            }
          : undefined,
    });
    await screen.findByText('Matière p3');
    fireEvent.click(screen.getByRole('tab', { name: 'Bulletins' }));
    await waitFor(() => expect(stub.sent('GetGradesClassBulletins')).toHaveLength(1));
    expect(stub.sent('GetGradesClassBulletins').map((v) => v.classId)).toEqual(['c1']);
  });

  it.each([
    ['no current year', [academicYear(TERMS, [], false)]],
    ['a current year without sub-periods', [academicYear([division('Term', 't', [])])]],
  ])('with %s shows no period, dashes and empty tabs', async (_what, years) => {
    const stub = renderPage({ years });
    expect(await screen.findByText('Gestion pédagogique •', { exact: false })).toBeInTheDocument();
    expect(subtitle()).toBe('Gestion pédagogique • ');
    expect(periodButtons()).toEqual([]);
    expect(heroValues().every(([text, tone]) => text!.endsWith('—') && tone === 'green')).toBe(true);
    expect(screen.queryByText('Performance par matière')).not.toBeInTheDocument();
    fireEvent.click(screen.getByRole('tab', { name: 'Validation' }));
    expect(screen.queryByText(/Validation par classe/)).not.toBeInTheDocument();
    expect(stub.names()).not.toContain('GetGradesDashboard');
  });

  it('selects the first period when none has started, without showing its button', async () => {
    const later = [
      division('Term', 'trm-9', [subPeriod('f2', 2, 30, 60, {}), subPeriod('f1', 1, 5, 25, {})]),
    ];
    const stub = renderPage({ years: [academicYear(later)] });
    expect(await screen.findByText('Matière f1')).toBeInTheDocument();
    expect(subtitle()).toBe('Gestion pédagogique • Période f1');
    expect(periodButtons()).toEqual([]);
    expect(stub.sent('GetGradesDashboard')[0].input).toEqual({
      schoolId: 'sch-lumiere',
      periodId: 'f1',
    });
  });

  it.each([
    ['years', 'GetAcademicYears', new Error('Service injoignable'), 'Service injoignable'],
    ['classes', 'GetClasses', new Error('Service injoignable'), 'Service injoignable'],
    ['years', 'GetAcademicYears', new GraphErrors(['Accès refusé']), 'Accès refusé'],
  ])(
    'shows why the %s could not be read, and "Réessayer" asks again',
    async (_what, failing, failure, text) => {
      let fail = true;
      const stub = renderPage({
        answer: (op) => (op.operationName === failing && fail ? failure : undefined),
      });
      expect(await screen.findByRole('alert')).toHaveTextContent(text);
      expect(screen.queryByTestId('grades-skeleton')).not.toBeInTheDocument();
      fail = false;
      fireEvent.click(screen.getByRole('button', { name: /Réessayer/ }));
      expect(await screen.findByText('Matière p3')).toBeInTheDocument();
      expect(stub.sent(failing)).toHaveLength(2);
    },
  );

  it('sends nothing without a school', async () => {
    const stub = renderPage({ schoolId: null });
    await new Promise((r) => setTimeout(r, 20));
    expect(stub.names()).toEqual([]);
    expect(screen.getByTestId('grades-skeleton')).toBeInTheDocument();
  });

  it('shows dashes, an empty dashboard and the reason when the dashboard answer has no data', async () => {
    let fail = true;
    const stub = renderPage({
      answer: (op) =>
        op.operationName === 'GetGradesDashboard' && fail
          ? new GraphErrors(['Période verrouillée'])
          : undefined,
    });
    expect(await screen.findByText(/Gestion pédagogique • Période p3/)).toBeInTheDocument();
    expect(heroValues().map(([text]) => text!.slice(-1))).toEqual(Array(5).fill('—'));
    expect(screen.queryByText('Performance par matière')).not.toBeInTheDocument();
    expect(screen.queryByTestId('tab-badge')).not.toBeInTheDocument();
    expect(screen.getByRole('alert')).toHaveTextContent('Erreur: Période verrouillée');
    fail = false;
    fireEvent.click(screen.getByRole('button', { name: /Réessayer/ }));
    expect(await screen.findByText('Matière p3')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
    expect(stub.sent('GetGradesDashboard')).toHaveLength(2);
  });
});
