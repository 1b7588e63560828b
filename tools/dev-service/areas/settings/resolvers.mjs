// The settings area's root fields: each checks its input through the rules and stores.
import { badInput } from '../../resolvers.mjs';
import { CYCLE_LABEL, composeAddress } from './records.mjs';
import {
  ACADEMIC_RULES,
  ADDRESS_PARTS,
  GRADING_RULES,
  brandingChanges,
  changesFrom,
  createSettingsRules,
  promotionThresholds,
} from './rules.mjs';

export function createResolvers(service) {
  const {
    requireUser,
    schoolOf,
    editableSchool,
    store,
    activeClasses,
    activeSubjects,
    sectionMatcher,
    usage,
    usageMessage,
  } = createSettingsRules(service);
  return {
    Query: {
      checkCycleUsage: (_s, { schoolId, cycleId }, ctx) => {
        schoolOf(requireUser(ctx), schoolId);
        if (!CYCLE_LABEL.has(cycleId)) throw badInput(`Cycle inconnu : ${cycleId}`);
        const u = usage(
          activeClasses().filter((c) => c.cycle === cycleId),
          activeSubjects().filter((s) => (s.cycles ?? []).includes(cycleId)),
        );
        return { cycleId, ...u, errorMessage: usageMessage(`Le cycle "${CYCLE_LABEL.get(cycleId)}"`, u) };
      },
      checkSectionUsage: (_s, { schoolId, sectionId }, ctx) => {
        schoolOf(requireUser(ctx), schoolId);
        if (sectionId.trim() === '') throw badInput('Section manquante');
        const matches = sectionMatcher(sectionId);
        const u = usage(
          activeClasses().filter((c) => matches(c.section)),
          activeSubjects().filter((s) => (s.filieres ?? []).some(matches)),
        );
        return { sectionId, ...u, errorMessage: usageMessage(`La section "${sectionId}"`, u, true) };
      },
      cyclePromotionThresholds: (_s, { schoolId }, ctx) => {
        const school = schoolOf(requireUser(ctx), schoolId);
        return {
          globalThreshold: school.globalPromotionThreshold ?? null,
          mode: school.promotionThresholdMode ?? null,
          cycleThresholds: school.cyclePromotionThresholds ?? {},
          enabledSections: [...(school.enabledSections ?? []), ...(school.enabledTechnicalSections ?? [])],
        };
      },
    },
    Mutation: {
      updateSchoolBranding: (_s, { schoolId, input }, ctx) => {
        const school = editableSchool(ctx, schoolId);
        const changes = brandingChanges(input);
        if (ADDRESS_PARTS.some((k) => k in changes))
          changes.address = composeAddress({ ...school, ...changes });
        return store(school, changes);
      },
      updateSchoolAcademicSettings: (_s, { schoolId, input }, ctx) => {
        const school = editableSchool(ctx, schoolId);
        return store(school, changesFrom(input, ACADEMIC_RULES));
      },
      updateCyclePromotionThresholds: (_s, { schoolId, thresholds }, ctx) => {
        const school = editableSchool(ctx, schoolId);
        store(school, { cyclePromotionThresholds: promotionThresholds(thresholds) });
        return school.cyclePromotionThresholds;
      },
      updateSchoolGradingSettings: (_s, { schoolId, input }, ctx) => {
        const school = editableSchool(ctx, schoolId);
        return store(school, changesFrom(input, GRADING_RULES));
      },
    },
    School: {
      cyclePromotionThresholds: (school) => school.cyclePromotionThresholds ?? {},
    },
  };
}
