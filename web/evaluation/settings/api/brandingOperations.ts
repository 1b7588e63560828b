import { gql } from '@apollo/client';
import { SCHOOL_BRANDING_FIELDS } from '../../../app/graphql/operations/fragments';
import type { DateTime, SchoolBranding } from '../../../app/graphql/operations/sharedTypes';

export const GET_CURRENT_SCHOOL_BRANDING = gql`
  query GetCurrentSchoolBranding {
    currentSchool {
      id
      schoolCode
      name
      streetNumber
      streetName
      quartier
      commune
      city
      address
      phone
      email
      logo
      seal
      primaryColor
      secondaryColor
      accentColor
      motto
      epstCode
      watermarkEnabled
      watermarkOpacity
      createdAt
      updatedAt
    }
  }
`;

export type SchoolBrandingRecord = SchoolBranding & { createdAt: DateTime | null };

export interface GetCurrentSchoolBrandingData {
  currentSchool: SchoolBrandingRecord | null;
}

export const UPDATE_SCHOOL_BRANDING = gql`
  mutation UpdateSchoolBranding($schoolId: String!, $input: UpdateSchoolBrandingInput!) {
    updateSchoolBranding(schoolId: $schoolId, input: $input) {
      ...SchoolBrandingFields
    }
  }
  ${SCHOOL_BRANDING_FIELDS}
`;

/** Every field is optional; `logo` and `seal` take null to clear the stored image. */
export interface UpdateSchoolBrandingInput {
  name?: string;
  streetNumber?: string;
  streetName?: string;
  quartier?: string;
  commune?: string;
  city?: string;
  phone?: string;
  email?: string;
  motto?: string;
  epstCode?: string;
  primaryColor?: string;
  secondaryColor?: string;
  accentColor?: string;
  watermarkEnabled?: boolean;
  watermarkOpacity?: number;
  logo?: string | null;
  seal?: string | null;
}

export interface UpdateSchoolBrandingData {
  updateSchoolBranding: SchoolBranding | null;
}

export interface UpdateSchoolBrandingVariables {
  schoolId: string;
  input: UpdateSchoolBrandingInput;
}
