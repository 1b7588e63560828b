import { AnimatePresence, motion } from 'framer-motion';
import {
  BookOpen,
  ChevronLeft,
  ChevronRight,
  Compass,
  DollarSign,
  LayoutDashboard,
  LogOut,
  MessageCircle,
  Settings,
  ShieldCheck,
  Users,
  type LucideIcon,
} from 'lucide-react';
import type { ReactNode } from 'react';
import { Link, useLocation, useNavigate } from 'react-router';
import { BrandLogo } from '../components/BrandLogo';
import { METIER_CONFIG, METIER_KEYS, type MetierKey } from '../navigation/metierConfig';
import { useHomeStore } from '../navigation/useHomeStore';
import { useAuth } from '../session/AuthContext';
import { useUIStore } from '../stores/useUIStore';
import { ThemeToggle } from '../theme/ThemeToggle';

export const SIDEBAR_WIDTH = 280;
export const SIDEBAR_COLLAPSED_WIDTH = 80;

const AREA_ICONS: Record<Exclude<MetierKey, 'accueil'>, LucideIcon> = {
  pedagogie: BookOpen,
  'vie-scolaire': Users,
  finances: DollarSign,
  administration: Settings,
};

const ENTRY =
  'group flex w-full items-center gap-3 rounded-xl px-3 py-2.5 text-left text-sm font-medium transition-all hover:translate-x-1';
const ACTIVE = 'bg-gradient-to-r from-blue-600 to-purple-600 text-white shadow-lg shadow-blue-900/40';
const IDLE = 'text-gray-300 hover:bg-white/10';

function Label({ collapsed, children }: { collapsed: boolean; children: ReactNode }) {
  return (
    <AnimatePresence initial={false}>
      {!collapsed && (
        <motion.span
          initial={{ opacity: 0 }}
          animate={{ opacity: 1 }}
          exit={{ opacity: 0 }}
          className="truncate whitespace-nowrap"
        >
          {children}
        </motion.span>
      )}
    </AnimatePresence>
  );
}

function Heading({ collapsed, children }: { collapsed: boolean; children: ReactNode }) {
  if (collapsed) return null;
  return (
    <p className="px-3 pt-4 pb-1 text-xs font-semibold tracking-wider text-gray-500 uppercase">{children}</p>
  );
}

function NavLink(props: {
  to: string;
  icon: LucideIcon;
  label: string;
  active: boolean;
  collapsed: boolean;
  ariaLabel?: string;
  onClick?: () => void;
}) {
  const Icon = props.icon;
  return (
    <Link
      to={props.to}
      onClick={props.onClick}
      aria-current={props.active ? 'page' : undefined}
      aria-label={props.ariaLabel}
      title={props.collapsed ? props.label : undefined}
      className={`${ENTRY} ${props.active ? ACTIVE : IDLE}`}
    >
      <Icon
        className={`h-5 w-5 shrink-0 ${props.active ? 'text-white' : 'text-gray-400 group-hover:text-gray-200'}`}
        aria-hidden="true"
      />
      <Label collapsed={props.collapsed}>{props.label}</Label>
    </Link>
  );
}

export function Sidebar() {
  const { school, user, hasPageAccess, logout } = useAuth();
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const collapsed = useUIStore((state) => state.sidebarCollapsed);
  const toggleSidebar = useUIStore((state) => state.toggleSidebar);
  const selectedMetier = useHomeStore((state) => state.selectedMetier);
  const setSelectedMetier = useHomeStore((state) => state.setSelectedMetier);
  const getVisiblePages = useHomeStore((state) => state.getVisiblePages);

  const width = collapsed ? SIDEBAR_COLLAPSED_WIDTH : SIDEBAR_WIDTH;

  const onHome = pathname === '/home';
  const areas = METIER_KEYS.filter(
    (key): key is Exclude<MetierKey, 'accueil'> =>
      key !== 'accueil' && getVisiblePages(key, user?.role).length > 0,
  );

  const openArea = (key: MetierKey) => {
    setSelectedMetier(key);
    if (!onHome) navigate('/home');
  };

  return (
    <motion.aside
      aria-label="Navigation principale"
      // No entrance: a new page's frame starts at the stored width; changes animate.
      initial={false}
      animate={{ width }}
      transition={{ duration: 0.3, ease: 'easeInOut' }}
      className="flex h-full shrink-0 flex-col bg-gradient-to-b from-gray-900 to-gray-800 text-white"
    >
      <div className={`flex items-center gap-3 p-4 ${collapsed ? 'justify-center' : 'justify-between'}`}>
        {!collapsed && (
          <div className="flex min-w-0 items-center gap-3">
            <div className="flex h-10 w-10 shrink-0 items-center justify-center rounded-xl bg-blue-900 text-white">
              <BrandLogo size={26} />
            </div>
            <div className="min-w-0">
              <p className="truncate font-bold">Belvaren</p>
              <p className="truncate text-xs text-gray-400">School Admin</p>
            </div>
          </div>
        )}
        <button
          type="button"
          onClick={toggleSidebar}
          aria-label={collapsed ? 'Développer la barre latérale' : 'Réduire la barre latérale'}
          className="rounded-lg p-2 text-gray-300 hover:bg-white/10"
        >
          {collapsed ? (
            <ChevronRight className="h-5 w-5" aria-hidden="true" />
          ) : (
            <ChevronLeft className="h-5 w-5" aria-hidden="true" />
          )}
        </button>
      </div>

      {school &&
        (collapsed ? (
          <div
            className="mx-auto mb-2 h-8 w-8 rounded-lg bg-gradient-to-br from-blue-500 to-purple-600"
            aria-hidden="true"
          />
        ) : (
          <div
            className="mx-4 mb-2 flex items-center gap-2 rounded-xl bg-white/5 p-3"
            data-testid="school-card"
          >
            <div className="min-w-0 flex-1">
              <p className="truncate text-sm font-semibold" title={school.name}>
                {school.name}
              </p>
              <p className="truncate text-xs text-gray-400">{school.schoolCode}</p>
            </div>
            {school.plan && (
              <span className="shrink-0 rounded-full bg-blue-500/20 px-2 py-0.5 text-xs font-semibold text-blue-200">
                {school.plan}
              </span>
            )}
          </div>
        ))}

      <nav
        aria-label="Menu des métiers"
        className="sidebar-scrollbar flex-1 space-y-1 overflow-y-auto px-3 pb-4"
      >
        <Heading collapsed={collapsed}>Vue d'ensemble</Heading>
        {hasPageAccess('dashboard') && (
          <NavLink
            to="/dashboard"
            icon={LayoutDashboard}
            label="Tableau de bord"
            active={pathname === '/dashboard'}
            collapsed={collapsed}
          />
        )}
        {hasPageAccess('coherence') && (
          <NavLink
            to="/coherence"
            icon={ShieldCheck}
            label="Cohérence"
            ariaLabel="Cohérence du système"
            active={pathname === '/coherence'}
            collapsed={collapsed}
          />
        )}
        <NavLink
          to="/home"
          icon={Compass}
          label="Navigation rapide"
          active={onHome && selectedMetier === 'accueil'}
          collapsed={collapsed}
          onClick={() => setSelectedMetier('accueil')}
        />

        <div className="my-3 border-t border-white/10" role="separator" />
        <Heading collapsed={collapsed}>Métiers</Heading>
        {areas.map((key) => {
          const Icon = AREA_ICONS[key];
          const active = onHome && selectedMetier === key;
          const label = METIER_CONFIG[key].label;
          return (
            <button
              key={key}
              type="button"
              onClick={() => openArea(key)}
              aria-current={active ? 'true' : undefined}
              aria-label={label}
              title={collapsed ? label : undefined}
              className={`${ENTRY} ${active ? ACTIVE : IDLE}`}
            >
              <Icon
                className={`h-5 w-5 shrink-0 ${active ? 'text-white' : 'text-gray-400 group-hover:text-gray-200'}`}
                aria-hidden="true"
              />
              <Label collapsed={collapsed}>{label}</Label>
            </button>
          );
        })}

        {hasPageAccess('messaging') && (
          <>
            <div className="my-3 border-t border-white/10" role="separator" />
            <Heading collapsed={collapsed}>Communication</Heading>
            <NavLink
              to="/messaging"
              icon={MessageCircle}
              label="Nolka"
              active={pathname === '/messaging'}
              collapsed={collapsed}
            />
          </>
        )}
      </nav>

      <div className="space-y-1 border-t border-white/10 p-3">
        <div className={`flex items-center gap-3 px-1 ${collapsed ? 'justify-center' : ''}`}>
          <ThemeToggle />
          <Label collapsed={collapsed}>
            <span className="text-sm text-gray-300">Thème</span>
          </Label>
        </div>
        {user?.role !== 'SCHOOL_STAFF' && (
          <NavLink
            to="/settings"
            icon={Settings}
            label="Paramètres"
            active={pathname === '/settings'}
            collapsed={collapsed}
          />
        )}
        <button
          type="button"
          onClick={logout}
          aria-label="Se déconnecter"
          title={collapsed ? 'Déconnexion' : undefined}
          className={`${ENTRY} text-red-400 hover:bg-red-500/15 hover:text-red-300`}
        >
          <LogOut className="h-5 w-5 shrink-0" aria-hidden="true" />
          <Label collapsed={collapsed}>Déconnexion</Label>
        </button>
      </div>
    </motion.aside>
  );
}
