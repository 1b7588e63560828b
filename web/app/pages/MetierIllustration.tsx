import {
  BarChart3,
  BookOpen,
  CalendarClock,
  ClipboardCheck,
  FileText,
  GraduationCap,
  Home as HomeIcon,
  LayoutDashboard,
  PenLine,
  Settings,
  UserRound,
  Users,
  Wallet,
  type LucideIcon,
} from 'lucide-react';

interface Drawing {
  icon: LucideIcon;
  gradient: string;
}

const DRAWINGS: Record<string, Drawing> = {
  home: { icon: HomeIcon, gradient: 'from-blue-400 to-blue-600' },
  dashboard: { icon: LayoutDashboard, gradient: 'from-blue-500 to-purple-600' },
  analytics: { icon: BarChart3, gradient: 'from-purple-500 to-pink-500' },
  book: { icon: BookOpen, gradient: 'from-purple-400 to-purple-600' },
  grades: { icon: PenLine, gradient: 'from-orange-400 to-pink-500' },
  reports: { icon: FileText, gradient: 'from-blue-400 to-indigo-600' },
  schedule: { icon: CalendarClock, gradient: 'from-green-400 to-emerald-600' },
  users: { icon: Users, gradient: 'from-blue-400 to-cyan-600' },
  teachers: { icon: GraduationCap, gradient: 'from-green-400 to-teal-600' },
  parents: { icon: UserRound, gradient: 'from-pink-400 to-rose-600' },
  attendance: { icon: ClipboardCheck, gradient: 'from-orange-400 to-orange-600' },
  money: { icon: Wallet, gradient: 'from-green-400 to-lime-600' },
  settings: { icon: Settings, gradient: 'from-gray-400 to-slate-600' },
};
DRAWINGS.classes = DRAWINGS.book;
DRAWINGS.subjects = DRAWINGS.book;
DRAWINGS.students = DRAWINGS.users;
DRAWINGS.finances = DRAWINGS.money;

/** The drawing of an icon key; keys without one take the dashboard's. */
export function drawingKeyFor(iconKey: string): string {
  return Object.hasOwn(DRAWINGS, iconKey) ? iconKey : 'dashboard';
}

export function MetierIllustration({ iconKey, size }: { iconKey: string; size: number }) {
  const key = drawingKeyFor(iconKey);
  const { icon: Icon, gradient } = DRAWINGS[key];
  return (
    <div
      data-drawing={key}
      aria-hidden="true"
      className={`flex shrink-0 items-center justify-center rounded-2xl bg-gradient-to-br ${gradient} text-white shadow-md shadow-black/10`}
      style={{ width: size, height: size }}
    >
      <Icon style={{ width: size * 0.55, height: size * 0.55 }} />
    </div>
  );
}
