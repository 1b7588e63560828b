// The students area's types, inputs and operations.
export const sdl = `
extend type Query {
  student(id: String!): Student
  checkStudentDuplicates(
    schoolId: String!
    firstName: String!
    lastName: String!
    birthDate: DateTime!
    postName: String
  ): StudentDuplicateCheck!
  parents(schoolId: String): [Parent!]!
  studentAccessInfo(studentId: String!): StudentAccessInfo
  parentAccessInfo(parentId: String!): ParentAccessInfo
}

extend type Mutation {
  updateStudent(id: String!, input: UpdateStudentInput!): Student!
  deleteStudent(id: String!): Student!
  validateEnrollment(input: ValidateEnrollmentInput!): ValidateEnrollmentResult!
  enrollStudent(input: EnrollStudentInput!): EnrollStudentResult!
  enrollStudentWithParent(input: EnrollStudentWithParentInput!): EnrollStudentResult!
  regenerateCredentials(input: RegenerateCredentialsInput!): RegeneratedCredentials!
  updateParent(id: String!, input: UpdateParentInput!): Parent!
}

extend type ParentLink {
  parentId: String
}

extend type Parent {
  parentId10: String
  postName: String
  gender: String
  email: String
  address: String
  streetNumber: String
  streetName: String
  neighborhood: String
  commune: String
  city: String
  birthDate: DateTime
  profession: String
  employer: String
  nationalId: String
  nationalIdType: String
  schoolId: String
  createdAt: DateTime
  updatedAt: DateTime
  studentLinks: [ParentStudentLink!]!
}

type ParentStudentLink {
  id: ID!
  relationship: String
  student: Student!
}

extend type Enrollment {
  type: String
  academicYear: String
  fromClassName: String
  toClassName: String
  motif: String
  previousResult: String
  decision: String
  createdAt: DateTime
  validatedAt: DateTime
  rejectionReason: String
}

type StudentDuplicateCheck {
  hasDuplicate: Boolean!
  message: String
  potentialDuplicates: [Student!]!
}

"A null or empty text clears an optional field; an absent one stays as stored."
input UpdateStudentInput {
  firstName: String
  lastName: String
  postName: String
  gender: String
  birthDate: String
  birthPlace: String
  birthProvince: String
  nationality: String
  address: String
  commune: String
  city: String
  province: String
  classId: String
  entryMotif: String
  previousSchool: String
  previousResult: String
  previousClass: String
  bloodGroup: String
  allergies: String
  medicalConditions: String
  emergencyContact: String
  notes: String
}

input ValidateEnrollmentInput {
  enrollmentId: String!
  approve: Boolean!
  enrollmentFee: Float
  paymentMode: String
  paymentReference: String
  rejectionReason: String
}

type ValidateEnrollmentResult {
  success: Boolean!
  message: String
  student: Student
  enrollment: Enrollment
}

input EnrollStudentInput {
  schoolId: String!
  photo: String
  firstName: String!
  lastName: String!
  postName: String
  gender: String!
  birthDate: DateTime!
  birthPlace: String
  birthProvince: String
  nationality: String
  address: String
  commune: String
  city: String
  classId: String!
  entryMotif: String!
  previousSchool: String
  previousResult: String
  previousClass: String
  academicYear: String
  paymentReceived: Boolean!
  enrollmentFee: Float
  paymentMode: String
  paymentReference: String
  parentId: String
  relationship: String
}

input EnrollStudentWithParentInput {
  schoolId: String!
  photo: String
  firstName: String!
  lastName: String!
  postName: String
  gender: String!
  birthDate: DateTime!
  birthPlace: String
  birthProvince: String
  nationality: String
  address: String
  commune: String
  city: String
  classId: String!
  entryMotif: String!
  previousSchool: String
  previousResult: String
  previousClass: String
  academicYear: String
  paymentReceived: Boolean!
  enrollmentFee: Float
  paymentMode: String
  paymentReference: String
  relationship: String
  newParent: NewParentInput!
}

input NewParentInput {
  firstName: String!
  lastName: String!
  phone: String!
  postName: String
  gender: String
  birthDate: DateTime
  email: String
  profession: String
  nationalId: String
  nationalIdType: String
  address: String
  streetNumber: String
  streetName: String
  neighborhood: String
  commune: String
  city: String
  relationship: String
}

type EnrollStudentResult {
  success: Boolean!
  message: String
  warnings: [String!]!
  student: Student
  enrollment: Enrollment
  credentials: StudentCredentials
  parentCredentials: ParentCredentials
}

type StudentCredentials {
  studentId10: String!
  provisionalPassword: String!
  passwordExpiresAt: DateTime!
}

type ParentCredentials {
  parentId10: String!
  provisionalPassword: String!
  passwordExpiresAt: DateTime!
}

type StudentAccessInfo {
  loginId: String
  hasCredentials: Boolean!
  passwordExpiresAt: DateTime
  canRegenerate: Boolean!
  nextRegenerationAt: DateTime
  parents: [StudentAccessParent!]!
}

type StudentAccessParent {
  parentId: String!
  parentId10: String
  fullName: String!
  relationship: String
  hasCredentials: Boolean!
  passwordExpiresAt: DateTime
  canRegenerate: Boolean!
  nextRegenerationAt: DateTime
}

type ParentAccessInfo {
  loginId: String
  hasCredentials: Boolean!
  passwordExpiresAt: DateTime
  canRegenerate: Boolean!
  nextRegenerationAt: DateTime
  children: [ParentAccessChild!]!
}

type ParentAccessChild {
  studentId: String!
  studentId10: String
  fullName: String!
  relationship: String
  className: String
  hasCredentials: Boolean!
  passwordExpiresAt: DateTime
  canRegenerate: Boolean!
  nextRegenerationAt: DateTime
}

input RegenerateCredentialsInput {
  entityId: String!
  entityType: String!
}

type RegeneratedCredentials {
  loginId10: String!
  provisionalPassword: String!
  passwordExpiresAt: DateTime!
  role: String!
  fullName: String!
}

input UpdateParentInput {
  firstName: String
  lastName: String
  postName: String
  gender: String
  phone: String
  email: String
  address: String
  profession: String
  employer: String
  nationalId: String
  nationalIdType: String
}
`;
