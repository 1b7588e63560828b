import { gql } from '@apollo/client';
import type { SessionUser } from '../../session/types';

/**
 * The refresh document that the authenticated file requests post directly,
 * outside the GraphQL client; its user carries no school and no pages.
 */
export const REFRESH_TOKEN_DIRECT = gql`
  mutation RefreshToken($refreshToken: String!) {
    refreshToken(refreshToken: $refreshToken) {
      accessToken
      refreshToken
      user {
        id
        email
        role
      }
    }
  }
`;

export interface RefreshTokenDirectData {
  refreshToken: {
    accessToken: string;
    refreshToken: string;
    user: { id: string; email: string; role: string };
  } | null;
}

/** The answer of the refresher's `RefreshToken` document (in the session documents). */
export interface RefreshTokenData {
  refreshToken: {
    accessToken: string;
    refreshToken: string;
    user: SessionUser;
  } | null;
}
