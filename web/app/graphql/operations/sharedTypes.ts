// The GraphQL types that the whole interface shares, as the service answers them.

/** An ISO 8601 date-time text; date-only values are sent as yyyy-MM-dd. */
export type DateTime = string;

/** Any JSON object, sent and received unchanged. */
export type JSONObject = { [key: string]: unknown };

export type Gender = 'M' | 'F';

export type StudentStatus = 'NOUVEAU' | 'ACTIF' | 'SUSPENDU' | 'TRANSFERE' | 'DIPLOME' | 'ARCHIVE' | 'EXCLU';

export type EntryMotif = 'NOUVEAU' | 'TRANSFERT' | 'REDOUBLANT' | 'REINTEGRATION';

export type TeacherStatus = 'ACTIF' | 'EN_CONGE' | 'SUSPENDU' | 'DEMISSIONNAIRE' | 'LICENCIE' | 'ARCHIVE';

export type TeacherCategory =
  | 'ENSEIGNANT_TITULAIRE'
  | 'ENSEIGNANT_VACATAIRE'
  | 'ENSEIGNANT_STAGIAIRE'
  | 'PERSONNEL_ADMINISTRATIF'
  | 'PERSONNEL_SOUTIEN'
  | 'PERSONNEL_TECHNIQUE'
  | 'PERSONNEL_SERVICE';

export type ContractType = 'CDI' | 'CDD' | 'VACATAIRE' | 'STAGE';

export type PaymentMode = 'CASH' | 'BANK_TRANSFER' | 'MOBILE_MONEY' | 'CHECK';

/** The kinds of a teacher document sent with an upload. */
export type TeacherDocumentType =
  | 'PIECE_IDENTITE'
  | 'DIPLOME'
  | 'CERTIFICAT_MEDICAL'
  | 'CASIER_JUDICIAIRE'
  | 'CONTRAT'
  | 'CV'
  | 'ATTESTATION_TRAVAIL'
  | 'AUTRE';

/** The service may answer values the interface does not know yet. */
type Open<T extends string> = T | (string & {});

/** `StudentBasicFields`. */
export interface StudentBasic {
  id: string;
  studentCode: string | null;
  firstName: string;
  lastName: string;
  postName: string | null;
  gender: Open<Gender> | null;
  birthDate: DateTime | null;
  birthPlace: string | null;
  birthProvince: string | null;
  nationality: string | null;
  birthCertificateNumber: string | null;
  address: string | null;
  commune: string | null;
  city: string | null;
  province: string | null;
  status: Open<StudentStatus> | null;
  entryMotif: Open<EntryMotif> | null;
  entryDate: DateTime | null;
  academicYear: string | null;
  previousSchool: string | null;
  previousResult: string | null;
  previousClass: string | null;
  schoolId: string | null;
  classId: string | null;
  bloodGroup: string | null;
  allergies: string | null;
  medicalConditions: string | null;
  emergencyContact: string | null;
  /** An image address, or an inline image as a data address. */
  photo: string | null;
  enrolledBy: string | null;
  enrolledAt: DateTime | null;
  lastReenrollment: DateTime | null;
  notes: string | null;
  fullName: string | null;
  age: number | null;
  createdAt: DateTime | null;
  updatedAt: DateTime | null;
}

export interface StudentClassRef {
  id: string;
  name: string;
  niveau: string | null;
  section: string | null;
}

export interface ParentLink {
  id: string;
  relationship: string | null;
  parent: { id: string; firstName: string; lastName: string; phone: string | null };
}

/** `StudentWithRelations`. */
export interface Student extends StudentBasic {
  class: StudentClassRef | null;
  parentLinks: ParentLink[];
}

/** `TeacherBasicFields`. */
export interface Teacher {
  id: string;
  userId: string | null;
  schoolId: string | null;
  teacherCode: string | null;
  teacherId10: string | null;
  firstName: string;
  lastName: string;
  postName: string | null;
  gender: Open<Gender> | null;
  birthDate: DateTime | null;
  birthPlace: string | null;
  provinceOrigine: string | null;
  phone: string | null;
  email: string | null;
  streetNumber: string | null;
  streetName: string | null;
  neighborhood: string | null;
  commune: string | null;
  address: string | null;
  /** The absolute address of the stored photo, or empty. */
  photoUrl: string | null;
  category: Open<TeacherCategory> | null;
  status: Open<TeacherStatus> | null;
  contractType: Open<ContractType> | null;
  contractStartDate: DateTime | null;
  contractEndDate: DateTime | null;
  salary: number | null;
  paymentMode: Open<PaymentMode> | null;
  maxHoursPerWeek: number | null;
  currentHoursPerWeek: number | null;
  /** Subject names joined by commas. */
  speciality: string | null;
  createdBy: string | null;
  lastLoginAt: DateTime | null;
  createdAt: DateTime | null;
  updatedAt: DateTime | null;
}

export interface TeacherSubject {
  id: string;
  subjectId: string;
  subjectName: string | null;
  subjectCode: string | null;
  isPrimary: boolean | null;
  level: string | null;
}

/** A teacher as the teacher lists select it. */
export type TeacherListItem = Omit<Teacher, 'createdBy' | 'lastLoginAt'>;

/** Input of the teacher list; members left out when not used. */
export interface TeacherFilterInput {
  schoolId?: string;
  skip?: number;
  take?: number;
  search?: string;
  status?: TeacherStatus;
  category?: TeacherCategory;
}

export interface SchoolIdentity {
  id: string;
  schoolCode: string;
  name: string;
  types: string[];
  city: string | null;
  province: string | null;
  country: string | null;
  plan: string | null;
  createdAt: DateTime | null;
  updatedAt: DateTime | null;
}

/** `SchoolBrandingFields`. */
export interface SchoolBranding {
  id: string;
  schoolCode: string;
  name: string;
  streetNumber: string | null;
  streetName: string | null;
  quartier: string | null;
  commune: string | null;
  city: string | null;
  address: string | null;
  phone: string | null;
  email: string | null;
  /** Absolute address returned by the upload endpoint, or null. */
  logo: string | null;
  seal: string | null;
  primaryColor: string | null;
  secondaryColor: string | null;
  accentColor: string | null;
  motto: string | null;
  epstCode: string | null;
  watermarkEnabled: boolean | null;
  watermarkOpacity: number | null;
  updatedAt: DateTime | null;
}

export interface MentionThresholds {
  excellence: number;
  grandeDistinction: number;
  distinction: number;
  satisfaction: number;
  echec: number;
}

/** `SchoolAcademicFields`. */
export interface SchoolAcademic {
  id: string;
  gradingSystem: string | null;
  showPercentageOnReport: boolean | null;
  roundingMode: string | null;
  decimalPlaces: number | null;
  mentionsEnabled: boolean | null;
  mentionThresholds: (MentionThresholds & JSONObject) | null;
  defaultMaxima: number | null;
  minMaxima: number | null;
  maxMaxima: number | null;
  coefficientsMode: string | null;
  defaultCoefficient: number | null;
  maxCoefficient: number | null;
  promotionMode: string | null;
  promotionThresholdMode: string | null;
  globalPromotionThreshold: number | null;
  classPromotionThresholds: JSONObject | null;
  failedSubjectsLimitEnabled: boolean | null;
  maxFailedSubjects: number | null;
  repechageEnabled: boolean | null;
  maxStudentsPerClass: number | null;
  minStudentsPerClass: number | null;
  enabledCycles: string[] | null;
  secondaryTracks: string[] | null;
  enabledSections: string[] | null;
  customFilieres: JSONObject[] | null;
  enabledTechnicalSections: string[] | null;
  customTechnicalFilieres: JSONObject[] | null;
  updatedAt: DateTime | null;
}

/** `SchoolGradingFields`. */
export interface SchoolGrading {
  id: string;
  evaluationTypesConfig: JSONObject | null;
  minEvaluationsPerSubject: number | null;
  bulletinShowClassAverage: boolean | null;
  bulletinShowRank: boolean | null;
  bulletinShowAppreciations: boolean | null;
  bulletinShowEvolution: boolean | null;
  bulletinShowAbsences: boolean | null;
  bulletinAutoSignatures: boolean | null;
  bulletinQrCodeEnabled: boolean | null;
  bulletinFormat: string | null;
  bulletinOrientation: string | null;
  bulletinCustomHeader: string | null;
  bulletinGroupByCategory: boolean | null;
  bulletinShowCoefficients: boolean | null;
  bulletinShowMaxGrades: boolean | null;
  preValidationEnabled: boolean | null;
  gradeEntryDeadlineDays: number | null;
  preValidationDeadlineDays: number | null;
  finalValidationDeadlineDays: number | null;
  autoLockAfterValidation: boolean | null;
  /** Days before a deadline; a list, or its JSON text. */
  reminderNotificationDays: number[] | string | null;
  absenceNotJustifiedTreatment: string | null;
  absenceJustifiedTreatment: string | null;
  dispenseTreatment: string | null;
  fraudTreatment: string | null;
  retakeEnabled: boolean | null;
  retakeMaxDelayDays: number | null;
  anomalyDetectionEnabled: boolean | null;
  anomalyHighGradeEnabled: boolean | null;
  anomalyLowGradeThreshold: number | null;
  anomalyIdenticalGrades: boolean | null;
  anomalySuddenChangeThreshold: number | null;
  anomalyHighFailRateThreshold: number | null;
  anomalyMissingGradesHours: number | null;
  updatedAt: DateTime | null;
}

/** The signed-in user's school; each query selects only some of these groups. */
export type School = SchoolIdentity & SchoolBranding & SchoolAcademic & SchoolGrading;
