import { MessageCircle } from 'lucide-react';
import { MainLayout } from '../layout/MainLayout';

export function NolkaComingSoon() {
  return (
    <MainLayout>
      <div className="flex min-h-[calc(100vh-4rem)] items-center justify-center">
        <div className="flex max-w-md flex-col items-center text-center">
          <div className="mb-6 flex h-20 w-20 items-center justify-center rounded-3xl bg-gradient-to-br from-blue-500 to-purple-600 shadow-lg shadow-blue-500/30">
            <MessageCircle className="h-10 w-10 text-white" aria-hidden="true" />
          </div>
          <span className="mb-3 rounded-full bg-blue-100 px-3 py-1 text-xs font-semibold text-blue-700 dark:bg-blue-900 dark:text-blue-200">
            Bientôt disponible
          </span>
          <h1 className="mb-2 text-3xl font-bold text-gray-900 dark:text-white">Nolka</h1>
          <p className="text-gray-600 dark:text-gray-400">
            Votre app de messagerie est en cours de développement, elle sera bientôt disponible.
          </p>
        </div>
      </div>
    </MainLayout>
  );
}
