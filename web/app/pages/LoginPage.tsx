// The sign-in title's face, shipped with the page (semibold, Latin).
import '@fontsource/montserrat/latin-600.css';
import { ArrowRight, Eye, EyeOff, Loader2, Lock, School } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { BrandLogo } from '../components/BrandLogo';
import { useAuth } from '../session/AuthContext';
import { ThemeToggle } from '../theme/ThemeToggle';
import { useThemeClass } from '../theme/useThemeClass';
import './rise.css';
import { FormAlert } from './FormAlert';

// A stylesheet animation: the first screen paints without the animation library.
const rise = (step: 0 | 1 | 2 | 3 | 4) => (step === 0 ? 'rise-in' : `rise-in rise-in-${step}`);

const FIELD =
  'w-full rounded-xl border border-gray-300 bg-white py-3 pr-4 pl-11 text-gray-900 placeholder-gray-400 focus:border-indigo-500 focus:ring-2 focus:ring-indigo-200 focus:outline-none dark:border-gray-600 dark:bg-gray-900 dark:text-gray-100 dark:focus:ring-indigo-900';

export function LoginPage() {
  useThemeClass();
  const { login, loading, error } = useAuth();
  const [adminId, setAdminId] = useState('');
  const [password, setPassword] = useState('');
  const [showPassword, setShowPassword] = useState(false);

  const onSubmit = async (event: FormEvent) => {
    event.preventDefault();
    if (!adminId || !password) return;
    try {
      await login(adminId, password);
    } catch (e) {
      console.error('Login failed:', e);
    }
  };

  return (
    <div className="relative flex min-h-screen items-center justify-center overflow-hidden bg-gradient-to-br from-blue-900 via-indigo-900 to-blue-950 p-4 dark:from-gray-950 dark:via-gray-900 dark:to-gray-950">
      {[1, 2, 3, 4, 5, 6].map((n) => (
        <span key={n} className={`particle particle-${n}`} aria-hidden="true" />
      ))}
      <div className="absolute top-4 right-4">
        <ThemeToggle className="bg-white/10 text-white hover:bg-white/20" />
      </div>

      <div className={`relative z-10 w-full max-w-md ${rise(0)}`}>
        <div className={`mb-4 flex flex-col items-center ${rise(1)}`}>
          <div className="rounded-2xl bg-white p-3 text-indigo-700 shadow-lg dark:bg-gray-800 dark:text-white">
            <BrandLogo size={64} />
          </div>
          <div className="mt-4 h-px w-32 bg-gradient-to-r from-transparent via-white/60 to-transparent" />
        </div>
        <h1
          className={`text-center text-3xl font-semibold tracking-[0.35em] text-white uppercase [font-family:Montserrat,sans-serif] ${rise(2)}`}
        >
          Belvaren
        </h1>
        <p className={`mt-2 mb-6 text-center text-blue-100/80 ${rise(3)}`}>Portail de gestion scolaire</p>

        <form
          onSubmit={onSubmit}
          className={`space-y-5 rounded-2xl bg-white p-8 shadow-2xl dark:bg-gray-800 ${rise(4)}`}
        >
          {error && <FormAlert text={error} />}

          <div>
            <label
              htmlFor="adminId"
              className="mb-1.5 block text-sm font-medium text-gray-700 dark:text-gray-200"
            >
              Admin ID
            </label>
            <div className="relative">
              <School
                className="absolute top-1/2 left-3.5 h-5 w-5 -translate-y-1/2 text-gray-400"
                aria-hidden="true"
              />
              <input
                id="adminId"
                name="adminId"
                type="text"
                required
                autoComplete="username"
                placeholder="Ex: abc1234"
                value={adminId}
                onChange={(e) => setAdminId(e.target.value)}
                className={FIELD}
              />
            </div>
          </div>

          <div>
            <label
              htmlFor="password"
              className="mb-1.5 block text-sm font-medium text-gray-700 dark:text-gray-200"
            >
              Mot de passe
            </label>
            <div className="relative">
              <Lock
                className="absolute top-1/2 left-3.5 h-5 w-5 -translate-y-1/2 text-gray-400"
                aria-hidden="true"
              />
              <input
                id="password"
                name="password"
                type={showPassword ? 'text' : 'password'}
                required
                autoComplete="current-password"
                placeholder="••••••••"
                value={password}
                onChange={(e) => setPassword(e.target.value)}
                className={`${FIELD} pr-11`}
              />
              <button
                type="button"
                onClick={() => setShowPassword((v) => !v)}
                aria-label={showPassword ? 'Masquer le mot de passe' : 'Afficher le mot de passe'}
                className="absolute top-1/2 right-3 -translate-y-1/2 rounded p-1 text-gray-400 hover:text-gray-600 dark:hover:text-gray-200"
              >
                {showPassword ? (
                  <EyeOff className="h-5 w-5" aria-hidden="true" />
                ) : (
                  <Eye className="h-5 w-5" aria-hidden="true" />
                )}
              </button>
            </div>
          </div>

          <div className="flex items-center justify-between text-sm">
            <label className="flex items-center gap-2 text-gray-600 dark:text-gray-300">
              <input type="checkbox" className="h-4 w-4 rounded border-gray-300" />
              Se souvenir de moi
            </label>
            <button
              type="button"
              className="font-medium text-indigo-600 hover:underline dark:text-indigo-400"
            >
              Mot de passe oublié ?
            </button>
          </div>

          <button
            type="submit"
            disabled={loading}
            className="flex w-full items-center justify-center gap-2 rounded-xl bg-gradient-to-r from-indigo-600 to-blue-600 py-3 font-semibold text-white shadow-lg transition hover:from-indigo-700 hover:to-blue-700 disabled:cursor-not-allowed disabled:opacity-70"
          >
            {loading ? (
              <>
                <Loader2 className="h-5 w-5 animate-spin" aria-hidden="true" />
                Connexion en cours...
              </>
            ) : (
              <>
                Se connecter
                <ArrowRight className="h-5 w-5" aria-hidden="true" />
              </>
            )}
          </button>

          <div className="border-t border-gray-200 pt-4 text-center text-xs text-gray-500 dark:border-gray-700 dark:text-gray-400">
            Accès réservé aux administrateurs d'école
          </div>
        </form>
      </div>
    </div>
  );
}
