import { useApolloClient } from '@apollo/client';
import { CheckCircle2, Eye, EyeOff, KeyRound, Loader2, Lock, Shield } from 'lucide-react';
import { useEffect, useRef, useState, type CSSProperties, type FormEvent } from 'react';
import { Link, useNavigate } from 'react-router';
import { INITIALIZE_PASSWORD, type InitializePasswordData } from '../graphql/operations/session';
import { runRequest } from '../requests/outcome';
import { useSessionControl } from '../session/AuthContext';
import {
  forgetFirstPasswordHandover,
  readFirstPasswordHandover,
  type FirstPasswordHandover,
} from '../session/firstPasswordHandover';
import { landingPath } from '../session/pageAccess';
import { ThemeToggle } from '../theme/ThemeToggle';
import { useThemeClass } from '../theme/useThemeClass';
import { firstPasswordError } from './passwordRules';
import './rise.css';
import './firstPassword.css';
import { FormAlert } from './FormAlert';

export const SUCCESS_REDIRECT_MS = 2000;

interface Dot {
  from: { x: string; y: string };
  to: { x: string; y: string };
  duration: number;
  size: number;
}

const randomPercent = () => `${Math.round(Math.random() * 100)}vw`;
const randomPercentY = () => `${Math.round(Math.random() * 100)}vh`;

function makeDots(): Dot[] {
  return Array.from({ length: 20 }, () => ({
    from: { x: randomPercent(), y: randomPercentY() },
    to: { x: randomPercent(), y: randomPercentY() },
    duration: 10 + Math.random() * 10,
    size: 4 + Math.round(Math.random() * 6),
  }));
}

const FIELD =
  'w-full rounded-xl border border-gray-300 bg-white/80 py-3 pr-11 pl-11 text-gray-900 placeholder-gray-400 focus:border-purple-500 focus:ring-2 focus:ring-purple-200 focus:outline-none dark:border-gray-600 dark:bg-gray-900/80 dark:text-gray-100 dark:focus:ring-purple-900';

function PasswordField(props: {
  id: string;
  label: string;
  value: string;
  onChange: (value: string) => void;
  shown: boolean;
  onToggle: () => void;
  hint?: string;
}) {
  return (
    <div>
      <label htmlFor={props.id} className="mb-1.5 block text-sm font-medium text-gray-700 dark:text-gray-200">
        {props.label}
      </label>
      <div className="relative">
        <Lock
          className="absolute top-1/2 left-3.5 h-5 w-5 -translate-y-1/2 text-gray-400"
          aria-hidden="true"
        />
        <input
          id={props.id}
          type={props.shown ? 'text' : 'password'}
          autoComplete="new-password"
          placeholder="••••••••"
          value={props.value}
          onChange={(e) => props.onChange(e.target.value)}
          className={FIELD}
        />
        <button
          type="button"
          onClick={props.onToggle}
          aria-label={props.shown ? 'Masquer le mot de passe' : 'Afficher le mot de passe'}
          className="absolute top-1/2 right-3 -translate-y-1/2 rounded p-1 text-gray-400 hover:text-gray-600 dark:hover:text-gray-200"
        >
          {props.shown ? (
            <EyeOff className="h-5 w-5" aria-hidden="true" />
          ) : (
            <Eye className="h-5 w-5" aria-hidden="true" />
          )}
        </button>
      </div>
      {props.hint && <p className="mt-1 text-xs text-gray-500 dark:text-gray-400">{props.hint}</p>}
    </div>
  );
}

export function InitializePasswordPage() {
  useThemeClass();
  const client = useApolloClient();
  const { openSession } = useSessionControl();
  const navigate = useNavigate();
  const [state] = useState<FirstPasswordHandover>(readFirstPasswordHandover);
  // The provisional password lives no longer than the page.
  useEffect(() => forgetFirstPasswordHandover, []);
  const [dots] = useState(makeDots);
  const [newPassword, setNewPassword] = useState('');
  const [confirmPassword, setConfirmPassword] = useState('');
  const [showNew, setShowNew] = useState(false);
  const [showConfirm, setShowConfirm] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [submitting, setSubmitting] = useState(false);
  const [success, setSuccess] = useState(false);
  const redirectTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  useEffect(() => () => clearTimeout(redirectTimer.current), []);

  const onSubmit = async (event: FormEvent) => {
    event.preventDefault();
    // One request at a time: a second Enter while the first runs sends nothing.
    if (submitting) return;
    setError(null);
    const failure = firstPasswordError({
      userId: state.userId,
      provisionalPassword: state.provisionalPassword,
      newPassword,
      confirmPassword,
    });
    if (failure) {
      setError(failure);
      return;
    }
    setSubmitting(true);
    try {
      const outcome = await runRequest(() =>
        client.mutate<InitializePasswordData>({
          mutation: INITIALIZE_PASSWORD,
          variables: { userId: state.userId, provisionalPassword: state.provisionalPassword, newPassword },
          errorPolicy: 'all',
        }),
      );
      if (!outcome.ok) {
        setError(outcome.reason);
        return;
      }
      const answer = outcome.data?.initializePassword;
      if (!answer?.user || !answer.accessToken) throw new Error('Réponse vide du serveur');
      openSession(answer.accessToken, answer.refreshToken, answer.user);
      setSuccess(true);
      const target = landingPath(answer.user);
      redirectTimer.current = setTimeout(() => navigate(target), SUCCESS_REDIRECT_MS);
    } catch (e) {
      console.error('Initialize password error:', e);
      setError(e instanceof Error ? e.message : 'Erreur inconnue');
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <div className="relative flex min-h-screen items-center justify-center overflow-hidden bg-gradient-to-br from-blue-100 via-indigo-100 to-purple-200 p-4 dark:from-gray-950 dark:via-gray-900 dark:to-gray-950">
      {dots.map((dot, i) => (
        <span
          key={i}
          aria-hidden="true"
          className="first-password-dot pointer-events-none absolute top-0 left-0 rounded-full bg-indigo-400/30 dark:bg-indigo-300/20"
          style={
            {
              width: dot.size,
              height: dot.size,
              '--dot-from-x': dot.from.x,
              '--dot-from-y': dot.from.y,
              '--dot-to-x': dot.to.x,
              '--dot-to-y': dot.to.y,
              animationDuration: `${dot.duration}s`,
            } as CSSProperties
          }
        />
      ))}
      <div className="absolute top-4 right-4">
        <ThemeToggle />
      </div>

      {success ? (
        <div
          className="first-password-success relative z-10 flex flex-col items-center text-center"
          role="status"
        >
          <div className="mb-6 flex h-24 w-24 items-center justify-center rounded-full bg-green-500 text-white shadow-xl">
            <CheckCircle2 className="h-14 w-14" aria-hidden="true" />
          </div>
          <h1 className="text-2xl font-bold text-gray-900 dark:text-white">
            Mot de passe créé avec succès !
          </h1>
          <p className="mt-2 text-gray-600 dark:text-gray-300">Redirection vers le tableau de bord...</p>
        </div>
      ) : (
        <div className="rise-in relative z-10 w-full max-w-md rounded-2xl bg-white/80 p-8 shadow-2xl backdrop-blur-md dark:bg-gray-800/80">
          <div className="mb-6 flex flex-col items-center text-center">
            <div className="mb-4 flex h-16 w-16 items-center justify-center rounded-2xl bg-gradient-to-br from-purple-600 to-indigo-600 text-white shadow-lg">
              <Shield className="h-8 w-8" aria-hidden="true" />
            </div>
            <h1 className="text-2xl font-bold text-gray-900 dark:text-white">Créer votre mot de passe</h1>
            <p className="mt-1 text-sm text-gray-600 dark:text-gray-300">
              Créez un mot de passe permanent pour sécuriser votre compte
            </p>
          </div>

          <div className="mb-5 flex gap-3 rounded-xl border border-blue-200 bg-blue-50 p-4 text-sm dark:border-blue-900 dark:bg-blue-950/40">
            <KeyRound className="h-5 w-5 shrink-0 text-blue-600 dark:text-blue-400" aria-hidden="true" />
            <div>
              <p className="font-semibold text-blue-900 dark:text-blue-200">Premier mot de passe permanent</p>
              <p className="mt-1 text-blue-800 dark:text-blue-300">
                Votre mot de passe provisoire expirera après cette opération. Assurez-vous de créer un mot de
                passe sécurisé que vous retiendrez.
              </p>
            </div>
          </div>

          <form onSubmit={onSubmit} className="space-y-5" noValidate>
            {error && <FormAlert text={error} />}
            <PasswordField
              id="newPassword"
              label="Nouveau mot de passe"
              value={newPassword}
              onChange={setNewPassword}
              shown={showNew}
              onToggle={() => setShowNew((v) => !v)}
              hint="Min. 8 caractères, 1 majuscule, 1 minuscule, 1 chiffre"
            />
            <PasswordField
              id="confirmPassword"
              label="Confirmer le mot de passe"
              value={confirmPassword}
              onChange={setConfirmPassword}
              shown={showConfirm}
              onToggle={() => setShowConfirm((v) => !v)}
            />
            <button
              type="submit"
              disabled={submitting}
              className="flex w-full items-center justify-center gap-2 rounded-xl bg-gradient-to-r from-purple-600 to-indigo-600 py-3 font-semibold text-white shadow-lg transition hover:from-purple-700 hover:to-indigo-700 disabled:cursor-not-allowed disabled:opacity-70"
            >
              {submitting ? (
                <>
                  <Loader2 className="h-5 w-5 animate-spin" aria-hidden="true" />
                  Création en cours...
                </>
              ) : (
                <>
                  <Shield className="h-5 w-5" aria-hidden="true" />
                  Créer mon mot de passe
                </>
              )}
            </button>
          </form>
          {/* The window has no address bar: a refused or missing provisional password needs a way back. */}
          <p className="mt-5 text-center text-sm">
            <Link
              to="/login"
              replace
              className="font-medium text-indigo-700 hover:underline dark:text-indigo-300"
            >
              Retour à la connexion
            </Link>
          </p>
        </div>
      )}
    </div>
  );
}
