import { motion } from 'framer-motion';
import { ArrowRight, type LucideIcon } from 'lucide-react';
import type { SettingsCategoryId } from '../settingsCategories';

export interface SettingsCategoryCardProps {
  id: SettingsCategoryId;
  label: string;
  description: string;
  icon: LucideIcon;
  gradient: string;
  index: number;
  onClick: (id: SettingsCategoryId) => void;
}

export function SettingsCategoryCard({
  id,
  label,
  description,
  icon: Icon,
  gradient,
  index,
  onClick,
}: SettingsCategoryCardProps) {
  return (
    <motion.button
      type="button"
      data-testid={`settings-card-${id}`}
      onClick={() => onClick(id)}
      initial={{ opacity: 0, y: 20 }}
      animate={{ opacity: 1, y: 0 }}
      transition={{ delay: index * 0.08, duration: 0.3 }}
      whileHover={{ y: -8, scale: 1.02 }}
      whileTap={{ scale: 0.98 }}
      className="group relative flex min-h-[200px] flex-col overflow-hidden rounded-2xl border border-gray-200 bg-white p-6 text-left shadow-sm transition-shadow hover:shadow-xl dark:border-gray-700 dark:bg-gray-900"
    >
      <div
        className={`mb-4 flex h-14 w-14 items-center justify-center rounded-xl bg-gradient-to-br ${gradient} text-white shadow-md`}
      >
        <Icon aria-hidden="true" className="h-7 w-7" />
      </div>
      <h3 className="mb-2 text-lg font-semibold text-gray-900 dark:text-white">{label}</h3>
      <p className="line-clamp-2 text-sm text-gray-500 dark:text-gray-400">{description}</p>
      <ArrowRight
        aria-hidden="true"
        className="absolute bottom-5 right-5 h-5 w-5 text-gray-400 opacity-0 transition-opacity group-hover:opacity-100"
      />
      <span
        aria-hidden="true"
        className={`absolute inset-x-0 bottom-0 h-1 origin-left scale-x-0 bg-gradient-to-r ${gradient} transition-transform duration-300 group-hover:scale-x-100`}
      />
    </motion.button>
  );
}
