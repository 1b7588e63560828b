// The reports page under test: its documents, classes and templates, and the fake service
// answering it. `handlers` is live: `withReportsPageService` resets it before each test.
import { ApolloProvider } from '@apollo/client';
import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes } from 'react-router';
import { beforeEach } from 'vitest';
import type { GeneratedDocument } from '../reports/api/reportOperations';
import { fakeService, type Handler } from '../../test/fakeService';
import { ReportsV2 } from './ReportsV2';

export const doc = (n: number, fields: Partial<GeneratedDocument> = {}) => ({
  __typename: 'GeneratedDocumentType',
  id: `d${n}`,
  schoolId: 'sch-lumiere',
  type: 'REPORT_CARD_CLASSIC',
  documentNumber: `BUL-2024-${String(n).padStart(4, '0')}`,
  studentName: `Élève ${n}`,
  className: '1ERE_PRIMAIRE A',
  termName: '1er Trimestre',
  academicYear: '2024-2025',
  status: 'GENERATED',
  sentViaNolka: false,
  version: 1,
  createdAt: '2025-03-14T10:00:00',
  ...fields,
});

/** A service-side page of `total` matching documents. */
export const documentPage =
  (total: number, make: (n: number) => object = (n) => doc(n)) =>
  (vars: Record<string, unknown>) => {
    const { page, limit } = vars.input as { page: number; limit: number };
    const all = Array.from({ length: total }, (_, i) => make(i + 1));
    return {
      generatedDocuments: {
        documents: all.slice((page - 1) * limit, page * limit),
        total,
        page,
        limit,
        totalPages: Math.max(1, Math.ceil(total / limit)),
      },
    };
  };

export const pupil = (
  id: string,
  lastName: string,
  firstName: string,
  postName: string | null,
  studentCode: string | null,
) => ({
  __typename: 'Student',
  id,
  lastName,
  firstName,
  postName,
  studentCode,
});

export const CLASSES = [
  {
    __typename: 'Class',
    id: 'k1',
    name: '1ERE_PRIMAIRE A',
    students: [
      pupil('s-a', 'Kabila', 'Grâce', 'Mwamba', 'EL001'),
      pupil('s-b', 'Ilunga', 'Jean', null, null),
      pupil('s-c', 'Mbuyi', 'Ruth', null, 'EL003'),
    ],
    classSubjects: [],
    _count: { students: 3, classSubjects: 0 },
  },
  {
    __typename: 'Class',
    id: 'k2',
    name: '2EME_PRIMAIRE B',
    students: [],
    classSubjects: [],
    _count: { students: 0, classSubjects: 0 },
  },
];

export const TEMPLATES = [
  { __typename: 'ReportCardTemplateType', id: 'tpl-1', name: 'Officiel', isDefault: true },
  { __typename: 'ReportCardTemplateType', id: 'tpl-2', name: 'Excellence', isDefault: false },
];

export let handlers: Record<string, Handler>;

/** Every test starts from these answers; a test replaces the ones it is about. */
export function withReportsPageService() {
  beforeEach(() => {
    handlers = {
      GetGeneratedDocuments: documentPage(3),
      GetDocumentStats: () => ({
        documentStats: {
          __typename: 'DocumentStats',
          id: 'st',
          schoolId: 'sch-lumiere',
          totalReportCards: 42,
          totalCertificates: 5,
          monthlySent: 7,
          monthlyGenerated: 9,
          currentMonth: 3,
          currentYear: 2025,
        },
      }),
      GetClasses: () => ({ classes: CLASSES }),
      GetTerms: () => ({
        terms: [
          { __typename: 'Term', id: 't1', name: '1er Trimestre' },
          { __typename: 'Term', id: 't2', name: '2e Trimestre' },
        ],
      }),
      GetReportCardTemplates: () => ({
        reportCardTemplates: { __typename: 'ReportCardTemplateList', templates: TEMPLATES, total: 2 },
      }),
      GetSchoolForTemplate: () => ({
        currentSchool: { __typename: 'School', id: 'sch-lumiere', name: 'Lumière' },
      }),
      GetDefaultEducationSystem: () => ({ defaultEducationSystem: null }),
    };
  });
}

export function renderPage() {
  const service = fakeService(
    new Proxy({}, { get: (_t, name: string) => handlers[name] }) as Record<string, Handler>,
    { appDefaults: true },
  );
  const user = userEvent.setup();
  render(
    <ApolloProvider client={service.client}>
      <MemoryRouter initialEntries={['/reports']}>
        <Routes>
          <Route path="/reports" element={<ReportsV2 />} />
          <Route path="/dashboard" element={<p>dashboard-page</p>} />
        </Routes>
      </MemoryRouter>
    </ApolloProvider>,
  );
  return { ...service, user };
}

export const count = () => screen.getByTestId('document-count');
export const cards = () => screen.queryAllByTestId('document-card');
