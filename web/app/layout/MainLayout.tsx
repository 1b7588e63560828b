import type { ReactNode } from 'react';
import { Toaster } from 'react-hot-toast';
import { NotificationContainer } from '../notifications/NotificationContainer';
import { ConnectionBanner } from './ConnectionBanner';
import { Sidebar } from './Sidebar';

/** The frame of the signed-in pages; each page wraps its own content in it. */
export function MainLayout({ children }: { children: ReactNode }) {
  return (
    <div className="flex h-screen flex-col overflow-hidden bg-gray-50 dark:bg-gray-950">
      <a href="#main-content" className="skip-to-main">
        Aller au contenu principal
      </a>
      {/* In the flow above the frame: it pushes the frame down instead of covering it. */}
      <ConnectionBanner />
      <div data-testid="layout-frame" className="flex min-h-0 flex-1 overflow-hidden">
        <Sidebar />
        <main id="main-content" className="premium-scrollbar flex-1 overflow-y-auto">
          <div className="min-h-full p-4 sm:p-6 lg:p-8">{children}</div>
        </main>
      </div>
      <NotificationContainer />
      <Toaster position="top-center" />
    </div>
  );
}
