import type { ReactNode } from 'react';
import { Toaster } from 'react-hot-toast';
import { NotificationContainer } from '../notifications/NotificationContainer';
import { ConnectionBanner } from './ConnectionBanner';
import { Sidebar } from './Sidebar';

/** The frame of the signed-in pages; each page wraps its own content in it. */
export function MainLayout({ children }: { children: ReactNode }) {
  return (
    <div className="flex h-screen overflow-hidden bg-gray-50 dark:bg-gray-950">
      <a href="#main-content" className="skip-to-main">
        Aller au contenu principal
      </a>
      <ConnectionBanner />
      <Sidebar />
      <main id="main-content" className="premium-scrollbar flex-1 overflow-y-auto">
        <div className="min-h-screen p-4 sm:p-6 lg:p-8">{children}</div>
      </main>
      <NotificationContainer />
      <Toaster position="top-center" />
    </div>
  );
}
