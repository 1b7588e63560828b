import { gql } from '@apollo/client';

// Fragments of the shared types. A document that spreads one carries its
// definition along (interpolated), as `StudentWithRelations` carries
// `StudentBasicFields`.

export const STUDENT_BASIC_FIELDS = gql`
  fragment StudentBasicFields on Student {
    id
    studentCode
    firstName
    lastName
    postName
    gender
    birthDate
    birthPlace
    birthProvince
    nationality
    birthCertificateNumber
    address
    commune
    city
    province
    status
    entryMotif
    entryDate
    academicYear
    previousSchool
    previousResult
    previousClass
    schoolId
    classId
    bloodGroup
    allergies
    medicalConditions
    emergencyContact
    photo
    enrolledBy
    enrolledAt
    lastReenrollment
    notes
    fullName
    age
    createdAt
    updatedAt
  }
`;

export const STUDENT_WITH_RELATIONS = gql`
  fragment StudentWithRelations on Student {
    ...StudentBasicFields
    class {
      id
      name
      niveau
      section
    }
    parentLinks {
      id
      relationship
      parent {
        id
        firstName
        lastName
        phone
      }
    }
  }
  ${STUDENT_BASIC_FIELDS}
`;

export const TEACHER_BASIC_FIELDS = gql`
  fragment TeacherBasicFields on Teacher {
    id
    userId
    schoolId
    teacherCode
    teacherId10
    firstName
    lastName
    postName
    gender
    birthDate
    birthPlace
    provinceOrigine
    phone
    email
    streetNumber
    streetName
    neighborhood
    commune
    address
    photoUrl
    category
    status
    contractType
    contractStartDate
    contractEndDate
    salary
    paymentMode
    maxHoursPerWeek
    currentHoursPerWeek
    speciality
    createdBy
    lastLoginAt
    createdAt
    updatedAt
  }
`;

export const SCHOOL_BRANDING_FIELDS = gql`
  fragment SchoolBrandingFields on School {
    id
    schoolCode
    name
    streetNumber
    streetName
    quartier
    commune
    city
    address
    phone
    email
    logo
    seal
    primaryColor
    secondaryColor
    accentColor
    motto
    epstCode
    watermarkEnabled
    watermarkOpacity
    updatedAt
  }
`;

export const SCHOOL_ACADEMIC_FIELDS = gql`
  fragment SchoolAcademicFields on School {
    id
    gradingSystem
    showPercentageOnReport
    roundingMode
    decimalPlaces
    mentionsEnabled
    mentionThresholds
    defaultMaxima
    minMaxima
    maxMaxima
    coefficientsMode
    defaultCoefficient
    maxCoefficient
    promotionMode
    promotionThresholdMode
    globalPromotionThreshold
    classPromotionThresholds
    failedSubjectsLimitEnabled
    maxFailedSubjects
    repechageEnabled
    maxStudentsPerClass
    minStudentsPerClass
    enabledCycles
    secondaryTracks
    enabledSections
    customFilieres
    enabledTechnicalSections
    customTechnicalFilieres
    updatedAt
  }
`;

export const SCHOOL_GRADING_FIELDS = gql`
  fragment SchoolGradingFields on School {
    id
    evaluationTypesConfig
    minEvaluationsPerSubject
    bulletinShowClassAverage
    bulletinShowRank
    bulletinShowAppreciations
    bulletinShowEvolution
    bulletinShowAbsences
    bulletinAutoSignatures
    bulletinQrCodeEnabled
    bulletinFormat
    bulletinOrientation
    bulletinCustomHeader
    bulletinGroupByCategory
    bulletinShowCoefficients
    bulletinShowMaxGrades
    preValidationEnabled
    gradeEntryDeadlineDays
    preValidationDeadlineDays
    finalValidationDeadlineDays
    autoLockAfterValidation
    reminderNotificationDays
    absenceNotJustifiedTreatment
    absenceJustifiedTreatment
    dispenseTreatment
    fraudTreatment
    retakeEnabled
    retakeMaxDelayDays
    anomalyDetectionEnabled
    anomalyHighGradeEnabled
    anomalyLowGradeThreshold
    anomalyIdenticalGrades
    anomalySuddenChangeThreshold
    anomalyHighFailRateThreshold
    anomalyMissingGradesHours
    updatedAt
  }
`;
