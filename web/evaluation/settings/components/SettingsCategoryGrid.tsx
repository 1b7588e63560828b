import type { LucideIcon } from 'lucide-react';
import { SETTINGS_CATEGORY_DETAILS, type SettingsCategoryId } from '../settingsCategories';
import { SettingsCategoryCard } from './SettingsCategoryCard';

export interface SettingsCategory {
  id: SettingsCategoryId;
  label: string;
  icon: LucideIcon;
}

export interface SettingsCategoryGridProps {
  categories: SettingsCategory[];
  onCardClick: (id: SettingsCategoryId) => void;
}

export function SettingsCategoryGrid({ categories, onCardClick }: SettingsCategoryGridProps) {
  return (
    <div className="grid grid-cols-1 gap-6 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
      {categories.map((category, index) => (
        <SettingsCategoryCard
          key={category.id}
          id={category.id}
          label={category.label}
          icon={category.icon}
          description={SETTINGS_CATEGORY_DETAILS[category.id].description}
          gradient={SETTINGS_CATEGORY_DETAILS[category.id].gradient}
          index={index}
          onClick={onCardClick}
        />
      ))}
    </div>
  );
}
