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

/** Every field is optional; a text, `logo` or `seal` set to null clears the stored value. */
export interface UpdateSchoolBrandingInput {
  name?: string | null;
  streetNumber?: string | null;
  streetName?: string | null;
  quartier?: string | null;
  commune?: string | null;
  city?: string | null;
  phone?: string | null;
  email?: string | null;
  motto?: string | null;
  epstCode?: string | null;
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
