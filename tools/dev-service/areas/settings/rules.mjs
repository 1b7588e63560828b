// The remote service's rules for the settings, one function each: the checks of every stored
// value (texts, colours, images, thresholds, evaluation types), which fields each form may
// change, and the usage of cycles and sections that keeps one in use from being switched off.
import { GraphQLError } from 'graphql';
import { badInput, unauthenticated } from '../../resolvers.mjs';
import {
  CYCLES,
  CYCLE_LABEL,
  GENERAL_SECTIONS,
  MAX_EVALUATION_TYPES,
  MAX_LIST,
  MAX_TEXT,
  MAX_URL,
  MENTIONS,
  SETTINGS_EDITORS,
  TECHNICAL_SECTIONS,
  TRACKS,
} from './records.mjs';

// ---- value checks -------------------------------------------------------------------
// Each returns the value to store, or throws the service's French message.

export const isPlainObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
export const COLOUR = /^#[0-9a-fA-F]{6}$/;
export const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function optionalText(value, label) {
  const text = value.trim();
  if (text.length > MAX_TEXT) throw badInput(`${label} : ${MAX_TEXT} caractères au plus`);
  return text === '' ? null : text;
}

export function colour(value, label) {
  if (!COLOUR.test(value)) throw badInput(`${label} invalide : une couleur #RRGGBB est attendue`);
  return value.toLowerCase();
}

export function imageAddress(value, label) {
  if (value === null) return null;
  const text = value.trim();
  let ok = text.length > 0 && text.length <= MAX_URL;
  if (ok && !text.startsWith('/')) {
    try {
      ok = ['http:', 'https:'].includes(new URL(text).protocol);
    } catch {
      ok = false;
    }
  }
  if (!ok) throw badInput(`${label} : adresse d'image invalide`);
  return text;
}

export function oneOf(value, allowed, label) {
  if (!allowed.includes(value)) throw badInput(`${label} inconnu : ${value}`);
  return value;
}

export function number(value, label, min, max) {
  if (!Number.isFinite(value) || value < min || (max !== undefined && value > max)) {
    throw badInput(max === undefined ? `${label} : ${min} au minimum` : `${label} : entre ${min} et ${max}`);
  }
  return value;
}

export function idList(list, allowed, label) {
  const bad = list.find((id) => !allowed.includes(id));
  if (bad !== undefined) throw badInput(`${label} inconnu : ${bad}`);
  return [...new Set(list)];
}

export function nameList(list, label) {
  if (list.length > MAX_LIST) throw badInput(`${label} : ${MAX_LIST} au plus`);
  const names = list.map((n) => n.trim());
  if (names.some((n) => n === '' || n.length > 80)) throw badInput(`${label} : nom vide ou trop long`);
  return [...new Set(names)];
}

export function mentionThresholds(value) {
  if (!isPlainObject(value)) throw badInput('Seuils des mentions invalides');
  const out = {};
  for (const key of MENTIONS) {
    if (typeof value[key] !== 'number') throw badInput(`Seuil de mention manquant : ${key}`);
    out[key] = number(value[key], `Seuil de mention ${key}`, 0, 100);
  }
  // Each mention starts above the next one down, or a mark would fall in two of them.
  for (let i = 1; i < MENTIONS.length; ++i) {
    if (out[MENTIONS[i - 1]] <= out[MENTIONS[i]])
      throw badInput(
        'Les seuils des mentions doivent décroître : Excellence > Grande Distinction > Distinction > Satisfaction > Échec',
      );
  }
  return out;
}

/** The per-cycle thresholds object: cycles without sections hold a number, HUMANITES an object. */
export function promotionThresholds(value) {
  if (!isPlainObject(value)) throw badInput('Seuils de promotion invalides');
  const out = {};
  for (const [key, v] of Object.entries(value)) {
    if (!CYCLE_LABEL.has(key)) throw badInput(`Cycle inconnu : ${key}`);
    if (key === 'HUMANITES') {
      if (!isPlainObject(v))
        throw badInput('Seuils des Humanités invalides : un objet par section est attendu');
      const sections = Object.entries(v);
      if (sections.length > 2 * MAX_LIST) throw badInput('Trop de sections');
      out.HUMANITES = {};
      for (const [section, t] of sections) {
        if (section.trim() === '' || section.length > 80) throw badInput('Nom de section invalide');
        if (typeof t !== 'number') throw badInput(`Seuil invalide pour ${section}`);
        out.HUMANITES[section] = number(t, `Seuil de ${section}`, 0, 100);
      }
    } else {
      if (typeof v !== 'number') throw badInput(`Seuil invalide pour ${key}`);
      out[key] = number(v, `Seuil de ${key}`, 0, 100);
    }
  }
  return out;
}

export function evaluationTypes(value) {
  if (!Array.isArray(value)) throw badInput("Types d'évaluations : une liste est attendue");
  if (value.length > MAX_EVALUATION_TYPES)
    throw badInput(`Types d'évaluations : ${MAX_EVALUATION_TYPES} au plus`);
  return value.map((t, i) => {
    const where = `Type d'évaluation ${i + 1}`;
    if (!isPlainObject(t)) throw badInput(`${where} invalide`);
    for (const key of ['id', 'name', 'shortName', 'category'])
      if (typeof t[key] !== 'string' || t[key].trim() === '' || t[key].length > 80)
        throw badInput(`${where} : ${key} manquant ou invalide`);
    for (const key of ['isRequired', 'countInAverage'])
      if (typeof t[key] !== 'boolean') throw badInput(`${where} : ${key} doit être un booléen`);
    if (!Number.isInteger(t.order) || t.order < 1) throw badInput(`${where} : ordre invalide`);
    return {
      id: t.id,
      name: t.name.trim(),
      shortName: t.shortName.trim(),
      category: t.category,
      defaultWeight: number(t.defaultWeight, `${where} : pondération`, 0, 100),
      defaultScale: number(t.defaultScale, `${where} : barème`, 1, 100),
      isRequired: t.isRequired,
      countInAverage: t.countInAverage,
      order: t.order,
    };
  });
}

export function dayList(value) {
  if (
    !Array.isArray(value) ||
    value.length > 10 ||
    !value.every((d) => Number.isInteger(d) && d >= 0 && d <= 365)
  )
    throw badInput('Jours de rappel : une liste de nombres entiers de jours est attendue');
  return value;
}

// Field rules of the two settings inputs: field → (value) → value to store.
export const ACADEMIC_RULES = {
  enabledCycles: (v) =>
    idList(
      v,
      CYCLES.map(([id]) => id),
      'Cycle',
    ),
  gradingSystem: (v) => oneOf(v, ['percentage', 'scale20'], 'Système de notation'),
  showPercentageOnReport: (v) => v,
  roundingMode: (v) => oneOf(v, ['half', 'down', 'up'], "Mode d'arrondi"),
  decimalPlaces: (v) => number(v, 'Nombre de décimales', 0, 2),
  mentionsEnabled: (v) => v,
  mentionThresholds,
  defaultMaxima: (v) => number(v, 'Maxima par défaut', 1, 1000),
  minMaxima: (v) => number(v, 'Maxima minimum', 1, 1000),
  maxMaxima: (v) => number(v, 'Maxima maximum', 1, 1000),
  promotionMode: (v) => oneOf(v, ['automatic', 'deliberation'], 'Mode de promotion'),
  promotionThresholdMode: (v) => oneOf(v, ['global', 'per_cycle_section'], 'Mode de seuil'),
  globalPromotionThreshold: (v) => number(v, 'Seuil global de réussite', 0, 100),
  classPromotionThresholds: (v) => {
    if (!isPlainObject(v)) throw badInput('Seuils par classe invalides');
    return v;
  },
  failedSubjectsLimitEnabled: (v) => v,
  maxFailedSubjects: (v) => number(v, 'Nombre max de matières échouées', 0, 100),
  repechageEnabled: (v) => v,
  maxStudentsPerClass: (v) => number(v, 'Effectif maximum par classe', 1, 500),
  minStudentsPerClass: (v) => number(v, 'Effectif minimum par classe', 0, 500),
  secondaryTracks: (v) => idList(v, TRACKS, 'Parcours'),
  enabledSections: (v) => idList(v, GENERAL_SECTIONS, 'Section'),
  customFilieres: (v) => nameList(v, 'Filières personnalisées'),
  enabledTechnicalSections: (v) => idList(v, TECHNICAL_SECTIONS, 'Section technique'),
  customTechnicalFilieres: (v) => nameList(v, 'Filières techniques personnalisées'),
};

export const days = (label) => (v) => number(v, label, 0, 365);
export const percent = (label) => (v) => number(v, label, 0, 100);
export const flag = (v) => v;
export const GRADING_RULES = {
  evaluationTypesConfig: evaluationTypes,
  minEvaluationsPerSubject: (v) => number(v, 'Évaluations min. par matière', 0, 100),
  bulletinShowClassAverage: flag,
  bulletinShowRank: flag,
  bulletinShowAppreciations: flag,
  bulletinShowEvolution: flag,
  bulletinShowAbsences: flag,
  bulletinAutoSignatures: flag,
  bulletinQrCodeEnabled: flag,
  bulletinFormat: (v) => oneOf(v, ['classic', 'competency'], 'Type de bulletin'),
  bulletinOrientation: (v) => oneOf(v, ['portrait', 'landscape'], 'Orientation'),
  bulletinCustomHeader: (v) => optionalText(v, 'En-tête personnalisé'),
  bulletinGroupByCategory: flag,
  bulletinShowCoefficients: flag,
  bulletinShowMaxGrades: flag,
  preValidationEnabled: flag,
  gradeEntryDeadlineDays: days('Délai saisie des notes'),
  preValidationDeadlineDays: days('Délai pré-validation'),
  finalValidationDeadlineDays: days('Délai validation finale'),
  autoLockAfterValidation: flag,
  reminderNotificationDays: dayList,
  absenceNotJustifiedTreatment: (v) =>
    oneOf(v, ['zero', 'exclude'], 'Traitement des absences non justifiées'),
  absenceJustifiedTreatment: (v) =>
    oneOf(v, ['exclude', 'retake_required'], 'Traitement des absences justifiées'),
  dispenseTreatment: (v) => {
    const text = optionalText(v, 'Traitement des dispenses');
    if (!text) throw badInput('Traitement des dispenses manquant');
    return text;
  },
  fraudTreatment: (v) => {
    const text = optionalText(v, 'Traitement des fraudes');
    if (!text) throw badInput('Traitement des fraudes manquant');
    return text;
  },
  retakeEnabled: flag,
  retakeMaxDelayDays: days('Délai max. rattrapage'),
  anomalyDetectionEnabled: flag,
  anomalyHighGradeEnabled: flag,
  anomalyLowGradeThreshold: percent('Note très basse'),
  anomalyIdenticalGrades: flag,
  anomalySuddenChangeThreshold: percent('Écart brutal'),
  anomalyHighFailRateThreshold: percent('Taux d’échec élevé'),
  anomalyMissingGradesHours: (v) => number(v, 'Notes manquantes', 0, 24 * 30),
};

/** Checks every present field first, then returns the changes; nothing is stored on a refusal. */
export function changesFrom(input, rules) {
  const changes = {};
  for (const [key, rule] of Object.entries(rules)) {
    const value = input[key];
    if (value === undefined || value === null) continue;
    changes[key] = rule(value);
  }
  return changes;
}

export const BRANDING_TEXTS = {
  streetNumber: 'N° de la voie',
  streetName: 'Nom de la voie',
  quartier: 'Quartier',
  commune: 'Commune',
  city: 'Ville',
  phone: 'Téléphone',
  motto: 'Devise',
  epstCode: 'Code EPST',
};
export const ADDRESS_PARTS = ['streetNumber', 'streetName', 'quartier', 'commune', 'city'];

export function brandingChanges(input) {
  const changes = {};
  if (input.name !== undefined) {
    const name = input.name === null ? null : optionalText(input.name, "Nom de l'école");
    if (!name) throw badInput("Le nom de l'école est requis");
    changes.name = name;
  }
  for (const [key, label] of Object.entries(BRANDING_TEXTS)) {
    if (input[key] === undefined) continue;
    changes[key] = input[key] === null ? null : optionalText(input[key], label);
  }
  if (input.email !== undefined) {
    const email = input.email === null ? null : optionalText(input.email, 'Email');
    if (email && !EMAIL.test(email)) throw badInput('Adresse e-mail invalide');
    changes.email = email;
  }
  for (const [key, label] of [
    ['primaryColor', 'Couleur principale'],
    ['secondaryColor', 'Couleur secondaire'],
    ['accentColor', "Couleur d'accent"],
  ]) {
    if (input[key] === undefined || input[key] === null) continue;
    changes[key] = colour(input[key], label);
  }
  if (input.watermarkEnabled != null) changes.watermarkEnabled = input.watermarkEnabled;
  if (input.watermarkOpacity != null) {
    if (input.watermarkOpacity < 5 || input.watermarkOpacity > 30)
      throw badInput("L'opacité du filigrane doit être comprise entre 5 et 30 %");
    changes.watermarkOpacity = input.watermarkOpacity;
  }
  if (input.logo !== undefined) changes.logo = imageAddress(input.logo, 'Logo');
  if (input.seal !== undefined) changes.seal = imageAddress(input.seal, 'Sceau');
  return changes;
}

// ---- usage of cycles and sections ---------------------------------------------------

/** Upper case without accents, blanks and hyphens as underscores: "Littéraire" → "LITTERAIRE". */
export const sectionKey = (text) =>
  String(text ?? '')
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .trim()
    .toUpperCase()
    .replace(/[\s-]+/g, '_');

/** The rules over the service's state: who may edit a school's settings, and what uses a cycle or a section. */
export function createSettingsRules(service) {
  const db = () => service.state.data;
  const requireUser = (ctx) => {
    if (!ctx.user) throw unauthenticated();
    return ctx.user;
  };
  const schoolOf = (user, schoolId) => {
    const school = db().school;
    if (schoolId !== user.schoolId || school.id !== schoolId)
      throw new GraphQLError('Accès refusé à cette école', { extensions: { code: 'FORBIDDEN' } });
    return school;
  };
  const editableSchool = (ctx, schoolId) => {
    const user = requireUser(ctx);
    const school = schoolOf(user, schoolId);
    if (!SETTINGS_EDITORS.has(user.role))
      throw new GraphQLError(
        "Seuls l'administrateur et la direction peuvent modifier les paramètres de l'école",
        {
          extensions: { code: 'FORBIDDEN' },
        },
      );
    return school;
  };
  const store = (school, changes) => {
    Object.assign(school, changes, { updatedAt: new Date().toISOString() });
    return school;
  };

  const activeClasses = () =>
    db().classes.filter((c) => c.schoolId === db().school.id && c.isActive !== false);
  const activeSubjects = () => db().subjects.filter((s) => s.isActive !== false);

  /** Whether a class's section (a section record's id) is the registry section or custom track asked. */
  const sectionMatcher = (sectionId) => {
    const key = sectionKey(sectionId);
    const records = new Map(db().sections.map((s) => [s.id, s]));
    return (value) => {
      if (!value) return false;
      if (value === sectionId || sectionKey(value) === key) return true;
      const record = records.get(value);
      return record != null && sectionKey(record.name) === key;
    };
  };

  function usage(classes, subjects) {
    return {
      canDisable: classes.length === 0 && subjects.length === 0,
      classesCount: classes.length,
      subjectsCount: subjects.length,
      classNames: classes.map((c) => c.name),
    };
  }

  function usageMessage(what, u, feminine = false) {
    if (u.canDisable) return null;
    const parts = [];
    if (u.classesCount > 0) parts.push(`${u.classesCount} classe(s)`);
    if (u.subjectsCount > 0) parts.push(`${u.subjectsCount} matière(s)`);
    const e = feminine ? 'e' : '';
    return `${what} est utilisé${e} par ${parts.join(' et ')} et ne peut pas être désactivé${e}.`;
  }

  return {
    db,
    requireUser,
    schoolOf,
    editableSchool,
    store,
    activeClasses,
    activeSubjects,
    sectionMatcher,
    usage,
    usageMessage,
  };
}
