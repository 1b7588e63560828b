import { AnimatePresence, motion } from 'framer-motion';
import { Lightbulb, Lock } from 'lucide-react';
import { memo, type KeyboardEvent } from 'react';
import { useNavigate } from 'react-router';
import { MainLayout } from '../layout/MainLayout';
import { METIER_CONFIG, type MetierKey, type MetierPage } from '../navigation/metierConfig';
import { useHomeStore } from '../navigation/useHomeStore';
import { useAuth } from '../session/AuthContext';
import { MetierIllustration } from './MetierIllustration';

const OVERVIEW_AREAS: MetierKey[] = ['pedagogie', 'vie-scolaire', 'finances', 'administration'];
const ANIMATED_CARDS = 12;

interface Section {
  key: MetierKey;
  pages: MetierPage[];
}

export function homeSections(
  selected: MetierKey,
  role: string | undefined,
  visible: (metier: string, role?: string | null) => MetierPage[],
): Section[] {
  if (selected === 'accueil') {
    return OVERVIEW_AREAS.map((key) => ({ key, pages: visible(key, role) })).filter(
      (s) => s.pages.length > 0,
    );
  }
  return [{ key: selected, pages: visible(selected, role) }];
}

const MetierWidgetCard = memo(function MetierWidgetCard({
  page,
  index,
}: {
  page: MetierPage;
  index: number;
}) {
  const navigate = useNavigate();
  const open = () => navigate(page.path);
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      open();
    }
  };
  const animated = index < ANIMATED_CARDS;
  return (
    <motion.div
      role="button"
      tabIndex={0}
      aria-label={`Accéder à ${page.name}`}
      onClick={open}
      onKeyDown={onKeyDown}
      initial={animated ? { opacity: 0, y: 20, scale: 0.95 } : false}
      animate={{ opacity: 1, y: 0, scale: 1 }}
      transition={{ duration: 0.3, delay: animated ? index * 0.05 : 0 }}
      whileHover={{ y: -8, scale: 1.02 }}
      whileTap={{ scale: 0.98 }}
      className="group relative flex min-h-[160px] flex-col items-center justify-center gap-3 overflow-hidden rounded-2xl bg-white p-4 text-center shadow-sm dark:bg-gray-800"
    >
      <MetierIllustration iconKey={page.iconKey} size={72} />
      <span className="text-sm font-semibold text-gray-800 group-hover:text-blue-600 dark:text-gray-100 dark:group-hover:text-blue-400">
        {page.name}
      </span>
      <span className="absolute bottom-0 left-0 h-1 w-0 bg-gradient-to-r from-blue-500 to-purple-600 transition-all duration-300 group-hover:w-full" />
    </motion.div>
  );
});

// Takes the area and its (memoised) page list apart, so a new drawing of the page
// leaves an unchanged section alone.
const MetierSection = memo(function MetierSection({
  metier,
  pages,
}: {
  metier: MetierKey;
  pages: MetierPage[];
}) {
  const area = METIER_CONFIG[metier];
  if (pages.length === 0) return null;
  return (
    <section aria-labelledby={`metier-${metier}`} className="space-y-4">
      <div className="flex items-center gap-3">
        <MetierIllustration iconKey={area.iconKey} size={32} />
        <div>
          <h2 id={`metier-${metier}`} className="text-lg font-bold text-gray-900 dark:text-white">
            {area.label}
          </h2>
          <p className="text-sm text-gray-500 dark:text-gray-400">{area.description}</p>
        </div>
      </div>
      <div
        role="group"
        aria-label={`Pages ${area.label}`}
        className="grid grid-cols-2 gap-4 sm:grid-cols-3 md:grid-cols-4 lg:grid-cols-5 xl:grid-cols-6"
      >
        {pages.map((page, index) => (
          <MetierWidgetCard key={page.path} page={page} index={index} />
        ))}
      </div>
    </section>
  );
});

export function Home() {
  const { school, user } = useAuth();
  const selected = useHomeStore((state) => state.selectedMetier);
  const getVisiblePages = useHomeStore((state) => state.getVisiblePages);
  const overview = selected === 'accueil';
  const area = METIER_CONFIG[selected];
  const sections = homeSections(selected, user?.role, getVisiblePages);
  const empty = sections.every((s) => s.pages.length === 0);

  return (
    <MainLayout>
      <div className="mx-auto max-w-7xl space-y-8">
        <header className="flex flex-wrap items-start justify-between gap-4">
          <div>
            <h1 className="text-2xl font-bold text-gray-900 dark:text-white">
              {overview ? 'Navigation rapide' : area.label}
            </h1>
            <p className="mt-1 text-gray-600 dark:text-gray-400">
              {overview
                ? 'Accédez rapidement à toutes les fonctionnalités de votre établissement'
                : area.description}
            </p>
          </div>
          {school?.plan && (
            <span className="rounded-full bg-blue-100 px-3 py-1 text-sm font-semibold text-blue-700 dark:bg-blue-900/50 dark:text-blue-200">
              Plan {school.plan}
            </span>
          )}
        </header>

        <AnimatePresence mode="wait">
          <motion.div
            key={selected}
            initial={{ opacity: 0, y: 16 }}
            animate={{ opacity: 1, y: 0 }}
            exit={{ opacity: 0, y: -16 }}
            transition={{ duration: 0.3 }}
            className="space-y-10"
          >
            {sections.map((section) => (
              <MetierSection key={section.key} metier={section.key} pages={section.pages} />
            ))}
            {empty && (
              <div className="flex flex-col items-center gap-3 rounded-2xl bg-white p-10 text-center dark:bg-gray-800">
                <Lock className="h-10 w-10 text-gray-400" aria-hidden="true" />
                <p className="text-lg font-semibold text-gray-900 dark:text-white">Accès restreint</p>
                <p className="text-gray-600 dark:text-gray-400">
                  Vous n'avez pas accès aux pages de ce métier.
                </p>
              </div>
            )}
          </motion.div>
        </AnimatePresence>

        <aside className="flex gap-3 rounded-2xl border border-blue-200 bg-blue-50 p-4 text-sm dark:border-blue-900 dark:bg-blue-950/40">
          <Lightbulb className="h-5 w-5 shrink-0 text-blue-600 dark:text-blue-400" aria-hidden="true" />
          <div>
            <p className="font-semibold text-blue-900 dark:text-blue-200">Astuce</p>
            <p className="text-blue-800 dark:text-blue-300">
              {overview
                ? 'Cliquez sur un widget pour accéder directement à la page. Sélectionnez un métier dans la barre latérale pour filtrer par domaine.'
                : 'Cliquez sur un widget pour accéder directement à la page. Revenez au Tableau de bord pour voir les statistiques de votre établissement.'}
            </p>
          </div>
        </aside>
      </div>
    </MainLayout>
  );
}
