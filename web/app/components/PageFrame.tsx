import { MainLayout } from '../layout/MainLayout';

/** A page drawn inside the main layout that shows only its title for now. */
export function TitledPage({ title }: { title: string }) {
  return (
    <MainLayout>
      <h1 className="text-2xl font-bold text-gray-900 dark:text-white">{title}</h1>
    </MainLayout>
  );
}

/** A full-window page under a header of its own, showing only its title for now. */
export function FullWindowTitledPage({ title }: { title: string }) {
  return (
    <div className="flex min-h-screen flex-col bg-gray-50 dark:bg-gray-950">
      <header className="border-b border-gray-200 bg-white px-6 py-4 dark:border-gray-800 dark:bg-gray-900">
        <h1 className="text-xl font-bold text-gray-900 dark:text-white">{title}</h1>
      </header>
    </div>
  );
}
