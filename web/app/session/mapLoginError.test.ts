import { describe, expect, it } from 'vitest';
import { DEFAULT_LOGIN_ERROR, mapLoginError, mapLoginRefusal } from './mapLoginError';

describe('mapLoginError', () => {
  it.each([
    ['Invalid credentials', 'Identifiant ou mot de passe incorrect. Veuillez vérifier vos informations.'],
    ['Unauthorized', 'Session expirée. Veuillez vous reconnecter.'],
    ['User not found', 'Aucun compte trouvé avec cet identifiant.'],
    ['Invalid password', 'Mot de passe incorrect.'],
    ['Account disabled', "Ce compte a été désactivé. Contactez l'administrateur."],
    ['Account locked', 'Compte temporairement verrouillé suite à plusieurs tentatives échouées.'],
    ['Network Error', 'Erreur de connexion au serveur. Vérifiez votre connexion internet.'],
    ['Failed to fetch', 'Impossible de contacter le serveur. Vérifiez votre connexion.'],
    // contained, compared without case
    [
      'Error: ACCOUNT LOCKED after 5 attempts',
      'Compte temporairement verrouillé suite à plusieurs tentatives échouées.',
    ],
    [
      'request failed: network error (timeout)',
      'Erreur de connexion au serveur. Vérifiez votre connexion internet.',
    ],
    // two keys contained: the earlier row wins
    ['Invalid password or User not found', 'Aucun compte trouvé avec cet identifiant.'],
    // "Invalid credentials" is not contained in "Invalid password"; "Unauthorized" is in this one
    ['401 unauthorized', 'Session expirée. Veuillez vous reconnecter.'],
    ['Something else entirely', DEFAULT_LOGIN_ERROR],
    ['', DEFAULT_LOGIN_ERROR],
    ['Erreur inconnue', DEFAULT_LOGIN_ERROR],
  ])('%j → %j', (message, expected) => {
    expect(mapLoginError(message)).toBe(expected);
  });

  it.each([
    ['Invalid credentials', 'Identifiant ou mot de passe incorrect. Veuillez vérifier vos informations.'],
    ['Trop de tentatives, réessayez dans 5 minutes', 'Erreur: Trop de tentatives, réessayez dans 5 minutes'],
    ['  Compte suspendu par la direction ', 'Erreur: Compte suspendu par la direction'],
    ['', DEFAULT_LOGIN_ERROR],
  ])('a refusal %j → %j', (message, expected) => {
    expect(mapLoginRefusal(message)).toBe(expected);
  });
});
