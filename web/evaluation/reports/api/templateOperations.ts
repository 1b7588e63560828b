import { gql, type ApolloCache, type MutationUpdaterFunction, type Reference } from '@apollo/client';
import type { DateTime, JSONObject } from '../../../app/graphql/operations/sharedTypes';

// Report-card templates of the signed-in user's school, and the two reference
// records the designer reads (the school for defaults and header, the default
// education system for the country). Every operation runs with the client's
// error policy "all": callers look at `errors` before `data`.

const TEMPLATE_FIELD_LIST = `
    id
    schoolId
    name
    description
    format
    design
    isDefault
    appliedToAll
    classIds
    headerLayout
    showLogo
    logoPosition
    logoSize
    showSchoolName
    showSchoolMotto
    showSchoolAddress
    showMinistryLogo
    primaryColor
    secondaryColor
    accentColor
    textColor
    borderColor
    fontFamily
    titleFontSize
    bodyFontSize
    tableStyle
    showSubjectCoef
    showClassAvg
    showRank
    showAppreciation
    showEvolution
    showMaxGrades
    groupByCategory
    showAbsences
    customHeaderText
    showDecision
    showSignatures
    signatureFields
    showQRCode
    showPrintDate
    footerText
    pageSize
    orientation
    margins
    isActive
    version
    createdBy
    createdAt
    updatedAt
`;

export const REPORT_CARD_TEMPLATE_FIELDS = gql`
  fragment ReportCardTemplateFields on ReportCardTemplateType {
    ${TEMPLATE_FIELD_LIST}
  }
`;

export const REPORT_CARD_TEMPLATE_MUTATION_FIELDS = gql`
  fragment ReportCardTemplateMutationFields on ReportCardTemplateType {
    ${TEMPLATE_FIELD_LIST}
  }
`;

/** The template record as the reports page selects it. */
export interface ReportCardTemplateType {
  id: string;
  schoolId: string;
  name: string;
  description: string | null;
  /** "CLASSIC" or "COMPETENCY". */
  format: string;
  /** "OFFICIAL_RDC", "OFFICIAL_RDC_PRIMAIRE", another value, or null. */
  design: string | null;
  isDefault: boolean;
  appliedToAll: boolean;
  classIds: string[] | null;
  headerLayout: string | null;
  showLogo: boolean | null;
  logoPosition: string | null;
  logoSize: number | null;
  showSchoolName: boolean | null;
  showSchoolMotto: boolean | null;
  showSchoolAddress: boolean | null;
  showMinistryLogo: boolean | null;
  primaryColor: string;
  secondaryColor: string;
  accentColor: string;
  textColor: string | null;
  borderColor: string | null;
  fontFamily: string;
  titleFontSize: number | null;
  bodyFontSize: number | null;
  tableStyle: string | null;
  showSubjectCoef: boolean | null;
  showClassAvg: boolean | null;
  showRank: boolean | null;
  showAppreciation: boolean | null;
  showEvolution: boolean | null;
  showMaxGrades: boolean | null;
  groupByCategory: boolean | null;
  showAbsences: boolean | null;
  customHeaderText: string | null;
  showDecision: boolean | null;
  showSignatures: boolean | null;
  signatureFields: JSONObject | null;
  showQRCode: boolean | null;
  showPrintDate: boolean | null;
  footerText: string | null;
  pageSize: string | null;
  orientation: string | null;
  margins: JSONObject | null;
  isActive: boolean;
  version: number;
  createdBy: string | null;
  createdAt: DateTime | null;
  updatedAt: DateTime | null;
}

export const GET_REPORT_CARD_TEMPLATES = gql`
  query GetReportCardTemplates {
    reportCardTemplates {
      templates {
        ...ReportCardTemplateFields
      }
      total
    }
  }
  ${REPORT_CARD_TEMPLATE_FIELDS}
`;

export interface GetReportCardTemplatesData {
  reportCardTemplates: { templates: ReportCardTemplateType[]; total: number } | null;
}

export const GET_SCHOOL_FOR_TEMPLATE = gql`
  query GetSchoolForTemplate {
    currentSchool {
      id
      name
      address
      city
      province
      commune
      phone
      email
      motto
      logo
      seal
      primaryColor
      secondaryColor
      accentColor
      watermarkEnabled
      watermarkOpacity
      bulletinShowClassAverage
      bulletinShowRank
      bulletinShowAppreciations
      bulletinShowEvolution
      bulletinShowAbsences
      bulletinAutoSignatures
      bulletinQrCodeEnabled
      bulletinFormat
      bulletinOrientation
      bulletinCustomHeader
      bulletinGroupByCategory
      bulletinShowCoefficients
      bulletinShowMaxGrades
    }
  }
`;

/** The school's record as the designer reads it; any field may be absent or null. */
export interface SchoolForTemplate {
  id: string;
  name?: string | null;
  address?: string | null;
  city?: string | null;
  province?: string | null;
  commune?: string | null;
  phone?: string | null;
  email?: string | null;
  motto?: string | null;
  logo?: string | null;
  seal?: string | null;
  primaryColor?: string | null;
  secondaryColor?: string | null;
  accentColor?: string | null;
  watermarkEnabled?: boolean | null;
  watermarkOpacity?: number | null;
  bulletinShowClassAverage?: boolean | null;
  bulletinShowRank?: boolean | null;
  bulletinShowAppreciations?: boolean | null;
  bulletinShowEvolution?: boolean | null;
  bulletinShowAbsences?: boolean | null;
  bulletinAutoSignatures?: boolean | null;
  bulletinQrCodeEnabled?: boolean | null;
  /** "classic" or "competency". */
  bulletinFormat?: string | null;
  bulletinOrientation?: string | null;
  bulletinCustomHeader?: string | null;
  bulletinGroupByCategory?: boolean | null;
  bulletinShowCoefficients?: boolean | null;
  bulletinShowMaxGrades?: boolean | null;
}

export interface GetSchoolForTemplateData {
  currentSchool: SchoolForTemplate | null;
}

export const GET_DEFAULT_EDUCATION_SYSTEM = gql`
  query GetDefaultEducationSystem {
    defaultEducationSystem {
      id
      name
      countryCode
      countryName
      language
    }
  }
`;

export interface EducationSystemRecord {
  id: string;
  name: string;
  countryCode: string;
  countryName: string;
  language: string;
}

export interface GetDefaultEducationSystemData {
  defaultEducationSystem: EducationSystemRecord | null;
}

/** The 22 keys that saving the editor always sends. */
export interface CreateReportCardTemplateInput {
  name: string;
  description: string | null;
  format: string;
  design: string;
  primaryColor: string;
  secondaryColor: string;
  accentColor: string;
  fontFamily: string;
  showLogo: boolean;
  showQRCode: boolean;
  showRank: boolean;
  showClassAvg: boolean;
  showSubjectCoef: boolean;
  showAppreciation: boolean;
  showSignatures: boolean;
  showEvolution: boolean;
  showMaxGrades: boolean;
  groupByCategory: boolean;
  showAbsences: boolean;
  customHeaderText: string | null;
  appliedToAll: boolean;
  classIds: string[];
}

/** Either the full editor input or `{ isDefault: true }` alone. */
export type UpdateReportCardTemplateInput = Partial<CreateReportCardTemplateInput> & { isDefault?: boolean };

export const CREATE_REPORT_CARD_TEMPLATE = gql`
  mutation CreateReportCardTemplate($input: CreateReportCardTemplateInput!) {
    createReportCardTemplate(input: $input) {
      ...ReportCardTemplateMutationFields
    }
  }
  ${REPORT_CARD_TEMPLATE_MUTATION_FIELDS}
`;

export interface CreateReportCardTemplateData {
  createReportCardTemplate: ReportCardTemplateType | null;
}

export interface CreateReportCardTemplateVariables {
  input: CreateReportCardTemplateInput;
}

export const UPDATE_REPORT_CARD_TEMPLATE = gql`
  mutation UpdateReportCardTemplate($id: ID!, $input: UpdateReportCardTemplateInput!) {
    updateReportCardTemplate(id: $id, input: $input) {
      ...ReportCardTemplateMutationFields
    }
  }
  ${REPORT_CARD_TEMPLATE_MUTATION_FIELDS}
`;

export interface UpdateReportCardTemplateData {
  updateReportCardTemplate: ReportCardTemplateType | null;
}

export interface UpdateReportCardTemplateVariables {
  id: string;
  input: UpdateReportCardTemplateInput;
}

export const DELETE_REPORT_CARD_TEMPLATE = gql`
  mutation DeleteReportCardTemplate($id: ID!) {
    deleteReportCardTemplate(id: $id) {
      id
      isActive
      updatedAt
    }
  }
`;

export interface DeleteReportCardTemplateData {
  deleteReportCardTemplate: Pick<ReportCardTemplateType, 'id' | 'isActive' | 'updatedAt'> | null;
}

export interface DeleteReportCardTemplateVariables {
  id: string;
}

interface CachedTemplateList {
  templates?: readonly Reference[];
  total?: number;
  [key: string]: unknown;
}

/**
 * Update step of the delete mutation: drops the deleted template from the
 * cached list at once. It runs on every answer, errors included, and reads the
 * id from the variables since an answer with errors may carry no data; a
 * caller that sees errors fetches the list again to restore what the service kept.
 */
export const removeDeletedTemplateFromCache: MutationUpdaterFunction<
  DeleteReportCardTemplateData,
  DeleteReportCardTemplateVariables,
  unknown,
  ApolloCache<unknown>
> = (cache, _result, { variables }) => {
  const id = variables?.id;
  if (!id) return;
  cache.modify<{ reportCardTemplates: CachedTemplateList }>({
    id: 'ROOT_QUERY',
    fields: {
      reportCardTemplates(existing, { readField }) {
        const list = existing as CachedTemplateList | undefined;
        if (!list || !Array.isArray(list.templates)) return existing;
        return {
          ...list,
          templates: (list.templates ?? []).filter((ref) => readField<string>('id', ref) !== id),
        };
      },
    },
  });
};
