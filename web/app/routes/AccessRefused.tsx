import { LogOut, ShieldOff } from 'lucide-react';
import { useAuth } from '../session/AuthContext';

/** For a signed-in account that may open no page: says so and offers sign-out. */
export function AccessRefused() {
  const { logout } = useAuth();
  return (
    <div className="flex min-h-screen items-center justify-center bg-gradient-to-br from-gray-50 to-gray-200 p-6 dark:from-gray-900 dark:to-gray-800">
      <div
        role="alert"
        className="w-full max-w-md rounded-2xl bg-white p-8 text-center shadow-xl dark:bg-gray-800 dark:text-gray-100"
      >
        <div className="mx-auto mb-5 flex h-16 w-16 items-center justify-center rounded-full bg-amber-100 dark:bg-amber-900/40">
          <ShieldOff className="h-8 w-8 text-amber-600 dark:text-amber-400" aria-hidden="true" />
        </div>
        <h1 className="mb-2 text-xl font-bold">Accès refusé</h1>
        <p className="mb-6 text-gray-600 dark:text-gray-300">
          Votre compte n'a accès à aucune page de l'application. Contactez l'administrateur de votre école.
        </p>
        <button
          type="button"
          onClick={logout}
          className="inline-flex items-center gap-2 rounded-lg bg-red-600 px-4 py-2 font-medium text-white hover:bg-red-700"
        >
          <LogOut className="h-4 w-4" aria-hidden="true" />
          Se déconnecter
        </button>
      </div>
    </div>
  );
}
