// Brings the demo school's record to the values the settings pages work with.
import { DEFAULT_EVALUATION_TYPES, composeAddress } from './records.mjs';

export function seed(data) {
  Object.assign(data.school, {
    gradingSystem: 'percentage',
    roundingMode: 'half',
    promotionMode: 'automatic',
    promotionThresholdMode: 'global',
    watermarkOpacity: 15,
    bulletinFormat: 'classic',
    bulletinOrientation: 'portrait',
    absenceNotJustifiedTreatment: 'zero',
    absenceJustifiedTreatment: 'exclude',
    dispenseTreatment: 'exclude',
    fraudTreatment: 'zero_incident',
    evaluationTypesConfig: DEFAULT_EVALUATION_TYPES.map((t) => ({ ...t })),
    reminderNotificationDays: [3, 1],
    address: composeAddress(data.school),
    cyclePromotionThresholds: {
      PRIMAIRE: 50,
      CTEB: 50,
      HUMANITES: { SCIENTIFIQUE: 55, LITTERAIRE: 50 },
    },
  });
}

/** "N° 12, Avenue …, Quartier …, commune, city", leaving out the parts that are empty. */
